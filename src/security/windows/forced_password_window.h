// The forced password change TfrmCMN999A ("Change System Password"), opened by the sign-in when
// the default password was typed or the password has expired. The sign-in goes on only when the
// window ends with "OK".
#pragma once

#include <QDialog>
#include <string>

#include "security/password_change.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qrv {

struct AppContext;
class StatusBarWidget;

class TfrmCMN999A : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN999A(AppContext& ctx, const std::string& userCode, QWidget* parent = nullptr);

  // A user that cannot be read ends the window at once, without showing it.
  int exec() override;

  // "START", "OK" or "CANCEL".
  const std::string& xReturn() const { return core_.xReturn(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void ok();
  void cancel();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool start();

  ForcedPasswordChange core_;
  bool started_ = false;
  QLineEdit* edUser_;
  QLineEdit* edPswd1_;
  QLineEdit* edPswd2_;
  QToolButton* btnShowPswd_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
