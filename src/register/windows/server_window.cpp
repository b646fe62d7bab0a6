/*
 * Edits one server row of a customer. The constructor builds the fields and buttons, and gives
 * every password box a guard that asks `authorizeReveal` before its text is shown or copied. The
 * caller runs `setRecord` before showing. The first show then runs `ExtractData`, which reads the
 * row by `xRecID_` into `loadedRecord_` and the fields. `Save` builds a `ServerRecord` from the
 * fields, checks it, and derives history statements from its differences with `loadedRecord_`. It
 * then stores the update with the secrets and history, and the window closes once the store
 * succeeds.
 */
#include "data/modules.h"
#include "register/windows/server_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <memory>
#include <utility>

#include "app/windows/look.h"
#include "app/windows/upper_case_edit.h"
#include "common/helpers.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "register/register_lists.h"
#include "register/register_history.h"
#include "register/register_reveal.h"
#include "register/register_store.h"
#include "register/windows/record_log_window.h"
#include "register/windows/register_form.h"

namespace qrv {

using namespace regform;

namespace {

// Form code for this window, passed to the status bar and to every reveal check as the form
// asking.
constexpr const char* kServerForm = "TSH202";

// A titled group of two labelled fields.
QGroupBox* loginGroup(const QString& title, const QString& firstLabel, QWidget* first, const QString& secondLabel,
                      QWidget* second) {
  // The box is created without a parent and gets one when the caller adds it to the dialog's
  // layout.
  auto* box = new QGroupBox(title);
  box->setAccessibleName(title);
  auto* form = newForm(box);
  // Tighter margins than the window's own, so the five groups fit in the right-hand column.
  form->setContentsMargins(8, 6, 8, 6);
  addFieldRow(form, firstLabel, first);
  addFieldRow(form, secondLabel, second);
  return box;
}

}  // namespace

TfrmTSH202::TfrmTSH202(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "TfrmTSH202", "Server Information");

  // Customer and server I.D. are shown only: `recordFromFields` takes `custId` and `serverId` from
  // `loadedRecord_`, never from these fields.
  edCustID_ = textField("edCustID", 0, true);
  edCustID_->setMaximumWidth(90);
  edCustName_ = textField("edCustName", 0, true);
  edCustName_->setAccessibleName("Customer Name");
  edServerID_ = textField("edServerID", 0, true);
  edServerID_->setMaximumWidth(90);
  edDescription_ = textField("edDescription", ServerRecord::kDescription);
  cmbServerType_ = new QComboBox;
  cmbServerType_->setObjectName("cmbServerType");
  // The list is filled by display text. `ExtractData` selects the stored code's entry through
  // `serverTypeEntryIndex`, and `recordFromFields` maps the shown text back to a code with
  // `serverTypeCodeOf`.
  for (const auto& entry : serverTypeEntries()) cmbServerType_->addItem(qs(entry));
  // Index -1 leaves no type selected until `ExtractData` picks the stored one.
  cmbServerType_->setCurrentIndex(-1);
  edOperatingSystem_ = new UpperCaseEdit("Operating System", ServerRecord::kOperatingSystem, false);
  edOperatingSystem_->setObjectName("edOperatingSystem");
  edMemory_ = numberField("edMemory", 0, INT_MAX);
  edSQLVersion_ = textField("edSQLVersion", ServerRecord::kSQLVersion);
  edSQLPort_ = numberField("edSQLPort", 0, 65535);
  // The default port only shows when no row is loaded; `ExtractData` replaces it with the stored
  // port.
  edSQLPort_->setValue(kDefaultSqlPort);
  edDBCount_ = numberField("edDBCount", 0, INT_MAX);
  edSvrUserCode_ = textField("edSvrUserCode", ServerRecord::kSvrUserCode);
  edSvrPassword_ = new PasswordBox("edSvrPassword", "Password", ServerRecord::kSvrPassword);
  edRDPUserCode_ = textField("edRDPUserCode", ServerRecord::kRDPUserCode);
  edRDPPswd_ = new PasswordBox("edRDPPswd", "Password", ServerRecord::kRDPPswd);
  edTeamViewerID_ = textField("edTeamViewerID", ServerRecord::kTeamViewerID);
  edTeamViewerPswd_ = new PasswordBox("edTeamViewerPswd", "Unattended Password", ServerRecord::kTeamViewerPswd);
  edAnyDeskID_ = textField("edAnyDeskID", ServerRecord::kAnyDeskID);
  edAnyDeskPswd_ = new PasswordBox("edAnyDeskPswd", "Password", ServerRecord::kAnyDeskPswd);
  edNinjaSvrName_ = textField("edNinjaSvrName", ServerRecord::kNinjaSvrName);
  edNinjaName_ = textField("edNinjaName", ServerRecord::kNinjaName);

  // Two columns: record fields and buttons on the left (stretch 3), log-in groups on the right
  // (stretch 2).
  auto* body = new QHBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing * 2);

  auto* main = newForm();
  main->setContentsMargins(0, 0, 0, 0);
  addCustomerRow(main, "Customer I.D.", edCustID_, edCustName_);
  addFieldRow(main, "Server I.D.", edServerID_);
  addFieldRow(main, "Server Description", edDescription_);
  addFieldRow(main, "Server Type", cmbServerType_);
  addFieldRow(main, "Operating System", edOperatingSystem_);
  addFieldRow(main, "Memory", edMemory_);
  addFieldRow(main, "SQL Version", edSQLVersion_);
  addFieldRow(main, "SQL Port No.", edSQLPort_);
  addFieldRow(main, "Databases", edDBCount_);
  auto* left = new QVBoxLayout;
  left->addLayout(main);
  left->addStretch();
  auto* buttons = new QHBoxLayout;
  auto* btnHistory = commandButton("btnHistory", "History", "History");
  auto* btnWhoSaw = commandButton("btnWhoSaw", "Who Saw This", "Who Saw This");
  buttons->addWidget(btnHistory);
  buttons->addWidget(btnWhoSaw);
  buttons->addStretch();
  // The save button is kept so that `ExtractData` can enable it after a good read and disable it
  // after a failed one.
  btnSave_ = addSaveAndExit(this, buttons, [this] { Save(); });
  connect(btnHistory, &QPushButton::clicked, this, [this] { showHistory(); });
  connect(btnWhoSaw, &QPushButton::clicked, this, [this] { showWhoSaw(); });
  left->addLayout(buttons);
  body->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  right->setSpacing(kWindowSpacing);
  right->addWidget(loginGroup("[ Server Log-in Details ]", "User Code", edSvrUserCode_, "Password", edSvrPassword_));
  right->addWidget(
      loginGroup("[ Remote Desktop Log-In Details ]", "User Code", edRDPUserCode_, "Password", edRDPPswd_));
  right->addWidget(loginGroup("[ TeamViewer Log-in Details ]", "Teamviewer ID", edTeamViewerID_,
                              "Unattended Password", edTeamViewerPswd_));
  right->addWidget(loginGroup("[ Anydesk Log-in Details ]", "Address", edAnyDeskID_, "Password", edAnyDeskPswd_));
  right->addWidget(loginGroup("[ Ninja Access ]", "Server Name", edNinjaSvrName_, "Ninja Name", edNinjaName_));
  right->addStretch();
  body->addLayout(right, 2);
  // The status bar is kept for `Save`'s check messages.
  statusBar_ = placeBodyAndStatusBar(this, ctx_, kServerForm, body);

  // Showing or copying a stored password asks the right and leaves an audit row.
  const std::pair<PasswordBox*, const char*> passwords[] = {{edSvrPassword_, "SvrPassword"},
                                                            {edRDPPswd_, "RDPPswd"},
                                                            {edTeamViewerPswd_, "TeamViewerPswd"},
                                                            {edAnyDeskPswd_, "AnyDeskPswd"}};
  // Each guard captures its own column name by value. It reads `xRecID_` and `xCustID_` when a
  // reveal is asked, so the values given to `setRecord` after construction are the ones checked.
  // The reveal goes ahead only on `RevealOutcome::Allowed`.
  for (const auto& [box, column] : passwords)
    box->setGuard([this, column = std::string(column)](PasswordBox::Reveal reveal) {
      return authorizeReveal(ctx_, {"ServerMst", xRecID_, xCustID_, column, kServerForm}, revealActionOf(reveal)) ==
             RevealOutcome::Allowed;
    });

  // Starting size. The layouts set the minimum.
  resize(960, 560);
}

// The `unique_ptr` owns the log window and deletes it when `exec` returns. The caption uses the
// server I.D. as currently shown.
void TfrmTSH202::showHistory() {
  std::unique_ptr<RecordLogWindow> log(
      RecordLogWindow::history(ctx_, RegisterKind::Server, xRecID_, "Server " + edServerID_->text(), this));
  log->exec();
}

// Reveals are looked up by table name "ServerMst" and the row's RecID, the same keys the password
// guards record.
void TfrmTSH202::showWhoSaw() {
  std::unique_ptr<RecordLogWindow> log(
      RecordLogWindow::whoSaw(ctx_, "ServerMst", xRecID_, "Server " + edServerID_->text(), this));
  log->exec();
}

// Stores the keys and shows the customer only. The row is read on the first show, so this must be
// called before the dialog is shown.
void TfrmTSH202::setRecord(int custId, const std::string& custName, int recId) {
  xCustID_ = custId;
  xRecID_ = recId;
  showCustomer(edCustID_, edCustName_, custId, custName);
}

void TfrmTSH202::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // `std::exchange` returns the old flag and sets it, so the row is read on the first show only.
  // Showing again keeps the user's entries.
  if (!std::exchange(shown_, true)) ExtractData();
}

void TfrmTSH202::ExtractData() {
  // Cleared first so that `Save` does nothing if this read fails part way.
  loaded_ = false;
  try {
    auto rs = ctx_.cfgData.query(serverRecordSql(xRecID_));
    // No row for the RecID: saving is disabled without a message, and the fields keep whatever
    // they held.
    if (!rs->next()) {
      btnSave_->setEnabled(false);
      return;
    }
    // `loadedRecord_` is the baseline that `Save` compares against for history. It is also the
    // source of `custId` and `serverId`.
    loadedRecord_ = serverRecordFromRow(*rs);
  } catch (const std::exception& e) {
    btnSave_->setEnabled(false);
    ctx_.dialogs.errorBox(tableReadErrorText("ServerMst", e.what()));
    return;
  }
  const ServerRecord& r = loadedRecord_;
  edServerID_->setText(QString::number(r.serverId));
  edDescription_->setText(qs(r.description));
  // The public copy of the type code, refreshed again by each `Save`.
  sServerType = r.serverType;
  cmbServerType_->setCurrentIndex(serverTypeEntryIndex(r.serverType));
  edOperatingSystem_->setText(qs(r.operatingSystem));
  edMemory_->setValue(r.memory);
  edSQLVersion_->setText(qs(r.sqlVersion));
  edSQLPort_->setValue(r.sqlPort);
  edDBCount_->setValue(r.dbCount);
  edSvrUserCode_->setText(qs(r.svrUserCode));
  // Passwords go into the inner edit of each `PasswordBox`, which keeps them masked.
  edSvrPassword_->edit()->setText(qs(r.svrPassword));
  edRDPUserCode_->setText(qs(r.rdpUserCode));
  edRDPPswd_->edit()->setText(qs(r.rdpPswd));
  edTeamViewerID_->setText(qs(r.teamViewerId));
  edTeamViewerPswd_->edit()->setText(qs(r.teamViewerPswd));
  edAnyDeskID_->setText(qs(r.anyDeskId));
  edAnyDeskPswd_->edit()->setText(qs(r.anyDeskPswd));
  edNinjaSvrName_->setText(qs(r.ninjaSvrName));
  edNinjaName_->setText(qs(r.ninjaName));
  // Only a complete fill marks the window loaded and lets it save.
  loaded_ = true;
  btnSave_->setEnabled(true);
  edDescription_->setFocus();
}

// Text fields go through `ss` and the number boxes are taken as their current value. Only the key
// columns come from the loaded row.
ServerRecord TfrmTSH202::recordFromFields() const {
  ServerRecord r;
  r.recId = xRecID_;
  r.custId = loadedRecord_.custId;
  r.serverId = loadedRecord_.serverId;
  r.description = ss(edDescription_->text());
  r.serverType = serverTypeCodeOf(ss(cmbServerType_->currentText()));
  r.operatingSystem = ss(edOperatingSystem_->text());
  r.memory = edMemory_->value();
  r.sqlVersion = ss(edSQLVersion_->text());
  r.sqlPort = edSQLPort_->value();
  r.dbCount = edDBCount_->value();
  r.svrUserCode = ss(edSvrUserCode_->text());
  r.svrPassword = ss(edSvrPassword_->edit()->text());
  r.rdpUserCode = ss(edRDPUserCode_->text());
  r.rdpPswd = ss(edRDPPswd_->edit()->text());
  r.teamViewerId = ss(edTeamViewerID_->text());
  r.teamViewerPswd = ss(edTeamViewerPswd_->edit()->text());
  r.anyDeskId = ss(edAnyDeskID_->text());
  r.anyDeskPswd = ss(edAnyDeskPswd_->edit()->text());
  r.ninjaSvrName = ss(edNinjaSvrName_->text());
  r.ninjaName = ss(edNinjaName_->text());
  return r;
}

// Maps the column named by a failed check to the widget that takes focus. "ServerType" goes to the
// type list, and every other column falls back to the description field.
QWidget* TfrmTSH202::fieldOf(const std::string& column) const {
  if (column == "ServerType") return cmbServerType_;
  return edDescription_;
}

void TfrmTSH202::Save() {
  // Nothing is saved unless `ExtractData` filled the fields; that avoids overwriting the row with
  // blanks.
  if (!loaded_) return;
  // Clears the previous message before the new check.
  statusBar_->reset(1);
  const ServerRecord r = recordFromFields();
  // Updated before the check, so it holds the user's choice even when the check fails.
  sServerType = r.serverType;
  // On a failed check the message goes to the status bar and focus to the offending field. Nothing
  // is stored and the window stays open.
  if (auto failed = checkServer(r)) {
    statusBar_->display("Error", failed->message, 1);
    fieldOf(failed->field)->setFocus();
    return;
  }
  RowStamp stamp;
  std::vector<std::string> history;
  try {
    stamp = rowStamp(ctx_);
    // History statements come from `serverChanges` between the loaded row and the entries, keyed
    // by the server's RecID and the loaded customer.
    history = historyStatements(ctx_, RegisterKind::Server, xRecID_, loadedRecord_.custId, serverChanges(loadedRecord_, r));
  } catch (const sql::SqlError&) {
    return;  // the server's date could not be read; that was shown
  }
  // The update, the password values from `serverSecrets` and the history are handed over as one
  // store. `closeWhenStored` receives `xReturn` together with that store's result.
  closeWhenStored(ctx_, this, storeRegisterChange(ctx_, serverUpdateStatement(r, stamp), serverSecrets(r), history),
                  xReturn);
}

}  // namespace qrv
