// The top-level windows of the desktop (X11): listing them with title, handle and process, and
// bringing one to the front. Without a display both do nothing.
#pragma once

#include <string>
#include <vector>

namespace qrv {

struct TopLevelWindow {
  unsigned long handle = 0;  // X window id
  std::string title;         // UTF-8, as the window names itself
  long pid = 0;              // 0 when the window does not say
};

// The application windows the window manager knows (_NET_CLIENT_LIST), or, with no window manager,
// the mapped children of the root window that carry a title. Empty without a display.
std::vector<TopLevelWindow> listTopLevelWindows();

// Asks the window manager to activate the window and raises it. False when there is no display or
// the handle is no window.
bool activateWindow(unsigned long handle);

}  // namespace qrv
