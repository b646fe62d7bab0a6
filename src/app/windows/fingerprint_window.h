// What the two fingerprint sign-in windows share: the database list, the fixed texts, the finger
// picture, a line about the reader, Cancel, the status bar, and a timer that takes the reader's
// events one at a time. A captured finger runs the sign-in after a capture; a complete session
// closes the window with "OK", Cancel with "CANCEL". Nothing here ends the program: a reader that
// is missing, fails to start or is unplugged is reported, and Cancel still leads to the password
// window.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <string>

#include "session/context.h"
#include "app/fingerprint_signin.h"
#include "app/windows/signin_window.h"
#include "platform/fingerprint/reader.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qrv {

class SysLogIn;
class StatusBarWidget;

class FingerprintLoginWindow : public QDialog {
  Q_OBJECT
 public:
  // "START" while open, "OK" after a complete sign-in, "CANCEL" after Cancel.
  std::string xReturn = "START";
  // The entry of the last capture.
  std::string sDBDisplayName;

  // The on-show steps; done by the first showing.
  void FormShow();
  // Takes what the reader reported since the last call and acts on it, in order. The timer calls
  // it; a call while a sign-in runs (a message window lets the timer in) leaves the events for later.
  void pollReader();
  void btnCancelClick();

  QComboBox* cmbDatabase() const { return cmbDatabase_; }
  QPushButton* btnCancel() const { return btnCancel_; }
  StatusBarWidget* statusBar() const { return statusBar_; }
  QLabel* fingerPicture() const { return imgFinger_; }
  QLabel* readerNote() const { return lblReader_; }
  FingerprintSignIn& signIn() { return signIn_; }

 protected:
  FingerprintLoginWindow(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader,
                         TfrmCMN999::ForcedChange forcedChange, FingerprintMake make, const QString& formCode,
                         QWidget* parent);

  // The make's own answers to the reader.
  virtual void readerStarted() = 0;
  virtual void readerStartFailed(const std::string& reason) = 0;
  virtual void imageReceived(const fingerprint::Image&) {}
  virtual void featureInfo(int quality) { (void)quality; }

  // Slot 1 of the status bar; an empty kind returns the panel to the program title.
  void showStatus(const std::string& kind, const std::string& text);
  void setReaderNote(const QString& text);
  void showImage(const fingerprint::Image& image);
  // The column of texts beside the finger picture, for the make's own lines.
  QVBoxLayout* texts() const { return texts_; }

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  void done(int result) override;

  AppContext& ctx_;
  fingerprint::Reader& reader_;

 private:
  void startCapture();
  void captured(const fingerprint::Sample& sample);

  TfrmCMN999::ForcedChange forcedChange_;
  FingerprintSignIn signIn_;
  QString formCode_;
  bool shown_ = false;
  bool busy_ = false;
  bool readerReady_ = false;
  QTimer timer_;
  QComboBox* cmbDatabase_;
  QLabel* imgFinger_;
  QLabel* lblReader_;
  QVBoxLayout* texts_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
