// What the program does while it waits on the network or on a busy database: the windowing layer
// sets a hook that lets pending window events run, so that a window keeps painting while a
// connection opens, an HTTP request is under way or another program holds the database's write
// lock. Without a hook, waiting does nothing else.
#pragma once

#include <functional>
#include <string>

namespace qrv {

// Sets the hook for the calling thread; waits on other threads never run it.
void setWaitHook(std::function<void()> hook);
// The hook set now (empty when none), so that a caller can add to it for a while and put it back.
std::function<void()> waitHook();
// Runs the hook, at most once every 50 ms, on the thread that set it; elsewhere it does nothing.
void runWaitHook();

// What is being waited for, in words a user reads ("Waiting for another program ..."), while a
// WaitNote lives on the hook's thread; empty otherwise. A hook may show it in a status bar.
const std::string& waitNote();

class WaitNote {
 public:
  explicit WaitNote(std::string text);
  ~WaitNote();
  WaitNote(const WaitNote&) = delete;
  WaitNote& operator=(const WaitNote&) = delete;

 private:
  std::string previous_;
  bool active_;
};

}  // namespace qrv
