/*
 * Puts a find bar over a QTableView. It installs a delegate that tints cells containing the term,
 * and searches the view's visible cells in reading order with wrap-around, selecting and scrolling
 * to each hit. Typing searches from the current cell onward, that cell included. Next, Enter and
 * F3 start from the cell after it; Previous and the Shift keys start from the cell before. open_,
 * Highlight and Match Case decide the term the delegate gets; closing clears it and hands focus
 * back to the view.
 */
#include "app/windows/grid_search_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <vector>

namespace qrv {
namespace {

// The program's highlight colour (the focused sign-in field's).
const QColor kHighlight(255, 236, 168);

QToolButton* barButton(const char* name, const QString& text, const QString& accessible, const QString& tip) {
  auto* b = new QToolButton;
  b->setObjectName(name);
  b->setText(text);
  b->setAccessibleName(accessible);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

void SearchHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // A matching cell is tinted only when it is not selected, so the selection colour still shows;
  // the substring test uses the case mode given with the term.
  if (!term_.isEmpty() && index.data(Qt::DisplayRole).toString().contains(term_, cs_)) {
    QStyleOptionViewItem o(option);
    if (!(o.state & QStyle::State_Selected)) painter->fillRect(o.rect, kHighlight);
    QStyledItemDelegate::paint(painter, o, index);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

GridSearchBar::GridSearchBar(QTableView* view, const QString& gridName, QWidget* parent)
    : QWidget(parent), view_(view) {
  setAccessibleName("Search " + gridName);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 2);
  layout->setSpacing(6);

  auto* closeButton = barButton("btnCloseSearch", QString::fromUtf8("\u2715"), "Close Search", "Close the search bar [Esc]");
  auto* label = new QLabel("Find:");
  edit_ = new QLineEdit;
  edit_->setObjectName("edSearch");
  edit_->setAccessibleName("Find in " + gridName);
  edit_->setClearButtonEnabled(true);
  edit_->setMinimumWidth(200);
  label->setBuddy(edit_);
  auto* next = barButton("btnFindNext", QString::fromUtf8("Next \u25BC"), "Find Next", "Find next [Enter, F3]");
  auto* previous =
      barButton("btnFindPrevious", QString::fromUtf8("Previous \u25B2"), "Find Previous", "Find previous [Shift+Enter, Shift+F3]");
  matchCase_ = new QCheckBox("Match Case");
  matchCase_->setObjectName("chkMatchCase");
  matchCase_->setAccessibleName("Match Case");
  highlight_ = new QCheckBox("Highlight");
  highlight_->setObjectName("chkHighlight");
  highlight_->setAccessibleName("Highlight");
  state_ = new QLabel;
  state_->setObjectName("lblSearchState");
  state_->setAccessibleName("Search Result");

  layout->addWidget(closeButton);
  layout->addWidget(label);
  layout->addWidget(edit_, 1);
  layout->addWidget(next);
  layout->addWidget(previous);
  layout->addWidget(matchCase_);
  layout->addWidget(highlight_);
  layout->addWidget(state_);

  delegate_ = new SearchHighlightDelegate(view_);
  // setItemDelegate replaces whatever delegate the view used before.
  view_->setItemDelegate(delegate_);

  connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
  connect(next, &QToolButton::clicked, this, [this] { findNext(); });
  connect(previous, &QToolButton::clicked, this, [this] { findPrevious(); });
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    // Each edit refreshes the highlight and searches again from the current cell, that cell
    // included, so the selection stays put while it still matches; an empty term clears the result
    // text instead.
    updateHighlight();
    if (edit_->text().isEmpty())
      state_->clear();
    else
      findNext(true);
  });
  connect(matchCase_, &QCheckBox::toggled, this, [this] { updateHighlight(); });
  connect(highlight_, &QCheckBox::toggled, this, [this] { updateHighlight(); });
  edit_->installEventFilter(this);
  // The bar starts hidden; open() shows it.
  hide();
}

void GridSearchBar::open() {
  open_ = true;
  show();
  edit_->setFocus();
  edit_->selectAll();
  updateHighlight();
}

void GridSearchBar::close() {
  open_ = false;
  hide();
  // Closing empties the term so that no cell stays tinted, and the viewport is repainted to show
  // it.
  delegate_->setTerm(QString(), Qt::CaseInsensitive);
  view_->viewport()->update();
  view_->setFocus();
}

void GridSearchBar::setText(const QString& text) {
  edit_->setText(text);
  updateHighlight();
}
QString GridSearchBar::text() const { return edit_->text(); }
void GridSearchBar::setMatchCase(bool on) { matchCase_->setChecked(on); }
void GridSearchBar::setHighlight(bool on) { highlight_->setChecked(on); }
bool GridSearchBar::highlight() const { return highlight_->isChecked(); }

bool GridSearchBar::findNext(bool includeCurrent) { return find(true, includeCurrent); }
bool GridSearchBar::findPrevious() { return find(false, false); }

bool GridSearchBar::find(bool forward, bool includeCurrent) {
  const QString term = edit_->text();
  QAbstractItemModel* model = view_->model();
  // An empty term or a view without a model finds nothing, and the result text and field colour
  // are left as they were.
  if (term.isEmpty() || !model) return false;
  while (model->canFetchMore(QModelIndex())) model->fetchMore(QModelIndex());

  const QHeaderView* header = view_->horizontalHeader();
  std::vector<int> columns;  // logical columns in the order shown
  // Going through visual positions and mapping them to logical columns follows the order the user
  // sees, with hidden columns left out.
  for (int v = 0; v < header->count(); ++v) {
    const int logical = header->logicalIndex(v);
    if (!header->isSectionHidden(logical)) columns.push_back(logical);
  }
  const int rows = model->rowCount();
  // Rows times columns in 64 bits, so a large model cannot overflow int. Cells are numbered row by
  // row: with 3 columns shown, cell 7 is row 2, shown column 1.
  const long long cells = static_cast<long long>(rows) * static_cast<long long>(columns.size());
  if (cells == 0) return false;

  // The current cell's place in reading order; before the first cell when there is none.
  long long start = forward ? -1 : cells;
  const QModelIndex current = view_->currentIndex();
  // A current index in a hidden column matches no entry of columns and keeps the default start.
  if (current.isValid())
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == current.column()) start = static_cast<long long>(current.row()) * static_cast<long long>(columns.size()) + static_cast<long long>(c);

  const Qt::CaseSensitivity cs = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // k runs up to cells inclusive, so without includeCurrent the loop wraps all the way round to
  // the starting cell itself. With includeCurrent and no current cell, a forward search begins at
  // k = 0 with -1, which the modulo maps to the last cell.
  for (long long k = includeCurrent ? 0 : 1; k <= cells; ++k) {
    long long at = forward ? start + k : start - k;
    // C++ % keeps the sign of the left operand, so the double modulo folds any position into
    // 0..cells-1: with 10 cells, -1 becomes 9 and 10 becomes 0.
    at = ((at % cells) + cells) % cells;
    const int row = static_cast<int>(at / static_cast<long long>(columns.size()));
    // Rows hidden in the view are skipped one cell at a time.
    if (view_->isRowHidden(row)) continue;
    const QModelIndex index = model->index(row, columns[static_cast<size_t>(at % static_cast<long long>(columns.size()))]);
    if (index.data(Qt::DisplayRole).toString().contains(term, cs)) {
      view_->setCurrentIndex(index);
      view_->scrollTo(index);
      showFound(true);
      return true;
    }
  }
  showFound(false);
  return false;
}

void GridSearchBar::showFound(bool found) {
  state_->setText(found ? QString() : "Not found");
  // A failed search tints the field red until a later successful search clears the style sheet.
  edit_->setStyleSheet(found ? QString() : "QLineEdit { background-color: rgb(255, 213, 213); }");
}

void GridSearchBar::updateHighlight() {
  // The delegate gets the term only while the bar is open and Highlight is checked; otherwise it
  // gets an empty term, which tints nothing.
  const bool on = open_ && highlight_->isChecked();
  delegate_->setTerm(on ? edit_->text() : QString(), matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
  view_->viewport()->update();
}

bool GridSearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_F3:
        // Shift turns Enter and F3 alike into Find Previous.
        shift ? findPrevious() : findNext();
        return true;
      case Qt::Key_Escape:
        close();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qrv
