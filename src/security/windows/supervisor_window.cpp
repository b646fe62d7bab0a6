#include "security/windows/supervisor_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/windows/status_bar_widget.h"
#include "security/windows/security_fields.h"

namespace qrv {

TfrmCMN900::TfrmCMN900(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent)
    : QDialog(parent), core_(ctx, modCode, accessNo) {
  setObjectName("frmCMN900");
  setWindowTitle("Supervisor Over-Ride Code Required");
  setAccessibleName(windowTitle());
  setModal(true);

  edSuperCode_ = upperCaseField("edSuperCode", "Supervisor Code", false);
  edSuperPswd_ = upperCaseField("edSuperPswd", "Password", true);
  auto* form = fieldForm();
  addField(form, "Supervisor Code", edSuperCode_);
  addField(form, "Password", edSuperPswd_);

  btnProceed_ = captionButton("btnProceed", "   &Proceed");
  btnProceed_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  btnProceed_->setToolTip("Proceed (F10)");
  btnCancel_ = captionButton("btnCancel", "   &Cancel");
  btnCancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  btnCancel_->setToolTip("Cancel (Esc)");
  connect(btnProceed_, &QPushButton::clicked, this, &TfrmCMN900::proceed);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmCMN900::cancel);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kWindowSpacing);
  buttons->addStretch();
  buttons->addWidget(btnProceed_);
  buttons->addWidget(btnCancel_);

  auto* body = new QVBoxLayout;
  applyWindowSpacing(body);
  body->addLayout(form);
  body->addLayout(buttons);

  statusBar_ = new StatusBarWidget(ctx, "StatusBar1", {"CMN900", "Supervisor Over-ride"}, 1);
  reserveMessageWidth(statusBar_, 40);  // the longest refusal of this window
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(body);
  outer->addWidget(statusBar_);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(edSuperCode_, &QLineEdit::returnPressed, edSuperPswd_, [this] { edSuperPswd_->setFocus(); });
  connect(edSuperPswd_, &QLineEdit::returnPressed, btnProceed_, [this] { btnProceed_->setFocus(); });
  setTabOrder(edSuperCode_, edSuperPswd_);
  setTabOrder(edSuperPswd_, btnProceed_);
  setTabOrder(btnProceed_, btnCancel_);
}

void TfrmCMN900::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  core_.formShow();
  centreOnScreen(this);
  edSuperCode_->setFocus();
}

void TfrmCMN900::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F10: return proceed();
    case Qt::Key_Escape: return cancel();
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // fields move on by themselves; a focused button presses itself
    default: QDialog::keyPressEvent(event);
  }
}

void TfrmCMN900::proceed() {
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
