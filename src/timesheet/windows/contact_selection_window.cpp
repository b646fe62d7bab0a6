/*
 * Lists one account's contacts in a grid and returns the chosen contact's name, cellphone and
 * e-mail in xName, xCellPhone and xEmail. setAccount must come before the window shows: its
 * account filters every query and its name goes to the maintenance window. The first show clears
 * the result and lists the contacts filtered by xStartSearch. F2/F3 open the search panel, and a
 * search rebuilds the grid with a condition. Insert, Ctrl+Enter and Delete open TfrmDEB119A for a
 * new contact or the current row, then list all contacts again.
 */
#include "timesheet/windows/contact_selection_window.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/messages.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "common/windows/text_fit.h"
#include "data/modules.h"
#include "timesheet/debtor_lookup.h"
#include "timesheet/windows/contact_maintenance_window.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/selection_panels.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {

TfrmQRV002A::TfrmQRV002A(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "frmQRV002A", "Select a Debtor Contact");

  auto* side = new SideBar("Commands", this);
  side->add("Select Contact", "Enter", [this] { selectContact(); });
  side->addGap();
  side->add("Name", "F2", [this] { openSearch("Name"); });
  side->add("Cellphone", "F3", [this] { openSearch("Cellphone"); });
  side->add("Restore Grid", "Ctrl+R", [this] { BuildGrid(""); });
  side->addGap();
  side->add("Add", "Insert", [this] { maintain(1); });
  side->add("Update", "Ctrl+Enter", [this] { maintain(2); });
  side->add("Delete", "Delete", [this] { maintain(3); });
  side->addGap();
  side->add("Exit", "Esc", [this] { reject(); });
  side->addStretch();

  const AccountFields fields = accountFields();
  edAccount_ = fields.account;
  edName_ = fields.name;

  edSearch_ = new QLineEdit;
  edSearch_->setAccessibleName("Name");
  edSearch_->setMaxLength(20);
  auto* btnCancel = new QPushButton("&Cancel");
  btnCancel->setAccessibleName("Cancel");
  const SearchPanel search = buildSearchPanel("Name", edSearch_, btnCancel);
  searchPanel_ = search.panel;
  searchLabel_ = search.label;
  connect(edSearch_, &QLineEdit::returnPressed, this, [this] { runSearch(); });
  connect(search.search, &QPushButton::clicked, this, [this] { runSearch(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { cancelSearch(); });

  grid_ = new GridView(ctx_, "QRV002A", "cxGrid1", "Contacts");
  // Columns wide enough for their captions and for what they usually show.
  const QHeaderView* header = grid_->table()->horizontalHeader();
  // A column's width is the larger of the given minimum and what columnWidthFor reports for the
  // caption and a sample text; Title, for instance, is never narrower than 60.
  auto fit = [header](const char* title, const char* widest, int width) {
    return std::max(width, columnWidthFor(header, title, widest));
  };
  // RecID is the column maintain reads to name the row it changes or deletes and to find that row
  // again.
  grid_->setColumns({gridColumn("Title", "Title", ColumnKind::Text, fit("Title", "MAIN", 60)),
                     gridColumn("Name", "Name", ColumnKind::Text, 120),
                     gridColumn("Surname", "Surname", ColumnKind::Text, 120),
                     gridColumn("Designation", "Designation", ColumnKind::Text, fit("Designation", "Financial Director", 100)),
                     gridColumn("Birthday", "Birthday", ColumnKind::Text, fit("Birthday", "0000/00/00", 80)),
                     gridColumn("Cellphone", "CellPhone", ColumnKind::Text, fit("Cellphone", "(000)-000-0000", 100)),
                     gridColumn("Email", "EMail", ColumnKind::Text, fit("Email", "firstname.surname@companyname.example", 170)),
                     gridColumn("Fax", "Fax", ColumnKind::Text, fit("Fax", "000 000 0000", 90)),
                     gridColumn("Department", "Department", ColumnKind::Text, fit("Department", "Administration", 100)),
                     gridColumn("Website", "Website", ColumnKind::Text, 150),
                     gridColumn("RecID", "RecID", ColumnKind::Integer, 50, false)});
  connect(grid_, &GridView::rowActivated, this, [this](int) { selectContact(); });
  // The filter sees the table's keys so that Enter works even when no row is current.
  grid_->table()->installEventFilter(this);

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"QRV002A", "Select a Debtor Contact", ""}, 2);

  auto* right = new QVBoxLayout;
  right->addLayout(fields.form);
  right->addWidget(searchPanel_);
  right->addWidget(grid_, 1);
  auto* body = sideBarBody(side);
  body->addLayout(right, 1);
  bodyOverStatusBar(this, body, statusBar_);

  addWindowKey(this, QKeySequence(Qt::Key_F2), [this] { openSearch("Name"); });
  addWindowKey(this, QKeySequence(Qt::Key_F3), [this] { openSearch("Cellphone"); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { BuildGrid(""); });
  addWindowKey(this, QKeySequence(Qt::Key_Insert), [this] { maintain(1); });
  // Both the main Return key and the keypad Enter with Ctrl open a change.
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { maintain(2); });
  addWindowKey(this, QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { maintain(2); });
  addWindowKey(this, QKeySequence(Qt::Key_Delete), [this] { maintain(3); });
  resize(1000, 520);
}

void TfrmQRV002A::setAccount(const std::string& account, const std::string& name) {
  account_ = account;
  name_ = name;
  showAccount(edAccount_, edName_, account, name);
}

void TfrmQRV002A::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// The result is cleared so a window closed with Esc returns no contact.
void TfrmQRV002A::FormShow() {
  xName.clear();
  xCellPhone.clear();
  xEmail.clear();
  BuildGrid(contactStartCondition(xStartSearch));
}

// On an SQL error the grid is emptied and the error shown; either way focus goes back to the
// table.
void TfrmQRV002A::BuildGrid(const std::string& condition) {
  try {
    grid_->setRows(ctx_.gData.query(contactListStatement(ctx_.session, account_, condition)));
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error Reading DEBContacts\r") + e.what(), kContactSelectModule,
                 "BuildGrid");
  }
  grid_->table()->setFocus();
}

// Only plain Enter with no current row is taken and consumed here; every other key passes on, and
// a row's activation selects through rowActivated.
bool TfrmQRV002A::eventFilter(QObject* watched, QEvent* event) {
  // Enter in an empty list still selects: the caller then receives no contact.
  if (watched == grid_->table() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
        grid_->currentRow() < 0) {
      selectContact();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmQRV002A::openSearch(const QString& label) { openSearchPanel(searchPanel_, searchLabel_, edSearch_, label); }

// The panel's label (Name or Cellphone) picks the column searched; when no condition comes back
// the panel still closes and the grid keeps its rows.
void TfrmQRV002A::runSearch() {
  const std::string condition =
      contactSearchCondition(searchLabel_->text().toStdString(), edSearch_->text().toStdString());
  searchPanel_->hide();
  if (!condition.empty()) BuildGrid(condition);
  grid_->table()->setFocus();
}

void TfrmQRV002A::cancelSearch() {
  searchPanel_->hide();
  grid_->table()->setFocus();
}

// With no current row the window still accepts and the results stay empty, as FormShow cleared
// them.
void TfrmQRV002A::selectContact() {
  const int row = grid_->currentRow();
  if (row >= 0) {
    xName = gridText(grid_, row, "Name").toStdString();
    xCellPhone = gridText(grid_, row, "CellPhone").toStdString();
    xEmail = gridText(grid_, row, "EMail").toStdString();
  }
  accept();
}

// An add passes record id 0; a change or delete needs a current row and does nothing without one.
void TfrmQRV002A::maintain(int function) {
  std::int64_t recId = 0;
  if (function != 1) {
    const int row = grid_->currentRow();
    if (row < 0) return;  // nothing to change or delete
    recId = gridText(grid_, row, "RecID").toLongLong();
  }
  {
    TfrmDEB119A window(ctx_, function, recId, account_, name_, this);
    window.exec();
  }
  // Lists all contacts again whatever the maintenance window did, dropping any search filter. For
  // a change or delete the row is then sought again by its RecID.
  BuildGrid("");
  if (recId != 0) grid_->setCurrentRow(findGridRow(grid_, "RecID", QString::number(recId)));
}

}  // namespace qrv
