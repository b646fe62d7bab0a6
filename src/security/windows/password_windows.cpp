/*
 * Opens each password window modally as a local object. For the forced change it turns xReturn
 * into the yes-or-no answer the sign-in needs; the voluntary change answers nothing.
 */
#include "security/windows/password_windows.h"

#include "security/windows/forced_password_window.h"
#include "security/windows/password_change_window.h"

namespace qrv {

bool showForcedPasswordChange(AppContext& ctx, const std::string& userCode, QWidget* parent) {
  TfrmCMN999A window(ctx, userCode, parent);
  window.exec();
  return window.xReturn() == "OK";
}

void showPasswordChange(AppContext& ctx, const std::string& userCode, QWidget* parent) {
  TfrmCMN999B window(ctx, userCode, parent);
  window.exec();
}

}  // namespace qrv
