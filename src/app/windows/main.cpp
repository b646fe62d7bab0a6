// The program block: the application, the main window and the data modules; the main window's
// first showing runs the start-up and the sign-in.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/windows/guarded_application.h"
#include "app/windows/look.h"
#include "app/windows/main_window.h"
#include "common/windows/qt_dialog_port.h"
#include "common/windows/working_window.h"
#include "data/app_context.h"
#include "data/modules.h"
#include "platform/clock.h"
#include "platform/identity.h"
#include "platform/wait_hook.h"
#include "register/windows/register_window.h"
#include "reports/windows/time_reports_window.h"
#include "security/windows/password_windows.h"
#include "security/windows/supervisor_windows.h"
#include "timesheet/windows/my_week_window.h"
#include "timesheet/windows/time_logging_window.h"

namespace {

const char* const helpText =
    "Usage: qrvTSH [USER PASSWORD DBRECID [COMPANY BRANCH]]\n"
    "       qrvTSH %... USER PASSWORD DBRECID [COMPANY BRANCH]\n"
    "QUORVEL : Time Sheets, the desktop time sheet client.\n"
    "\n"
    "Without arguments the program opens its sign-in window. The suite's programs hand a signed-in\n"
    "user over with the user code, the password and the database's record id (optionally the company\n"
    "and the branch), after a first argument starting with \"%\" if they give one.\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the program's version and exit\n"
    "\n"
    "Environment: QRV_HOME is the program folder, QRV_ROOT the system root below which the machine\n"
    "configuration file lives.\n";

// --help and --version are answered before anything of Qt starts, so that they work without a
// display. Only as the first argument: anything else is the suite's hand-over. Returns the exit
// status, or -1 when the first argument is neither.
int answerInformationOption(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return -1;
  if (std::strcmp(argv[1], "--version") == 0)
    std::printf("qrvTSH %s\n", qrv::programFileVersionText().c_str());
  else if (std::strcmp(argv[1], "--help") == 0)
    std::fputs(helpText, stdout);
  else
    return -1;
  // A full disk or a closed pipe is a failure, not an answer.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = answerInformationOption(argc, argv); status >= 0) return status;
  qrv::FontWarmUp fonts;
  qrv::GuardedApplication app(argc, argv);  // takes Qt's own options out of argv
  // The suite's programs hand the password over on the command line: read, and from here on no
  // longer shown in the process list.
  const std::vector<std::string> args(argv + 1, argv + argc);
  qrv::hideCommandLinePassword(argc, argv);
  app.setApplicationName("qrvTSH");
  qrv::applyLook(app);
  fonts.applicationReady();

  // While a connection opens, an SMS goes out or another program holds the database, the windows
  // keep painting and the active main window's status bar says what is waited for; what the user
  // types waits until the work is done.
  qrv::setWaitHook([] {
    if (const std::string& note = qrv::waitNote(); !note.empty())
      if (auto* window = qobject_cast<QMainWindow*>(QApplication::activeWindow()))
        window->statusBar()->showMessage(QString::fromStdString(note), 1500);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  qrv::QtDialogPort dialogs;
  app.setFailureReport([&dialogs](const std::string& text) { dialogs.errorBox(text); });
  auto clock = qrv::makeSystemClock();
  qrv::OwningAppContext ctx(dialogs, *clock);
  ctx.systemRoot = qrv::systemRootFromEnvironment();
  // The suite's databases are opened, never made: a missing embedded one is named, not made empty.
  for (qrv::DataModule* module : {static_cast<qrv::DataModule*>(&ctx.cData), static_cast<qrv::DataModule*>(&ctx.gData),
                                  static_cast<qrv::DataModule*>(&ctx.tData), static_cast<qrv::DataModule*>(&ctx.cfgData)})
    module->setOpenExistingOnly(true);
  qrv::sfg_InitGlobalVars(ctx, qrv::locateProgram(argv[0]));

  qrv::connectSupervisorWindows(dialogs, ctx);
  qrv::frmMAIN000 main(ctx, args, [&ctx](const std::string& userCode, QWidget* parent) {
    return qrv::showForcedPasswordChange(ctx, userCode, parent);
  });
  dialogs.setParent(&main);
  main.setChildFactory([&ctx, &main](const std::string& code) -> qrv::WorkingWindow* {
    if (code == "TSH000") return qrv::createTimeLoggingWindow(ctx, &main);
    if (code == "TSH010") return qrv::createMyWeekWindow(ctx, &main);
    if (code == "TSH200") return qrv::createRegisterWindow(ctx, &main);
    if (code == "TSH300") return qrv::createTimeReportsWindow(ctx, &main);
    return nullptr;
  });
  main.setSessionNotice([&ctx] {
    const qrv::MissingDays missing = qrv::signedInMissingDays(ctx);
    return qrv::frmMAIN000::SessionNotice{missing.text, "TSH010", missing.firstWeek};
  });
  QObject::connect(&main, &qrv::frmMAIN000::startUpFinished, &app, [&](bool signedIn) {
    if (!signedIn && !main.isVisible()) app.quit();
  });
  main.show();
  const int result = app.exec();
  fonts.wait();  // before the application goes
  return result;
}
