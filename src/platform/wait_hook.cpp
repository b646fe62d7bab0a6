#include "platform/wait_hook.h"

#include <chrono>

namespace qrv {
namespace {

std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}

}  // namespace

void setWaitHook(std::function<void()> h) { hook() = std::move(h); }

std::function<void()> waitHook() { return hook(); }

void runWaitHook() {
  static auto last = std::chrono::steady_clock::time_point{};
  if (!hook()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last < std::chrono::milliseconds(50)) return;
  last = now;
  hook()();
}

}  // namespace qrv
