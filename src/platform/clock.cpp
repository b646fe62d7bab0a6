/*
 * Implements Clock with the system clock, converting the current instant to local calendar fields
 * plus milliseconds; makeSystemClock hands the caller sole ownership.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace qrv {
namespace {

class SystemClock : public Clock {
 public:
  LocalTime now() const override {
    auto tp = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(tp);
    // Sub-second part: 1234567 ms since the epoch gives 567.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    // tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     static_cast<int>(ms)};
  }
};

}  // namespace

std::unique_ptr<Clock> makeSystemClock() { return std::make_unique<SystemClock>(); }

}  // namespace qrv
