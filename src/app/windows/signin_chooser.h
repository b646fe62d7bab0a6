// The interactive sign-in: the fingerprint window when the workstation has a reader (device code
// "01" or "02"; the password window when that is cancelled or the code has no window), else the
// standard window; then the end-of-day claim.
#pragma once

#include <string>

#include "session/context.h"
#include "app/windows/signin_window.h"

class QWidget;

namespace qrv {

class SysLogIn;

// Shows TfrmCMN999 centred on the screen with the caption "Log-In : " + gEXETitle; its xReturn.
std::string slif_Standard_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                     QWidget* parent);

// True with a complete session; false when the user gave up.
bool slif_Show_LogInForm(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                         QWidget* parent);

}  // namespace qrv
