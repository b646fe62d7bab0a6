/*
 * The ZKTeco window adds a heading above the fixed texts and a serial number line below them,
 * shows each image and quality the reader reports, and lets Esc act as Cancel.
 */
#include "app/windows/fingerprint_zkteco_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qrv {

TfrmCMN999D::TfrmCMN999D(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader,
                         TfrmCMN999::ForcedChange forcedChange, QWidget* parent)
    : FingerprintLoginWindow(ctx, login, reader, std::move(forcedChange), FingerprintMake::ZKTeco, "CMN999D",
                             parent) {
  auto* heading = new QLabel("Fingerprint Log-In");
  heading->setObjectName("lblHeading");
  heading->setAccessibleName("Fingerprint Log-In");
  QFont f = heading->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.5);
  heading->setFont(f);
  heading->setStyleSheet("color: rgb(31, 78, 121);");
  // Inserted at index 0 so the heading sits above the three fixed texts, with 6 pixels of space
  // after it.
  texts()->insertWidget(0, heading);
  texts()->insertSpacing(1, 6);
  lblSerial_ = new QLabel;
  lblSerial_->setObjectName("lblSerial");
  lblSerial_->setStyleSheet("color: rgb(90, 100, 115);");
  texts()->addWidget(lblSerial_);
  setFixedSize(540, 300);
}

void TfrmCMN999D::readerStarted() {
  lblSerial_->setText(QString::fromStdString("Device Serial No: " + reader_.serialNumber()));
  showStatus("Msg", "Sensor connected");
  setReaderNote("The fingerprint reader is ready.");
  // An enrolment still running on the reader is cancelled before pollReader starts the first
  // capture.
  if (reader_.enrolling()) reader_.cancelEnroll();
}

void TfrmCMN999D::readerStartFailed(const std::string&) {
  showStatus("Error", "Initialializing Biometric Sensor FAILED");
}

void TfrmCMN999D::imageReceived(const fingerprint::Image& image) { showImage(image); }

std::string TfrmCMN999D::qualityText(bool registering, int enrollIndex, int quality, int lastQuality) {
  // The verdict comes from quality (0 good, -1 suspicious, any other value not good), but the
  // number shown is lastQuality. Registering with enrollIndex 2, quality 0 and lastQuality 75
  // gives "Register status: still press finger 2 times! Fingerprint quality good, quality=75".
  // Without registering, the text starts with a space.
  std::string text = registering ? "Register status: still press finger " + std::to_string(enrollIndex) + " times!" : "";
  text += " Fingerprint quality";
  if (quality == -1)
    text += " not good, Suspicious fingerprints, quality=";
  else if (quality != 0)
    text += " not good, quality=";
  else
    text += " good, quality=";
  return text + std::to_string(lastQuality);
}

void TfrmCMN999D::featureInfo(int quality) {
  showStatus("Alert", qualityText(reader_.enrolling(), reader_.enrollIndex(), quality, reader_.lastQuality()));
}

void TfrmCMN999D::keyPressEvent(QKeyEvent* event) {
  // Here Esc presses Cancel, whereas the shared window ignores Esc.
  if (event->key() == Qt::Key_Escape) {
    btnCancelClick();
    return;
  }
  FingerprintLoginWindow::keyPressEvent(event);
}

}  // namespace qrv
