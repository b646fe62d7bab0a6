/*
 * Lets the user pick a debtor from a grid and returns its account, name and default branch in
 * xAccount, xName and xDefBranch. The F2 to F5 searches share one panel. Its text runs a search on
 * Enter, on the Search button, or when focus leaves it by Tab, Backtab or mouse. Each rebuild
 * reads the whole list and shows the row count, with the search's description, in status slot 2.
 * Esc closes an open search panel before it closes the window. deb_BrowseDEBMaster runs the window
 * and copies the name and branch into the session's parameter slots.
 */
#include "timesheet/windows/debtor_selection_window.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/text.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/windows/entry_widgets.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/selection_panels.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {
namespace {

// Runs the search when the focus leaves the search text or its button for another control.
class LeaveRunsSearch : public QObject {
 public:
  // Parented to the window, so it is deleted with it.
  LeaveRunsSearch(TfrmQRV002* window) : QObject(window), window_(window) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Other reasons for losing focus, such as another window becoming active, do not run the
      // search.
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
        window_->btnSearchClick();
    }
    // Returning false lets the focus event reach the control as usual.
    return false;
  }

 private:
  TfrmQRV002* window_;
};

}  // namespace

TfrmQRV002::TfrmQRV002(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "frmQRV002", "Select a Debtor");

  auto* side = new SideBar("Commands", this);
  side->add("Select Debtor", "Enter", [this] { selectDebtor(); });
  side->addGap();
  side->add("Account No.", "F2", [this] { openSearch(kSearchAccount); });
  side->add("Debtors Name", "F3", [this] { openSearch(kSearchName); });
  side->add("*Name Generic", "F4", [this] { openSearch(kSearchGeneric); });
  side->add("CRM Acc.No", "F5", [this] { openSearch(kSearchCRM); });
  side->addGap();
  side->add("Restore Grid", "Ctrl+R", [this] { restoreCommand(); });
  side->add("Show All", "F11", [this] { showAll(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { exitCommand(); });
  side->addStretch();

  edSearch_ = new LimitedLineEdit(kSearchAccount, 50, true);
  auto* btnSearchExit = new QPushButton("Exit");
  btnSearchExit->setAccessibleName("Exit Search");
  // With NoFocus a click on Exit does not take focus from the search text, so it closes the panel
  // without the focus-out search firing.
  btnSearchExit->setFocusPolicy(Qt::NoFocus);
  const SearchPanel search = buildSearchPanel(kSearchAccount, edSearch_, btnSearchExit);
  searchPanel_ = search.panel;
  searchLabel_ = search.label;
  btnSearch_ = search.search;
  connect(btnSearch_, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  connect(btnSearchExit, &QPushButton::clicked, this, [this] { closeSearch(); });
  // Enter, the button and a focus-out can all fire for one search; btnSearchClick runs only while
  // the panel is visible and not already searching, so a search runs once.
  connect(edSearch_, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
  auto* leave = new LeaveRunsSearch(this);
  edSearch_->installEventFilter(leave);
  btnSearch_->installEventFilter(leave);

  grid_ = new GridView(ctx_, "QRV002", "cxGrid1", "Debtors");
  grid_->setColumns({gridColumn("Status", "Status", ColumnKind::Text, 70),
                     gridColumn("Account", "Account", ColumnKind::Text, 90),
                     gridColumn("Debtors Name", "Name", ColumnKind::Text, 220),
                     gridColumn("Telephone", "Telephone", ColumnKind::Text, 100),
                     gridColumn("Cell Phone", "CellPhone", ColumnKind::Text, 100),
                     gridColumn("Contact", "Contact", ColumnKind::Text, 120),
                     gridColumn("Trade Name", "TradeName", ColumnKind::Text, 160),
                     gridColumn("Legal Name", "LegalName", ColumnKind::Text, 160),
                     gridColumn("Default Branch", "DefBranch", ColumnKind::Text, 60, false)});
  connect(grid_, &GridView::rowActivated, this, [this](int) { selectDebtor(); });

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"QRV002", "Select a Debtor", "", ""}, 2);

  auto* right = new QVBoxLayout;
  right->addWidget(searchPanel_);
  right->addWidget(grid_, 1);
  auto* body = sideBarBody(side);
  body->addLayout(right, 1);
  bodyOverStatusBar(this, body, statusBar_);

  addWindowKey(this, QKeySequence(Qt::Key_F2), [this] { openSearch(kSearchAccount); });
  addWindowKey(this, QKeySequence(Qt::Key_F3), [this] { openSearch(kSearchName); });
  addWindowKey(this, QKeySequence(Qt::Key_F4), [this] { openSearch(kSearchGeneric); });
  addWindowKey(this, QKeySequence(Qt::Key_F5), [this] { openSearch(kSearchCRM); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { restoreCommand(); });
  addWindowKey(this, QKeySequence(Qt::Key_F11), [this] { showAll(); });
  resize(1000, 560);
}

void TfrmQRV002::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // When loading fails the reject is queued, so it runs from the event loop after the show has
  // finished.
  if (!FormShow()) QMetaObject::invokeMethod(this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
}

// A blank start text means no start condition. BuildGrid's error arrives here as an exception, is
// shown, and makes FormShow answer false.
bool TfrmQRV002::FormShow() {
  xAccount.clear();
  xName.clear();
  xDefBranch.clear();
  const std::string condition = isBlank(xStartSearch) ? std::string() : debtorStartCondition(xStartSearch);
  try {
    BuildGrid(condition);
    return true;
  } catch (const std::exception& e) {
    sfg_ErrorDlg(ctx_, "002-001", std::string("ERROR Loading transaction types.\r") + e.what(), kDebtorSelectModule,
                 "FormShow");
    return false;
  }
}

// Throws instead of reporting, leaving the grid empty, so FormShow and rebuild each decide what a
// failure does.
void TfrmQRV002::BuildGrid(const std::string& condition) {
  try {
    setRowsWithStatusText(grid_, ctx_.gData.query(debtorListStatement(ctx_.session, condition)), debtorStatusText);
    // The status bar counts the rows, so the list is read whole.
    if (!grid_->model()->fetchAll()) throw sql::SqlError(grid_->model()->fetchError().toStdString());
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    throw std::runtime_error(
        formatText("[%s.BuildGrid] SQL Error reading object \"DEBMaster\".\r%s", kDebtorSelectModule, e.what()));
  }
  // For example 42 rows give "Records Displayed : 42" after Show All, or the search's description
  // followed by "  - Records = 42" after a search.
  const std::string count = std::to_string(grid_->model()->rowCount());
  statusBar_->display("Info", sSearchStatus.empty() ? "Records Displayed : " + count
                                                    : sSearchStatus + "  - Records = " + count,
                      2);
  grid_->table()->setFocus();
}

// A failed rebuild is shown in an error box and leaves the grid empty; the window stays open.
void TfrmQRV002::rebuild(const std::string& condition) {
  try {
    BuildGrid(condition);
  } catch (const std::exception& e) {
    ctx_.dialogs.errorBox(e.what());
  }
}

void TfrmQRV002::openSearch(const QString& label) { openSearchPanel(searchPanel_, searchLabel_, edSearch_, label); }

void TfrmQRV002::btnSearchClick() {
  if (searching_ || !searchPanel_->isVisible()) return;
  searching_ = true;
  // The description is cleared first, so a search that yields no condition leaves it empty and the
  // grid untouched.
  sSearchStatus.clear();
  const DebtorSearch search = debtorSearch(searchLabel_->text().toStdString(), edSearch_->text().toStdString());
  searchPanel_->hide();
  if (!search.condition.empty()) {
    sSearchStatus = search.searchStatus;
    rebuild(search.condition);
  }
  grid_->table()->setFocus();
  searching_ = false;
}

void TfrmQRV002::closeSearch() {
  searchPanel_->hide();
  grid_->table()->setFocus();
}

// Clearing the search description makes the count read "Records Displayed".
void TfrmQRV002::showAll() {
  sSearchStatus.clear();
  rebuild(debtorShowAllCondition());
}

// With no current row nothing is chosen and the window stays open.
void TfrmQRV002::selectDebtor() {
  const int row = grid_->currentRow();
  if (row < 0) return;
  xAccount = gridText(grid_, row, "Account").toStdString();
  xName = gridText(grid_, row, "Name").toStdString();
  xDefBranch = gridText(grid_, row, "DefBranch").toStdString();
  accept();
}

void TfrmQRV002::exitCommand() {
  if (searchPanel_->isVisible()) {
    closeSearch();
    return;
  }
  QDialog::reject();
}

void TfrmQRV002::restoreCommand() {
  if (searchPanel_->isVisible()) {
    searchPanel_->hide();
    return;
  }
  exitCommand();
}

// Routes the dialog's reject, which Esc triggers, through exitCommand, so the first Esc only
// closes an open search panel.
void TfrmQRV002::reject() { exitCommand(); }

// Clears the session's parameter fields and treats "?" as no start text. After the window closes,
// the name goes to gSParam[0] and the default branch to gSParam[1], and the account is returned;
// all three are empty when no debtor was chosen.
std::string deb_BrowseDEBMaster(AppContext& ctx, QWidget* owner, const std::string& startText) {
  Session& s = ctx.session;
  sfg_ResetParamFields(s, "");
  TfrmQRV002 window(ctx, owner);
  window.xStartSearch = startText == "?" ? std::string() : startText;
  window.exec();
  s.gSParam[0] = window.xName;
  s.gSParam[1] = window.xDefBranch;
  return window.xAccount;
}

}  // namespace qrv
