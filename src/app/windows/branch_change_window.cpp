/*
 * Shows a modal window for switching the signed-in session to another company and branch. The
 * first show fills the company list, selects the session's company, loads that company's trading
 * branches and selects the session's branch; a company the user picks reloads the branch list.
 * Select, by button or Enter, switches through SwopBranch with the shared SysLogIn and closes on
 * success, or shows the reason on the window's status bar and stays open.
 */
#include "app/windows/branch_change_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/branch_switch.h"
#include "app/windows/form_fields.h"
#include "app/windows/look.h"
#include "app/windows/shared_branches_window.h"
#include "data/modules.h"
#include "common/helpers.h"
#include "common/lookups.h"
#include "common/windows/status_bar_widget.h"

namespace qrv {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The code part of a list entry ("HQ - Head Office" gives "HQ").
std::string codeOf(const QComboBox* list) { return sfg_StripCode(list->currentText().toStdString(), '-', "Y"); }

void fillList(QComboBox* list, const std::vector<std::string>& entries) {
  QStringList items;
  items.reserve(static_cast<int>(entries.size()));
  for (const auto& e : entries) items << q(e);
  list->addItems(items);
  // The list shows up to 20 rows at once, and room for one even when empty.
  list->setMaxVisibleItems(qBound(1, static_cast<int>(entries.size()), 20));
}

}  // namespace

TfrmCMN997::TfrmCMN997(AppContext& ctx, SysLogIn& login, QWidget* parent)
    : QDialog(parent), ctx_(ctx), login_(login) {
  setObjectName("TfrmCMN997");
  setWindowTitle("Change Default Branch");
  setAccessibleName("Change Default Branch");
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing);
  outer->addLayout(body, 1);

  auto* heading = new QLabel("Switch to another Company/Branch");
  heading->setAccessibleName(heading->text());
  heading->setStyleSheet("font-weight: bold; font-size: 12pt; color: rgb(31, 78, 121);");
  body->addWidget(heading);

  auto* current = new QGroupBox("[ Current Company / Branch ]");
  current->setAccessibleName("Current Company / Branch");
  auto* currentForm = new QFormLayout(current);
  currentForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edCompany_ = readOnlyField("edCompany", "Company");
  edBranch_ = readOnlyField("edBranch", "Branch");
  currentForm->addRow("Company", edCompany_);
  currentForm->addRow("Branch", edBranch_);
  body->addWidget(current);

  auto* choice = new QFormLayout;
  choice->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cmbCompany_ = new QComboBox;
  cmbCompany_->setObjectName("cmbCompany");
  cmbCompany_->setAccessibleName("Select Company");
  cmbBranch_ = new QComboBox;
  cmbBranch_->setObjectName("cmbBranch");
  cmbBranch_->setAccessibleName("Select Branch");
  choice->addRow("Select Company", cmbCompany_);
  choice->addRow("Select Branch", cmbBranch_);
  body->addLayout(choice);
  // activated fires only on the user's choice, not on the selection FormShow makes, which loads
  // branches itself through selectCompany.
  connect(cmbCompany_, &QComboBox::activated, this, [this] {
    sCO = codeOf(cmbCompany_);
    LoadBranchCombo();
  });

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(kWindowSpacing);
  auto* shares = commandButton("btnShares", "View Shares Branches", "F2");
  auto* cancel = commandButton("btnCancel", "Cancel", "Esc");
  auto* select = commandButton("btnSelect", "Select Branch", "Enter");
  select->setDefault(true);
  connect(shares, &QPushButton::clicked, this, [this] { viewSharedBranches(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(select, &QPushButton::clicked, this, [this] { selectBranchClick(); });
  buttons->addWidget(shares);
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(select);
  body->addStretch();
  body->addLayout(buttons);

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar1", {"CMN997", ""}, 1);
  outer->addWidget(statusBar_);
  setMinimumWidth(460);
}

void TfrmCMN997::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window is filled only on its first show; showing it again keeps what the user chose.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmCMN997::FormShow() {
  const Session& s = ctx_.session;
  shown_ = true;
  edCompany_->setText(q(s.gCO + " - " + s.gCOName));
  edBranch_->setText(q(s.gBranch + " - " + s.gBRName));
  sCO = s.gCO;
  sBranch = s.gBranch;
  cmbCompany_->clear();
  try {
    fillList(cmbCompany_, loadCompanyList(ctx_));
  } catch (const LookupError& e) {
    ctx_.dialogs.errorBox(e.what());
  }
  selectCompany(sCO);
  selectBranch(sBranch);
  cmbCompany_->setFocus();
}

void TfrmCMN997::selectCompany(const std::string& co) {
  std::vector<std::string> entries;
  for (int i = 0; i < cmbCompany_->count(); ++i) entries.push_back(cmbCompany_->itemText(i).toStdString());
  cmbCompany_->setCurrentIndex(sfg_FindComboIndex(co, entries, true));
  sCO = co;
  // The branch list follows the selected company, so selectBranch must come after this to find the
  // branch in it.
  LoadBranchCombo();
}

bool TfrmCMN997::selectBranch(const std::string& branch) {
  std::vector<std::string> entries;
  for (int i = 0; i < cmbBranch_->count(); ++i) entries.push_back(cmbBranch_->itemText(i).toStdString());
  const int index = sfg_FindComboIndex(branch, entries, true);
  cmbBranch_->setCurrentIndex(index);
  return index >= 0;
}

void TfrmCMN997::LoadBranchCombo() {
  cmbBranch_->setEnabled(true);
  cmbBranch_->clear();
  fillList(cmbBranch_, loadTradingBranches(ctx_, sCO));
  // After a reload no branch is chosen until selectBranch or the user picks one.
  cmbBranch_->setCurrentIndex(-1);
}

void TfrmCMN997::selectBranchClick() {
  const Session& s = ctx_.session;
  sCO = codeOf(cmbCompany_);
  sBranch = codeOf(cmbBranch_);
  // Choosing the current company and branch closes the window as accepted without switching.
  if (sCO == s.gCO && sBranch == s.gBranch) return accept();
  if (SwopBranch(ctx_, login_, sCO, sBranch)) return accept();
  // SwopBranch leaves its reason in gErrorMsg; carriage returns become spaces so it reads on the
  // one-line status bar.
  statusBar_->display("Error", q(s.gErrorMsg).replace('\r', ' ').toStdString(), 1);
}

void TfrmCMN997::viewSharedBranches() { showSharedBranches(ctx_, this); }

void TfrmCMN997::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter and F2 are taken here before the dialog's default handling; any other key, Esc among
      // them, goes to QDialog, which rejects on Esc.
      return selectBranchClick();
    case Qt::Key_F2:
      return viewSharedBranches();
    default:
      QDialog::keyPressEvent(event);
  }
}

}  // namespace qrv
