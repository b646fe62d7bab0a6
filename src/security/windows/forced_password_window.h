// The forced password change TfrmCMN999A ("Change System Password"), opened by the sign-in when
// the default password was typed or the password has expired. The sign-in goes on only when the
// window ends with "OK".
#pragma once

#include <string>

#include "security/password_change.h"
#include "security/windows/starting_dialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qrv {

struct AppContext;
class StatusBarWidget;

// A user that cannot be read ends the window at once, without showing it.
class TfrmCMN999A : public StartingDialog {
  Q_OBJECT
 public:
  TfrmCMN999A(AppContext& ctx, const std::string& userCode, QWidget* parent = nullptr);

  // "START", "OK" or "CANCEL".
  const std::string& xReturn() const { return core_.xReturn(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void ok();
  void cancel();

 protected:
  bool start() override;
  QWidget* firstField() const override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ForcedPasswordChange core_;
  QLineEdit* edUser_;
  QLineEdit* edPswd1_;
  QLineEdit* edPswd2_;
  QToolButton* btnShowPswd_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
