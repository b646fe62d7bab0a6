#include "security/windows/forced_password_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/windows/status_bar_widget.h"
#include "security/windows/security_fields.h"

namespace qrv {

TfrmCMN999A::TfrmCMN999A(AppContext& ctx, const std::string& userCode, QWidget* parent)
    : QDialog(parent), core_(ctx, userCode) {
  setObjectName("frmCMN999A");
  setWindowTitle("Change System Password");
  setAccessibleName(windowTitle());
  setModal(true);

  edUser_ = new QLineEdit;
  edUser_->setObjectName("edUser");
  edUser_->setAccessibleName("User");
  edUser_->setReadOnly(true);
  edUser_->setFocusPolicy(Qt::NoFocus);
  edUser_->setMinimumWidth(260);

  auto* note = new QLabel("You password must be changed.\nPlease enter and Confirm your New Password");
  note->setObjectName("lblNote");
  note->setAccessibleName(note->text());
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);

  edPswd1_ = upperCaseField("edPswd1", "New Password", true);
  edPswd2_ = upperCaseField("edPswd2", "Confirm Password", true);
  btnShowPswd_ = showPasswordButton("btnShowPswd");
  btnShowPswd_->setCheckable(true);
  connect(btnShowPswd_, &QToolButton::toggled, this, [this](bool clear) {
    showInClear(edPswd1_, clear);
    showInClear(edPswd2_, clear);
  });
  auto* newRow = new QHBoxLayout;
  newRow->setSpacing(kWindowSpacing);
  newRow->addWidget(edPswd1_);
  newRow->addWidget(btnShowPswd_);
  newRow->addStretch();

  auto* form = fieldForm();
  addField(form, "User", edUser_);
  form->addRow(QString(), note);
  addFieldRow(form, "New Password", edPswd1_, newRow);
  addField(form, "Confirm Password", edPswd2_);

  btnOK_ = captionButton("btnOK", "OK");
  btnOK_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  btnCancel_ = captionButton("btnCancel", "&Cancel");
  btnCancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  btnCancel_->setToolTip("Cancel (Esc)");
  connect(btnOK_, &QPushButton::clicked, this, &TfrmCMN999A::ok);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmCMN999A::cancel);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kWindowSpacing);
  buttons->addStretch();
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnCancel_);

  auto* body = new QVBoxLayout;
  applyWindowSpacing(body);
  body->addLayout(form);
  body->addLayout(buttons);

  statusBar_ = new StatusBarWidget(ctx, "StatusBar1", {"CMN999A", "Change System Password"}, 1);
  reserveMessageWidth(statusBar_, 56);  // the longest refusal of this window
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(body);
  outer->addWidget(statusBar_);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(edPswd1_, &QLineEdit::returnPressed, this, [this] { edPswd2_->setFocus(); });
  connect(edPswd2_, &QLineEdit::returnPressed, this, &TfrmCMN999A::ok);
  setTabOrder(edPswd1_, edPswd2_);
  setTabOrder(edPswd2_, btnOK_);
  setTabOrder(btnOK_, btnCancel_);
}

bool TfrmCMN999A::start() {
  started_ = true;
  if (!core_.formShow()) return false;
  edUser_->setText(QString::fromStdString(core_.userText()));
  return true;
}

int TfrmCMN999A::exec() {
  if (!start()) return QDialog::Rejected;
  return QDialog::exec();
}

void TfrmCMN999A::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // Shown without exec (tests): the window starts the same way.
  if (!started_ && !start()) {
    reject();
    return;
  }
  centreOnScreen(this);
  edPswd1_->setFocus();
}

void TfrmCMN999A::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape: return cancel();
    case Qt::Key_Return:
    case Qt::Key_Enter: return;  // fields move on by themselves; a focused button presses itself
    default: QDialog::keyPressEvent(event);
  }
}

void TfrmCMN999A::ok() {
  statusBar_->reset(1);
  const PasswordStep step = core_.ok(edPswd1_->text().toStdString(), edPswd2_->text().toStdString());
  if (step.passed) return accept();
  if (!step.message.empty()) statusBar_->display("Error", step.message, 1);
  edPswd1_->setFocus();
}

void TfrmCMN999A::cancel() {
  core_.cancel();
  reject();
}

}  // namespace qrv
