// TfrmCMN999, the standard sign-in window: the database entry, user code and password; OK signs in
// (upgrading the till database first on a computer whose level is older) and forces a password
// change for the default or an expired password.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <string>

#include "session/context.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qrv {

class SysLogIn;
class StatusBarWidget;
class UpperCaseEdit;

class TfrmCMN999 : public QDialog {
  Q_OBJECT
 public:
  // Opens the forced password change for a user code; true when it answered "OK".
  using ForcedChange = std::function<bool(const std::string& userCode, QWidget* parent)>;

  TfrmCMN999(AppContext& ctx, SysLogIn& login, ForcedChange forcedChange, QWidget* parent = nullptr);

  // "START" while open, "OK" after a complete sign-in, "CANCEL" after Cancel.
  std::string xReturn = "START";
  std::string sDBDisplayName;
  std::string sLastLogIn;

  // The on-show steps: list, last entry, background; done by the constructor's first showing.
  void FormShow();
  // The OK steps.
  void btnOKClick();
  // F1 or a click on the label: the database selection window.
  void selectDatabase();

  QComboBox* cmbDatabase() const { return cmbDatabase_; }
  UpperCaseEdit* edUserCode() const { return edUserCode_; }
  UpperCaseEdit* edUserPswd() const { return edUserPswd_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One attempt behind OK; btnOKClick keeps whatever it throws from leaving the window busy.
  void signInAttempt();
  void stop(const std::string& message, QWidget* focus);
  void LoadSettings();
  void loadBackground();

  AppContext& ctx_;
  SysLogIn& login_;
  ForcedChange forcedChange_;
  bool shown_ = false;
  QPixmap background_;
  QComboBox* cmbDatabase_;
  QLabel* lblDatabase_;
  UpperCaseEdit* edUserCode_;
  UpperCaseEdit* edUserPswd_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
