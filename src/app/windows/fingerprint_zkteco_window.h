// TfrmCMN999D, the fingerprint sign-in window of ZKTeco readers (device code "02"): the reader's
// serial number, the picture and quality of each finger placed, and the user whose stored template
// in SYSBiometricDetl matches (through the user's BioID). Cancel or Esc leads to the password
// window; a running capture is stopped when the window closes.
#pragma once

#include "app/windows/fingerprint_window.h"

namespace qrv {

class TfrmCMN999D : public FingerprintLoginWindow {
  Q_OBJECT
 public:
  TfrmCMN999D(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader, TfrmCMN999::ForcedChange forcedChange,
              QWidget* parent = nullptr);

  QLabel* serialLabel() const { return lblSerial_; }

  // The quality message for a finger: the enrolment still running, then the verdict and number.
  static std::string qualityText(bool registering, int enrollIndex, int quality, int lastQuality);

 protected:
  void readerStarted() override;
  void readerStartFailed(const std::string& reason) override;
  void imageReceived(const fingerprint::Image& image) override;
  void featureInfo(int quality) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* lblSerial_;
};

}  // namespace qrv
