#include "platform/desktop.h"

#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

extern char** environ;

namespace qrv {
namespace {

// Runs a private Xvfb (no window manager) for the tests of this file and points DISPLAY at it.
// -noreset: the server would otherwise reset, and refuse connections for a moment, each time the
// last test connection closes.
class XServer {
 public:
  XServer() {
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24", nullptr};
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      ::close(fds[0]);
      return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = true;
  }
  ~XServer() {
    if (oldDisplay_) ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
    else ::unsetenv("DISPLAY");
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }

 private:
  pid_t pid_ = 0;
  bool ready_ = false;
  std::optional<std::string> oldDisplay_;
};

XServer* gServer = nullptr;

class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gServer = new XServer(); }
  static void TearDownTestSuite() {
    delete gServer;
    gServer = nullptr;
  }
  void SetUp() override {
    if (!gServer->ready()) GTEST_SKIP() << "Xvfb is not available";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // A mapped top-level window; titleAtom chooses how the title is set.
  Window makeWindow(const std::string& title, long pid, bool netWmName) {
    Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
    if (netWmName) {
      XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False),
                      XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    } else {
      XStoreName(display_, w, title.c_str());
    }
    if (pid) {
      unsigned long value = static_cast<unsigned long>(pid);
      XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&value), 1);
    }
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }

  // The root's children from bottom to top.
  std::vector<Window> stackingOrder() {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &n);
    std::vector<Window> out(children, children + n);
    if (children) XFree(children);
    return out;
  }

  Display* display_ = nullptr;
};

const TopLevelWindow* findByHandle(const std::vector<TopLevelWindow>& list, unsigned long h) {
  auto it = std::find_if(list.begin(), list.end(), [h](const TopLevelWindow& t) { return t.handle == h; });
  return it == list.end() ? nullptr : &*it;
}

TEST_F(DesktopTest, ListsTitledWindowsWithHandleAndProcess) {
  Window a = makeWindow("qrvTSH", 4242, /*netWmName=*/false);
  Window b = makeWindow("Zeitübersicht", 0, /*netWmName=*/true);
  Window untitled = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 5, 5, 0, 0, 0);
  XMapWindow(display_, untitled);
  XSync(display_, False);

  auto list = listTopLevelWindows();
  const TopLevelWindow* ta = findByHandle(list, a);
  const TopLevelWindow* tb = findByHandle(list, b);
  ASSERT_NE(ta, nullptr);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(ta->title, "qrvTSH");
  EXPECT_EQ(ta->pid, 4242);
  EXPECT_EQ(tb->title, "Zeitübersicht");
  EXPECT_EQ(tb->pid, 0);
  EXPECT_EQ(findByHandle(list, untitled), nullptr);
}

// With a window manager, its client list is the list, whatever the windows are called; a window
// that has gone away in the meantime does not end the program.
TEST_F(DesktopTest, UsesTheWindowManagersClientList) {
  Window client = makeWindow("Managed", 7, false);
  makeWindow("Not in the list", 8, false);
  unsigned long ids[] = {0x7ffffff0, client};
  Atom clientList = XInternAtom(display_, "_NET_CLIENT_LIST", False);
  XChangeProperty(display_, DefaultRootWindow(display_), clientList, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(ids), 2);
  XSync(display_, False);

  auto list = listTopLevelWindows();
  XDeleteProperty(display_, DefaultRootWindow(display_), clientList);
  XSync(display_, False);

  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].handle, 0x7ffffff0u);
  EXPECT_EQ(list[0].title, "");
  EXPECT_EQ(list[1].handle, client);
  EXPECT_EQ(list[1].title, "Managed");
  EXPECT_EQ(list[1].pid, 7);
}

TEST_F(DesktopTest, ActivateRaisesTheWindowToTheTop) {
  Window lower = makeWindow("lower", 1, false);
  Window upper = makeWindow("upper", 2, false);
  ASSERT_EQ(stackingOrder().back(), upper);
  ASSERT_TRUE(activateWindow(lower));
  EXPECT_EQ(stackingOrder().back(), lower);
}

TEST_F(DesktopTest, ActivateRejectsWhatIsNoWindow) {
  EXPECT_FALSE(activateWindow(0));
  EXPECT_FALSE(activateWindow(0x7ffffff0));  // no window has this id
}

TEST(DesktopWithoutDisplayTest, NothingToListOrActivate) {
  const char* old = std::getenv("DISPLAY");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("DISPLAY");
  EXPECT_TRUE(listTopLevelWindows().empty());
  EXPECT_FALSE(activateWindow(12345));
  if (saved) ::setenv("DISPLAY", saved->c_str(), 1);
}

}  // namespace
}  // namespace qrv
