// The record of one table in the side tables (qrv_objects, qrv_columns, qrv_indexes,
// qrv_index_columns), read and written as a whole, and the SQLite table made from it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/sqlite/tsql_plan.h"

namespace qrv::sql::sqlite {

struct ColumnMeta {
  tsql::ColumnDef def;
  int columnId = 0;
  std::int64_t defaultObjectId = 0;
};

struct TableMeta {
  std::int64_t objectId = 0;
  std::string name;
  std::vector<ColumnMeta> columns;

  ColumnMeta* find(std::string_view column);
  const ColumnMeta* find(std::string_view column) const;
};

struct IndexMeta {
  int indexId = 0;
  std::string name;
  bool primaryKey = false;
  bool clustered = false;
  std::optional<std::string> sqliteName;
  std::vector<int> columnIds;  // keys and included columns
};

// The record of the table of that name (without regard to case); nothing when there is none.
std::optional<TableMeta> loadTable(sqlite3* db, std::string_view name);
std::vector<IndexMeta> loadIndexes(sqlite3* db, std::int64_t objectId);
// The names of every table in the record.
std::vector<std::string> recordedTables(sqlite3* db);

// Replaces the column rows of the table by its columns as they stand in `t`.
void saveColumns(sqlite3* db, const TableMeta& t);
// Adds an object row; returns its object id.
std::int64_t insertObject(sqlite3* db, const std::string& name, const char* type, std::int64_t parent, int columnId,
                          const std::optional<std::string>& definition);
// Records the column's default constraint (named by the caller or after SQL Server's pattern).
std::int64_t insertDefault(sqlite3* db, const TableMeta& t, const tsql::ColumnDef& c, int columnId);
void deleteIndexRecord(sqlite3* db, std::int64_t objectId, int indexId);

// The names the layer and SQLite keep for themselves (qrv_..., sqlite_...): no table of the program
// may have one, and no schema command reaches one.
bool isReservedName(std::string_view name);

// True when SQLite has a table of the name that is not reserved.
bool sqliteTableExists(sqlite3* db, std::string_view name);
// True when an object of the record or a SQLite table has the name.
bool objectNameTaken(sqlite3* db, std::string_view name);
// Eight random hexadecimal digits per four bytes, for generated constraint names.
std::string randomHex(int bytes);

// The SQLite declaration of one column and the CREATE TABLE of a table.
std::string columnSql(const tsql::ColumnDef& c);
std::string createTableSql(const std::string& sqliteName, const TableMeta& t);

// Replaces the SQLite table by one built from `t` (the new record), copying every row. `sources`
// gives, per column id of the new table, the expression over the old table that fills it; columns
// without an entry take their default. Indexes and the identity counter are kept.
void rebuild(sqlite3* db, const TableMeta& t, const std::map<int, std::string>& sources);
// Sources that copy every column of `t` from the column of the same name in the old table.
std::map<int, std::string> sameColumns(const TableMeta& t);

// Indexes the embedded database keeps of its own beside the catalogue's, where the program's
// queries need one that SQL Server's plans do without (the debtor search's trade and legal names,
// the time reports' dates).
// They are recorded nowhere in the side tables, so the catalogue views and the schema engine never
// see them; their SQLite names start with "qrv_own:". Made for `table` when it has every column of
// one and the index is missing; an index whose columns are gone is dropped. Such a table's shape is
// also stated to SQLite's planner (sqlite_stat1), after every change of its indexes.
void ensureOwnIndexes(sqlite3* db, std::string_view table);

// The same for every table that has own indexes (on opening a file of an older format).
void ensureAllOwnIndexes(sqlite3* db);

// Whether `sqliteName` names an own index.
bool isOwnIndex(std::string_view sqliteName);

// The "There is already an object named ..." tail SQL Server adds to a failed constraint.
extern const std::string kCouldNotCreate;

}  // namespace qrv::sql::sqlite
