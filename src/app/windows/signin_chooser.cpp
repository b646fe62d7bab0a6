#include "app/windows/signin_chooser.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/startup.h"
#include "app/windows/fingerprint_login_forms.h"
#include "common/messages.h"

namespace qrv {

std::string slif_Standard_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                     QWidget* parent) {
  TfrmCMN999 window(ctx, login, forced, parent);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window.move(screen.left() + sfg_SetFormLeft(screen.width(), window.width(), 0),
              screen.top() + sfg_SetFormTop(screen.height(), window.height(), 0));
  window.setWindowTitle(QString::fromStdString("Log-In : " + ctx.session.gEXETitle));
  window.exec();
  return window.xReturn;
}

bool slif_Show_LogInForm(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                         QWidget* parent) {
  // A workstation with a fingerprint reader starts with the reader's window; anything but a
  // complete sign-in there (Cancel, or no window for the device code) leads to the password window.
  std::string answer;
  if (ctx.session.gBDActive == "Y") {
    if (ctx.session.gBDDeviceCode == "01") answer = slif_DP_Biometric_Login_Form(ctx, login, forced, parent);
    if (ctx.session.gBDDeviceCode == "02") answer = slif_ZKT_Biometric_Login_Form(ctx, login, forced, parent);
  }
  if (answer != "OK" && slif_Standard_Login_Form(ctx, login, forced, parent) != "OK") return false;
  try {
    sfqrv_Check_EndOfDay_Run(ctx);
  } catch (const std::exception&) {
    // Shown in the error window where it happened; the sign-in itself stands.
  }
  return true;
}

}  // namespace qrv
