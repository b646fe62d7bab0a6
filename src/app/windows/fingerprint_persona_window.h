// TfrmCMN999C, the fingerprint sign-in window of DigitalPersona readers (device code "01"): the
// database entry and a finger on the reader; the user is the one whose stored template in
// SYSUserBiometrics matches. Cancel leads to the password window.
#pragma once

#include "app/windows/fingerprint_window.h"

namespace qrv {

class TfrmCMN999C : public FingerprintLoginWindow {
  Q_OBJECT
 public:
  TfrmCMN999C(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader, TfrmCMN999::ForcedChange forcedChange,
              QWidget* parent = nullptr);

 protected:
  void readerStarted() override;
  void readerStartFailed(const std::string& reason) override;
};

}  // namespace qrv
