/*
 * Runs the one- and two-supervisor override windows modally on the stack, answering true only when
 * the window's xReturn is "OK". connectSupervisorWindows hands both checks to the dialog port as
 * callbacks.
 */
#include "security/windows/supervisor_windows.h"

#include "common/windows/qt_dialog_port.h"
#include "security/windows/double_supervisor_window.h"
#include "security/windows/supervisor_window.h"

namespace qrv {

bool sfqrv_SupervisorCheck(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent) {
  TfrmCMN900 window(ctx, modCode, accessNo, parent);
  window.exec();
  return window.xReturn() == "OK";
}

bool sfqrv_DoubleSuperCheck(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent) {
  TfrmCMN901 window(ctx, modCode, accessNo, parent);
  window.exec();
  return window.xReturn() == "OK";
}

void connectSupervisorWindows(QtDialogPort& port, AppContext& ctx) {
  port.setSupervisorWindows(
      [&ctx](const std::string& module, int accessNo, QWidget* parent) {
        return sfqrv_SupervisorCheck(ctx, module, accessNo, parent);
      },
      [&ctx](const std::string& module, int accessNo, QWidget* parent) {
        return sfqrv_DoubleSuperCheck(ctx, module, accessNo, parent);
      });
}

}  // namespace qrv
