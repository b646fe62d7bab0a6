/*
 * Small entry controls for the time logging windows. A single event filter, shared by every widget
 * and owned by the application, turns Enter into a synthetic Tab press. ColumnComboBox keeps its
 * own copy of the rows in `rows_`, beside a two-column item model shown through a table popup, and
 * both are changed together so their row indices always match. TypedLimitValidator caps typed
 * length at the larger of the typing limit and the length of the last text set through
 * LimitedLineEdit::setFullText. DateTextEdit filters printable keys itself and handles Enter
 * without the shared filter.
 */
#include "timesheet/windows/entry_widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

#include "timesheet/windows/named_list.h"

namespace qrv {
namespace {

// Enter and Return without Ctrl move the focus on; the filter is shared by every control it serves.
class EnterMovesOnFilter : public QObject {
 public:
  using QObject::QObject;
  // Only key presses are looked at. Returning false lets the key reach the widget as usual, and
  // returning true consumes it once the focus has moved.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & Qt::ControlModifier))
      return false;
    // While a combo box's popup is open, Enter must reach the combo so it can pick the highlighted
    // row, so the filter stands aside.
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible()) return false;
    focusNextFrom(static_cast<QWidget*>(watched));
    return true;
  }
};

// One instance is created on first use and parented to qApp, so it lives as long as the
// application. Installing it on many widgets adds no per-widget state.
EnterMovesOnFilter* sharedEnterFilter() {
  static auto* filter = new EnterMovesOnFilter(qApp);
  return filter;
}

}  // namespace

// The Tab press is delivered synchronously to the widget itself, so its normal focus handling
// chooses the next control. The shared filter ignores Tab, so this cannot loop back into it.
void focusNextFrom(QWidget* widget) {
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(widget, &tab);
}

void enterMovesOn(QWidget* widget) { widget->installEventFilter(sharedEnterFilter()); }

// The model starts with no rows and two columns and is owned by the combo. The table view replaces
// the default list popup so that both columns show when the list opens.
ColumnComboBox::ColumnComboBox(const QString& accessibleName, QWidget* parent)
    : QComboBox(parent), model_(new QStandardItemModel(0, 2, this)), view_(new QTableView(this)) {
  nameListByLabel(this, accessibleName);
  view_->horizontalHeader()->hide();
  view_->verticalHeader()->hide();
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setShowGrid(false);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->setMinimumWidth(320);
  setModel(model_);
  setView(view_);
  // Column 0 is the code, so the closed box shows only the code.
  setModelColumn(0);
  setMinimumContentsLength(8);
}

// A row with fewer than two entries gets empty cells, and entries after the second are not shown.
// A `dropDownCount` of zero or less still shows one visible row.
void ColumnComboBox::setRows(const ColumnList& rows, int dropDownCount) {
  rows_ = rows;
  model_->removeRows(0, model_->rowCount());
  for (const auto& row : rows) {
    QList<QStandardItem*> items;
    for (int c = 0; c < 2; ++c)
      items << new QStandardItem(QString::fromStdString(c < static_cast<int>(row.size()) ? row[c] : std::string()));
    model_->appendRow(items);
  }
  setMaxVisibleItems(dropDownCount > 0 ? dropDownCount : 1);
  view_->resizeColumnToContents(0);
  // Index -1 leaves the box blank, so selectedCode() is empty until the user or selectOwnCode
  // picks a row.
  setCurrentIndex(-1);
}

// Reads column 0 of `rows_` at the current index. The index is -1 when nothing is selected.
std::string ColumnComboBox::selectedCode() const { return sfg_StripColCode(rows_, currentIndex(), 0); }

// Both the search value and each row's code are trimmed before comparing. A code not found is
// appended to `rows_` and to the model with an empty description, keeping the two in step so the
// new index selects it.
void ColumnComboBox::selectOwnCode(const std::string& code) {
  const std::string wanted = trimText(code);
  if (wanted.empty()) {
    setCurrentIndex(-1);
    return;
  }
  int found = -1;
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
    if (!rows_[i].empty() && trimText(rows_[i][0]) == wanted) found = i;
  if (found < 0) {
    rows_.push_back({wanted, std::string()});
    model_->appendRow({new QStandardItem(QString::fromStdString(wanted)), new QStandardItem});
    found = static_cast<int>(rows_.size()) - 1;
  }
  setCurrentIndex(found);
}

// The input is upper-cased in place before its length is checked. Any text up to max(limit,
// baseline) characters is Acceptable, and longer text is Invalid, which refuses the keystroke. For
// example, with a limit of 10 and setFullText given 14 characters, the user may edit within 14
// characters. The baseline only changes on the next setFullText.
QValidator::State TypedLimitValidator::validate(QString& input, int&) const {
  if (upperCase_) input = input.toUpper();
  return input.size() > std::max<qsizetype>(limit_, baseline_) ? Invalid : Acceptable;
}

LimitedLineEdit::LimitedLineEdit(const QString& accessibleName, int typedLimit, bool upperCase, QWidget* parent)
    : QLineEdit(parent), validator_(new TypedLimitValidator(typedLimit, upperCase, this)) {
  setAccessibleName(accessibleName);
  setValidator(validator_);
}

// The baseline is set before the text, so the validator already accepts the longer length when the
// text arrives and for later edits of it.
void LimitedLineEdit::setFullText(const QString& text) {
  validator_->setBaseline(text);
  setText(text);
}

DateTextEdit::DateTextEdit(const QString& accessibleName, QWidget* parent) : QLineEdit(parent) {
  setAccessibleName(accessibleName);
  // Ten characters is exactly the length of yyyy/mm/dd.
  setMaxLength(10);
  setPlaceholderText("yyyy/mm/dd");
}

// Return and Enter move the focus on directly here. Keys with empty or non-printable text, such as
// Backspace or the arrow keys, go to QLineEdit unchanged.
void DateTextEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    focusNextFrom(this);
    return;
  }
  const QString text = event->text();
  const bool character = !text.isEmpty() && text.at(0).isPrint();
  // Only a printable character that is neither "/" nor a single digit is dropped. For example, "a"
  // is swallowed, while "7" and "/" are passed on.
  if (character && !(text == "/" || (text.size() == 1 && text.at(0) >= '0' && text.at(0) <= '9'))) return;
  QLineEdit::keyPressEvent(event);
}

}  // namespace qrv
