/*
 * Lays out the forced password change window and hands its checks to ForcedPasswordChange. The
 * window only shows the user, reads the two new-password fields and reports each refusal in the
 * status bar. start answers false when core_.formShow fails, and only after formShow has read the
 * user is the user line filled. OK accepts only when the core passes the new password. Cancel and
 * Esc record "CANCEL" in the core, so xReturn is not "OK".
 */
#include "security/windows/forced_password_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "security/windows/security_fields.h"

namespace qrv {

TfrmCMN999A::TfrmCMN999A(AppContext& ctx, const std::string& userCode, QWidget* parent)
    : StartingDialog(parent), core_(ctx, userCode) {
  setUpModalWindow(this, "frmCMN999A", "Change System Password");

  edUser_ = userField();
  auto* note = boldNote("lblNote", "You password must be changed.\nPlease enter and Confirm your New Password");

  edPswd1_ = upperCaseField("edPswd1", "New Password", true);
  edPswd2_ = upperCaseField("edPswd2", "Confirm Password", true);
  btnShowPswd_ = showPasswordButton("btnShowPswd");
  // Checkable, so one click keeps both new-password fields in clear until the next click, unlike
  // the hold-down button of the voluntary change window.
  btnShowPswd_->setCheckable(true);
  connect(btnShowPswd_, &QToolButton::toggled, this, [this](bool clear) {
    showInClear(edPswd1_, clear);
    showInClear(edPswd2_, clear);
  });

  auto* form = fieldForm();
  addField(form, "User", edUser_);
  form->addRow(QString(), note);
  addFieldRow(form, "New Password", edPswd1_, fieldWithButton(edPswd1_, btnShowPswd_));
  addField(form, "Confirm Password", edPswd2_);

  const ButtonRow buttons = goAndCancelButtons(this, "btnOK", "OK", "&Cancel");
  btnOK_ = buttons.go;
  btnCancel_ = buttons.cancel;
  connect(btnOK_, &QPushButton::clicked, this, &TfrmCMN999A::ok);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmCMN999A::cancel);

  auto* body = windowBody();
  body->addLayout(form);
  body->addLayout(buttons.row);

  // Wide enough for the longest refusal of this window.
  statusBar_ = messageStatusBar(ctx, "CMN999A", "Change System Password", 56);
  setBodyAndStatusBar(this, body, statusBar_);

  // Enter moves from the new password to its confirmation, and Enter in the confirmation submits,
  // as OK does.
  connect(edPswd1_, &QLineEdit::returnPressed, this, [this] { edPswd2_->setFocus(); });
  connect(edPswd2_, &QLineEdit::returnPressed, this, &TfrmCMN999A::ok);
  setTabOrder(edPswd1_, edPswd2_);
  setTabOrder(edPswd2_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);
}

bool TfrmCMN999A::start() {
  if (!core_.formShow()) return false;
  // Fills the user line with the text the core built from the user it has just read.
  edUser_->setText(QString::fromStdString(core_.userText()));
  return true;
}

QWidget* TfrmCMN999A::firstField() const { return edPswd1_; }

void TfrmCMN999A::keyPressEvent(QKeyEvent* event) {
  // Only Esc is handled here. No proceed is passed, so windowKey returns false for F10 and F10
  // goes on to QDialog.
  if (!windowKey(event, [this] { cancel(); })) QDialog::keyPressEvent(event);
}

void TfrmCMN999A::ok() {
  statusBar_->reset(1);
  const PasswordStep step = core_.ok(edPswd1_->text().toStdString(), edPswd2_->text().toStdString());
  if (step.passed) return accept();
  // The bar is written only when the step carries a message; either way the cursor goes back to
  // the new password.
  if (!step.message.empty()) statusBar_->display("Error", step.message, 1);
  edPswd1_->setFocus();
}

void TfrmCMN999A::cancel() {
  // Setting "CANCEL" in the core before rejecting makes showForcedPasswordChange answer false.
  core_.cancel();
  reject();
}

}  // namespace qrv
