/*
 * Keeps a catalogue of T-SQL tables in the qrv_objects, qrv_columns, qrv_indexes and
 * qrv_index_columns tables beside the real SQLite tables, reading it into TableMeta and IndexMeta
 * and writing column and object rows back. columnSql and createTableSql turn recorded column
 * definitions into SQLite DDL. rebuild uses them to remake a table in place: it copies the rows
 * through a temporary table, keeps the AUTOINCREMENT counter and restores the table's indexes. It
 * takes a map from column id to the SQL expression that fills that column from the old rows, and
 * sameColumns gives the map that keeps every column as it was. A fixed list of extra indexes is
 * created or dropped per table, after which stateShape writes fixed sqlite_stat1 rows for that
 * table.
 */
#include "platform/sql/sqlite/sqlite_table_record.h"

#include <set>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/sql/tsql_lexer.h"
#include "platform/sql/tsql_types.h"
#include "platform/text.h"

namespace qrv::sql::sqlite {

using tsql::ColumnDef;
using tsql::equalsNoCase;
using tsql::quoteName;

// Appended to name-clash errors; the leading newline puts it on a second line of the message.
const std::string kCouldNotCreate = "\nCould not create constraint or index. See previous errors.";

// Names match without regard to case, so "Name" finds a column recorded as "NAME"; the first match
// wins and an unknown name gives nullptr.
ColumnMeta* TableMeta::find(std::string_view column) {
  for (auto& c : columns)
    if (equalsNoCase(c.def.name, column)) return &c;
  return nullptr;
}

// Reuses the non-const body; the cast only reaches that code and the result goes back out as
// const.
const ColumnMeta* TableMeta::find(std::string_view column) const {
  return const_cast<TableMeta*>(this)->find(column);
}

// Only objects of type 'U' count as tables. Returns nullopt when no such object is recorded; a
// table with no column rows comes back with an empty column list.
std::optional<TableMeta> loadTable(sqlite3* db, std::string_view name) {
  Statement q(db, "SELECT object_id, name FROM qrv_objects WHERE type = 'U' AND name = ?");
  q.bind(1, name);
  if (!q.step()) return std::nullopt;
  TableMeta t;
  t.objectId = q.integer(0);
  t.name = q.text(1);
  // The LEFT JOIN brings in the default constraint's own object row, so a column without one gets
  // NULL name and definition and leaves those fields empty. Rows arrive in column_id order, which
  // becomes the column order of TableMeta and of any CREATE TABLE made from it.
  Statement c(db,
              "SELECT c.column_id, c.name, c.data_type, c.max_length, c.precision, c.scale, c.is_nullable, "
              "c.is_identity, c.identity_seed, c.default_object_id, c.default_sqlite, c.default_is_literal, "
              "d.name, d.definition "
              "FROM qrv_columns c LEFT JOIN qrv_objects d ON d.object_id = c.default_object_id "
              "WHERE c.object_id = ? ORDER BY c.column_id");
  c.bind(1, t.objectId);
  while (c.step()) {
    ColumnMeta m;
    m.columnId = static_cast<int>(c.integer(0));
    m.def.name = c.text(1);
    m.def.dataType = c.text(2);
    // A NULL max_length leaves length unset, and columnSql then adds no length CHECK.
    if (!c.isNull(3)) m.def.length = static_cast<int>(c.integer(3));
    m.def.precision = static_cast<int>(c.integer(4));
    m.def.scale = static_cast<int>(c.integer(5));
    m.def.nullable = c.integer(6) != 0;
    m.def.identity = c.integer(7) != 0;
    m.def.identitySeed = c.integer(8);
    // Zero means no default object; saveColumns writes NULL back for zero, so the round trip
    // holds.
    m.defaultObjectId = c.isNull(9) ? 0 : c.integer(9);
    if (!c.isNull(10)) m.def.defaultSqlite = c.text(10);
    m.def.defaultIsLiteral = c.integer(11) != 0;
    if (!c.isNull(12)) m.def.defaultConstraint = c.text(12);
    if (!c.isNull(13)) m.def.defaultText = c.text(13);
    t.columns.push_back(std::move(m));
  }
  return t;
}

// Two passes: the index rows in index_id order, then one statement reset and rebound per index to
// collect its column ids in key order.
std::vector<IndexMeta> loadIndexes(sqlite3* db, std::int64_t objectId) {
  std::vector<IndexMeta> out;
  Statement q(db,
              "SELECT index_id, name, is_primary_key, type, sqlite_name FROM qrv_indexes WHERE object_id = ? "
              "ORDER BY index_id");
  q.bind(1, objectId);
  while (q.step()) {
    IndexMeta m;
    m.indexId = static_cast<int>(q.integer(0));
    m.name = q.text(1);
    m.primaryKey = q.integer(2) != 0;
    // Only type 1 reads as clustered; any other value reads as not clustered.
    m.clustered = q.integer(3) == 1;
    if (!q.isNull(4)) m.sqliteName = q.text(4);
    out.push_back(std::move(m));
  }
  Statement c(db,
              "SELECT column_id FROM qrv_index_columns WHERE object_id = ? AND index_id = ? ORDER BY index_column_id");
  for (auto& m : out) {
    c.reset();
    c.bind(1, objectId).bind(2, m.indexId);
    while (c.step()) m.columnIds.push_back(static_cast<int>(c.integer(0)));
  }
  return out;
}

std::vector<std::string> recordedTables(sqlite3* db) {
  std::vector<std::string> names;
  Statement q(db, "SELECT name FROM qrv_objects WHERE type = 'U' ORDER BY object_id");
  while (q.step()) names.push_back(q.text(0));
  return names;
}

// Replaces every column row of the table, so a column dropped from TableMeta leaves no stale row.
// The delete sits in its own scope so that statement is finished before the inserts run. Default
// names and definitions live in qrv_objects and are not written here.
void saveColumns(sqlite3* db, const TableMeta& t) {
  {
    Statement d(db, "DELETE FROM qrv_columns WHERE object_id = ?");
    d.bind(1, t.objectId);
    d.run();
  }
  Statement q(db,
              "INSERT INTO qrv_columns(object_id, column_id, name, data_type, max_length, precision, scale, "
              "is_nullable, is_identity, identity_seed, default_object_id, default_sqlite, default_is_literal) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (const auto& m : t.columns) {
    const ColumnDef& c = m.def;
    q.reset();
    q.bind(1, t.objectId).bind(2, m.columnId).bind(3, c.name).bind(4, c.dataType);
    // An unset length is stored as NULL, which loadTable reads back as unset.
    if (c.length) q.bind(5, *c.length);
    else q.bindNull(5);
    q.bind(6, c.precision).bind(7, c.scale);
    q.bind(8, c.nullable).bind(9, c.identity);
    q.bind(10, c.identitySeed);
    if (m.defaultObjectId) q.bind(11, m.defaultObjectId);
    else q.bindNull(11);
    if (c.defaultSqlite) q.bind(12, *c.defaultSqlite);
    else q.bindNull(12);
    q.bind(13, c.defaultIsLiteral);
    q.run();
  }
}

// Returns the rowid of the new qrv_objects row from sqlite3_last_insert_rowid, so nothing else may
// insert on this connection between the run and that call. create_date is local time as text.
std::int64_t insertObject(sqlite3* db, const std::string& name, const char* type, std::int64_t parent, int columnId,
                          const std::optional<std::string>& definition) {
  Statement q(db,
              "INSERT INTO qrv_objects(name, type, parent_object_id, column_id, definition, create_date) "
              "VALUES (?, ?, ?, ?, ?, strftime('%Y/%m/%d %H:%M:%S', 'now', 'localtime'))");
  q.bind(1, name).bind(2, std::string_view(type)).bind(3, parent).bind(4, columnId);
  if (definition) q.bind(5, *definition);
  else q.bindNull(5);
  q.run();
  return sqlite3_last_insert_rowid(db);
}

// With no given name one is made, e.g. table Customers and column CreditLimit give
// "DF__Customers__CreditLim__" plus 8 hex digits, redrawn until neither the catalogue nor the
// SQLite schema holds it. A given name that is already taken throws instead.
std::int64_t insertDefault(sqlite3* db, const TableMeta& t, const ColumnDef& c, int columnId) {
  std::string name = c.defaultConstraint;
  if (name.empty()) {
    do name = "DF__" + t.name.substr(0, 9) + "__" + c.name.substr(0, 9) + "__" + randomHex(4);
    while (objectNameTaken(db, name));
  } else if (objectNameTaken(db, name)) {
    throw SqlError("There is already an object named '" + name + "' in the database." + kCouldNotCreate);
  }
  // The default object is parented to the table and tied to its column by columnId; its definition
  // is the default's text, or NULL when there is none.
  return insertObject(db, name, "D", t.objectId, columnId, c.defaultText);
}

// Removes the index's column rows first, then the index row, both keyed by the same object and
// index id.
void deleteIndexRecord(sqlite3* db, std::int64_t objectId, int indexId) {
  for (const char* sql : {"DELETE FROM qrv_index_columns WHERE object_id = ? AND index_id = ?",
                          "DELETE FROM qrv_indexes WHERE object_id = ? AND index_id = ?"}) {
    Statement q(db, sql);
    q.bind(1, objectId).bind(2, indexId);
    q.run();
  }
}

// Prefixes compare without case, so "QRV_x" and "Sqlite_stat1" are both reserved.
bool isReservedName(std::string_view name) {
  return startsWithNoCase(name, "qrv_") || startsWithNoCase(name, "sqlite_");
}

// A reserved name reports false even when such a table exists. Other names match the schema
// without case.
bool sqliteTableExists(sqlite3* db, std::string_view name) {
  if (isReservedName(name)) return false;
  Statement q(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
  q.bind(1, name);
  return q.step();
}

// Taken when a catalogue object has exactly this name, or a non-reserved SQLite table has it in
// any case.
bool objectNameTaken(sqlite3* db, std::string_view name) {
  Statement q(db, "SELECT 1 FROM qrv_objects WHERE name = ?");
  q.bind(1, name);
  return q.step() || sqliteTableExists(db, name);
}

// Each byte from SQLite's random source gives two uppercase hex digits, high nibble first, so 4
// bytes give 8 characters and zero bytes give an empty string.
std::string randomHex(int bytes) {
  std::string out;
  static const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < bytes; ++i) {
    unsigned char b = 0;
    sqlite3_randomness(1, &b);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Types carry the affinity that makes numbers store and compare as numbers in numeric columns;
// character columns compare by SQL Server's text rules; declared lengths are enforced by a CHECK
// that names the column.
std::string columnSql(const ColumnDef& c) {
  // Identity columns return at once, as the rowid alias; nullability, default and length parts are
  // never added to them.
  std::string s = quoteName(c.name);
  if (c.identity) return s + " INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL";
  // The storage class comes from the type's traits together with the column's scale.
  const tsql::TypeTraits* type = tsql::findType(c.dataType);
  if (!type) tsql::unsupported("data type " + c.dataType);
  switch (tsql::storageOf(*type, c.scale)) {
    case tsql::Storage::Text:
      s += " TEXT COLLATE ";
      s += tsql::kCollation;
      break;
    case tsql::Storage::Integer:
      s += " INTEGER";
      break;
    case tsql::Storage::Real:
      s += " REAL";
      break;
    case tsql::Storage::Blob:
      s += " BLOB";
      break;
  }
  if (!c.nullable) s += " NOT NULL";
  // A literal default is written bare and anything else in parentheses, the form SQLite needs for
  // an expression: a literal 0 gives DEFAULT 0, an expression e gives DEFAULT (e).
  if (c.defaultSqlite) s += c.defaultIsLiteral ? " DEFAULT " + *c.defaultSqlite : " DEFAULT (" + *c.defaultSqlite + ")";
  // Only sized types with a positive length get the check, e.g. a Code column of length 20 gets a
  // constraint named qrv_len:Code with CHECK (length(Code) <= 20), names quoted; zero or a
  // negative length adds none.
  if (type->sized && c.length && *c.length > 0)
    s += " CONSTRAINT " + quoteName("qrv_len:" + c.name) + " CHECK (length(" + quoteName(c.name) +
         ") <= " + std::to_string(*c.length) + ")";
  return s;
}

std::string createTableSql(const std::string& sqliteName, const TableMeta& t) {
  std::string s = "CREATE TABLE " + quoteName(sqliteName) + " (";
  // Columns follow TableMeta order, separated by commas.
  for (size_t i = 0; i < t.columns.size(); ++i) s += (i ? ", " : "") + columnSql(t.columns[i].def);
  return s + ")";
}

void rebuild(sqlite3* db, const TableMeta& t, const std::map<int, std::string>& sources) {
  std::vector<std::pair<std::string, std::string>> indexes;  // name, CREATE INDEX
  {
    // Index SQL is saved before the table is dropped, since dropping it removes its indexes. Rows
    // with NULL sql are the automatic indexes of UNIQUE or PRIMARY KEY constraints, which the new
    // CREATE TABLE makes itself.
    Statement q(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
    q.bind(1, t.name);
    while (q.step()) indexes.emplace_back(q.text(0), q.text(1));
  }
  std::optional<std::int64_t> sequence;
  bool counters;
  {
    // sqlite_sequence exists only once some table uses AUTOINCREMENT, so it is looked for before
    // it is queried.
    Statement q(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'sqlite_sequence'");
    counters = q.step();
  }
  if (counters) {
    Statement q(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
    q.bind(1, t.name);
    if (q.step()) sequence = q.integer(0);
  }
  // The rows wait in a temporary copy while the table is made again under its own name. (Renaming
  // a new table into place would make SQLite read the whole schema again, once per table.)
  const std::string copy = "temp.qrv_rebuild";
  // Clears a copy left behind by an earlier run that stopped partway.
  exec(db, "DROP TABLE IF EXISTS " + copy);
  exec(db, "CREATE TABLE " + copy + " AS SELECT * FROM " + quoteName(t.name));
  exec(db, "DROP TABLE " + quoteName(t.name));
  exec(db, createTableSql(t.name, t));
  // Only columns with an entry in sources are filled; the rest take their default or NULL. The
  // expressions run against the copy, so they name the old columns, e.g. {1: Id, 3: upper(Name)}.
  std::string targets, values;
  for (const auto& c : t.columns) {
    auto it = sources.find(c.columnId);
    if (it == sources.end()) continue;
    targets += (targets.empty() ? "" : ", ") + quoteName(c.def.name);
    values += (values.empty() ? "" : ", ") + it->second;
  }
  // With no sources at all the new table stays empty.
  if (!targets.empty())
    exec(db, "INSERT INTO " + quoteName(t.name) + " (" + targets + ") SELECT " + values + " FROM " + copy);
  exec(db, "DROP TABLE " + copy);
  // Dropping the table also drops its counter row. max keeps any higher value the insert has
  // already set, so new identities never reuse old ones.
  if (sequence) {
    Statement u(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
    u.bind(1, *sequence).bind(2, t.name);
    u.run();
    // No row was updated because none exists for the table, so one is added.
    if (sqlite3_changes(db) == 0) {
      Statement i(db, "INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)");
      i.bind(1, t.name).bind(2, *sequence);
      i.run();
    }
  }
  for (const auto& [name, sql] : indexes) {
    if (isOwnIndex(name)) continue;  // made again by ensureOwnIndexes where its columns are still there
    try {
      exec(db, sql);
    } catch (const SqlError& e) {
      // A unique index refuses rows that are equal under the current text rules.
      if (std::string_view(e.what()).find("duplicate key") == std::string_view::npos) throw;
      // Drops any prefix up to the first dot for the message, so "main.IX_A" gives "IX_A". Errors
      // without "duplicate key" in their text are rethrown unchanged.
      std::string index = name.substr(name.find('.') == std::string::npos ? 0 : name.find('.') + 1);
      throw SqlError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object "
                     "name 'dbo." + t.name + "' and the index name '" + index + "'.");
    }
  }
}

namespace {

// One extra index: the table as the catalogue names it, the SQLite index name, and the key columns
// in order.
struct OwnIndex {
  const char* table;
  const char* name;  // SQLite's name
  std::vector<const char*> columns;
};

// Built once, on first call, as a function-local static.
const std::vector<OwnIndex>& ownIndexes() {
  static const std::vector<OwnIndex> list = {
      {"DEBMaster", "qrv_own:DEBMaster.TradeName", {"CO", "Branch", "TradeName"}},
      {"DEBMaster", "qrv_own:DEBMaster.LegalName", {"CO", "Branch", "LegalName"}},
      // The time reports select a branch's tasks by date alone; the catalogue's indexes put the
      // technician or the account before the date, so without it a report walks every task.
      {"SVMTimeSheet", "qrv_own:SVMTimeSheet.DateStarted", {"CO", "Branch", "DateStarted"}},
  };
  return list;
}

// Without statistics SQLite takes an equality on an index's first columns to leave a handful of
// rows, so it walks DEBMaster_idx02 for a company and branch in name order (every debtor of the
// branch) rather than seek the three name ranges, and a time report walks a technician index over
// every task of the branch rather than seek the dates. The table's shape is stated instead, the
// same for every site: a company and branch hold many rows, a name, code or date few. SQLite reads
// it with the schema; the statement is made again whenever the table's indexes change.
void stateShape(sqlite3* db, const std::string& table) {
  exec(db, "ANALYZE sqlite_schema");  // makes sqlite_stat1 when missing; reloads what it holds
  {
    // The table's old rows are removed so only the rows written below remain.
    Statement d(db, "DELETE FROM sqlite_stat1 WHERE tbl = ?");
    d.bind(1, table);
    d.run();
  }
  std::vector<std::pair<std::string, bool>> indexes;  // name, unique
  {
    Statement q(db, "SELECT name, \"unique\" FROM pragma_index_list(?)");
    q.bind(1, table);
    while (q.step()) indexes.emplace_back(q.text(0), q.integer(1) != 0);
  }
  for (const auto& [index, unique] : indexes) {
    std::vector<std::string> columns;
    {
      Statement c(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno");
      c.bind(1, index);
      while (c.step()) columns.push_back(lowerAscii(c.text(0)));
    }
    // The first number is the row count, each later one the rows per distinct value of a key
    // prefix. Leading co or branch columns get 1000000, the first other column 2, or 1 when it
    // ends a unique index, and every later column 1. So (CO, Branch, TradeName) gives "1000000
    // 1000000 1000000 2" and a unique (CO, Code) gives "1000000 1000000 1".
    std::string stat = "1000000";
    bool selective = false;
    for (size_t i = 0; i < columns.size(); ++i) {
      if (!selective && (columns[i] == "co" || columns[i] == "branch")) {
        stat += " 1000000";
      } else {
        stat += (selective || (unique && i + 1 == columns.size())) ? " 1" : " 2";
        selective = true;
      }
    }
    Statement i(db, "INSERT INTO sqlite_stat1(tbl, idx, stat) VALUES (?, ?, ?)");
    i.bind(1, table).bind(2, index).bind(3, stat);
    i.run();
  }
  // Run again so the connection loads the rows written above.
  exec(db, "ANALYZE sqlite_schema");
}

}  // namespace

bool isOwnIndex(std::string_view sqliteName) { return startsWithNoCase(sqliteName, "qrv_own:"); }

// Table names match the list without case. The real SQLite name and its lowercased column names
// are read once, at the first listed index for the table. A missing table returns at once, with no
// indexes made and no statistics written.
void ensureOwnIndexes(sqlite3* db, std::string_view table) {
  ensureOwnSearch(db, table);  // and the search index, where the table has one
  std::optional<std::string> sqliteTable;
  std::set<std::string> columns;
  for (const OwnIndex& own : ownIndexes()) {
    if (!equalsNoCase(own.table, table)) continue;
    if (!sqliteTable) {
      Statement q(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
      q.bind(1, table);
      if (!q.step()) return;
      sqliteTable = q.text(0);
      Statement c(db, "SELECT name FROM pragma_table_info(?)");
      c.bind(1, *sqliteTable);
      while (c.step()) columns.insert(lowerAscii(c.text(0)));
    }
    bool complete = true;
    // Columns compare in lower case, so a listed CO matches a table column co.
    for (const char* column : own.columns) complete = complete && columns.count(lowerAscii(column)) > 0;
    if (!complete) {
      // An index whose columns are not all present is dropped, so it never refers to a removed
      // column.
      exec(db, "DROP INDEX IF EXISTS " + quoteName(own.name));
      continue;
    }
    std::string sql = "CREATE INDEX IF NOT EXISTS " + quoteName(own.name) + " ON " + quoteName(*sqliteTable) + " (";
    for (size_t i = 0; i < own.columns.size(); ++i) sql += (i ? ", " : "") + quoteName(own.columns[i]);
    exec(db, sql + ")");
  }
  // Statistics are written only when the table exists and has at least one listed index.
  if (sqliteTable) stateShape(db, *sqliteTable);
}

// Each listed table is handled once, compared without case, so DEBMaster's two entries lead to a
// single call.
void ensureAllOwnIndexes(sqlite3* db) {
  std::set<std::string> done;
  for (const OwnIndex& own : ownIndexes())
    if (done.insert(lowerAscii(own.table)).second) ensureOwnIndexes(db, own.table);
}

// Maps each column id to its own quoted name, so rebuild copies every column unchanged.
std::map<int, std::string> sameColumns(const TableMeta& t) {
  std::map<int, std::string> m;
  for (const auto& c : t.columns) m[c.columnId] = quoteName(c.def.name);
  return m;
}

}  // namespace qrv::sql::sqlite
