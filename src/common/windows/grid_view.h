// The one list grid of the program: a group box around a read-only table view over a GridModel.
// Typing in the grid finds the next row whose text in the search column starts with what was typed
// (without regard to case); headers sort when column sorting is on; the user chooses and orders the
// columns, and that layout is kept per user, window and grid in the session file. The toolbar's grid
// commands (export, print, restore after search, column choice, group box, column sorting) act on it.
#pragma once

#include <QGroupBox>
#include <QTableView>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "session/context.h"
#include "common/grid_columns.h"
#include "common/grid_layout.h"
#include "common/grid_rows.h"
#include "common/windows/grid_model.h"
#include "common/windows/grid_print.h"

class QLabel;

namespace qrv {

class GridView;

// The table inside the grid: hands typed text and the search keys to the grid.
class GridTable : public QTableView {
  Q_OBJECT
 public:
  explicit GridTable(GridView* grid);
  void keyboardSearch(const QString& search) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  GridView* grid_;
};

class GridView : public QGroupBox {
  Q_OBJECT
 public:
  // `windowCode` and `gridName` key the saved layout ("TSH000", "cxGrid1"); `caption` is the group
  // box title and the accessible name of the box and its table.
  GridView(AppContext& ctx, const QString& windowCode, const QString& gridName, const QString& caption,
           QWidget* parent = nullptr);
  ~GridView() override;

  AppContext& context() const { return ctx_; }
  GridModel* model() const { return model_; }
  QTableView* table() const { return table_; }

  // Columns, laid out as the user last left them in this window (or as described when never).
  void setColumns(std::vector<GridColumn> columns);
  // New rows (see GridModel::setRows: a failed first read throws sql::SqlError and leaves the grid
  // empty). Clears the search; a sort the user chose stays.
  void setRows(std::unique_ptr<GridRowSource> rows);
  // Runs a query on the data module as the grid's rows: fields are the columns' field names.
  void setRows(std::unique_ptr<sql::ResultSet> results);

  // The row under the cursor in shown order; -1 when none.
  int currentRow() const;
  void setCurrentRow(int row);

  // ---- search
  // The column typed text is matched against: the current cell's column, else the first shown column
  // that is not secret.
  int searchColumn() const;
  // Adds typed text to the search and moves to the next row that matches from the current row on
  // (wrapping to the top); text that matches no row is refused (false) and the search stays as it was.
  bool typeSearch(const QString& text);
  // The search text less its last character (Backspace); the cursor stays.
  void backspaceSearch();
  QString searchText() const { return searchText_; }
  void clearSearch();
  // Shows only the rows whose search column contains `text`.
  void filterRows(const QString& text);
  // Back to every row and no search text, with the row found still current.
  void restoreAfterSearch();

  // ---- columns
  void setColumnShown(const QString& field, bool shown);
  bool columnShown(const QString& field) const;
  // Moves a column to a position among all columns (0 = first).
  void moveColumn(const QString& field, int position);
  // Field names of the shown columns, in the order shown.
  QStringList shownFields() const;
  // Opens the column choice window; true when the user confirmed it.
  bool customiseColumns();
  // The session file key of this grid's layout, and saving / re-reading it.
  std::string layoutKey() const;
  void saveLayout();
  void restoreLayout();

  // ---- toolbar switches
  void setSortingAllowed(bool allowed);
  bool sortingAllowed() const { return table_->isSortingEnabled(); }
  void setGroupBoxShown(bool shown);
  bool groupBoxShown() const { return !isFlat(); }

  // ---- export and print of the shown rows and columns, in the order shown
  // Without asking: "" or the reason the file could not be written.
  std::string exportXlsx(const std::string& path);
  std::string exportCsv(const std::string& path);
  PrintOutcome printToPdf(const std::string& path, const PrintHeader& header);
  // The header for a print now: the window's title, the session's company and branch, today's date.
  PrintHeader printHeader() const;
  // The title of the window the grid sits in (for the sheet name and the print header).
  QString windowCaption() const;
  // With the user: the save window (.xlsx or .csv), then the export; a failure is shown.
  void exportGrid();
  // The print preview, from which the user prints or saves a PDF.
  void printGrid();

 signals:
  // Enter or a double click on a row.
  void rowActivated(int row);

 private:
  void applyLayout(const GridLayout& layout);
  GridLayout currentLayout() const;
  void scheduleSave();
  void showSearchState();
  void selectRow(int row, int column);
  void showFetchFailure(const QString& message);
  void sortIndicatorChanged(int section, Qt::SortOrder order);
  friend class GridTable;

  AppContext& ctx_;
  QString windowCode_;
  QString gridName_;
  QString caption_;
  GridModel* model_;
  GridTable* table_;
  QLabel* searchLabel_;
  QTimer saveTimer_;
  QString searchText_;
  QString filterText_;
  std::vector<int> widths_;  // per column: the width it shows at (kept while hidden)
  bool applyingLayout_ = false;
};

}  // namespace qrv
