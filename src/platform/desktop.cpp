#include "platform/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

#include "platform/shared_library.h"

namespace qrv {
namespace {

// Xlib, loaded when a window is first listed or activated: linked, it and the libraries it brings
// (xcb, Xau, Xdmcp, bsd) cost every start of every program of the suite a few milliseconds, the
// command-line tools included, which never list a window. Without it there is no display to talk to.
#define QRV_X11_FUNCTIONS(X)                                                                                   \
  X(XOpenDisplay) X(XSetErrorHandler) X(XSync) X(XCloseDisplay) X(XFree) X(XGetWindowProperty) X(XInternAtom) \
      X(Xutf8TextPropertyToTextList) X(XFreeStringList) X(XQueryTree) X(XGetWindowAttributes) X(XSendEvent)    \
      X(XMapRaised)

struct X11Api : LibraryApi {
  QRV_X11_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

const X11Api& x11() {
  static const X11Api api =
      loadLibraryApi<X11Api>("libX11.so.6", [](SharedLibrary& lib, X11Api& a) { QRV_X11_FUNCTIONS(QRV_LIBRARY_BIND) });
  return api;
}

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
    if (!x11().error.empty()) return;
    display_ = x11().XOpenDisplay(name);
    if (display_) previous_ = x11().XSetErrorHandler(countXError);
  }
  ~DisplayConnection() {
    if (!display_) return;
    x11().XSync(display_, False);
    x11().XSetErrorHandler(previous_);
    x11().XCloseDisplay(display_);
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
    if (p) x11().XFree(p);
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
  if (x11().XGetWindowProperty(d, w, name, 0, 1L << 20, False, wanted, &p.type, &p.format, &p.count, &after, &raw) !=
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
  Atom utf8 = x11().XInternAtom(d, "UTF8_STRING", False);
  Property net = readProperty(d, w, x11().XInternAtom(d, "_NET_WM_NAME", False), utf8);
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
  if (x11().Xutf8TextPropertyToTextList(d, &text, &parts, &n) >= Success && parts) {
    for (int i = 0; i < n; ++i) title += parts[i];
    x11().XFreeStringList(parts);
  }
  return title;
}

long windowPid(Display* d, Window w) {
  Property p = readProperty(d, w, x11().XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL);
  if (p.type != XA_CARDINAL || p.format != 32 || p.count < 1) return 0;
  return static_cast<long>(reinterpret_cast<const unsigned long*>(p.data.get())[0]);
}

// The window manager's list of client windows; empty when there is no window manager.
std::vector<Window> managedWindows(Display* d) {
  Property p = readProperty(d, DefaultRootWindow(d), x11().XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW);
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
  if (!x11().XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return out;
  for (unsigned int i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (x11().XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && !a.override_redirect)
      out.push_back(children[i]);
  }
  if (children) x11().XFree(children);
  return out;
}

bool isWindow(Display* d, Window w) {
  XWindowAttributes a;
  int before = gXErrors;
  Status ok = x11().XGetWindowAttributes(d, w, &a);
  x11().XSync(d, False);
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
  e.xclient.message_type = x11().XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // the request comes from the user, through this program
  e.xclient.data.l[1] = CurrentTime;
  x11().XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  x11().XMapRaised(d, handle);  // raises it, and maps it again if it was minimised
  x11().XSync(d, False);
  return true;
}

}  // namespace qrv
