/*
 * Shows the register's customers in a grid and offers two ways to find things. F2 and F3 open a
 * panel whose text narrows the customer list through a new query. The field at the top runs an
 * incremental search across customers, servers, databases and companies, and swaps the customer
 * grid for a hit grid while it holds text. Selecting a customer or opening a hit runs the matching
 * record window modally and then refreshes. The window owns the register connection lease and
 * gives it up, with its form-registry entry, when a close is accepted; the destructor leaves the
 * registry if no close did.
 */
#include "data/modules.h"
#include "register/windows/customer_list_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/open_forms.h"
#include "app/windows/look.h"
#include "common/helpers.h"
#include "common/grid_rows.h"
#include "common/messages.h"
#include "platform/text.h"
#include "register/register_columns.h"
#include "register/windows/register_form.h"
#include "common/windows/grid_view.h"
#include "register/windows/register_window.h"
#include "register/windows/company_window.h"
#include "register/windows/database_window.h"
#include "register/windows/server_window.h"
#include "register/windows/servers_window.h"

namespace qrv {

using namespace regform;

namespace {

// The form code passed to both grids and to the error dialogs of this window.
constexpr const char* kCustomerListForm = "TSH200";

}  // namespace

TfrmTSH200::TfrmTSH200(AppContext& ctx, std::unique_ptr<RegisterConnectionLease> connection, QWidget* parent)
    : WorkingWindow(kCustomerListForm, parent), ctx_(ctx), connection_(std::move(connection)) {
  setObjectName("TfrmTSH200");
  setWindowTitle("Quorvel Licensed Customers");
  setAccessibleName("Quorvel Licensed Customers");
  // The same mask is applied again whenever the window is activated or deactivated (see event).
  setToolbarMask(kToolbarMask);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  outer->setSpacing(kWindowSpacing);

  auto* find = new QHBoxLayout;
  find->setSpacing(kWindowSpacing);
  auto* lblFind = new QLabel("Find in Register");
  lblFind->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edFind_ = textField("edFind", static_cast<int>(kSearchTextLimit));
  edFind_->setAccessibleName("Find in Register");
  edFind_->setPlaceholderText("customer, server, database or company: name, description, id ... (Ctrl+Shift+R)");
  lblFind->setBuddy(edFind_);
  find->addWidget(lblFind);
  find->addWidget(edFind_, 1);
  outer->addLayout(find);
  // Each keystroke restarts this single-shot timer, so the search runs once, 120 ms after the last
  // keystroke, rather than on every character.
  findTimer_ = new QTimer(this);
  findTimer_->setSingleShot(true);
  findTimer_->setInterval(120);  // a pause in the typing, so that a fast typist is not held up
  // The hit grid shares the customer grid's place in the layout; runFind makes exactly one of the
  // two visible.
  hitGrid_ = new GridView(ctx_, kCustomerListForm, "cxGridFind", "Register Search Results");
  hitGrid_->setColumns(searchHitColumns());
  hitGrid_->hide();

  auto* commands = new QHBoxLayout;
  commands->setSpacing(kWindowSpacing);
  auto* btnSelect = commandButton("btnSelect", "Select", "Select");
  auto* btnName = commandButton("btnSearchName", "Name [F2]", "Name");
  auto* btnAccount = commandButton("btnSearchAccount", "Qrv.Account [F3]", "Qrv.Account");
  auto* btnExit = commandButton("btnExit", "Exit", "Exit");
  commands->addWidget(btnSelect);
  commands->addWidget(btnName);
  commands->addWidget(btnAccount);
  commands->addStretch();
  commands->addWidget(btnExit);
  outer->addLayout(commands);

  searchPanel_ = new QWidget;
  searchPanel_->setObjectName("pnlSearch");
  searchPanel_->setAccessibleName("Search");
  auto* search = new QHBoxLayout(searchPanel_);
  search->setContentsMargins(0, 0, 0, 0);
  search->setSpacing(kWindowSpacing);
  // The panel starts on the name search; showSearch relabels the label and the field's accessible
  // name for the search chosen.
  lblSearch_ = new QLabel(qs(customerSearchLabel(CustomerSearch::Name)));
  lblSearch_->setObjectName("lblSearch");
  lblSearch_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edSearch_ = textField("edSearch", 100);
  edSearch_->setAccessibleName(qs(customerSearchLabel(CustomerSearch::Name)));
  lblSearch_->setBuddy(edSearch_);
  btnSearch_ = commandButton("btnSearch", "&Search", "Search");
  search->addWidget(lblSearch_);
  search->addWidget(edSearch_, 1);
  search->addWidget(btnSearch_);
  searchPanel_->hide();
  outer->addWidget(searchPanel_);

  grid_ = new GridView(ctx_, kCustomerListForm, "cxGrid1", "Quorvel Licensed Customers");
  grid_->setColumns(customerColumns());
  outer->addWidget(grid_, 1);
  outer->addWidget(hitGrid_, 1);

  connect(btnSelect, &QPushButton::clicked, this, [this] { selectCustomer(); });
  connect(btnName, &QPushButton::clicked, this, [this] { showSearch(CustomerSearch::Name); });
  connect(btnAccount, &QPushButton::clicked, this, [this] { showSearch(CustomerSearch::Account); });
  connect(btnExit, &QPushButton::clicked, this, [this] { closeWindow(); });
  connect(btnSearch_, &QPushButton::clicked, this, [this] { runSearch(); });
  connect(edSearch_, &QLineEdit::returnPressed, this, [this] { runSearch(); });
  connect(grid_, &GridView::rowActivated, this, [this](int) { selectCustomer(); });
  // Empty text skips the pause so the customer list comes back without delay; any other change
  // restarts the timer, which drops a run still pending.
  connect(edFind_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.isEmpty())
      runFind();  // cleared (Esc): back to the customer list at once
    else
      findTimer_->start();
  });
  connect(findTimer_, &QTimer::timeout, this, [this] { runFind(); });
  // Enter first runs a search still waiting on the timer, so the hits match the text as typed. It
  // then opens the selected hit, or the first one when none is selected; with no hits, openHit's
  // range check makes this do nothing.
  connect(edFind_, &QLineEdit::returnPressed, this, [this] {
    if (findTimer_->isActive()) runFind();
    openHit(hitGrid_->currentRow() >= 0 ? hitGrid_->currentRow() : 0);
  });
  connect(hitGrid_, &GridView::rowActivated, this, [this](int row) { openHit(row); });
  // The filter lets the Down key move from the field into the hit list (see eventFilter).
  edFind_->installEventFilter(this);

  // Export and print of the list (the toolbar's grid buttons stay off for this window).
  addGridCommands(grid_);

  resize(820, 520);
}

TfrmTSH200::~TfrmTSH200() {
  // A list deleted without closing still leaves the registry; nobody is told any more.
  if (!registryLeft_) smdi_Delete_FormGrid(ctx_.session, std::to_string(formNumber()));
}

void TfrmTSH200::showEvent(QShowEvent* event) {
  WorkingWindow::showEvent(event);
  // The list is read only on the first show; later shows keep the rows as they are.
  if (shown_) return;
  shown_ = true;
  BuildGrid("");
}

void TfrmTSH200::BuildGrid(const std::string& condition) {
  sfg_SetCursor(ctx_.dialogs, "BUSY");
  try {
    grid_->setRows(customerRows(ctx_.cfgData.query(customerListSql(condition))));
  } catch (const std::exception& e) {
    grid_->model()->clearRows();
    // The cursor is reset before the error dialog opens, so the dialog does not appear under a
    // busy cursor; the grid is already emptied.
    sfg_SetCursor(ctx_.dialogs, "RESET");
    sfg_ErrorDlg(ctx_, "999999", tableReadErrorText("CustMst", e.what()), kCustomerListForm, "BuildGrid");
    return;
  }
  sfg_SetCursor(ctx_.dialogs, "RESET");
  // Typing in the list finds customers by name, the order the list is in.
  GridModel* m = grid_->model();
  if (m->rowCount() > 0) grid_->table()->setCurrentIndex(m->index(0, m->columnOf("Name")));
  grid_->table()->setFocus();
}

void TfrmTSH200::focusFind() {
  edFind_->setFocus(Qt::ShortcutFocusReason);
  edFind_->selectAll();
}

void TfrmTSH200::runFind() {
  // Stopping the timer first keeps a pending run from repeating this one. Text of only spaces
  // resets the finder and leaves no hits. Otherwise the finder searches; a failure empties the
  // hits, resets the finder and shows the SQL error.
  findTimer_->stop();
  hits_.clear();
  const std::string text = ss(edFind_->text());
  if (trimText(text).empty()) finder_.reset();
  if (!trimText(text).empty()) {
    try {
      hits_ = finder_.search(ctx_, text);
    } catch (const std::exception& e) {
      hits_.clear();
      finder_.reset();
      sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on the register search :-\r") + e.what(), kCustomerListForm,
                   "RunFind");
    }
  }
  std::vector<std::vector<CellValue>> rows;
  for (std::size_t i = 0; i < hits_.size(); ++i) {
    const SearchHit& h = hits_[i];
    // The last cell stores the hit's index into hits_. openHit reads it back from the Hit column,
    // so a row finds its hit whatever position it holds in the grid.
    rows.push_back({searchKindText(h.kind), h.customer, h.name, h.details, static_cast<std::int64_t>(i)});
  }
  hitGrid_->setRows(std::make_unique<MemoryRows>(std::move(rows), searchHitColumns()));
  // Text of only spaces counts as empty here, so it shows the customer grid rather than an empty
  // hit grid.
  hitGrid_->setVisible(!trimText(text).empty());
  grid_->setVisible(trimText(text).empty());
  if (!hits_.empty()) hitGrid_->setCurrentRow(0);
}

void TfrmTSH200::openHit(int row) {
  GridModel* m = hitGrid_->model();
  // Both the row and the stored index are range-checked, so a stale row number or an index past
  // the end of hits_ does nothing.
  if (row < 0 || row >= m->rowCount()) return;
  const int index = cellInt(m->cell(row, m->columnOf("Hit")));
  if (index < 0 || index >= static_cast<int>(hits_.size())) return;
  const SearchHit hit = hits_[static_cast<std::size_t>(index)];
  // Each kind opens its own record window modally. Customers open their server list, and companies
  // open for change with their server and database ids.
  switch (hit.kind) {
    case SearchKind::Customer: {
      TfrmTSH201 servers(ctx_, this);
      servers.setCustomer(hit.custId, hit.customer);
      servers.exec();
      break;
    }
    case SearchKind::Server: {
      TfrmTSH202 record(ctx_, this);
      record.setRecord(hit.custId, hit.customer, hit.recId);
      record.exec();
      break;
    }
    case SearchKind::Database: {
      TfrmTSH203 record(ctx_, this);
      record.setRecord(hit.custId, hit.customer, hit.recId);
      record.exec();
      break;
    }
    case SearchKind::Company: {
      TfrmTSH204 record(ctx_, this);
      record.setRecord(kFunctionChange, hit.custId, hit.serverId, hit.dbId, hit.recId);
      record.exec();
      break;
    }
  }
  // What was stored shows at once.
  finder_.reset();
  runFind();
  // The same row number is selected again if the refreshed list still has that many rows; the hit
  // there may differ if the results changed.
  if (row < hitGrid_->model()->rowCount()) hitGrid_->setCurrentRow(row);
}

bool TfrmTSH200::eventFilter(QObject* watched, QEvent* event) {
  // Down from the search field goes into its hits.
  if (watched == edFind_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && hitGrid_->isVisible() &&
      hitGrid_->model()->rowCount() > 0) {
    hitGrid_->table()->setFocus();
    return true;
  }
  return WorkingWindow::eventFilter(watched, event);
}

void TfrmTSH200::showSearch(CustomerSearch search) {
  search_ = search;
  const QString label = qs(customerSearchLabel(search));
  lblSearch_->setText(label);
  edSearch_->setAccessibleName(label);
  searchPanel_->show();
  // Text left from the previous search is selected, so typing replaces it.
  edSearch_->setFocus();
  edSearch_->selectAll();
}

bool TfrmTSH200::searchShown() const { return !searchPanel_->isHidden(); }

QString TfrmTSH200::searchLabel() const { return lblSearch_->text(); }

void TfrmTSH200::runSearch() {
  // The condition is built from the text before the panel hides. BuildGrid then replaces the list,
  // and a read failure leaves it empty.
  const std::string condition = customerSearchCondition(search_, ss(edSearch_->text()));
  searchPanel_->hide();
  BuildGrid(condition);
}

void TfrmTSH200::exitCommand() {
  // Esc undoes one layer at a time: first the find text, then the search panel, and only then the
  // window. Clearing the find text fires textChanged with empty text, which runs runFind at once
  // and brings the customer grid back.
  if (!edFind_->text().isEmpty()) {
    edFind_->clear();  // back to the customer list
    grid_->table()->setFocus();
    return;
  }
  if (searchShown()) {
    searchPanel_->hide();
    grid_->table()->setFocus();
    return;
  }
  closeWindow();
}

void TfrmTSH200::closeWindow() {
  // Inside the main window the frame around the list closes, and with it the list.
  if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    frame->close();
    return;
  }
  close();
}

void TfrmTSH200::selectCustomer() {
  const int row = grid_->currentRow();
  // With no current row, as in an empty list, nothing opens.
  if (row < 0) return;
  GridModel* m = grid_->model();
  TfrmTSH201 servers(ctx_, this);
  // The CustID and Name cells are found by column name, so the column order of the grid does not
  // matter.
  servers.setCustomer(cellInt(m->cell(row, m->columnOf("CustID"))), cellString(m->cell(row, m->columnOf("Name"))));
  servers.exec();
}

void TfrmTSH200::keyPressEvent(QKeyEvent* event) {
  // Keys the list and the search text leave alone arrive here; the list itself ends a typed search
  // with its first Esc.
  switch (event->key()) {
    case Qt::Key_F2:
      showSearch(CustomerSearch::Name);
      return;
    case Qt::Key_F3:
      showSearch(CustomerSearch::Account);
      return;
    case Qt::Key_Escape:
      exitCommand();
      return;
    default:
      WorkingWindow::keyPressEvent(event);
  }
}

GridView* TfrmTSH200::activeGrid() { return grid_; }

void TfrmTSH200::toolbarCommand(int code) { runGridCommand(code); }

bool TfrmTSH200::event(QEvent* event) {
  // Activation in either direction applies the mask again, so the toolbar reflects this window
  // whenever it gains or loses activation.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    setToolbarMask(kToolbarMask);
  return WorkingWindow::event(event);
}

void TfrmTSH200::closeEvent(QCloseEvent* event) {
  WorkingWindow::closeEvent(event);
  // When the base class rejects the close, the window keeps its registry entry and its connection.
  if (!event->isAccepted()) return;
  leaveRegistry();
  // The register connection closes with the last customer list.
  connection_.reset();
}

void TfrmTSH200::leaveRegistry() {
  // registryLeft_ makes this run only once across closeEvent and the destructor, so the form is
  // removed and formClosed is emitted at most once.
  if (registryLeft_) return;
  registryLeft_ = true;
  smdi_Delete_FormGrid(ctx_.session, std::to_string(formNumber()));
  emit formClosed(formNumber());
}

}  // namespace qrv
