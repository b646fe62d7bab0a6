// Where a grid's rows come from. A grid pulls rows one at a time as they are shown, so a long list
// opens after its first screenful; a source over a result set reads the set forward only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/grid_columns.h"
#include "platform/sql/connection.h"

namespace qrv {

class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // Fills `cells` (one value per grid column, in column order) with the next row; false when there
  // are no more rows. A read failure throws sql::SqlError.
  virtual bool next(std::vector<CellValue>& cells) = 0;
};

// Rows of a result set. Each grid column reads the result column of its field name, by its kind:
// Integer as a whole number, Decimal and Hours as numbers (Hours texts "H:MM" converted), Text and
// Date as text; NULL as null. A field the result set does not have throws sql::SqlError naming it
// when the source is made, so a wrong column list fails when the grid is built.
class ResultSetRows : public GridRowSource {
 public:
  ResultSetRows(std::unique_ptr<sql::ResultSet> results, const std::vector<GridColumn>& columns);
  bool next(std::vector<CellValue>& cells) override;

 private:
  std::unique_ptr<sql::ResultSet> results_;
  std::vector<ColumnKind> kinds_;
  std::vector<int> resultColumns_;
};

// Rows already in memory (lists the session holds, such as parameters and access rules). Each
// value is kept in its column's kind (cellForKind).
class MemoryRows : public GridRowSource {
 public:
  MemoryRows(std::vector<std::vector<CellValue>> rows, const std::vector<GridColumn>& columns);
  bool next(std::vector<CellValue>& cells) override;

 private:
  std::vector<std::vector<CellValue>> rows_;
  std::vector<ColumnKind> kinds_;
  std::size_t position_ = 0;
};

// Rows of another source with the text of chosen columns replaced by what they show (status codes as
// words, and the like).
class DisplayRows : public GridRowSource {
 public:
  using Display = std::function<std::string(std::string_view stored)>;
  // `displays` pairs a field name of `columns` with its display function.
  DisplayRows(std::unique_ptr<GridRowSource> rows, const std::vector<GridColumn>& columns,
              const std::vector<std::pair<std::string, Display>>& displays);
  bool next(std::vector<CellValue>& cells) override;

 private:
  std::unique_ptr<GridRowSource> rows_;
  std::vector<std::pair<int, Display>> displays_;
};

}  // namespace qrv
