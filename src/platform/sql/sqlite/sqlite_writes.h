// Completes a translated INSERT or UPDATE for the columns it writes: each value written to a number
// column is converted as SQL Server converts it on write (sqlite_values.h). Literals are converted
// here, once; other values are wrapped in qrv_store(), which converts them per row.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/sql/sqlite/sqlite_values.h"
#include "platform/sql/sqlite/tsql_plan.h"

namespace qrv::sql::sqlite {

struct TableColumn {
  std::string name;
  ColumnType type;
  bool identity = false;
};

using TableColumns = std::vector<TableColumn>;

// The columns of a table as the record declares them, in order; null when the table is not in the
// record (created outside the layer), whose values are then written as they stand.
std::shared_ptr<const TableColumns> loadTableColumns(sqlite3* db, const std::string& table);

// The text of `step` with its written values converted for `columns` (null: unchanged). Throws
// SqlError with SQL Server's message for a literal that does not convert.
std::string resolveWrite(const tsql::SqlStep& step, const TableColumns* columns);

// The same write with its literal values bound instead of written in: the text has ?N in their
// place (N counting on from `firstParameter`), so that writes which differ only in the values they
// write have one text, which SQLite parses once. Each value is what resolveWrite() would have
// written: a quoted text as it stands, or converted for a number column.
using BoundValue = std::variant<std::string, std::int64_t, double>;
struct BoundWrite {
  std::string text;
  std::vector<BoundValue> values;  // ?firstParameter, ?firstParameter + 1 ...
};
BoundWrite bindWrite(const tsql::SqlStep& step, const TableColumns* columns, int firstParameter);

}  // namespace qrv::sql::sqlite
