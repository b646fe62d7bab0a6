// The program block: the application, the main window and the data modules; the main window's
// first showing runs the start-up and the sign-in.
#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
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
#include "platform/wait_hook.h"
#include "register/windows/register_window.h"
#include "security/windows/password_windows.h"
#include "security/windows/supervisor_windows.h"
#include "timesheet/windows/time_logging_window.h"

int main(int argc, char** argv) {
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
    if (code == "TSH200") return qrv::createRegisterWindow(ctx, &main);
    return nullptr;
  });
  QObject::connect(&main, &qrv::frmMAIN000::startUpFinished, &app, [&](bool signedIn) {
    if (!signedIn && !main.isVisible()) app.quit();
  });
  main.show();
  const int result = app.exec();
  fonts.wait();  // before the application goes
  return result;
}
