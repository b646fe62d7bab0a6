#include "app/windows/signin_chooser.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/startup.h"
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
  // A fingerprint reader ("01", "02") has no window on this platform yet: the password window
  // stands in, as it does when the fingerprint window is cancelled.
  if (slif_Standard_Login_Form(ctx, login, forced, parent) != "OK") return false;
  try {
    sfqrv_Check_EndOfDay_Run(ctx);
  } catch (const std::exception&) {
    // Shown in the error window where it happened; the sign-in itself stands.
  }
  return true;
}

}  // namespace qrv
