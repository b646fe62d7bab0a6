/*
 * Lists one customer's servers in the upper grid and the databases of the current server in the
 * lower grid. `setCustomer` must run before showing. The first show runs `BuildServers`, which
 * fills the server grid and selects its first row. `selectServerRow` then reads that row's
 * ServerID into `sServerID_` and calls `BuildDatabases`. Moving the server grid's current row
 * reselects, except while `building_` is set. `updateServer` and `updateDatabase` open the record
 * dialog for the current row's RecID and, when it is accepted, rebuild the list and return to the
 * same RecID.
 */
#include "data/modules.h"
#include "register/windows/servers_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/helpers.h"
#include "register/register_columns.h"
#include "register/register_lists.h"
#include "register/windows/database_window.h"
#include "register/windows/register_form.h"
#include "common/windows/grid_view.h"
#include "register/windows/server_window.h"

namespace qrv {

using namespace regform;

namespace {

// Form code that both grids are created under.
constexpr const char* kServersForm = "TSH201";

}  // namespace

TfrmTSH201::TfrmTSH201(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("TfrmTSH201");
  setWindowTitle("Customers Servers");
  setAccessibleName("Customers Servers");
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  outer->setSpacing(kWindowSpacing);

  auto* head = new QHBoxLayout;
  head->setSpacing(kWindowSpacing);
  auto* form = newForm();
  form->setContentsMargins(0, 0, 0, 0);
  edCustID_ = textField("edCustID", 0, true);
  edCustID_->setMaximumWidth(110);
  edCustName_ = textField("edCustName", 0, true);
  addFieldRow(form, "Customer I.D.", edCustID_);
  addFieldRow(form, "Customer Name", edCustName_);
  head->addLayout(form, 1);
  auto* commands = new QVBoxLayout;
  // F3 and F7 reach the same handlers through the shortcuts added at the end of the constructor.
  auto* btnServer = commandButton("btnUpdateServer", "Update Server [F3]", "Update Server");
  auto* btnDatabase = commandButton("btnUpdateDB", "Update DB [F7]", "Update DB");
  auto* btnExit = commandButton("btnExit", "Exit", "Exit");
  commands->addWidget(btnServer);
  commands->addWidget(btnDatabase);
  commands->addWidget(btnExit);
  head->addLayout(commands);
  outer->addLayout(head);

  serverGrid_ = new GridView(ctx_, kServersForm, "cxGrid1", "Server Registration");
  serverGrid_->setColumns(serverColumns());
  // The server grid takes 2 parts of the height and the database grid 3.
  outer->addWidget(serverGrid_, 2);
  databaseGrid_ = new GridView(ctx_, kServersForm, "cxGrid2", "Database Registration");
  databaseGrid_->setColumns(databaseColumns());
  outer->addWidget(databaseGrid_, 3);

  // "Copy Cell" exists on the database table only; both grids get the common grid commands.
  auto* copy = new QAction("Copy Cell", databaseGrid_->table());
  copy->setObjectName("actCopyCell");
  databaseGrid_->table()->addAction(copy);
  addGridCommands(databaseGrid_);
  addGridCommands(serverGrid_);
  connect(copy, &QAction::triggered, this, [this] { copyCell(); });

  connect(btnServer, &QPushButton::clicked, this, [this] { updateServer(); });
  connect(btnDatabase, &QPushButton::clicked, this, [this] { updateDatabase(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
  // A click on a server row, or moving to it with the keys, makes that server current.
  connect(serverGrid_->table()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // While `setRows` runs, the current row moves on its own. Without the `building_`
            // check, each move would re-query the databases mid-build.
            if (!building_ && current.isValid()) selectServerRow(current.row());
          });
  connect(serverGrid_, &GridView::rowActivated, this, [this](int) { updateServer(); });
  connect(databaseGrid_, &GridView::rowActivated, this, [this](int) { updateDatabase(); });
  // `WidgetWithChildrenShortcut` limits F3 and F7 to when the focus is inside this dialog.
  auto shortcut = [this](const QKeySequence& key, auto handler) {
    auto* a = new QAction(this);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, handler);
    addAction(a);
  };
  shortcut(QKeySequence(Qt::Key_F3), [this] { updateServer(); });
  shortcut(QKeySequence(Qt::Key_F7), [this] { updateDatabase(); });

  resize(940, 620);
}

// Only stores and shows the customer; nothing is read until the first show.
void TfrmTSH201::setCustomer(int custId, const std::string& name) {
  xCustID_ = custId;
  xCustName_ = name;
  edCustID_->setText(QString::number(custId));
  edCustName_->setText(qs(name));
}

void TfrmTSH201::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The lists are built on the first show only.
  if (shown_) return;
  shown_ = true;
  BuildServers();
}

void TfrmTSH201::BuildServers() {
  // The busy cursor is reset on both the failure and the success path.
  sfg_SetCursor(ctx_.dialogs, "BUSY");
  building_ = true;
  try {
    serverGrid_->setRows(serverRows(ctx_.cfgData.query(customerServersSql(xCustID_))));
    building_ = false;
  } catch (const std::exception& e) {
    building_ = false;
    // A failed read leaves the server grid empty and the database grid as it was.
    serverGrid_->model()->clearRows();
    sfg_SetCursor(ctx_.dialogs, "RESET");
    ctx_.dialogs.errorBox(listReadErrorText("ServerMst", e.what()));
    return;
  }
  sfg_SetCursor(ctx_.dialogs, "RESET");
  // An empty server list selects nothing, so `BuildDatabases` is not called.
  if (serverGrid_->model()->rowCount() > 0) selectServerRow(0);
}

void TfrmTSH201::selectServerRow(int row) {
  GridModel* m = serverGrid_->model();
  // Out-of-range rows are ignored, so a stale index from a signal cannot read past the model.
  if (row < 0 || row >= m->rowCount()) return;
  sServerID_ = cellInt(m->cell(row, m->columnOf("ServerID")));
  BuildDatabases();
}

void TfrmTSH201::BuildDatabases() {
  // The ServerID column is shown only when `sServerID_` is 0 or less, the case the header
  // describes as the databases of every server. For a server with ServerID 4 the column is hidden,
  // since every row would show 4.
  databaseGrid_->setColumnShown("ServerID", sServerID_ <= 0);
  try {
    databaseGrid_->setRows(databaseRows(ctx_.cfgData.query(serverDatabasesSql(xCustID_, sServerID_))));
  } catch (const std::exception& e) {
    databaseGrid_->model()->clearRows();
    ctx_.dialogs.errorBox(listReadErrorText("DatabaseMst", e.what()));
    return;
  }
  // Focus moves to the database list after each successful rebuild.
  databaseGrid_->table()->setFocus();
}

namespace {

// The row of `grid` whose RecID is `recId`; -1 when it is gone.
int rowOfRecord(GridView* grid, int recId) {
  // Linear scan by RecID; the first matching row is returned.
  GridModel* m = grid->model();
  const int column = m->columnOf("RecID");
  for (int row = 0; row < m->rowCount(); ++row)
    if (cellInt(m->cell(row, column)) == recId) return row;
  return -1;
}

}  // namespace

void TfrmTSH201::updateServer() {
  const int row = serverGrid_->currentRow();
  // No current server row: nothing opens.
  if (row < 0) return;
  GridModel* m = serverGrid_->model();
  const int recId = cellInt(m->cell(row, m->columnOf("RecID")));
  // The record dialog lives on the stack, with this window as parent.
  TfrmTSH202 record(ctx_, this);
  record.setRecord(xCustID_, xCustName_, recId);
  // A cancelled record leaves both grids untouched.
  if (record.exec() != QDialog::Accepted) return;
  // The grid shows what was stored, on the same server.
  BuildServers();
  const int again = rowOfRecord(serverGrid_, recId);
  // If the record is gone from the list, row 0 stays current.
  if (again < 0) return;
  // Suppresses the row-change handler so that the databases are listed once, by the explicit call
  // below.
  building_ = true;
  serverGrid_->setCurrentRow(again);
  building_ = false;
  selectServerRow(again);
}

void TfrmTSH201::updateDatabase() {
  const int row = databaseGrid_->currentRow();
  if (row < 0) return;
  GridModel* m = databaseGrid_->model();
  const int recId = cellInt(m->cell(row, m->columnOf("RecID")));
  TfrmTSH203 record(ctx_, this);
  record.setRecord(xCustID_, xCustName_, recId);
  if (record.exec() != QDialog::Accepted) return;
  // Only the databases of the current server are re-read; the server list stays as it is.
  BuildDatabases();
  const int again = rowOfRecord(databaseGrid_, recId);
  if (again >= 0) databaseGrid_->setCurrentRow(again);
}

void TfrmTSH201::copyCell() {
  const QModelIndex i = databaseGrid_->table()->currentIndex();
  if (!i.isValid()) return;
  // Copies the cell's display text, as the grid shows it.
  QApplication::clipboard()->setText(databaseGrid_->model()->cellDisplay(i.row(), i.column()));
}

}  // namespace qrv
