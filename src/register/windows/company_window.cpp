/*
 * A dialog that adds, changes or deletes one company-and-branch row (DatabaseCO) of a database.
 * setRecord stores the function and keys before the window is shown, and the first show calls
 * ExtractData to fill the fields, remember the row as read and enable Save only once there is a
 * record to work on. Save rebuilds a CompanyRecord from the fields and checks it. It then collects
 * the row stamp and the history statements that describe the differences from the row as read, and
 * stores the statement together with its history in one call.
 */
#include "data/modules.h"
#include "register/windows/company_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <memory>
#include <utility>

#include "app/windows/look.h"
#include "app/windows/upper_case_edit.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "register/register_lists.h"
#include "register/register_history.h"
#include "register/register_store.h"
#include "register/windows/record_log_window.h"
#include "register/windows/register_form.h"

namespace qrv {

using namespace regform;

namespace {

constexpr const char* kCompanyForm = "TSH204";

UpperCaseEdit* upperField(const QString& objectName, const QString& label, int maxLength) {
  auto* e = new UpperCaseEdit(label, maxLength, false);
  e->setObjectName(objectName);
  return e;
}

}  // namespace

// Each field's maximum length comes from CompanyRecord, so typed text cannot exceed what the table
// keeps.
TfrmTSH204::TfrmTSH204(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "TfrmTSH204", "Database Listed Companies");

  edCO_ = upperField("edCO", "Company Code", CompanyRecord::kCO);
  edCOName_ = upperField("edCOName", "Company Name", CompanyRecord::kCOName);
  edBranch_ = upperField("edBranch", "Branch Code", CompanyRecord::kBranch);
  edBRName_ = upperField("edBRName", "Branch Name", CompanyRecord::kBRName);
  chkDefault_ = new QCheckBox("  Default Login Company/Branch");
  chkDefault_->setObjectName("chkDefault");
  chkDefault_->setAccessibleName("Default Login Company/Branch");

  auto* body = new QWidget;
  auto* form = newForm(body);
  addFieldRow(form, "Company Code", edCO_);
  addFieldRow(form, "Company Name", edCOName_);
  addFieldRow(form, "Branch Code", edBranch_);
  addFieldRow(form, "Branch Name", edBRName_);
  form->addRow("", chkDefault_);
  auto* buttons = new QHBoxLayout;
  btnHistory_ = commandButton("btnHistory", "History", "History");
  buttons->addWidget(btnHistory_);
  buttons->addStretch();
  btnSave_ = addSaveAndExit(this, buttons, [this] { Save(); });
  form->addRow(buttons);
  connect(btnHistory_, &QPushButton::clicked, this, [this] { showHistory(); });
  statusBar_ = placeBodyAndStatusBar(this, ctx_, kCompanyForm, body);

  resize(560, 280);
}

// Only the keys are stored here; the read happens on first show, so this must be called before the
// dialog is shown.
void TfrmTSH204::setRecord(RecordFunction function, int custId, int serverId, int dbId, int recId) {
  xFunction = function;
  xCustID = custId;
  xServerID = serverId;
  xDBID = dbId;
  xRecID = recId;
}

void TfrmTSH204::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // std::exchange returns the old flag and sets it, so the row is read on the first show only and
  // a later show does not overwrite edits.
  if (!std::exchange(shown_, true)) ExtractData();
}

void TfrmTSH204::ExtractData() {
  // An add starts loaded with empty fields. A change or delete counts as loaded only when the row
  // is found, so a missing row or read error leaves Save disabled.
  loaded_ = xFunction == kFunctionAdd;
  if (xFunction != kFunctionAdd) {
    try {
      auto rs = ctx_.cfgData.query(companyRecordSql(xRecID));
      if (rs->next()) {
        const CompanyRecord r = companyRecordFromRow(*rs);
        loadedRecord_ = r;
        edCO_->setText(qs(r.co));
        edCOName_->setText(qs(r.coName));
        edBranch_->setText(qs(r.branch));
        edBRName_->setText(qs(r.brName));
        sDefault = r.isDefault;
        chkDefault_->setChecked(r.isDefault == "Y");
        loaded_ = true;
      }
    } catch (const std::exception& e) {
      ctx_.dialogs.errorBox(tableReadErrorText("DatabaseCO", e.what()));
    }
  }
  btnSave_->setEnabled(loaded_);
  // A record being added has no RecID yet, so it has no history to show.
  btnHistory_->setEnabled(xFunction != kFunctionAdd);
  if (xFunction == kFunctionDelete) {
    for (QWidget* w : {static_cast<QWidget*>(edCO_), static_cast<QWidget*>(edCOName_),
                       static_cast<QWidget*>(edBranch_), static_cast<QWidget*>(edBRName_),
                       static_cast<QWidget*>(chkDefault_)})
      w->setEnabled(false);
    btnSave_->setText("DELETE");
    btnSave_->setAccessibleName("DELETE");
    statusBar_->display("Error", "Press [F10] to Delete", 1);
    btnSave_->setFocus();
  } else {
    edCO_->setFocus();
  }
}

void TfrmTSH204::showHistory() {
  if (xFunction == kFunctionAdd) return;
  std::unique_ptr<RecordLogWindow> log(
      RecordLogWindow::history(ctx_, RegisterKind::Company, xRecID, "Company " + edCO_->text(), this));
  log->exec();
}

CompanyRecord TfrmTSH204::recordFromFields() {
  // sDefault is refreshed here as well, so it follows the box at save time rather than the row as
  // read.
  sDefault = chkDefault_->isChecked() ? "Y" : "N";
  CompanyRecord r;
  r.recId = xRecID;
  r.custId = xCustID;
  r.serverId = xServerID;
  r.dbId = xDBID;
  r.isDefault = sDefault;
  r.co = ss(edCO_->text());
  r.coName = ss(edCOName_->text());
  r.branch = ss(edBranch_->text());
  r.brName = ss(edBRName_->text());
  return r;
}

// Any column other than the three named, including "CO", puts the focus on the company code field.
QWidget* TfrmTSH204::fieldOf(const std::string& column) const {
  if (column == "COName") return edCOName_;
  if (column == "Branch") return edBranch_;
  if (column == "BRName") return edBRName_;
  return edCO_;
}

void TfrmTSH204::Save() {
  if (!loaded_) return;
  const CompanyRecord r = recordFromFields();
  if (auto failed = checkCompany(xFunction, r)) {
    statusBar_->display("Error", failed->message, 1);
    fieldOf(failed->field)->setFocus();
    return;
  }
  RowStamp stamp;
  std::vector<std::string> history;
  try {
    stamp = rowStamp(ctx_);
    // An add passes RecID 0, and for it loadedRecord_ is still a default record, so every entered
    // field counts as changed.
    history = historyStatements(ctx_, RegisterKind::Company, xFunction == kFunctionAdd ? 0 : xRecID, xCustID,
                                companyChanges(xFunction, loadedRecord_, r));
  } catch (const sql::SqlError&) {
    return;  // the server's date could not be read; that was shown
  }
  // Company rows hold no log-in password, so no secrets are passed for masking.
  closeWhenStored(ctx_, this, storeRegisterChange(ctx_, companyStatement(xFunction, r, stamp), {}, history), xReturn);
}

}  // namespace qrv
