// What the program does while it waits on the network: the windowing layer sets a hook that lets
// pending window events run, so that a window keeps painting while a connection opens or an HTTP
// request is under way. Without a hook, waiting does nothing else.
#pragma once

#include <functional>

namespace qrv {

void setWaitHook(std::function<void()> hook);
// The hook set now (empty when none), so that a caller can add to it for a while and put it back.
std::function<void()> waitHook();
// Runs the hook, at most once every 50 ms. Called from the thread that set it only.
void runWaitHook();

}  // namespace qrv
