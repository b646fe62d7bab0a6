// The voluntary password change TfrmCMN999B ("Password Change") of the signed-in user: current
// password, new password and its confirmation; the change is stored with an audit row.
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

class TfrmCMN999B : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN999B(AppContext& ctx, const std::string& userCode, QWidget* parent = nullptr);

  // A blank or unknown user ends the window at once, without showing it.
  int exec() override;

  // True after a change was stored.
  bool stored() const { return core_.stored(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void ok();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool start();
  // Leaving the current password field checks it.
  void currentLeft();

  VoluntaryPasswordChange core_;
  bool started_ = false;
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
