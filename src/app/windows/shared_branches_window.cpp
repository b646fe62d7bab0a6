/*
 * Shows the session's company and branch, and in six read-only fields the branches that
 * loadSharedBranches returns for the session's branch. showSharedBranches builds the dialog, calls
 * FormShow to fill it and runs it modally only when FormShow succeeds. Exit or Esc closes it.
 */
#include "app/windows/shared_branches_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/branch_switch.h"
#include "app/windows/form_fields.h"
#include "app/windows/look.h"

namespace qrv {
namespace {

// Pairs a field's object name, by which field() finds it, with its label.
struct SharedField {
  const char* name;
  const char* label;
};
// In the order of the sharing row's columns SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP.
constexpr SharedField kFields[] = {
    {"edSHSTK", "Stock Branch"},   {"edSHCRD", "Creditors Branch"},  {"edSHDEB", "Debtors Branch"},
    {"edSHGLG", "General Ledger Branch"}, {"edSHPUR", "Purchasing Branch"}, {"edSHVIP", "Loyalty Cards Branch"},
};

}  // namespace

TfrmCMN997A::TfrmCMN997A(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("TfrmCMN997A");
  setWindowTitle("Shard Branches ");
  setAccessibleName("Shard Branches");
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);
  auto* current = new QFormLayout;
  current->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edCompany_ = readOnlyField("edCompany", "Company");
  edBranch_ = readOnlyField("edBranch", "Branch");
  current->addRow("Company", edCompany_);
  current->addRow("Branch", edBranch_);
  layout->addLayout(current);

  auto* group = new QGroupBox("[ Shared Branches ]");
  group->setAccessibleName("Shared Branches");
  auto* shared = new QFormLayout(group);
  shared->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // shared_ has six slots and kFields six entries, so slot i gets the i-th name and label.
  for (size_t i = 0; i < shared_.size(); ++i) {
    shared_[i] = readOnlyField(kFields[i].name, kFields[i].label);
    shared->addRow(kFields[i].label, shared_[i]);
  }
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* exit = commandButton("btnExit", "Exit", "Esc");
  exit->setAutoDefault(true);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(exit);
  layout->addLayout(buttons);
  setMinimumWidth(420);
}

bool TfrmCMN997A::FormShow() {
  const Session& s = ctx_.session;
  edCompany_->setText(QString::fromStdString(s.gCO + " - " + s.gCOName));
  edBranch_->setText(QString::fromStdString(s.gBranch + " - " + s.gBRName));
  const auto texts = loadSharedBranches(ctx_);
  // When nothing loads, the company and branch are already filled, but no shared field is, and the
  // dialog is not shown.
  if (!texts) return false;
  for (size_t i = 0; i < shared_.size(); ++i) {
    // The texts are taken by the same index as the fields, so the i-th text goes into the i-th
    // field of kFields.
    shared_[i]->setText(QString::fromStdString((*texts)[i]));
    // Moves the cursor back to the start, so a long text shows its beginning.
    shared_[i]->setCursorPosition(0);
  }
  return true;
}

// Looks a field up by object name, such as "edSHSTK"; returns null for a name no field has.
QLineEdit* TfrmCMN997A::field(const char* name) const { return findChild<QLineEdit*>(name); }

void showSharedBranches(AppContext& ctx, QWidget* parent) {
  TfrmCMN997A window(ctx, parent);
  // The dialog lives on the stack; exec blocks until it is closed and then it is destroyed.
  if (window.FormShow()) window.exec();
}

}  // namespace qrv
