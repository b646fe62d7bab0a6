// The workstation clock. Code reads the time through this interface so that tests can fix it.
#pragma once

#include <memory>

namespace qrv {

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
};

// The real local clock of the workstation.
std::unique_ptr<Clock> makeSystemClock();

// A clock that always shows one moment; tests set it.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t = {}) : t_(t) {}
  LocalTime now() const override { return t_; }
  void set(LocalTime t) { t_ = t; }

 private:
  LocalTime t_;
};

}  // namespace qrv
