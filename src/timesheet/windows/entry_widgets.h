// Small entry controls of the time logging windows: a two-column drop-down list, a date text field
// that takes only date characters, a typing limit that leaves programmatic text whole, and the
// key rule "Enter moves on".
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

#include "common/helpers.h"

class QTableView;
class QStandardItemModel;

namespace qrv {

// A drop-down list whose rows have a code and a description in their own columns. The closed box
// shows the code; the open list shows both columns.
class ColumnComboBox : public QComboBox {
  Q_OBJECT
 public:
  ColumnComboBox(const QString& accessibleName, QWidget* parent = nullptr);
  // Replaces the rows; no row is selected afterwards.
  void setRows(const ColumnList& rows, int dropDownCount);
  const ColumnList& rows() const { return rows_; }
  // The trimmed first column of the selected row; empty when none is selected.
  std::string selectedCode() const;
  // Selects the row whose first column is `code` (the last such row); a code the list does not offer
  // (any more) is added as a row of its own and selected, so that what a stored row holds is kept.
  // A blank code selects nothing.
  void selectOwnCode(const std::string& code);

 private:
  QStandardItemModel* model_;
  QTableView* view_;
  ColumnList rows_;
};

// Typed text is refused beyond `limit` characters (and made upper case when asked); text the window
// sets itself is kept whole, as the suite's fields keep a looked-up value longer than what may be typed.
class TypedLimitValidator : public QValidator {
 public:
  TypedLimitValidator(int limit, bool upperCase, QObject* parent)
      : QValidator(parent), limit_(limit), upperCase_(upperCase) {}
  State validate(QString& input, int& position) const override;
  void setBaseline(const QString& text) { baseline_ = text.size(); }

 private:
  int limit_;
  bool upperCase_;
  qsizetype baseline_ = 0;
};

// A single-line field with a typing limit (see TypedLimitValidator).
class LimitedLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  LimitedLineEdit(const QString& accessibleName, int typedLimit, bool upperCase, QWidget* parent = nullptr);
  // Sets text that may be longer than what can be typed.
  void setFullText(const QString& text);

 private:
  TypedLimitValidator* validator_;
};

// The task date field: takes "/", digits and Backspace (and the keys that move the cursor); Enter
// moves the focus on; every other character is dropped.
class DateTextEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateTextEdit(const QString& accessibleName, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Makes Enter (without Ctrl) in `widget` move the focus on as Tab does.
void enterMovesOn(QWidget* widget);

// Moves the focus from `widget` to the next control, as Tab does.
void focusNextFrom(QWidget* widget);

}  // namespace qrv
