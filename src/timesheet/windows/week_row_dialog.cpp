/*
 * Builds a modal form for one week row that is filled either from an offered row, picked in the
 * list, or by typing an account, which the debtor search can complete. The combo boxes are loaded
 * once by lookups at construction. The category list is reloaded from the chosen line of business,
 * so a row's category can only be selected after its LOB. accept checks the account through
 * GetDebtorAccount, then the billing code and then the category. Only then does it store row_ and
 * close; any refusal writes to lblMessage_ and focuses the field at fault.
 */
#include "timesheet/windows/week_row_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/helpers.h"
#include "common/lookups.h"
#include "platform/text.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/week_rows.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/entry_widgets.h"
#include "common/windows/qt_text.h"

namespace qrv {
namespace {

// Leaves no entry selected (index -1), so a freshly filled list reads as blank to codeOfEntry
// until the user or pick chooses an entry.
void setEntries(QComboBox* list, const std::vector<std::string>& items) {
  list->clear();
  for (const std::string& item : items) list->addItem(qs(item));
  list->setCurrentIndex(-1);
}

// Keeps the combo's order, so an index into the result is an index into the combo; selectEntry
// depends on this.
std::vector<std::string> entriesOf(const QComboBox* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(ss(list->itemText(i)));
  return items;
}

// An empty string stands for no selection; accept stores it as an empty LOB or project code.
std::string codeOfEntry(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::string() : sfg_StripCode(ss(list->currentText()), '-', "Y");
}

// A blank code clears the selection; otherwise whatever index sfg_FindComboIndex returns over the
// item texts is applied as is.
void selectEntry(QComboBox* list, const std::string& code) {
  list->setCurrentIndex(isBlank(code) ? -1 : sfg_FindComboIndex(code, entriesOf(list), true));
}

}  // namespace

WeekRowDialog::WeekRowDialog(AppContext& ctx, const std::string& techCode, const std::vector<WeekRow>& offered,
                             QWidget* parent)
    : QDialog(parent), ctx_(ctx), offered_(offered) {
  setObjectName("frmWeekRow");
  setWindowTitle("QUORVEL : My Week - Add Row");
  setAccessibleName("Add Row");
  setModal(true);

  list_ = new QListWidget;
  list_->setAccessibleName("Rows of the Last Weeks");
  // Each list row is account, name and codes joined by three spaces; list row i is offered_[i],
  // which pick relies on.
  for (const WeekRow& row : offered_)
    list_->addItem(qs(trimText(row.account) + "   " + trimText(row.name) + "   " + weekRowCodes(row)));
  list_->setMinimumHeight(list_->fontMetrics().height() * 8);
  // Moving the current row, by click or arrow key, copies that row into the fields at once.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int index) { pick(index); });
  // Activating a row runs the same checks as OK rather than closing directly.
  connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });

  edAccount_ = new QLineEdit;
  edAccount_->setAccessibleName("Account");
  edAccount_->setMaxLength(20);
  auto* browse = new QToolButton;
  browse->setText("...");
  browse->setAccessibleName("Find Account");
  browse->setToolTip("The debtor search");
  // Opens the search with no start text; accept opens it on the typed account instead.
  connect(browse, &QToolButton::clicked, this, [this] { browseAccount(""); });
  lblName_ = new QLabel;
  lblName_->setAccessibleName("Account Name");
  // A hand edit clears the name, so a shown name always belongs to a picked or searched account.
  connect(edAccount_, &QLineEdit::textEdited, this, [this] { lblName_->clear(); });

  cmbBillCode_ = new ColumnComboBox("Billing Code");
  cmbLOB_ = new QComboBox;
  cmbLOB_->setAccessibleName("Line of Business");
  cmbCategory_ = new ColumnComboBox("Category");
  cmbProject_ = new QComboBox;
  cmbProject_->setAccessibleName("Project");
  edJob_ = new QLineEdit;
  edJob_->setAccessibleName("Job No");
  // The validator limits the job to 0..999999999, which fits the toLongLong read in accept.
  edJob_->setValidator(new QIntValidator(0, 999999999, edJob_));
  lblMessage_ = new QLabel;
  lblMessage_->setAccessibleName("Message");
  lblMessage_->setStyleSheet("color: #a00000;");
  lblMessage_->setWordWrap(true);

  // A lookup failure leaves the combos unfilled and shows the error, but the dialog still opens.
  try {
    ColComboList codes;
    sld_LoadColCombo(ctx_, "SVMTechBillCodes", codes, "N", techCode, "", "ORDER BY T1.Code");
    cmbBillCode_->setRows(codes.rows, codes.dropDownCount);
    ComboList lobs, projects;
    sld_LoadCombo(ctx_, "SysCodeMaster", lobs, "N", "SVMLOB", "", "");
    sld_LoadCombo(ctx_, "SVMProjectMst", projects, "*BLANK*", "", "", "");
    setEntries(cmbLOB_, lobs.items);
    setEntries(cmbProject_, projects.items);
  } catch (const LookupError& e) {
    lblMessage_->setText(qs(e.what()));
  }
  // activated fires only on user choices, so pick has to call loadCategories itself.
  connect(cmbLOB_, &QComboBox::activated, this, [this] { loadCategories(); });

  auto* accountRow = new QHBoxLayout;
  accountRow->addWidget(edAccount_, 1);
  accountRow->addWidget(browse);
  auto* form = new QFormLayout;
  auto addRow = [form](const char* caption, QWidget* field) {
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
  };
  form->addRow("Account", accountRow);
  form->addRow("", lblName_);
  addRow("Billing Code", cmbBillCode_);
  addRow("Line of Business", cmbLOB_);
  addRow("Category", cmbCategory_);
  addRow("Project", cmbProject_);
  addRow("Job No", edJob_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &WeekRowDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* offeredLabel = new QLabel(offered_.empty() ? "No rows in the last four weeks : type the row below"
                                                   : "Rows of the last four weeks and starred rows");
  offeredLabel->setBuddy(list_);
  layout->addWidget(offeredLabel);
  layout->addWidget(list_, 1);
  layout->addLayout(form);
  layout->addWidget(lblMessage_);
  layout->addWidget(buttons);
  resize(560, sizeHint().height());
  (offered_.empty() ? static_cast<QWidget*>(edAccount_) : list_)->setFocus();
}

// Categories are keyed by the LOB's code; with no LOB selected, the key is empty. On failure, the
// previous categories stay and the message is shown.
void WeekRowDialog::loadCategories() {
  try {
    ColComboList categories;
    sld_LoadColCombo(ctx_, "SVMTimeSheetCats", categories, "N", codeOfEntry(cmbLOB_), "", "");
    cmbCategory_->setRows(categories.rows, categories.dropDownCount);
  } catch (const LookupError& e) {
    lblMessage_->setText(qs(e.what()));
  }
}

// Indexes out of range, including the -1 sent when the list loses its current row, are ignored.
// The LOB is selected and the categories reloaded before the category is selected; in the other
// order, the category would be looked for in the old list.
void WeekRowDialog::pick(int index) {
  if (index < 0 || index >= static_cast<int>(offered_.size())) return;
  const WeekRow& row = offered_[static_cast<std::size_t>(index)];
  edAccount_->setText(qs(trimText(row.account)));
  lblName_->setText(qs(trimText(row.name)));
  cmbBillCode_->selectOwnCode(trimText(row.billCode));
  selectEntry(cmbLOB_, trimText(row.lob));
  loadCategories();
  cmbCategory_->selectOwnCode(trimText(row.category));
  selectEntry(cmbProject_, trimText(row.projCode));
  // A job of 0 shows as an empty field, and an empty field reads back as 0 in accept.
  edJob_->setText(row.jobNo == 0 ? QString() : QString::number(row.jobNo));
  lblMessage_->clear();
}

// A blank result means the search closed without a choice, and the fields stay untouched.
// Otherwise the name is read from ctx_.session.gSParam[0] after the search returns.
void WeekRowDialog::browseAccount(const std::string& startText) {
  const std::string chosen = deb_BrowseDEBMaster(ctx_, this, startText);
  if (isBlank(chosen)) return;
  edAccount_->setText(qs(trimText(chosen)));
  lblName_->setText(qs(trimText(ctx_.session.gSParam[0])));
  lblMessage_->clear();
}

// The message stays until the next accept, pick or search clears it.
void WeekRowDialog::refuse(const QString& message, QWidget* field) {
  lblMessage_->setText(message);
  field->setFocus();
}

void WeekRowDialog::accept() {
  lblMessage_->clear();
  const std::string typed = trimText(ss(edAccount_->text()));
  if (typed.empty()) return refuse("Please enter Customer Account", edAccount_);
  DebtorAccount found = GetDebtorAccount(ctx_, typed);
  // After the search, the account is looked up again from whatever the field now holds, so a
  // cancelled search gives NotFound again and ends in the VALID refusal.
  if (found.outcome == LookupOutcome::NotFound) {
    // As in the time logging window: an account that is not on file opens the debtor search on it.
    browseAccount(typed);
    found = GetDebtorAccount(ctx_, trimText(ss(edAccount_->text())));
  }
  if (found.outcome == LookupOutcome::Failed) return;  // the error window said why
  if (found.outcome != LookupOutcome::Found) return refuse("Please enter a VALID Customer Account", edAccount_);
  if (cmbBillCode_->selectedCode().empty()) return refuse("Please Select Billing Code", cmbBillCode_);
  if (cmbCategory_->selectedCode().empty()) return refuse("Please Select Time Sheet Category", cmbCategory_);
  WeekRow row;
  // The stored account and name come from the lookup, not from the typed text.
  row.account = found.account;
  row.name = found.name;
  row.billCode = cmbBillCode_->selectedCode();
  row.category = cmbCategory_->selectedCode();
  row.lob = codeOfEntry(cmbLOB_);
  row.projCode = codeOfEntry(cmbProject_);
  // An empty job field gives 0.
  row.jobNo = edJob_->text().toLongLong();
  // row_ is set only here, just before closing, so row() holds a checked row only after
  // acceptance.
  row_ = row;
  QDialog::accept();
}

}  // namespace qrv
