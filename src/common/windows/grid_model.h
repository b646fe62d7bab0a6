// The table model behind every list grid: rows from a GridRowSource (usually a result set), read a
// batch at a time as the view scrolls to them, so a long list opens after its first screenful. The
// rows read are kept packed (PackedRows: a few bytes a cell, decoded when shown), so a list of tens
// of thousands of rows stays small and every row stays at hand. It sorts, filters and finds by
// prefix over the rows it holds; sorting and filtering read the rest of the rows first, so they
// always cover the whole list.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

#include "common/grid_columns.h"
#include "common/grid_rows.h"
#include "common/packed_rows.h"

namespace qrv {

// A cell's text on one line, as a grid row and a printed row show it: line breaks and tabs as blanks.
QString cellLine(const GridColumn& column, const CellValue& value);

// Where a column's cells sit: as the column says, else numbers right and everything else left;
// centred vertically.
Qt::Alignment cellAlignment(const GridColumn& column);

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Rows read per fetch (about a few screenfuls).
  static constexpr int kBatchRows = 256;

  explicit GridModel(QObject* parent = nullptr);

  // New column descriptions; the model is emptied.
  void setColumns(std::vector<GridColumn> columns);
  const std::vector<GridColumn>& columns() const { return columns_; }
  // Index of the column with that field name; -1 when none.
  int columnOf(const QString& field) const;

  // New rows: reads the first batch at once. A read failure throws sql::SqlError and leaves the
  // model empty, so a window reports it as a failed list query. Sorting and filters are cleared.
  void setRows(std::unique_ptr<GridRowSource> rows);
  void clearRows();

  // True when every row of the source has been read.
  bool allFetched() const { return !source_; }
  // Reads every remaining row (export, print, sorting, filtering). False when a read failed; the
  // rows read so far stay, and fetchError() gives the database's message.
  bool fetchAll();
  const QString& fetchError() const { return fetchError_; }

  // Rows as shown (after filter and sort), 0-based; null out of range.
  CellValue cell(int row, int column) const;
  // What a cell shows: secret columns masked, numbers as their kind shows them, on one line.
  QString cellDisplay(int row, int column) const;
  // The row's position among all rows read, in source order; and back (-1 when filtered out).
  int sourceRow(int row) const;
  int shownRow(int sourceRow) const;

  // The first shown row, from `from` on and then from the top, whose text in `column` starts with
  // `prefix` without regard to case; reads further rows while none is found. -1 when none, for an
  // empty prefix and for a secret column.
  int findPrefix(int column, const QString& prefix, int from);

  // Shows only the rows whose text in `column` contains `text` without regard to case (secret
  // columns cannot be filtered). clearFilter() shows every row again.
  void setFilter(int column, const QString& text);
  void clearFilter();
  bool isFiltered() const { return filterColumn_ >= 0; }

  int sortColumn() const { return sortColumn_; }
  Qt::SortOrder sortOrder() const { return sortOrder_; }

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Sorts all rows by one column (-1: source order). Secret columns do not sort. Equal values keep
  // their source order; texts compare by the locale without regard to case, numbers as numbers,
  // empty cells first.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 signals:
  // A read failed after the first batch (while scrolling, sorting, exporting ...).
  void fetchFailed(const QString& message);

 private:
  // Reads up to `count` rows into storage and shows them; false at the end of the rows or on failure.
  bool readBatch(int count);
  QString sourceText(int sourceRow, int column) const;
  std::vector<int> orderedRows(std::vector<int> rows) const;
  void reorder(std::vector<int> shown);

  std::vector<GridColumn> columns_;
  std::unique_ptr<GridRowSource> source_;
  int storedRows() const { return static_cast<int>(rows_.size()); }

  PackedRows rows_;  // every row read, in source order
  std::vector<int> shown_;  // source rows in the order shown
  QString fetchError_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int filterColumn_ = -1;
  QString filterText_;
};

}  // namespace qrv
