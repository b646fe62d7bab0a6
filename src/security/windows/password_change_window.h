// The voluntary password change TfrmCMN999B ("Password Change") of the signed-in user: current
// password, new password and its confirmation; the change is stored with an audit row.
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

// A blank or unknown user ends the window at once, without showing it.
class TfrmCMN999B : public StartingDialog {
  Q_OBJECT
 public:
  TfrmCMN999B(AppContext& ctx, const std::string& userCode, QWidget* parent = nullptr);

  // True after a change was stored.
  bool stored() const { return core_.stored(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void ok();

 protected:
  bool start() override;
  QWidget* firstField() const override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Leaving the current password field checks it.
  void currentLeft();

  VoluntaryPasswordChange core_;
  QLineEdit* edUser_;
  QLineEdit* edCurrPswd_;
  QLineEdit* edPswd1_;
  QLineEdit* edPswd2_;
  QToolButton* btnShowPswd_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
