// The password change windows as the sign-in and the system information window call them.
#pragma once

#include <string>

class QWidget;

namespace qrv {

struct AppContext;

// The forced change (TfrmCMN999A) for a user who signed in with the default password or whose
// password has expired. True when the window answered "OK": the new password is stored.
bool showForcedPasswordChange(AppContext& ctx, const std::string& userCode, QWidget* parent);

// The voluntary change (TfrmCMN999B) of the signed-in user.
void showPasswordChange(AppContext& ctx, const std::string& userCode, QWidget* parent);

}  // namespace qrv
