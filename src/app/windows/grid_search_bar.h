// The search bar of a read-only grid: find next, find previous, match case and highlight over the
// grid's cells, in the order the grid shows them (row by row, columns as arranged on screen).
#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace qrv {

// Paints the cells that hold the search text in the highlight colour.
class SearchHighlightDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setTerm(const QString& term, Qt::CaseSensitivity cs) {
    term_ = term;
    cs_ = cs;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QString term_;
  Qt::CaseSensitivity cs_ = Qt::CaseInsensitive;
};

class GridSearchBar : public QWidget {
  Q_OBJECT
 public:
  // `gridName` reads in the accessible names ("Search Parameters").
  GridSearchBar(QTableView* view, const QString& gridName, QWidget* parent = nullptr);

  // Shows the bar and puts the focus in its text; close hides it, drops the highlight and gives the
  // focus back to the grid.
  void open();
  void close();
  bool isOpen() const { return open_; }

  void setText(const QString& text);
  QString text() const;
  void setMatchCase(bool on);
  void setHighlight(bool on);
  bool highlight() const;

  // Moves the grid's current cell to the next (previous) cell that holds the text, wrapping around
  // at the end (start); false when no cell holds it. `includeCurrent` also accepts the current cell
  // (used while typing, so that a longer text stays on a cell that still matches).
  bool findNext(bool includeCurrent = false);
  bool findPrevious();

  QLineEdit* textField() const { return edit_; }
  QTableView* view() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool find(bool forward, bool includeCurrent);
  void showFound(bool found);
  void updateHighlight();

  QTableView* view_;
  QLineEdit* edit_;
  QCheckBox* matchCase_;
  QCheckBox* highlight_;
  QLabel* state_;
  SearchHighlightDelegate* delegate_;
  bool open_ = false;
};

}  // namespace qrv
