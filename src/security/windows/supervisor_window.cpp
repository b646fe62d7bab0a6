/*
 * Lays out the one-supervisor override window and passes its events to a SingleSupervisorOverride
 * core, which holds the outcome read through xReturn. Each show made by the program runs the
 * core's formShow, then centres the window and focuses the code field. Proceed sends both typed
 * texts to the core and accepts when it passes; otherwise it shows the core's message and focuses
 * the field the core names. Cancel tells the core before rejecting.
 */
#include "security/windows/supervisor_window.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "security/windows/security_fields.h"

namespace qrv {

TfrmCMN900::TfrmCMN900(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent)
    : QDialog(parent), core_(ctx, modCode, accessNo) {
  setUpModalWindow(this, "frmCMN900", "Supervisor Over-Ride Code Required");

  edSuperCode_ = upperCaseField("edSuperCode", "Supervisor Code", false);
  edSuperPswd_ = upperCaseField("edSuperPswd", "Password", true);
  auto* form = fieldForm();
  addField(form, "Supervisor Code", edSuperCode_);
  addField(form, "Password", edSuperPswd_);

  const ButtonRow buttons = goAndCancelButtons(this, "btnProceed", "   &Proceed", "   &Cancel");
  btnProceed_ = buttons.go;
  btnProceed_->setToolTip("Proceed (F10)");
  btnCancel_ = buttons.cancel;
  connect(btnProceed_, &QPushButton::clicked, this, &TfrmCMN900::proceed);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmCMN900::cancel);

  auto* body = windowBody();
  body->addLayout(form);
  body->addLayout(buttons.row);

  // Wide enough for the longest refusal of this window.
  statusBar_ = messageStatusBar(ctx, "CMN900", "Supervisor Over-ride", 40);
  setBodyAndStatusBar(this, body, statusBar_);

  // Enter moves from code to password and from password to Proceed, focusing the button without
  // pressing it.
  connect(edSuperCode_, &QLineEdit::returnPressed, edSuperPswd_, [this] { edSuperPswd_->setFocus(); });
  connect(edSuperPswd_, &QLineEdit::returnPressed, btnProceed_, [this] { btnProceed_->setFocus(); });
  setTabOrder(edSuperCode_, edSuperPswd_);
  setTabOrder(edSuperPswd_, btnProceed_);
  setTabOrder(btnProceed_, btnCancel_);
}

void TfrmCMN900::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows that come from the window system, such as a restore, skip formShow and leave the focus
  // where it was.
  if (event->spontaneous()) return;
  core_.formShow();
  centreOnScreen(this);
  edSuperCode_->setFocus();
}

void TfrmCMN900::keyPressEvent(QKeyEvent* event) {
  // Keys that windowKey does not handle go on to QDialog.
  if (!windowKey(event, [this] { cancel(); }, [this] { proceed(); })) QDialog::keyPressEvent(event);
}

void TfrmCMN900::proceed() {
  // Clears status slot 1 first so that an earlier refusal is not left showing.
  statusBar_->reset(1);
  const OverrideStep step = core_.proceed(edSuperCode_->text().toStdString(), edSuperPswd_->text().toStdString());
  if (step.passed) return accept();
  if (!step.message.empty()) statusBar_->display("Error", step.message, 1);
  if (step.focus == OverrideField::Code1) edSuperCode_->setFocus();
  if (step.focus == OverrideField::Password1) edSuperPswd_->setFocus();
}

void TfrmCMN900::cancel() {
  core_.cancel();
  reject();
}

}  // namespace qrv
