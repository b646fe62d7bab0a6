/*
 * Lays out the double over-ride window and passes its input to DoubleSupervisorOverride, which
 * does every check. The window only reads the four fields, shows each step's message in the status
 * bar and moves the focus. Enter in a password checks that one supervisor at once, while Proceed
 * or F10 runs both checks through core_.proceed. The core must start through formShow before the
 * window is seen: exec calls it, and showEvent calls it when exec was bypassed, with shown_
 * keeping showEvent from calling it again. Cancel and Esc record "CANCEL" in the core before
 * rejecting, so xReturn tells the caller how the window ended.
 */
#include "security/windows/double_supervisor_window.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "platform/text.h"
#include "security/windows/security_fields.h"

namespace qrv {
namespace {

// Builds one titled box holding a code and password pair. The title also becomes each field's
// accessible description, so the two pairs can be told apart although their labels are the same.
QGroupBox* supervisorGroup(const QString& title, QLineEdit* code, QLineEdit* password) {
  auto* group = new QGroupBox(title);
  group->setAccessibleName(title);
  code->setAccessibleDescription(title);
  password->setAccessibleDescription(title);
  auto* form = fieldForm();
  form->setContentsMargins(kWindowMargin, kWindowSpacing, kWindowMargin, kWindowMargin);
  addField(form, "User Code", code);
  addField(form, "Password", password);
  group->setLayout(form);
  return group;
}

}  // namespace

TfrmCMN901::TfrmCMN901(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent)
    : QDialog(parent), core_(ctx, modCode, accessNo) {
  setUpModalWindow(this, "frmCMN901", "Double Supervisor Over-Ride Required");

  // All four fields turn their text to upper case and take at most kFieldLength characters; only
  // the password fields mask it.
  edSuper1_ = upperCaseField("edSuper1", "User Code", false);
  edPswd1_ = upperCaseField("edPswd1", "Password", true);
  edSuper2_ = upperCaseField("edSuper2", "User Code", false);
  edPswd2_ = upperCaseField("edPswd2", "Password", true);

  // Proceed is a caption button with no default role, so Enter in a field never presses it.
  const ButtonRow buttons = goAndCancelButtons(this, "btnOK", " Proceed", "Cancel");
  btnOK_ = buttons.go;
  btnOK_->setToolTip("Proceed (F10)");
  btnCancel_ = buttons.cancel;
  connect(btnOK_, &QPushButton::clicked, this, &TfrmCMN901::proceed);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmCMN901::cancel);

  auto* body = windowBody();
  body->addWidget(supervisorGroup("First Supervisor", edSuper1_, edPswd1_));
  body->addWidget(supervisorGroup("Second Supervisor", edSuper2_, edPswd2_));
  body->addLayout(buttons.row);

  // Wide enough for the longest refusal of this window.
  statusBar_ = messageStatusBar(ctx, "CMN901", "Supervisor Over-ride", 50);
  setBodyAndStatusBar(this, body, statusBar_);

  // Enter in a code moves on only when there is a code.
  connect(edSuper1_, &QLineEdit::returnPressed, this, [this] {
    if (!isBlank(edSuper1_->text().toStdString())) edPswd1_->setFocus();
  });
  connect(edSuper2_, &QLineEdit::returnPressed, this, [this] {
    if (!isBlank(edSuper2_->text().toStdString())) edPswd2_->setFocus();
  });
  // Enter in a password checks only that supervisor, so a refusal shows before the other pair is
  // typed.
  connect(edPswd1_, &QLineEdit::returnPressed, this, [this] { passwordEntered(1); });
  connect(edPswd2_, &QLineEdit::returnPressed, this, [this] { passwordEntered(2); });
  // Tab runs through the first pair, then the second pair, then Proceed and Cancel, as they are
  // laid out.
  setTabOrder(edSuper1_, edPswd1_);
  setTabOrder(edPswd1_, edSuper2_);
  setTabOrder(edSuper2_, edPswd2_);
  setTabOrder(edPswd2_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);
}

int TfrmCMN901::exec() {
  // With rule number 0, formShow fails after showing error 100412. The window is never shown, and
  // the caller gets Rejected with xReturn still "START".
  if (!core_.formShow()) return QDialog::Rejected;
  // Marks the start as done, so the showEvent that exec triggers does not run formShow a second
  // time.
  shown_ = true;
  return QDialog::exec();
}

void TfrmCMN901::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when the window is restored. It
  // must not restart the core or move the window.
  if (event->spontaneous()) return;
  // Shown without exec (tests): the window starts the same way.
  if (!shown_ && !core_.formShow()) {
    reject();
    return;
  }
  shown_ = true;
  // Centres the window once the layout has its final size, then puts the cursor in the first
  // supervisor's code.
  centreOnScreen(this);
  edSuper1_->setFocus();
}

void TfrmCMN901::keyPressEvent(QKeyEvent* event) {
  // Esc cancels and F10 proceeds. windowKey swallows Enter, because fields and focused buttons
  // handle it themselves; every other key goes to QDialog.
  if (!windowKey(event, [this] { cancel(); }, [this] { proceed(); })) QDialog::keyPressEvent(event);
}

// Returns the fields as typed, already upper-cased by the fields; the core does the trimming when
// it compares the codes.
DoubleOverrideEntries TfrmCMN901::entries() const {
  return {edSuper1_->text().toStdString(), edPswd1_->text().toStdString(), edSuper2_->text().toStdString(),
          edPswd2_->text().toStdString()};
}

void TfrmCMN901::passwordEntered(int n) {
  QLineEdit* password = n == 1 ? edPswd1_ : edPswd2_;
  // A blank password does nothing, so Enter in an empty field neither checks nor moves on.
  if (isBlank(password->text().toStdString())) return;
  // Clears the message panel first, so an earlier refusal does not stay beside a new result.
  statusBar_->reset(1);
  const OverrideStep step = core_.checkSupervisor(n, entries());
  if (!step.passed) {
    // An empty message means the core already showed the refusal in an error window, so the bar
    // stays clear.
    if (!step.message.empty()) statusBar_->display("Error", step.message, 1);
    return;  // stays in the password field
  }
  (n == 1 ? static_cast<QWidget*>(edSuper2_) : static_cast<QWidget*>(btnOK_))->setFocus();
}

void TfrmCMN901::proceed() {
  statusBar_->reset(1);
  // Both checks run again from the fields, even when each passed on Enter, because the fields may
  // have changed since.
  const OverrideStep step = core_.proceed(entries());
  // The core has already set xReturn "OK" and the authorising codes, so accepting only closes the
  // window.
  if (step.passed) return accept();
  if (!step.message.empty()) statusBar_->display("Error", step.message, 1);
  // Only a code field is focused here; a refusal that names a password field, or no field, leaves
  // the focus where it was.
  focusField(step.focus);
}

void TfrmCMN901::focusField(OverrideField field) {
  if (field == OverrideField::Code1) edSuper1_->setFocus();
  if (field == OverrideField::Code2) edSuper2_->setFocus();
}

void TfrmCMN901::cancel() {
  core_.cancel();
  reject();
}

}  // namespace qrv
