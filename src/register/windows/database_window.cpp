/*
 * Shows one register database row together with the companies registered in it; only its location,
 * SQL port and four service flags can be changed. On the first show, ExtractData reads the row
 * into record_, fills the fields, and BuildGrid lists the companies by the record's customer,
 * server and database ids. Save is enabled only after a successful read. Save turns the editable
 * controls into a DatabaseChange, builds history statements by comparing that change with record_,
 * and stores both. The company buttons open the company window modally and read the list again
 * after it closes; History, Who Saw This and the password guard all use the RecID set by
 * setRecord.
 */
#include "data/modules.h"
#include "register/windows/database_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "app/windows/look.h"
#include "common/helpers.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "register/register_columns.h"
#include "register/register_lists.h"
#include "register/register_history.h"
#include "register/register_reveal.h"
#include "register/register_store.h"
#include "register/windows/record_log_window.h"
#include "register/windows/company_window.h"
#include "register/windows/register_form.h"
#include "common/windows/grid_view.h"

namespace qrv {

using namespace regform;

namespace {

constexpr const char* kDatabaseForm = "TSH203";

// The captions begin with a space; the accessible name is trimmed of it.
QCheckBox* serviceBox(const QString& objectName, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(objectName);
  box->setAccessibleName(caption.trimmed());
  return box;
}

}  // namespace

TfrmTSH203::TfrmTSH203(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "TfrmTSH203", "Database Information");

  edCustID_ = textField("edCustID", 0, true);
  edCustID_->setMaximumWidth(90);
  edCustName_ = textField("edCustName", 0, true);
  edCustName_->setAccessibleName("Customer Name");
  edServerID_ = textField("edServerID", 0, true);
  edDBID_ = textField("edDBID", 0, true);
  edDBName_ = textField("edDBName", 0, true);
  edCustNo_ = textField("edCustNo", 0, true);
  edFixedUsers_ = textField("edFixedUsers", 0, true);
  edAppUsers_ = textField("edAppUsers", 0, true);
  edOfflineTills_ = textField("edOfflineTills", 0, true);
  edQrvChatUsers_ = textField("edQrvChatUsers", 0, true);
  edYellowfinUsers_ = textField("edYellowfinUsers", 0, true);
  edCompanyCnt_ = textField("edCompanyCnt", 0, true);
  // Shown for reference; this window stores none of them, so they cannot be typed into.
  edRegName_ = textField("edRegName", 0, true);
  edRegLocation_ = textField("edRegLocation", 0, true);
  edDBUser_ = textField("edDBUser", 0, true);
  // Showing or copying this box's text goes through the guard set further down.
  edDBPswd_ = new PasswordBox("edDBPswd", "DB Password", 0, true);
  cmbDBLocation_ = new QComboBox;
  cmbDBLocation_->setObjectName("cmbDBLocation");
  for (const auto& location : databaseLocations()) cmbDBLocation_->addItem(qs(location));
  // The combo starts with no selection; changeFromFields keeps the stored location while it has
  // none.
  cmbDBLocation_->setCurrentIndex(-1);
  // The range is 0 to 65535; the default stays until ExtractData puts in the stored port.
  edSQLPort_ = numberField("edSQLPort", 0, 65535);
  edSQLPort_->setValue(kDefaultSqlPort);
  chkHQBranch_ = serviceBox("chkSvrHQBranch", " Single Company HQ/Branch Services (HQSvr/BranchSvr)");
  chkICHQServer_ = serviceBox("chkSvrICHQServer", " Multi-Company HQ Service (ICHQSvr)");
  chkICStoreSvr_ = serviceBox("chkSvrICStoreSvr", " Multi-Company Store Service (ICStoreSvr)");
  chkECommerce_ = serviceBox("chkSvrECommerce", " e-Commerce Interface Service");

  auto* body = new QVBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing);

  auto* top = new QHBoxLayout;
  top->setSpacing(kWindowSpacing * 2);
  auto* left = newForm();
  left->setContentsMargins(0, 0, 0, 0);
  addCustomerRow(left, "Customer", edCustID_, edCustName_);
  addFieldRow(left, "Server", edServerID_);
  addFieldRow(left, "Database I.D.", edDBID_);
  addFieldRow(left, "Database Name", edDBName_);
  addFieldRow(left, "Customer No.", edCustNo_);
  addFieldRow(left, "Registered Name", edRegName_);
  addFieldRow(left, "Location", edRegLocation_);
  addFieldRow(left, "DB User Code", edDBUser_);
  addFieldRow(left, "DB Password", edDBPswd_);
  addFieldRow(left, "DB Location", cmbDBLocation_);
  addFieldRow(left, "SQL Port No.", edSQLPort_);
  top->addLayout(left, 3);
  auto* right = newForm();
  right->setContentsMargins(0, 0, 0, 0);
  addFieldRow(right, "Fixed Users", edFixedUsers_);
  addFieldRow(right, "App.Users", edAppUsers_);
  addFieldRow(right, "Offline Tills", edOfflineTills_);
  addFieldRow(right, "qrvChat Users", edQrvChatUsers_);
  addFieldRow(right, "Yellowfin Users", edYellowfinUsers_);
  addFieldRow(right, "Company/Branches", edCompanyCnt_);
  auto* rightColumn = new QVBoxLayout;
  rightColumn->addLayout(right);
  auto* services = new QGroupBox("[ Active Services ]");
  services->setAccessibleName("[ Active Services ]");
  auto* servicesLayout = new QVBoxLayout(services);
  for (QCheckBox* box : {chkHQBranch_, chkICHQServer_, chkICStoreSvr_, chkECommerce_}) servicesLayout->addWidget(box);
  rightColumn->addWidget(services);
  rightColumn->addStretch();
  top->addLayout(rightColumn, 2);
  body->addLayout(top);

  grid_ = new GridView(ctx_, kDatabaseForm, "cxGrid1", "Companies");
  grid_->setColumns(companyColumns());
  addGridCommands(grid_);
  body->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* btnAdd = commandButton("btnAdd", "Add [Ins]", "Add");
  auto* btnUpdate = commandButton("btnUpdate", "Update [Enter]", "Update");
  auto* btnDelete = commandButton("btnDelete", "Delete [Del]", "Delete");
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnUpdate);
  buttons->addWidget(btnDelete);
  auto* btnHistory = commandButton("btnHistory", "History", "History");
  auto* btnWhoSaw = commandButton("btnWhoSaw", "Who Saw This", "Who Saw This");
  buttons->addWidget(btnHistory);
  buttons->addWidget(btnWhoSaw);
  buttons->addStretch();
  // The returned save button is the one ExtractData enables only after a successful read.
  btnSave_ = addSaveAndExit(this, buttons, [this] { Save(); });
  body->addLayout(buttons);
  connect(btnHistory, &QPushButton::clicked, this, [this] { showHistory(); });
  connect(btnWhoSaw, &QPushButton::clicked, this, [this] { showWhoSaw(); });
  // Showing or copying the stored password asks the right and leaves an audit row.
  edDBPswd_->setGuard([this](PasswordBox::Reveal reveal) {
    // The table, RecID, customer and column name this exact password for the check and the audit
    // row; only RevealOutcome::Allowed lets the reveal go ahead, and every other outcome refuses
    // it.
    return authorizeReveal(ctx_, {"DatabaseMst", xRecID_, xCustID_, "DBPswd", kDatabaseForm}, revealActionOf(reveal)) ==
           RevealOutcome::Allowed;
  });
  statusBar_ = placeBodyAndStatusBar(this, ctx_, kDatabaseForm, body);

  connect(btnAdd, &QPushButton::clicked, this, [this] { AddCompany(); });
  connect(btnUpdate, &QPushButton::clicked, this, [this] { UpdateCompany(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteCompany(); });
  connect(grid_, &GridView::rowActivated, this, [this](int) { UpdateCompany(); });
  // Each action is added to the widget given, so the key reaches it only within that widget and
  // the context passed.
  auto shortcut = [this](QWidget* owner, const QKeySequence& key, Qt::ShortcutContext context, auto handler) {
    auto* a = new QAction(owner);
    a->setShortcut(key);
    a->setShortcutContext(context);
    connect(a, &QAction::triggered, this, handler);
    owner->addAction(a);
  };
  // Insert works anywhere in the dialog, fields included.
  shortcut(this, QKeySequence(Qt::Key_Insert), Qt::WidgetWithChildrenShortcut, [this] { AddCompany(); });
  // Delete only from the company list, so that the key still deletes text in a field.
  shortcut(grid_->table(), QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut, [this] { DeleteCompany(); });

  resize(900, 660);
}

void TfrmTSH203::showHistory() {
  // Both logs are keyed by the RecID from setRecord and titled with the database name shown.
  std::unique_ptr<RecordLogWindow> log(
      RecordLogWindow::history(ctx_, RegisterKind::Database, xRecID_, "Database " + edDBName_->text(), this));
  log->exec();
}

void TfrmTSH203::showWhoSaw() {
  std::unique_ptr<RecordLogWindow> log(
      RecordLogWindow::whoSaw(ctx_, "DatabaseMst", xRecID_, "Database " + edDBName_->text(), this));
  log->exec();
}

void TfrmTSH203::setRecord(int custId, const std::string& custName, int recId) {
  // This must be called before the window is shown, as ExtractData, the password guard and both
  // logs read these ids.
  xCustID_ = custId;
  xRecID_ = recId;
  showCustomer(edCustID_, edCustName_, custId, custName);
}

void TfrmTSH203::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // std::exchange returns the old flag, so only the first show reads the row.
  if (!std::exchange(shown_, true)) ExtractData();
}

void TfrmTSH203::ExtractData() {
  // Save stays disabled until the whole read succeeds. A missing row returns without a message,
  // and a failed query shows its error; both leave loaded_ false, so Save and the company buttons
  // do nothing.
  loaded_ = false;
  btnSave_->setEnabled(false);
  try {
    auto rs = ctx_.cfgData.query(databaseRecordSql(xRecID_));
    if (!rs->next()) return;
    // record_ is the row as read: the baseline for the history comparison and the source of the
    // ids for the company list.
    record_ = databaseRecordFromRow(*rs);
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(tableReadErrorText("DatabaseMst", e.what()));
    return;
  }
  const DatabaseRecord& r = record_;
  edCustID_->setText(QString::number(r.custId));
  edServerID_->setText(QString::number(r.serverId));
  edDBID_->setText(QString::number(r.dbId));
  edCustNo_->setText(qs(r.custNo));
  edDBName_->setText(qs(r.dbName));
  edDBUser_->setText(qs(r.dbUser));
  edDBPswd_->edit()->setText(qs(r.dbPswd));
  edRegName_->setText(qs(r.regName));
  edRegLocation_->setText(qs(r.regLocation));
  edFixedUsers_->setText(QString::number(r.fixedUsers));
  edAppUsers_->setText(QString::number(r.appUsers));
  edOfflineTills_->setText(QString::number(r.offlineTills));
  edQrvChatUsers_->setText(QString::number(r.qrvChatUsers));
  edYellowfinUsers_->setText(QString::number(r.yellowfinUsers));
  edCompanyCnt_->setText(QString::number(r.companyCnt));
  // The stored flags and location are kept as text; changeFromFields overwrites them from the
  // controls before a save.
  sDBLocation = r.dbLocation;
  sSvrHQBranch = r.svrHQBranch;
  sSvrICHQServer = r.svrICHQServer;
  sSvrICStoreSvr = r.svrICStoreSvr;
  sSvrECommerce = r.svrECommerce;
  chkHQBranch_->setChecked(r.svrHQBranch == "Y");
  chkICHQServer_->setChecked(r.svrICHQServer == "Y");
  chkICStoreSvr_->setChecked(r.svrICStoreSvr == "Y");
  chkECommerce_->setChecked(r.svrECommerce == "Y");
  // A location missing from the list makes findText return -1, which leaves the combo with no
  // selection; a blank location keeps the initial empty selection.
  if (!isBlank(r.dbLocation)) cmbDBLocation_->setCurrentIndex(cmbDBLocation_->findText(qs(r.dbLocation)));
  edSQLPort_->setValue(r.sqlPort);
  loaded_ = true;
  btnSave_->setEnabled(true);
  // The company list is built only after a successful read, because it uses record_'s ids.
  BuildGrid();
}

void TfrmTSH203::BuildGrid() {
  sfg_SetCursor(ctx_.dialogs, "BUSY");
  try {
    // The ids come from the row as read, not from those passed to setRecord.
    grid_->setRows(companyRows(ctx_.cfgData.query(databaseCompaniesSql(record_.custId, record_.serverId, record_.dbId))));
  } catch (const std::exception& e) {
    grid_->model()->clearRows();
    // The cursor is reset before the error box opens, with the grid already emptied.
    sfg_SetCursor(ctx_.dialogs, "RESET");
    ctx_.dialogs.errorBox(tableReadErrorText("DatabaseCO", e.what()));
    return;
  }
  sfg_SetCursor(ctx_.dialogs, "RESET");
}

DatabaseChange TfrmTSH203::changeFromFields() {
  // serviceFlag turns each tick into the stored flag text, while the change itself carries the
  // ticks as booleans.
  sSvrHQBranch = serviceFlag(chkHQBranch_->isChecked());
  sSvrICHQServer = serviceFlag(chkICHQServer_->isChecked());
  sSvrICStoreSvr = serviceFlag(chkICStoreSvr_->isChecked());
  sSvrECommerce = serviceFlag(chkECommerce_->isChecked());
  // A stored location that is not in the list leaves the list without a selection; it is then kept
  // as it is rather than cleared.
  if (cmbDBLocation_->currentIndex() >= 0) sDBLocation = ss(cmbDBLocation_->currentText());
  DatabaseChange c;
  c.recId = xRecID_;
  c.dbLocation = sDBLocation;
  c.sqlPort = edSQLPort_->value();
  c.hqBranch = chkHQBranch_->isChecked();
  c.icHqServer = chkICHQServer_->isChecked();
  c.icStoreSvr = chkICStoreSvr_->isChecked();
  c.eCommerce = chkECommerce_->isChecked();
  return c;
}

void TfrmTSH203::Save() {
  if (!loaded_) return;
  const DatabaseChange change = changeFromFields();
  RowStamp stamp;
  std::vector<std::string> history;
  try {
    stamp = rowStamp(ctx_);
    // databaseChanges compares the row as read with the change, and historyStatements turns the
    // differences into statements stored together with the update.
    history = historyStatements(ctx_, RegisterKind::Database, xRecID_, record_.custId, databaseChanges(record_, change));
  } catch (const sql::SqlError&) {
    return;  // the server's date could not be read; that was shown
  }
  // The update and the history statements go to storeRegisterChange together, with an empty list
  // in between; closeWhenStored decides from the result whether the window closes.
  closeWhenStored(ctx_, this, storeRegisterChange(ctx_, databaseUpdateStatement(change, stamp), {}, history), xReturn);
}

void TfrmTSH203::AddCompany() {
  // Nothing opens before a row is loaded, as the company window needs the record's ids.
  if (!loaded_) return;
  openCompany(kFunctionAdd, 0);
}

void TfrmTSH203::UpdateCompany() {
  const int row = grid_->currentRow();
  // Update and Delete also need a current company row; its RecID cell names the company to open.
  if (!loaded_ || row < 0) return;
  openCompany(kFunctionChange, cellInt(grid_->model()->cell(row, grid_->model()->columnOf("RecID"))));
}

void TfrmTSH203::DeleteCompany() {
  const int row = grid_->currentRow();
  if (!loaded_ || row < 0) return;
  openCompany(kFunctionDelete, cellInt(grid_->model()->cell(row, grid_->model()->columnOf("RecID"))));
}

void TfrmTSH203::openCompany(RecordFunction function, int recId) {
  TfrmTSH204 company(ctx_, this);
  company.setRecord(function, record_.custId, record_.serverId, record_.dbId, recId);
  company.exec();
  // The list is read again whatever the company window did, so an add, change or deletion shows at
  // once.
  BuildGrid();
}

}  // namespace qrv
