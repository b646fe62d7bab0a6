/*
 * Implements the three row sources. Each resolves its columns once at construction, and next then
 * fills one row per call. ResultSetRows reads the current result row according to each column's
 * kind, and MemoryRows hands out its stored rows through cellForKind. DisplayRows wraps another
 * source and rewrites the text of chosen cells after the inner source has filled them.
 */
#include "common/grid_rows.h"

#include <utility>

namespace qrv {

ResultSetRows::ResultSetRows(std::unique_ptr<sql::ResultSet> results, const std::vector<GridColumn>& columns)
    : results_(std::move(results)) {
  for (const auto& c : columns) {
    // Indices are looked up once here so that each next call reads by position; results is
    // dereferenced, so it must not be null.
    int index = results_->columnIndex(c.field);
    if (index < 0) throw sql::SqlError("Field '" + c.field + "' not found");
    kinds_.push_back(c.kind);
    resultColumns_.push_back(index);
  }
}

bool ResultSetRows::next(std::vector<CellValue>& cells) {
  if (!results_->next()) return false;
  cells.resize(kinds_.size());
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    const int c = resultColumns_[i];
    if (results_->isNull(c)) {
      cells[i] = std::monostate{};
      continue;
    }
    switch (kinds_[i]) {
      case ColumnKind::Integer:
        // Integer and Hours are read as text and then converted, so "1:30" becomes 1.5 and a
        // non-numeric text stays text instead of failing; Decimal is read straight as a number.
        cells[i] = cellForKind(ColumnKind::Integer, results_->text(c));
        break;
      case ColumnKind::Decimal:
        cells[i] = results_->real(c);
        break;
      case ColumnKind::Hours:
        cells[i] = cellForKind(ColumnKind::Hours, results_->text(c));
        break;
      case ColumnKind::Text:
      case ColumnKind::Date:
        cells[i] = results_->text(c);
        break;
    }
  }
  return true;
}

MemoryRows::MemoryRows(std::vector<std::vector<CellValue>> rows, const std::vector<GridColumn>& columns)
    : rows_(std::move(rows)) {
  for (const auto& c : columns) kinds_.push_back(c.kind);
}

bool MemoryRows::next(std::vector<CellValue>& cells) {
  if (position_ >= rows_.size()) return false;
  // Each row is moved out as it is returned, so the rows can be read only once. Short rows are
  // padded with null, and extra values are dropped.
  auto& row = rows_[position_++];
  cells.assign(kinds_.size(), std::monostate{});
  for (std::size_t i = 0; i < kinds_.size() && i < row.size(); ++i)
    cells[i] = cellForKind(kinds_[i], std::move(row[i]));
  return true;
}

DisplayRows::DisplayRows(std::unique_ptr<GridRowSource> rows, const std::vector<GridColumn>& columns,
                         const std::vector<std::pair<std::string, Display>>& displays)
    : rows_(std::move(rows)) {
  for (const auto& [field, display] : displays) {
    const int index = findColumn(columns, field);
    // Display functions for fields the grid does not have are dropped without an error.
    if (index >= 0) displays_.emplace_back(index, display);
  }
}

bool DisplayRows::next(std::vector<CellValue>& cells) {
  if (!rows_->next(cells)) return false;
  for (const auto& [index, display] : displays_)
    if (auto* text = std::get_if<std::string>(&cells[static_cast<size_t>(index)])) *text = display(*text);
  return true;
}

}  // namespace qrv
