// The fingerprint sign-in windows as the sign-in chooser shows them: each with the reader this
// workstation is set up for (machine configuration, section HelpDevice), centred on the screen
// with the caption "Log-In : " + gEXETitle, shown modally; the answer is the window's xReturn.
#pragma once

#include <string>

#include "session/context.h"
#include "app/windows/signin_window.h"

class QWidget;

namespace qrv {

class SysLogIn;

// TfrmCMN999C, DigitalPersona readers (device code "01").
std::string slif_DP_Biometric_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                         QWidget* parent);
// TfrmCMN999D, ZKTeco readers (device code "02").
std::string slif_ZKT_Biometric_Login_Form(AppContext& ctx, SysLogIn& login, const TfrmCMN999::ForcedChange& forced,
                                          QWidget* parent);

}  // namespace qrv
