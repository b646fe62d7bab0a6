/*
 * Shows the vcSettings display names of the session's suite, narrowed to its server category when
 * one is set, in a one-column grid the user picks from; the pick lands in xDBName. FormShow fills
 * the grid, selects the first row and shows an empty search box, and the grid keeps focus.
 * Characters typed into the grid are appended to the search box, which selects the first row whose
 * name starts with its text. One event filter on both the grid and the search box routes Enter to
 * choose, Esc to closing the search or leaving, and arrow keys from the box to the grid.
 */
#include "app/windows/database_select_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {

TfrmCMN999E::TfrmCMN999E(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("TfrmCMN999E");
  setWindowTitle("Select Log-in Database ");
  setAccessibleName("Select Log-in Database");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  grid_ = new QTableWidget(0, 1);
  grid_->setObjectName("grid");
  grid_->setAccessibleName("Company List");
  grid_->setHorizontalHeaderLabels({"Company"});
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Both the grid and the search box go through eventFilter, so Enter and Esc behave the same
  // whichever of them has focus.
  grid_->installEventFilter(this);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
  layout->addWidget(grid_);
  search_ = new QLineEdit;
  search_->setObjectName("search");
  search_->setAccessibleName("Search");
  search_->setPlaceholderText("Search");
  search_->hide();
  search_->installEventFilter(this);
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { search(t); });
  layout->addWidget(search_);
  resize(360, 380);
}

bool TfrmCMN999E::FormShow() {
  // Cleared first so that a failed query leaves no choice from an earlier showing behind.
  xDBName.clear();
  const Session& s = ctx_.session;
  std::string sql = "SELECT [DisplayName] FROM vcSettings WITH (NOLOCK) WHERE [Suite] = " + QuotedStr(s.gSuite);
  // The server category is added to the filter only when it is not blank; otherwise every entry of
  // the suite is listed.
  if (!isBlank(s.gSvrCatCode)) sql += " AND [SvrCatCode] = " + QuotedStr(s.gSvrCatCode);
  sql += " ORDER BY [DisplaySeq] ";
  // Emptied before the query so that a second FormShow does not append to the rows of the first.
  grid_->setRowCount(0);
  try {
    auto rs = ctx_.cData.query(sql);
    while (rs->next()) {
      const int row = grid_->rowCount();
      grid_->insertRow(row);
      grid_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(rs->text(0))));
    }
  } catch (const std::exception& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: vcSettings :-\r") + e.what(), "CMN999E",
                 "FormShow");
    return false;
  }
  if (grid_->rowCount() > 0) {
    grid_->selectRow(0);
    // Shows the search box empty without searching; the grid takes focus back just below, and the
    // event filter sends its typed characters into the box.
    openSearch(QString());
  }
  grid_->setFocus();
  return true;
}

void TfrmCMN999E::choose() {
  const int row = grid_->currentRow();
  // With no current row, as in an empty grid, nothing is chosen and the dialog stays open.
  if (row < 0) return;
  xDBName = grid_->item(row, 0)->text().toStdString();
  accept();
}

void TfrmCMN999E::openSearch(const QString& text) {
  search_->show();
  search_->setText(text);
  search_->setFocus();
  // An empty text only shows the box, because it would match every row and move the selection to
  // the first.
  if (!text.isEmpty()) search(text);
}

void TfrmCMN999E::closeSearch() {
  search_->clear();
  search_->hide();
  grid_->setFocus();
}

void TfrmCMN999E::search(const QString& text) {
  // Case-insensitive prefix match where the first matching row in grid order wins: "ab" selects
  // "Abacus" when it comes before "Abbey". With no match the selection stays where it was.
  for (int row = 0; row < grid_->rowCount(); ++row)
    if (grid_->item(row, 0)->text().startsWith(text, Qt::CaseInsensitive)) {
      grid_->selectRow(row);
      return;
    }
}

bool TfrmCMN999E::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are intercepted here; every other event takes the default route.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    choose();
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    if (search_->isVisible()) {
      closeSearch();
    } else {
      xDBName.clear();
      reject();
    }
    return true;
  }
  if (watched == search_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    // Up and Down typed in the search box are forwarded to the grid, so the selection moves while
    // typing continues in the box.
    QApplication::sendEvent(grid_, event);
    return true;
  }
  // A printable character typed in the grid is appended to what the box already holds and searched
  // at once: after "a", typing "b" searches "ab". openSearch also moves focus to the box, so later
  // keys go there directly.
  if (watched == grid_ && !key->text().isEmpty() && key->text().at(0).isPrint()) {
    openSearch(search_->text() + key->text());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmCMN999E::keyPressEvent(QKeyEvent* event) {
  // Handles Esc when it reaches the dialog itself rather than one of the filtered widgets, by the
  // same rule as the event filter.
  if (event->key() == Qt::Key_Escape) {
    if (search_->isVisible()) {
      closeSearch();
    } else {
      xDBName.clear();
      reject();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace qrv
