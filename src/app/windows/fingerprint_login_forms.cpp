/*
 * Builds the reader that the workstation's settings choose, shows one of the two fingerprint
 * sign-in windows on it modally and returns the window's xReturn. The two entry points differ only
 * in the window type they pass.
 */
#include "app/windows/fingerprint_login_forms.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/fingerprint_signin.h"
#include "app/windows/fingerprint_persona_window.h"
#include "app/windows/fingerprint_zkteco_window.h"
#include "common/messages.h"

namespace qrv {
namespace {

template <typename Window>
std::string showFingerprintWindow(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                  QWidget* parent) {
  // The window holds only a reference to the reader, so the reader is created before the window
  // and stopped after it.
  const std::unique_ptr<fingerprint::Reader> reader = fingerprint::makeReader(sbReaderSettings(ctx));
  std::string answer;
  {
    Window window(ctx, login, *reader, forced, parent);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The offsets from sfg_SetFormLeft and sfg_SetFormTop are taken within the available area, so
    // that area's left and top edges are added to them.
    window.move(screen.left() + sfg_SetFormLeft(screen.width(), window.width(), 0),
                screen.top() + sfg_SetFormTop(screen.height(), window.height(), 0));
    window.setWindowTitle(QString::fromStdString("Log-In : " + ctx.session.gEXETitle));
    window.exec();
    answer = window.xReturn;
  }
  reader->stop();
  return answer;
}

}  // namespace

std::string slif_DP_Biometric_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                         QWidget* parent) {
  return showFingerprintWindow<TfrmCMN999C>(ctx, login, forced, parent);
}

std::string slif_ZKT_Biometric_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                          QWidget* parent) {
  return showFingerprintWindow<TfrmCMN999D>(ctx, login, forced, parent);
}

}  // namespace qrv
