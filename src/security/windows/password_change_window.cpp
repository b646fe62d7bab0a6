/*
 * Lays out the voluntary password change window and hands every check, and the store, to
 * VoluntaryPasswordChange. The current password is checked as soon as the focus leaves its field
 * for another control; an event filter catches that, and a refusal pulls the focus back. OK hands
 * all three fields to the core together and accepts once the core passes them. Cancel and Esc only
 * reject, and the caller learns the outcome from stored(). The bar is cleared before each check,
 * so only the latest refusal shows.
 */
#include "security/windows/password_change_window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "security/windows/security_fields.h"

namespace qrv {

TfrmCMN999B::TfrmCMN999B(AppContext& ctx, const std::string& userCode, QWidget* parent)
    : StartingDialog(parent), core_(ctx, userCode) {
  setUpModalWindow(this, "frmCMN999B", "Password Change");

  edUser_ = userField();
  auto* heading = boldNote("lblHeading", "Password Change");

  edCurrPswd_ = upperCaseField("edCurrPswd", "Current Password", true);
  edPswd1_ = upperCaseField("edPswd1", "New Password", true);
  edPswd2_ = upperCaseField("edPswd2", "Confirm Password", true);
  // The window's eventFilter watches this field, to check it when the focus leaves.
  edCurrPswd_->installEventFilter(this);

  // Held down, the new password and its confirmation show in clear.
  btnShowPswd_ = showPasswordButton("btnShowPswd");
  btnShowPswd_->setToolTip("Hold down to show the new password");
  connect(btnShowPswd_, &QToolButton::pressed, this, [this] {
    showInClear(edPswd1_, true);
    showInClear(edPswd2_, true);
  });
  // Releasing the button masks both fields again, so the passwords are in clear only while it is
  // held.
  connect(btnShowPswd_, &QToolButton::released, this, [this] {
    showInClear(edPswd1_, false);
    showInClear(edPswd2_, false);
  });

  auto* form = fieldForm();
  addField(form, "User", edUser_);
  form->addRow(QString(), heading);
  addField(form, "Current Password", edCurrPswd_);
  addFieldRow(form, "New Password", edPswd1_, fieldWithButton(edPswd1_, btnShowPswd_));
  addField(form, "Confirm Password", edPswd2_);

  const ButtonRow buttons = goAndCancelButtons(this, "btnOK", "OK", "&Cancel");
  btnOK_ = buttons.go;
  btnCancel_ = buttons.cancel;
  connect(btnOK_, &QPushButton::clicked, this, &TfrmCMN999B::ok);
  // Cancel rejects directly; stored() stays false unless a change went through.
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* body = windowBody();
  body->addLayout(form);
  body->addLayout(buttons.row);

  // Wide enough for the longest refusal of this window.
  statusBar_ = messageStatusBar(ctx, "CMN999B", "Password Change", 56);
  setBodyAndStatusBar(this, body, statusBar_);

  connect(edCurrPswd_, &QLineEdit::returnPressed, this, [this] { edPswd1_->setFocus(); });
  connect(edPswd1_, &QLineEdit::returnPressed, this, [this] { edPswd2_->setFocus(); });
  // Enter in the confirmation only moves to OK; submitting takes Enter on OK or a click on it.
  connect(edPswd2_, &QLineEdit::returnPressed, this, [this] { btnOK_->setFocus(); });
  setTabOrder(edCurrPswd_, edPswd1_);
  setTabOrder(edPswd1_, edPswd2_);
  setTabOrder(edPswd2_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);
}

bool TfrmCMN999B::start() {
  // Starts from an empty message panel before the core reads the user.
  statusBar_->reset(1);
  if (!core_.formShow()) return false;
  edUser_->setText(QString::fromStdString(core_.userText()));
  return true;
}

QWidget* TfrmCMN999B::firstField() const { return edCurrPswd_; }

void TfrmCMN999B::keyPressEvent(QKeyEvent* event) {
  // Esc rejects. No proceed is passed, so F10 goes on to QDialog.
  if (!windowKey(event, [this] { reject(); })) QDialog::keyPressEvent(event);
}

bool TfrmCMN999B::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edCurrPswd_ && event->type() == QEvent::FocusOut) {
    // Only a move to another control of this window is leaving the field.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Losing the focus to another application or to a popup is ignored, so switching away does not
    // check a half-typed password.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) currentLeft();
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmCMN999B::currentLeft() {
  statusBar_->reset(1);
  const PasswordStep step = core_.checkCurrent(edCurrPswd_->text().toStdString());
  // A passed check leaves the bar empty and lets the focus move on.
  if (step.passed) return;
  statusBar_->display("Error", step.message, 1);
  // Back to the field once the focus has finished moving away.
  QTimer::singleShot(0, edCurrPswd_, [field = edCurrPswd_] { field->setFocus(); });
}

void TfrmCMN999B::ok() {
  statusBar_->reset(1);
  // The core gets all three fields at once, and a refused step names the field the cursor returns
  // to: the current password, or else the new one.
  const PasswordStep step = core_.ok(edCurrPswd_->text().toStdString(), edPswd1_->text().toStdString(),
                                     edPswd2_->text().toStdString());
  // Validated: the window closes whether or not the store went through (a failure was shown).
  if (step.passed) return accept();
  // Focus first: leaving the current password field clears the message.
  (step.focus == PasswordField::Current ? edCurrPswd_ : edPswd1_)->setFocus();
  statusBar_->display("Error", step.message, 1);
}

}  // namespace qrv
