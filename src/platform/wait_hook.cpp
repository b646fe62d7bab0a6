#include "platform/wait_hook.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qrv {
namespace {

struct HookState {
  std::function<void()> hook;
  std::atomic<std::thread::id> owner{};  // read by waits on any thread; the rest only by the owner
  std::string note;
};

HookState& state() {
  static HookState s;
  return s;
}

bool onHookThread() { return state().owner.load() == std::this_thread::get_id() && state().hook; }

}  // namespace

void setWaitHook(std::function<void()> h) {
  state().hook = std::move(h);
  state().owner.store(std::this_thread::get_id());
}

std::function<void()> waitHook() { return onHookThread() ? state().hook : std::function<void()>(); }

void runWaitHook() {
  static auto last = std::chrono::steady_clock::time_point{};
  // Window events run on the thread that set the hook only; a worker thread that waits just waits.
  if (!onHookThread()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last < std::chrono::milliseconds(50)) return;
  last = now;
  state().hook();
}

const std::string& waitNote() {
  static const std::string none;
  return onHookThread() ? state().note : none;
}

WaitNote::WaitNote(std::string text) : active_(onHookThread()) {
  if (!active_) return;
  previous_ = std::move(state().note);
  state().note = std::move(text);
}

WaitNote::~WaitNote() {
  if (active_) state().note = std::move(previous_);
}

}  // namespace qrv
