#include "platform/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace qrv {
namespace {

// A window can go away between listing and reading it. Xlib's default error handler ends the
// process on the resulting BadWindow, so errors are caught and counted while a Display is open.
int gXErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++gXErrors;
  return 0;
}

class DisplayConnection {
 public:
  DisplayConnection() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    display_ = XOpenDisplay(name);
    if (display_) previous_ = XSetErrorHandler(countXError);
  }
  ~DisplayConnection() {
    if (!display_) return;
    XSync(display_, False);
    XSetErrorHandler(previous_);
    XCloseDisplay(display_);
  }
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  Display* get() const { return display_; }

 private:
  Display* display_ = nullptr;
  XErrorHandler previous_ = nullptr;
};

struct XFreeDeleter {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};
using XBytes = std::unique_ptr<unsigned char, XFreeDeleter>;

// One property of a window: its type, element format and count, and the raw data.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  XBytes data;
};

Property readProperty(Display* d, Window w, Atom name, Atom wanted) {
  Property p;
  unsigned long after = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(d, w, name, 0, 1L << 20, False, wanted, &p.type, &p.format, &p.count, &after, &raw) !=
      Success) {
    return {};
  }
  p.data.reset(raw);
  if (!raw) p.count = 0;
  return p;
}

std::string latin1ToUtf8(const unsigned char* s, unsigned long n) {
  std::string out;
  for (unsigned long i = 0; i < n; ++i) {
    unsigned char c = s[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The window's title: _NET_WM_NAME (UTF-8) when set, else WM_NAME in whatever encoding it has.
std::string windowTitle(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Property net = readProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8);
  if (net.type == utf8 && net.format == 8 && net.count > 0)
    return std::string(reinterpret_cast<const char*>(net.data.get()), net.count);

  Property wm = readProperty(d, w, XA_WM_NAME, AnyPropertyType);
  if (wm.format != 8 || wm.count == 0) return {};
  if (wm.type == XA_STRING) return latin1ToUtf8(wm.data.get(), wm.count);
  if (wm.type == utf8) return std::string(reinterpret_cast<const char*>(wm.data.get()), wm.count);
  XTextProperty text{wm.data.get(), wm.type, wm.format, wm.count};
  char** parts = nullptr;
  int n = 0;
  std::string title;
  if (Xutf8TextPropertyToTextList(d, &text, &parts, &n) >= Success && parts) {
    for (int i = 0; i < n; ++i) title += parts[i];
    XFreeStringList(parts);
  }
  return title;
}

long windowPid(Display* d, Window w) {
  Property p = readProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL);
  if (p.type != XA_CARDINAL || p.format != 32 || p.count < 1) return 0;
  return static_cast<long>(reinterpret_cast<const unsigned long*>(p.data.get())[0]);
}

// The window manager's list of client windows; empty when there is no window manager.
std::vector<Window> managedWindows(Display* d) {
  Property p = readProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW);
  std::vector<Window> out;
  if (p.type != XA_WINDOW || p.format != 32) return out;
  const auto* ids = reinterpret_cast<const unsigned long*>(p.data.get());  // format 32 is long
  out.assign(ids, ids + p.count);
  return out;
}

// Without a window manager the top-level windows are the mapped children of the root.
std::vector<Window> mappedRootChildren(Display* d) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int n = 0;
  std::vector<Window> out;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
      out.push_back(children[i]);
  }
  if (children) XFree(children);
  return out;
}

bool isWindow(Display* d, Window w) {
  XWindowAttributes a;
  int before = gXErrors;
  Status ok = XGetWindowAttributes(d, w, &a);
  XSync(d, False);
  return ok && gXErrors == before;
}

}  // namespace

std::vector<TopLevelWindow> listTopLevelWindows() {
  DisplayConnection conn;
  Display* d = conn.get();
  if (!d) return {};
  bool managed = true;
  std::vector<Window> windows = managedWindows(d);
  if (windows.empty()) {
    managed = false;
    windows = mappedRootChildren(d);
  }
  std::vector<TopLevelWindow> out;
  for (Window w : windows) {
    TopLevelWindow t{w, windowTitle(d, w), windowPid(d, w)};
    if (!managed && t.title.empty()) continue;
    out.push_back(std::move(t));
  }
  return out;
}

bool activateWindow(unsigned long handle) {
  DisplayConnection conn;
  Display* d = conn.get();
  if (!d || handle == 0 || !isWindow(d, handle)) return false;
  Window root = DefaultRootWindow(d);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = handle;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // the request comes from the user, through this program
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XMapRaised(d, handle);  // raises it, and maps it again if it was minimised
  XSync(d, False);
  return true;
}

}  // namespace qrv
