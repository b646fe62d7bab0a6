// Start-up of the program on the demo workspace, beside a minimal Qt program in the same run:
// - process start to a usable sign-in window (a fresh process of this benchmark, which links what
//   the program links), against process start to a window shown and painted by a minimal Qt
//   program that links Qt Widgets only (startup_floor); the same window in a fresh process of this
//   benchmark is shown too, which tells what loading the program's libraries costs. Each child
//   writes the moment it got there (the monotonic clock, in ns) to its standard output and ends, so
//   that the time it takes the system to tear a process down is counted on neither side;
// - within one process: main window to sign-in window, and OK to a usable main window (status bars
//   filled), against a minimal window shown and painted. The sign-in window is usable once it has
//   painted with the focus in its user code.
// Prints medians of several rounds.
//
// Usage: startup_bench [ROUNDS]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "app/startup.h"
#include "app/windows/look.h"
#include "app/windows/main_window.h"
#include "app/windows/signin_window.h"
#include "app/windows/upper_case_edit.h"
#include "common/windows/qt_dialog_port.h"
#include "data/app_context.h"
#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;

class PaintProbe : public QWidget {
 public:
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent*) override { painted = true; }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A minimal window: created, shown and painted once.
double floorRound() {
  QElapsedTimer t;
  t.start();
  PaintProbe w;
  w.resize(500, 330);
  w.show();
  while (!w.painted) QApplication::processEvents();
  return t.nsecsElapsed() / 1e6;
}

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Tells the parent the moment this process got where it is measured to, and ends.
[[noreturn]] void reportAndExit() {
  const std::string moment = std::to_string(monotonicNs()) + "\n";
  if (write(STDOUT_FILENO, moment.data(), moment.size()) != static_cast<ssize_t>(moment.size())) std::_Exit(1);
  std::_Exit(0);
}

// Runs `program` with `mode` and returns the time from the fork to the moment the child reported,
// in ms.
double childRound(const char* program, const char* mode, const std::string& workspace) {
  int out[2];
  if (pipe(out) != 0) std::exit(1);
  const long long started = monotonicNs();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(program, program, mode, workspace.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string reported;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) reported.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reported.empty()) {
    std::fprintf(stderr, "child %s %s failed\n", program, mode);
    std::exit(1);
  }
  return (std::stoll(reported) - started) / 1e6;
}

// Notes the first painting of a window of type W, from when it is made until it is removed.
template <typename W>
class WindowPaint : public QObject {
 public:
  WindowPaint() { qApp->installEventFilter(this); }
  void remove() { qApp->removeEventFilter(this); }
  bool seen = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto* w = qobject_cast<QWidget*>(watched); w && qobject_cast<W*>(w->window())) seen = true;
    return false;
  }
};

struct ProgramRound {
  double toSignIn = 0;
  double toMainWindow = 0;
};

// `stopAtSignIn`: the process ends as soon as the sign-in window is usable.
ProgramRound programRound(const std::string& workspace, bool stopAtSignIn = false) {
  qrv::QtDialogPort dialogs;
  auto clock = qrv::makeSystemClock();
  qrv::OwningAppContext ctx(dialogs, *clock);
  ctx.systemRoot = workspace + "/";
  ProgramRound r;
  QElapsedTimer t;
  t.start();
  qrv::sfg_InitGlobalVars(ctx, {workspace + "/", "qrvTSH"});
  qrv::frmMAIN000 main(ctx, {}, {});
  dialogs.setParent(&main);
  QElapsedTimer ok;
  // Usable: shown, painted, and the user code has the focus.
  WindowPaint<qrv::TfrmCMN999> painted;
  QTimer probe;
  probe.setInterval(0);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    auto* signIn = qobject_cast<qrv::TfrmCMN999*>(QApplication::activeModalWidget());
    if (!signIn || !signIn->isVisible() || !painted.seen || !signIn->edUserCode()->hasFocus()) return;
    probe.stop();
    painted.remove();
    r.toSignIn = t.nsecsElapsed() / 1e6;
    if (stopAtSignIn) reportAndExit();
    signIn->edUserCode()->setText("DEMO");
    signIn->edUserPswd()->setText("DEMO");
    ok.start();
    signIn->btnOKClick();
  });
  bool finished = false;
  WindowPaint<qrv::frmMAIN000> mainPainted;
  QObject::connect(&main, &qrv::frmMAIN000::startUpFinished, [&](bool signedIn) {
    if (!signedIn) {
      std::fprintf(stderr, "the sign-in failed\n");
      std::exit(1);
    }
    while (!mainPainted.seen) QApplication::processEvents();  // with its status bars filled
    mainPainted.remove();
    r.toMainWindow = ok.nsecsElapsed() / 1e6;
    finished = true;
  });
  probe.start();
  main.show();
  while (!finished) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "--child-minimal") {
    QApplication app(argc, argv);
    qrv::applyLook(app);
    floorRound();
    reportAndExit();
  }
  qrv::FontWarmUp fonts;  // as the program does
  QApplication app(argc, argv);
  qrv::applyLook(app);
  fonts.applicationReady();
  if (mode == "--child-signin") {
    programRound(argv[2], true);
    return 1;
  }
  fonts.wait();
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;

  const fs::path workspace = fs::temp_directory_path() / ("qrv-startup-bench-" + std::to_string(getpid()));
  fs::remove_all(workspace);
  const std::string demo = std::string(QRVADMIN) + " demo '" + workspace.string() + "' > /dev/null";
  if (std::system(demo.c_str()) != 0) return 1;
  setenv("QRV_HOME", workspace.c_str(), 1);

  // One round first, so that the till database is at the program's level and the files are warm.
  programRound(workspace.string());
  std::vector<double> floors, signIn, mainWindow, processFloor, processText, processSameLibraries, processSignIn;
  for (int i = 0; i < rounds; ++i) {
    processFloor.push_back(childRound(STARTUP_FLOOR, "--floor", workspace.string()));
    processText.push_back(childRound(STARTUP_FLOOR, "--text", workspace.string()));
    processSameLibraries.push_back(childRound(argv[0], "--child-minimal", workspace.string()));
    processSignIn.push_back(childRound(argv[0], "--child-signin", workspace.string()));
    floors.push_back(floorRound());
    ProgramRound r = programRound(workspace.string());
    signIn.push_back(r.toSignIn);
    mainWindow.push_back(r.toMainWindow);
  }
  fs::remove_all(workspace);
  const double f = median(floors);
  std::printf("%-44s %10s %10s\n", "measure (median of rounds)", "ms", "x floor");
  const double pf = median(processFloor);
  std::printf("%-44s %10.1f %10s\n", "process: minimal Qt program to its window", pf, "1.00");
  std::printf("%-44s %10.1f %10.2f\n", "process: the same showing a line of text", median(processText),
              median(processText) / pf);
  std::printf("%-44s %10.1f %10.2f\n", "process: its window with the program's libraries",
              median(processSameLibraries), median(processSameLibraries) / pf);
  std::printf("%-44s %10.1f %10.2f\n", "process: program start to sign-in window", median(processSignIn),
              median(processSignIn) / pf);
  std::printf("%-44s %10.1f %10s\n", "minimal Qt window, shown and painted", f, "1.00");
  std::printf("%-44s %10.1f %10.2f\n", "start to a usable sign-in window", median(signIn), median(signIn) / f);
  std::printf("%-44s %10.1f %10.2f\n", "OK to a usable main window", median(mainWindow), median(mainWindow) / f);
  return 0;
}
