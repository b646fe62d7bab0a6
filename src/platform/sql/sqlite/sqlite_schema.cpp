/*
 * Keeps a SQL Server–style catalogue of tables, columns, default constraints, primary keys,
 * indexes and procedures in side tables beside the real SQLite tables, shows it through temporary
 * views with SQL Server's catalogue names, and carries out schema commands on both.
 * runSchemaCommand opens a savepoint and hands the parsed command to Runner, which calls one
 * function per command; an ALTER TABLE first loads the table's record (TableMeta), which the
 * action then edits in memory. Column records are written back whole by saveColumns. Changes that
 * SQLite's own ALTER TABLE cannot make go through rebuild, which makes a new SQLite table from the
 * edited record, copies the rows, and restores the indexes and the identity counter. The commands
 * read and write the side tables that installCatalogue creates, and the views read them.
 */
#include "platform/sql/sqlite/sqlite_schema.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/tsql_lexer.h"
#include "platform/sql/sqlite/tsql_translate.h"

namespace qrv::sql::sqlite {
namespace {

using tsql::ColumnDef;
using tsql::equalsNoCase;
using tsql::quoteLiteral;
using tsql::quoteName;

// The side tables. qrv_objects holds every named object: a table ('U'), a default ('D'), a primary
// key ('PK') or a procedure ('P'). Names are COLLATE NOCASE, so each `name = ?` look-up in this
// file ignores case. parent_object_id and column_id tie a default to its table and column. In
// qrv_columns a NULL max_length means the type has no length, and -1 stands for a (max) length.
const char* kSideTables = R"SQL(
CREATE TABLE IF NOT EXISTS qrv_objects(
  object_id INTEGER PRIMARY KEY,
  name TEXT NOT NULL COLLATE NOCASE,
  type TEXT NOT NULL,
  parent_object_id INTEGER NOT NULL DEFAULT 0,
  column_id INTEGER NOT NULL DEFAULT 0,
  definition TEXT,
  create_date TEXT);
CREATE INDEX IF NOT EXISTS qrv_objects_name ON qrv_objects(name);
CREATE TABLE IF NOT EXISTS qrv_columns(
  object_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  data_type TEXT NOT NULL,
  max_length INTEGER,
  precision INTEGER NOT NULL DEFAULT 0,
  scale INTEGER NOT NULL DEFAULT 0,
  is_nullable INTEGER NOT NULL,
  is_identity INTEGER NOT NULL DEFAULT 0,
  identity_seed INTEGER NOT NULL DEFAULT 1,
  default_object_id INTEGER,
  default_sqlite TEXT,
  default_is_literal INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(object_id, column_id));
CREATE TABLE IF NOT EXISTS qrv_indexes(
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  is_unique INTEGER NOT NULL,
  is_primary_key INTEGER NOT NULL,
  is_unique_constraint INTEGER NOT NULL DEFAULT 0,
  sqlite_name TEXT,
  PRIMARY KEY(object_id, index_id));
CREATE TABLE IF NOT EXISTS qrv_index_columns(
  object_id INTEGER NOT NULL,
  index_id INTEGER NOT NULL,
  index_column_id INTEGER NOT NULL,
  column_id INTEGER NOT NULL,
  key_ordinal INTEGER NOT NULL,
  is_descending_key INTEGER NOT NULL,
  is_included_column INTEGER NOT NULL,
  PRIMARY KEY(object_id, index_id, index_column_id));
)SQL";

// Catalogue views. %CATALOG% is replaced by the quoted database name.
const char* kViews = R"SQL(
CREATE TEMP VIEW qrv_is_tables AS
  SELECT %CATALOG% AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, name AS TABLE_NAME, 'BASE TABLE' AS TABLE_TYPE
    FROM main.qrv_objects WHERE type = 'U';
CREATE TEMP VIEW qrv_is_columns AS
  SELECT %CATALOG% AS TABLE_CATALOG, 'dbo' AS TABLE_SCHEMA, o.name AS TABLE_NAME, c.name AS COLUMN_NAME,
         c.column_id AS ORDINAL_POSITION, d.definition AS COLUMN_DEFAULT,
         CASE WHEN c.is_nullable THEN 'YES' ELSE 'NO' END AS IS_NULLABLE,
         c.data_type AS DATA_TYPE, c.max_length AS CHARACTER_MAXIMUM_LENGTH,
         CASE WHEN c.max_length IS NULL OR c.max_length = -1 THEN c.max_length
              WHEN c.data_type IN ('nchar', 'nvarchar') THEN c.max_length * 2
              WHEN c.data_type = 'ntext' THEN 2147483646
              ELSE c.max_length END AS CHARACTER_OCTET_LENGTH,
         CASE c.data_type WHEN 'int' THEN 10 WHEN 'smallint' THEN 5 WHEN 'tinyint' THEN 3 WHEN 'bigint' THEN 19
              WHEN 'float' THEN 53 WHEN 'real' THEN 24 WHEN 'money' THEN 19 WHEN 'smallmoney' THEN 10
              WHEN 'decimal' THEN c.precision WHEN 'numeric' THEN c.precision END AS NUMERIC_PRECISION,
         CASE WHEN c.data_type IN ('float', 'real') THEN 2
              WHEN c.data_type IN ('int', 'smallint', 'tinyint', 'bigint', 'money', 'smallmoney', 'decimal', 'numeric')
              THEN 10 END AS NUMERIC_PRECISION_RADIX,
         CASE WHEN c.data_type IN ('int', 'smallint', 'tinyint', 'bigint') THEN 0
              WHEN c.data_type IN ('money', 'smallmoney') THEN 4
              WHEN c.data_type IN ('decimal', 'numeric') THEN c.scale END AS NUMERIC_SCALE,
         CASE c.data_type WHEN 'datetime' THEN 3 WHEN 'smalldatetime' THEN 0 WHEN 'date' THEN 0
              WHEN 'time' THEN 7 WHEN 'datetime2' THEN 7 WHEN 'datetimeoffset' THEN 7 END AS DATETIME_PRECISION,
         CASE WHEN c.data_type IN ('char', 'varchar', 'text') THEN 'iso_1'
              WHEN c.data_type IN ('nchar', 'nvarchar', 'ntext') THEN 'UNICODE' END AS CHARACTER_SET_NAME,
         CASE WHEN c.data_type IN ('char', 'varchar', 'text', 'nchar', 'nvarchar', 'ntext')
              THEN 'SQL_Latin1_General_CP1_CI_AS' END AS COLLATION_NAME
    FROM main.qrv_columns c
    JOIN main.qrv_objects o ON o.object_id = c.object_id AND o.type = 'U'
    LEFT JOIN main.qrv_objects d ON d.object_id = c.default_object_id
   ORDER BY o.name, c.column_id;
CREATE TEMP VIEW qrv_sys_objects AS
  SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, parent_object_id, type,
         CASE type WHEN 'U' THEN 'USER_TABLE' WHEN 'P' THEN 'SQL_STORED_PROCEDURE'
                   WHEN 'PK' THEN 'PRIMARY_KEY_CONSTRAINT' WHEN 'D' THEN 'DEFAULT_CONSTRAINT' END AS type_desc,
         create_date, create_date AS modify_date, 0 AS is_ms_shipped, 0 AS is_published, 0 AS is_schema_published
    FROM main.qrv_objects;
CREATE TEMP VIEW qrv_sys_tables AS
  SELECT name, object_id, NULL AS principal_id, 1 AS schema_id, 0 AS parent_object_id, type,
         'USER_TABLE' AS type_desc, create_date, create_date AS modify_date, 0 AS is_ms_shipped,
         0 AS is_published, 0 AS is_schema_published
    FROM main.qrv_objects WHERE type = 'U';
CREATE TEMP VIEW qrv_sys_columns AS
  SELECT object_id, name, column_id, max_length, precision, scale, is_nullable, is_identity
    FROM main.qrv_columns;
CREATE TEMP VIEW qrv_sys_indexes AS
  SELECT object_id, name, index_id, type, CASE type WHEN 1 THEN 'CLUSTERED' ELSE 'NONCLUSTERED' END AS type_desc,
         is_unique, 1 AS data_space_id, 0 AS ignore_dup_key, is_primary_key, is_unique_constraint,
         0 AS fill_factor, 0 AS is_padded, 0 AS is_disabled, 0 AS is_hypothetical, 1 AS allow_row_locks,
         1 AS allow_page_locks, 0 AS has_filter, NULL AS filter_definition
    FROM main.qrv_indexes;
CREATE TEMP VIEW qrv_sys_index_columns AS
  SELECT object_id, index_id, index_column_id, column_id, key_ordinal, 0 AS partition_ordinal,
         is_descending_key, is_included_column
    FROM main.qrv_index_columns;
CREATE TEMP VIEW sysindexes AS
  SELECT i.object_id AS id, 0 AS status, i.index_id AS indid, i.name AS name, 1 AS groupid,
         (SELECT count(*) FROM main.qrv_index_columns c
           WHERE c.object_id = i.object_id AND c.index_id = i.index_id AND c.is_included_column = 0) AS keycnt
    FROM main.qrv_indexes i;
CREATE TEMP VIEW sysobjects AS
  SELECT name, object_id AS id, type AS xtype, 1 AS uid, 0 AS info, 0 AS status, parent_object_id AS parent_obj,
         create_date AS crdate, type, 0 AS userstat, 0 AS sysstat, create_date AS refdate, 0 AS category
    FROM main.qrv_objects;
CREATE TEMP VIEW syscolumns AS
  SELECT name, object_id AS id, column_id AS colid, column_id AS colorder,
         CASE WHEN max_length = -1 THEN -1
              WHEN data_type IN ('nchar', 'nvarchar') THEN max_length * 2
              WHEN data_type IN ('text', 'ntext', 'image') THEN 16
              WHEN max_length IS NOT NULL THEN max_length
              WHEN data_type IN ('int', 'real', 'smallmoney') THEN 4 WHEN data_type = 'smallint' THEN 2
              WHEN data_type IN ('tinyint', 'bit') THEN 1 ELSE 8 END AS length,
         is_nullable AS isnullable
    FROM main.qrv_columns;
CREATE TEMP VIEW sysconstraints AS
  SELECT object_id AS constid, parent_object_id AS id, column_id AS colid, 0 AS spare1,
         CASE type WHEN 'D' THEN 133141 WHEN 'PK' THEN 2081 END AS status, 0 AS actions, 0 AS error
    FROM main.qrv_objects WHERE type IN ('D', 'PK');
CREATE TEMP VIEW syscomments AS
  SELECT object_id AS id, 1 AS number, 1 AS colid, 0 AS status, NULL AS ctext, 2 AS texttype, 0 AS language,
         0 AS encrypted, 0 AS compressed, definition AS text
    FROM main.qrv_objects WHERE definition IS NOT NULL;
)SQL";

// ---------------------------------------------------------------------------------------------
// The record of one table.

struct ColumnMeta {
  // The column as declared, including its default's SQLite expression, the default constraint's
  // name and its source text.
  ColumnDef def;
  // Starts at 1. It is never renumbered: a dropped column leaves a gap, and nextColumnId continues
  // past the largest id.
  int columnId = 0;
  // object_id of the column's 'D' row in qrv_objects, or 0 when there is none; it is stored as
  // NULL in qrv_columns.
  std::int64_t defaultObjectId = 0;
};

// A table's record as loaded from the side tables. Commands change it in memory, and saveColumns
// then writes its columns back.
struct TableMeta {
  // qrv_objects.object_id, which is that table's row id, so insertObject returns it through
  // sqlite3_last_insert_rowid.
  std::int64_t objectId = 0;
  // The name as stored when the table was created, not as a later statement spells it; it is also
  // the SQLite table's name.
  std::string name;
  // In column_id order, as loadTable reads them.
  std::vector<ColumnMeta> columns;

  // Matches without regard to case. The pointer points into `columns`, so it stays valid only
  // until that vector changes.
  ColumnMeta* find(std::string_view column) {
    for (auto& c : columns)
      if (equalsNoCase(c.def.name, column)) return &c;
    return nullptr;
  }
};

// One row of qrv_indexes together with the ids of its columns.
struct IndexMeta {
  // The clustered index gets id 1; every other index gets one more than the largest id present, so
  // at least 2.
  int indexId = 0;
  std::string name;
  bool primaryKey = false;
  // qrv_indexes.type 1; any other index is stored with type 2.
  bool clustered = false;
  // The SQLite index that serves this index, named "table.index". It is absent for a primary key
  // on the identity column alone, because the row id already keeps that key unique.
  std::optional<std::string> sqliteName;
  // In index_column_id order.
  std::vector<int> columnIds;  // keys and included columns
};

// SQL Server's closing line for a failed constraint or index, appended to those messages.
const std::string kAgain = "\nCould not create constraint or index. See previous errors.";

// Types whose declaration carries a length.
bool isSized(const std::string& t) {
  return t == "char" || t == "nchar" || t == "varchar" || t == "nvarchar" || t == "binary" || t == "varbinary";
}

// Types that hold text; they get TEXT COLLATE NOCASE in SQLite.
bool isCharacter(const std::string& t) {
  return t == "char" || t == "nchar" || t == "varchar" || t == "nvarchar" || t == "text" || t == "ntext";
}

// A text, ntext or image column, or a sized type declared (max), which stores length -1. Such a
// column cannot be an index key.
bool isLargeValue(const ColumnDef& c) {
  return c.dataType == "text" || c.dataType == "ntext" || c.dataType == "image" ||
         (isSized(c.dataType) && c.length && *c.length == -1);
}

// The SQLite declaration of one column. Types carry the affinity that makes quoted numbers store
// and compare as numbers in numeric columns; character columns compare without regard to case;
// declared lengths are enforced by a CHECK that names the column.
std::string columnSql(const ColumnDef& c) {
  // Every declaration starts with the column's quoted name.
  std::string s = quoteName(c.name);
  // An identity column becomes SQLite's INTEGER PRIMARY KEY, which is the row id. AUTOINCREMENT
  // makes SQLite keep the counter in sqlite_sequence, which createTable seeds and rebuild carries
  // over.
  if (c.identity) return s + " INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL";
  const std::string& t = c.dataType;
  // Dates, times and guids are stored as text as well, so they get text affinity and compare
  // without regard to case.
  if (isCharacter(t) || t == "datetime" || t == "smalldatetime" || t == "date" || t == "time" ||
      t == "datetime2" || t == "datetimeoffset" || t == "uniqueidentifier") {
    s += " TEXT COLLATE NOCASE";
  } else if (t == "int" || t == "smallint" || t == "tinyint" || t == "bigint" || t == "bit" ||
             ((t == "decimal" || t == "numeric") && c.scale == 0)) {
    s += " INTEGER";
  } else if (t == "float" || t == "real" || t == "money" || t == "smallmoney" || t == "decimal" || t == "numeric") {
    s += " REAL";
  } else {
    // The remaining types, such as binary, varbinary and image, get no conversion on storage.
    s += " BLOB";
  }
  if (!c.nullable) s += " NOT NULL";
  // A literal default is written bare, as in DEFAULT 0. Any other expression goes in parentheses,
  // which SQLite requires for a non-literal default.
  if (c.defaultSqlite) s += c.defaultIsLiteral ? " DEFAULT " + *c.defaultSqlite : " DEFAULT (" + *c.defaultSqlite + ")";
  // Only positive lengths get a CHECK; (max), stored as -1, and types without a length get none.
  // For example, varchar(10) gets CHECK (length("col") <= 10) under the name "qrv_len:col", so a
  // failure names the column.
  if (isSized(t) && c.length && *c.length > 0)
    s += " CONSTRAINT " + quoteName("qrv_len:" + c.name) + " CHECK (length(" + quoteName(c.name) +
         ") <= " + std::to_string(*c.length) + ")";
  return s;
}

// Columns appear in the order of t.columns, which is column_id order.
std::string createTableSql(const std::string& sqliteName, const TableMeta& t) {
  std::string s = "CREATE TABLE " + quoteName(sqliteName) + " (";
  for (size_t i = 0; i < t.columns.size(); ++i) s += (i ? ", " : "") + columnSql(t.columns[i].def);
  return s + ")";
}

// Gives nothing when no table object ('U') has the name; any other kind of object with that name
// is ignored.
std::optional<TableMeta> loadTable(sqlite3* db, std::string_view name) {
  Statement q(db, "SELECT object_id, name FROM qrv_objects WHERE type = 'U' AND name = ?");
  q.bind(1, name);
  if (!q.step()) return std::nullopt;
  TableMeta t;
  t.objectId = q.integer(0);
  t.name = q.text(1);
  // The LEFT JOIN brings in the default constraint's name and its source text, which stay unset
  // for a column without one.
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
    // A NULL max_length leaves `length` empty, meaning the type has no length.
    if (!c.isNull(3)) m.def.length = static_cast<int>(c.integer(3));
    m.def.precision = static_cast<int>(c.integer(4));
    m.def.scale = static_cast<int>(c.integer(5));
    m.def.nullable = c.integer(6) != 0;
    m.def.identity = c.integer(7) != 0;
    m.def.identitySeed = c.integer(8);
    // A NULL default_object_id becomes 0, the in-memory mark for "no default".
    m.defaultObjectId = c.isNull(9) ? 0 : c.integer(9);
    if (!c.isNull(10)) m.def.defaultSqlite = c.text(10);
    m.def.defaultIsLiteral = c.integer(11) != 0;
    if (!c.isNull(12)) m.def.defaultConstraint = c.text(12);
    if (!c.isNull(13)) m.def.defaultText = c.text(13);
    t.columns.push_back(std::move(m));
  }
  return t;
}

// The indexes of one table in index_id order, each with its column ids.
std::vector<IndexMeta> loadIndexes(sqlite3* db, std::int64_t objectId) {
  std::vector<IndexMeta> out;
  Statement q(db, "SELECT index_id, name, is_primary_key, type, sqlite_name FROM qrv_indexes WHERE object_id = ? ORDER BY index_id");
  q.bind(1, objectId);
  while (q.step()) {
    IndexMeta m;
    m.indexId = static_cast<int>(q.integer(0));
    m.name = q.text(1);
    m.primaryKey = q.integer(2) != 0;
    m.clustered = q.integer(3) == 1;
    if (!q.isNull(4)) m.sqliteName = q.text(4);
    out.push_back(std::move(m));
  }
  Statement c(db, "SELECT column_id FROM qrv_index_columns WHERE object_id = ? AND index_id = ? ORDER BY index_column_id");
  for (auto& m : out) {
    // The one prepared statement is reset and bound again for each index instead of being prepared
    // again.
    c.reset();
    c.bind(1, objectId).bind(2, m.indexId);
    while (c.step()) m.columnIds.push_back(static_cast<int>(c.integer(0)));
  }
  return out;
}

// Looks in SQLite's own schema, without regard to case, so it also sees tables that have no record
// in the side tables.
bool sqliteTableExists(sqlite3* db, std::string_view name) {
  Statement q(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
  q.bind(1, name);
  return q.step();
}

// A name counts as taken when any catalogue object or any SQLite table has it. Tables, constraints
// and procedures all go through this one check.
bool objectNameTaken(sqlite3* db, std::string_view name) {
  Statement q(db, "SELECT 1 FROM qrv_objects WHERE name = ?");
  q.bind(1, name);
  return q.step() || sqliteTableExists(db, name);
}

// `bytes` random bytes from SQLite's generator, written as 2 × bytes upper-case hex digits.
std::string randomHex(int bytes) {
  std::string out;
  static const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < bytes; ++i) {
    unsigned char b = 0;
    sqlite3_randomness(1, &b);
    // High half first: the byte 0xA7 becomes "A7".
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// create_date uses the same "yyyy/mm/dd HH:MM:SS" local form as the server clock function. The new
// object's id is the row id of the inserted row.
std::int64_t insertObject(sqlite3* db, const std::string& name, const char* type, std::int64_t parent, int columnId,
                          const std::optional<std::string>& definition) {
  Statement q(db,
              "INSERT INTO qrv_objects(name, type, parent_object_id, column_id, definition, create_date) "
              "VALUES (?, ?, ?, ?, ?, strftime('%Y/%m/%d %H:%M:%S', 'now', 'localtime'))");
  q.bind(1, name).bind(2, std::string_view(type)).bind(3, parent).bind(4, static_cast<std::int64_t>(columnId));
  if (definition) q.bind(5, *definition);
  else q.bindNull(5);
  q.run();
  return sqlite3_last_insert_rowid(db);
}

// Records the column's default constraint (named by the caller or after SQL Server's pattern).
std::int64_t insertDefault(sqlite3* db, const TableMeta& t, const ColumnDef& c, int columnId) {
  // A generated name takes at most 9 characters of the table and of the column, then 8 hex digits.
  // For example, table "Customers" and column "CreditLimit" give "DF__Customers__CreditLim__" plus
  // 8 digits. The loop draws new digits until the name is free.
  std::string name = c.defaultConstraint;
  if (name.empty()) {
    do name = "DF__" + t.name.substr(0, 9) + "__" + c.name.substr(0, 9) + "__" + randomHex(4);
    while (objectNameTaken(db, name));
  } else if (objectNameTaken(db, name)) {
    // A name the statement gave is not changed, so a collision is an error.
    throw SqlError("There is already an object named '" + name + "' in the database." + kAgain);
  }
  // The default's source text becomes the object's definition, which COLUMN_DEFAULT and
  // syscomments show.
  return insertObject(db, name, "D", t.objectId, columnId, c.defaultText);
}

// Writes one qrv_columns row; a missing length, default object or SQLite default is stored as
// NULL.
void insertColumn(sqlite3* db, std::int64_t objectId, const ColumnMeta& m) {
  Statement q(db,
              "INSERT INTO qrv_columns(object_id, column_id, name, data_type, max_length, precision, scale, "
              "is_nullable, is_identity, identity_seed, default_object_id, default_sqlite, default_is_literal) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  const ColumnDef& c = m.def;
  q.bind(1, objectId).bind(2, static_cast<std::int64_t>(m.columnId)).bind(3, c.name).bind(4, c.dataType);
  if (c.length) q.bind(5, static_cast<std::int64_t>(*c.length));
  else q.bindNull(5);
  q.bind(6, static_cast<std::int64_t>(c.precision)).bind(7, static_cast<std::int64_t>(c.scale));
  q.bind(8, static_cast<std::int64_t>(c.nullable)).bind(9, static_cast<std::int64_t>(c.identity));
  q.bind(10, c.identitySeed);
  if (m.defaultObjectId) q.bind(11, m.defaultObjectId);
  else q.bindNull(11);
  if (c.defaultSqlite) q.bind(12, *c.defaultSqlite);
  else q.bindNull(12);
  q.bind(13, static_cast<std::int64_t>(c.defaultIsLiteral));
  q.run();
}

void deleteColumnsOf(sqlite3* db, std::int64_t objectId) {
  Statement q(db, "DELETE FROM qrv_columns WHERE object_id = ?");
  q.bind(1, objectId);
  q.run();
}

// Deletes all of the table's column rows and inserts the record's columns again, so dropped
// columns vanish and changed ones are rewritten in a single call.
void saveColumns(sqlite3* db, const TableMeta& t) {
  deleteColumnsOf(db, t.objectId);
  for (const auto& c : t.columns) insertColumn(db, t.objectId, c);
}

[[noreturn]] void missingTable(const std::string& name) {
  throw SqlError("Cannot find the object \"" + name + "\" because it does not exist or you do not have permissions.");
}

// Throws SQL Server's "cannot find the object" message when the table has no record.
TableMeta requireTable(sqlite3* db, const std::string& name) {
  auto t = loadTable(db, name);
  if (!t) missingTable(name);
  return *t;
}

// LIMIT 1 stops at the first row; only whether a row exists matters.
bool tableHasRows(sqlite3* db, const std::string& name) {
  Statement q(db, "SELECT 1 FROM " + quoteName(name) + " LIMIT 1");
  return q.step();
}

// Replaces the SQLite table by one built from `t` (the new record), copying every row. `sources`
// gives, per column id of the new table, the expression over the old table that fills it; columns
// without an entry take their default. Indexes and the identity counter are kept.
void rebuild(sqlite3* db, const TableMeta& t, const std::map<int, std::string>& sources) {
  // The index statements are read before the DROP TABLE below removes the indexes. `sql IS NOT
  // NULL` leaves out SQLite's automatic indexes, which come back with the table's own declaration.
  std::vector<std::string> indexSql;
  {
    Statement q(db, "SELECT sql FROM sqlite_schema WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
    q.bind(1, t.name);
    while (q.step()) indexSql.push_back(q.text(0));
  }
  // The counter is read before the drop, because dropping an AUTOINCREMENT table deletes its
  // sqlite_sequence row. That table exists only once some AUTOINCREMENT table has been made, hence
  // the check.
  std::optional<std::int64_t> sequence;
  if (sqliteTableExists(db, "sqlite_sequence")) {
    Statement q(db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
    q.bind(1, t.name);
    if (q.step()) sequence = q.integer(0);
  }
  // The new table is built under a fixed name; the rename below frees that name again.
  const std::string temp = "qrv_rebuild";
  exec(db, createTableSql(temp, t));
  std::string targets, values;
  // The target list and the value list grow in step, so the nth value fills the nth named column.
  // A column without a source takes its default, or NULL.
  for (const auto& c : t.columns) {
    auto it = sources.find(c.columnId);
    if (it == sources.end()) continue;
    targets += (targets.empty() ? "" : ", ") + quoteName(c.def.name);
    values += (values.empty() ? "" : ", ") + it->second;
  }
  if (!targets.empty())
    exec(db, "INSERT INTO " + quoteName(temp) + " (" + targets + ") SELECT " + values + " FROM " + quoteName(t.name));
  // The old table is dropped before the new one takes its name, because the names would clash
  // otherwise.
  exec(db, "DROP TABLE " + quoteName(t.name));
  exec(db, "ALTER TABLE " + quoteName(temp) + " RENAME TO " + quoteName(t.name));
  // Copying rows with their row ids moves the counter to the largest copied id. max() then brings
  // back a higher old value: old seq 100 with largest row 40 gives 40 after the copy and 100 after
  // this update. When no row of the counter exists yet, for example because no rows were copied,
  // it is inserted.
  if (sequence) {
    Statement u(db, "UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
    u.bind(1, *sequence).bind(2, t.name);
    u.run();
    if (sqlite3_changes(db) == 0) {
      Statement i(db, "INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)");
      i.bind(1, t.name).bind(2, *sequence);
      i.run();
    }
  }
  // The saved index statements refer to the table by its name, which now belongs to the new table
  // again.
  for (const auto& sql : indexSql) exec(db, sql);
}

// Sources that copy every column of `t` from the column of the same id in the old table.
std::map<int, std::string> sameColumns(const TableMeta& t) {
  std::map<int, std::string> m;
  for (const auto& c : t.columns) m[c.columnId] = quoteName(c.def.name);
  return m;
}

// Largest id plus one, not count plus one, so ids freed by dropped columns are not reused: ids 1,
// 2 and 4 give 5.
int nextColumnId(const TableMeta& t) {
  int id = 0;
  for (const auto& c : t.columns) id = std::max(id, c.columnId);
  return id + 1;
}

// The objects that stop a column from being changed or dropped, in SQL Server's words.
std::vector<std::string> dependents(sqlite3* db, const TableMeta& t, const ColumnMeta& c, bool includeDefault,
                                    const std::function<bool(const IndexMeta&)>& blocks) {
  // The default constraint counts only when the caller asks for it; alterColumn does so only when
  // the type changes.
  std::vector<std::string> out;
  if (includeDefault && c.defaultObjectId)
    out.push_back("The object '" + c.def.defaultConstraint + "' is dependent on column '" + c.def.name + "'.");
  // Each index containing the column is passed to `blocks`. A primary key is reported as an
  // object, any other index as an index, as SQL Server words it.
  for (const auto& ix : loadIndexes(db, t.objectId)) {
    if (std::find(ix.columnIds.begin(), ix.columnIds.end(), c.columnId) == ix.columnIds.end()) continue;
    if (!blocks(ix)) continue;
    out.push_back((ix.primaryKey ? "The object '" : "The index '") + ix.name + "' is dependent on column '" +
                  c.def.name + "'.");
  }
  return out;
}

// One line per dependent object, then SQL Server's closing line naming the command and the column.
[[noreturn]] void dependencyError(const std::vector<std::string>& found, const std::string& what,
                                  const std::string& column) {
  std::string m;
  for (const auto& f : found) m += f + "\n";
  throw SqlError(m + "ALTER TABLE " + what + " " + column + " failed because one or more objects access this column.");
}

// At most one identity column per table, and it must be of an integer type or a decimal or numeric
// with scale 0.
void validateIdentity(const TableMeta& t) {
  int count = 0;
  for (const auto& c : t.columns) {
    if (!c.def.identity) continue;
    if (++count > 1)
      throw SqlError("Multiple identity columns specified for table '" + t.name +
                     "'. Only one identity column per table is allowed.");
    const std::string& ty = c.def.dataType;
    bool ok = ty == "int" || ty == "bigint" || ty == "smallint" || ty == "tinyint" ||
              ((ty == "decimal" || ty == "numeric") && c.def.scale == 0);
    if (!ok)
      throw SqlError("Identity column '" + c.def.name +
                     "' must be of data type int, bigint, smallint, tinyint, or decimal or numeric with a scale "
                     "of 0, and constrained to be nonnullable.");
  }
}

// ---------------------------------------------------------------------------------------------
// The commands.

void addPrimaryKey(sqlite3* db, TableMeta& t, const tsql::PrimaryKeyDef& key) {
  // A table has at most one primary key.
  auto indexes = loadIndexes(db, t.objectId);
  for (const auto& ix : indexes)
    if (ix.primaryKey) throw SqlError("Table '" + t.name + "' already has a primary key defined on it." + kAgain);
  std::string name = key.name;
  if (name.empty()) {
    // A generated name takes at most 8 characters of the table, then 16 hex digits. The loop draws
    // new digits until the name is free.
    do name = "PK__" + t.name.substr(0, 8) + "__" + randomHex(8);
    while (objectNameTaken(db, name));
  } else if (objectNameTaken(db, name)) {
    throw SqlError("There is already an object named '" + name + "' in the database." + kAgain);
  }
  std::vector<const ColumnMeta*> cols;
  for (const auto& k : key.columns) {
    // Every key column must exist, be NOT NULL, and not be a large value.
    const ColumnMeta* c = t.find(k.name);
    if (!c) throw SqlError("Column name '" + k.name + "' does not exist in the target table or view." + kAgain);
    if (c->def.nullable)
      throw SqlError("Cannot define PRIMARY KEY constraint on nullable column in table '" + t.name + "'." + kAgain);
    if (isLargeValue(c->def))
      throw SqlError("Column '" + c->def.name + "' in table '" + t.name +
                     "' is of a type that is invalid for use as a key column in an index." + kAgain);
    cols.push_back(c);
  }
  // The key is clustered only when asked for and no clustered index exists yet.
  bool hasClustered = std::any_of(indexes.begin(), indexes.end(), [](const IndexMeta& i) { return i.clustered; });
  bool clustered = key.clustered && !hasClustered;
  // Clustered keys get id 1; otherwise the key takes one more than the largest existing id. With
  // indexes 1 and 3 it gets 4; with no indexes it gets 2.
  int indexId = 1;
  if (!clustered)
    for (const auto& ix : indexes) indexId = std::max(indexId, ix.indexId);
  if (!clustered) ++indexId;
  std::optional<std::string> sqliteName;
  // A key on the identity column alone is what the SQLite row id already enforces.
  if (!(cols.size() == 1 && cols[0]->def.identity)) {
    // The SQLite index is named "table.constraint", which also keeps index names of different
    // tables apart.
    sqliteName = t.name + "." + name;
    std::string sql = "CREATE UNIQUE INDEX " + quoteName(*sqliteName) + " ON " + quoteName(t.name) + " (";
    for (size_t i = 0; i < cols.size(); ++i)
      sql += (i ? ", " : "") + quoteName(cols[i]->def.name) + (key.columns[i].descending ? " DESC" : "");
    // Any failure to build the unique index is reported as SQL Server reports a duplicate key.
    try {
      exec(db, sql + ")");
    } catch (const SqlError&) {
      throw SqlError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the "
                     "object name 'dbo." + t.name + "' and the index name '" + name + "'." + kAgain);
    }
  }
  // The constraint's object row carries column 0; the key's columns are recorded in
  // qrv_index_columns.
  insertObject(db, name, "PK", t.objectId, 0, std::nullopt);
  Statement ix(db,
               "INSERT INTO qrv_indexes(object_id, index_id, name, type, is_unique, is_primary_key, "
               "is_unique_constraint, sqlite_name) VALUES (?, ?, ?, ?, 1, 1, 0, ?)");
  ix.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, name);
  // 1 marks a clustered index, 2 a nonclustered one.
  ix.bind(4, static_cast<std::int64_t>(clustered ? 1 : 2));
  if (sqliteName) ix.bind(5, *sqliteName);
  else ix.bindNull(5);
  ix.run();
  Statement ic(db,
               "INSERT INTO qrv_index_columns(object_id, index_id, index_column_id, column_id, key_ordinal, "
               "is_descending_key, is_included_column) VALUES (?, ?, ?, ?, ?, ?, 0)");
  // index_column_id and key_ordinal both count from 1 in key order.
  for (size_t i = 0; i < cols.size(); ++i) {
    ic.reset();
    ic.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, static_cast<std::int64_t>(i + 1));
    ic.bind(4, static_cast<std::int64_t>(cols[i]->columnId)).bind(5, static_cast<std::int64_t>(i + 1));
    ic.bind(6, static_cast<std::int64_t>(key.columns[i].descending));
    ic.run();
  }
}

// The order matters. The table object comes first, because the defaults need its id as their
// parent. Column rows and the SQLite table follow. The primary key comes last, because it needs
// both the table and the column ids.
void createTable(sqlite3* db, const tsql::CreateTable& ct) {
  if (objectNameTaken(db, ct.table))
    throw SqlError("There is already an object named '" + ct.table + "' in the database.");
  TableMeta t;
  t.name = ct.table;
  std::set<std::string> seen;
  for (const auto& c : ct.columns) {
    // Duplicate column names are found without regard to case.
    if (!seen.insert(tsql::lower(c.name)).second)
      throw SqlError("Column names in each table must be unique. Column name '" + c.name + "' in table '" +
                     ct.table + "' is specified more than once.");
    ColumnMeta m;
    m.def = c;
    // Ids 1 to n in declared order.
    m.columnId = static_cast<int>(t.columns.size()) + 1;
    t.columns.push_back(std::move(m));
  }
  validateIdentity(t);
  t.objectId = insertObject(db, t.name, "U", 0, 0, std::nullopt);
  for (auto& c : t.columns)
    if (c.def.defaultSqlite) c.defaultObjectId = insertDefault(db, t, c.def, c.columnId);
  saveColumns(db, t);
  exec(db, createTableSql(t.name, t));
  for (const auto& c : t.columns) {
    // seq is set to seed − 1, so the first row id is the seed: seed 1000 gives seq 999, and the
    // first insert gets 1000. A seed of 1 needs no row.
    if (c.def.identity && c.def.identitySeed != 1) {
      Statement q(db, "INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)");
      q.bind(1, t.name).bind(2, c.def.identitySeed - 1);
      q.run();
    }
  }
  if (ct.primaryKey) addPrimaryKey(db, t, *ct.primaryKey);
}

// Adds each new column through SQLite's ADD COLUMN where that gives SQL Server's result, and
// rebuilds the table otherwise.
void addColumns(sqlite3* db, TableMeta& t, const tsql::AddColumns& add) {
  // Checked once, before any column is added.
  bool hasRows = tableHasRows(db, t.name);
  // The sources start as the existing columns. A new column gets an entry only when a rebuild must
  // fill it with NULL, so the new columns without an entry are the ones ADD COLUMN adds below.
  std::map<int, std::string> sources = sameColumns(t);
  bool needRebuild = false;
  for (const auto& c : add.columns) {
    if (t.find(c.name))
      throw SqlError("Column names in each table must be unique. Column name '" + c.name + "' in table '" + t.name +
                     "' is specified more than once.");
    if (c.identity) tsql::unsupported("ALTER TABLE ADD of an identity column");
    // A NOT NULL column without a default can only join an empty table.
    if (!c.nullable && !c.defaultSqlite && hasRows)
      throw SqlError(
          "ALTER TABLE only allows columns to be added that can contain nulls, or have a DEFAULT definition "
          "specified, or the column being added is an identity or timestamp column, or alternatively if none of the "
          "previous conditions are satisfied the table must be empty to allow addition of this column. Column '" +
          c.name + "' cannot be added to non-empty table '" + t.name +
          "' because it does not satisfy these conditions.");
    ColumnMeta m;
    m.def = c;
    m.columnId = nextColumnId(t);
    m.defaultObjectId = c.defaultSqlite ? insertDefault(db, t, c, m.columnId) : 0;
    // SQLite's ADD COLUMN fills existing rows with the default; SQL Server does so only for NOT NULL
    // columns, and SQLite refuses NOT NULL without a default or an expression default.
    bool native = (c.nullable && !c.defaultSqlite) || (!c.nullable && c.defaultSqlite && c.defaultIsLiteral);
    if (!native) {
      needRebuild = true;
      if (c.nullable) sources[m.columnId] = "NULL";
    }
    t.columns.push_back(std::move(m));
  }
  // The records are saved first, in the same way for both paths.
  saveColumns(db, t);
  if (needRebuild) {
    rebuild(db, t, sources);
    return;
  }
  // Only new columns lack a source here, because a non-native column would have taken the rebuild
  // path.
  for (const auto& c : t.columns)
    if (!sources.count(c.columnId)) exec(db, "ALTER TABLE " + quoteName(t.name) + " ADD COLUMN " + columnSql(c.def));
}

// Changes a column's type, length or nullability by editing the record and rebuilding the table
// with each column copied to itself.
void alterColumn(sqlite3* db, TableMeta& t, const tsql::AlterColumn& ac) {
  ColumnMeta* c = t.find(ac.column.name);
  if (!c)
    throw SqlError("ALTER TABLE ALTER COLUMN failed because column '" + ac.column.name + "' does not exist in table '" +
                   t.name + "'.");
  if (c->def.identity) tsql::unsupported("ALTER COLUMN of an identity column");
  const ColumnDef& old = c->def;
  const ColumnDef& neu = ac.column;
  bool typeChanged = old.dataType != neu.dataType;
  // For example, varchar(50) → varchar(20) and varchar(max) → varchar(100) narrow; varchar(20) →
  // varchar(max) does not.
  bool narrowing = isSized(old.dataType) && isSized(neu.dataType) && old.length && neu.length && *neu.length != -1 &&
                   (*old.length == -1 || *neu.length < *old.length);
  bool toLarge = isLargeValue(neu);
  // SQL Server lets an indexed varchar/nvarchar/varbinary column grow in length, nothing else.
  auto found = dependents(db, t, *c, typeChanged, [&](const IndexMeta& ix) {
    return ix.primaryKey || typeChanged || narrowing || toLarge || !isSized(neu.dataType) ||
           neu.dataType == "char" || neu.dataType == "nchar" || neu.dataType == "binary";
  });
  if (!found.empty()) dependencyError(found, "ALTER COLUMN", old.name);
  // The statement's definition is used, but it keeps the column's name as stored and its existing
  // default.
  ColumnDef updated = neu;
  updated.name = old.name;
  updated.defaultConstraint = old.defaultConstraint;
  updated.defaultText = old.defaultText;
  updated.defaultSqlite = old.defaultSqlite;
  updated.defaultIsLiteral = old.defaultIsLiteral;
  c->def = updated;
  saveColumns(db, t);
  // The copy stores each value under the new declaration's affinity, and a new length CHECK
  // applies to every copied row.
  rebuild(db, t, sameColumns(t));
}

// Each name is checked against the record as earlier drops in the same statement have left it. The
// remaining columns keep their ids.
void dropColumns(sqlite3* db, TableMeta& t, const tsql::DropColumns& dc) {
  for (const auto& name : dc.columns) {
    ColumnMeta* c = t.find(name);
    if (!c)
      throw SqlError("ALTER TABLE DROP COLUMN failed because column '" + name + "' does not exist in table '" +
                     t.name + "'.");
    // Any index containing the column, or its default, stops the drop.
    auto found = dependents(db, t, *c, true, [](const IndexMeta&) { return true; });
    if (!found.empty()) dependencyError(found, "DROP COLUMN", c->def.name);
    int id = c->columnId;
    t.columns.erase(std::remove_if(t.columns.begin(), t.columns.end(),
                                   [&](const ColumnMeta& m) { return m.columnId == id; }),
                    t.columns.end());
    if (t.columns.empty())
      throw SqlError("ALTER TABLE DROP COLUMN failed because '" + name + "' is the only data column in table '" +
                     t.name + "'. A table must have at least one data column.");
  }
  saveColumns(db, t);
  rebuild(db, t, sameColumns(t));
}

// The constraint is looked up by name among the objects whose parent is this table.
void dropConstraint(sqlite3* db, TableMeta& t, const tsql::DropConstraint& d) {
  std::int64_t id = 0;
  std::string type;
  {
    Statement q(db, "SELECT object_id, type FROM qrv_objects WHERE name = ? AND parent_object_id = ?");
    q.bind(1, d.constraint).bind(2, t.objectId);
    if (!q.step())
      throw SqlError("'" + d.constraint + "' is not a constraint.\nCould not drop constraint. See previous errors.");
    id = q.integer(0);
    type = q.text(1);
  }  // a statement left on a row would keep the table from being rebuilt
  // A default is cleared from each column it is bound to. Because SQLite cannot change a column's
  // default in place, the table is rebuilt.
  if (type == "D") {
    for (auto& c : t.columns) {
      if (c.defaultObjectId != id) continue;
      c.defaultObjectId = 0;
      c.def.defaultSqlite.reset();
      c.def.defaultText.reset();
      c.def.defaultConstraint.clear();
      c.def.defaultIsLiteral = false;
    }
    saveColumns(db, t);
    rebuild(db, t, sameColumns(t));
  } else if (type == "PK") {
    // A primary key's SQLite index is dropped, if it has one, along with its index rows; the table
    // itself stays as it is.
    for (const auto& ix : loadIndexes(db, t.objectId)) {
      if (!ix.primaryKey) continue;
      if (ix.sqliteName) exec(db, "DROP INDEX " + quoteName(*ix.sqliteName));
      Statement del(db, "DELETE FROM qrv_index_columns WHERE object_id = ? AND index_id = ?");
      del.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(ix.indexId));
      del.run();
      Statement del2(db, "DELETE FROM qrv_indexes WHERE object_id = ? AND index_id = ?");
      del2.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(ix.indexId));
      del2.run();
    }
  } else {
    throw SqlError("'" + d.constraint + "' is not a constraint.\nCould not drop constraint. See previous errors.");
  }
  // For both kinds, the object row goes last.
  Statement del(db, "DELETE FROM qrv_objects WHERE object_id = ?");
  del.bind(1, id);
  del.run();
}

// One default per column. A default added here is always stored as an expression, so it goes into
// the declaration in parentheses.
void addDefault(sqlite3* db, TableMeta& t, const tsql::AddDefault& ad) {
  ColumnMeta* c = t.find(ad.column);
  if (!c) throw SqlError("Invalid column name '" + ad.column + "'.");
  if (c->defaultObjectId) throw SqlError("Column already has a DEFAULT bound to it." + kAgain);
  c->def.defaultConstraint = ad.constraint;
  c->def.defaultText = ad.defaultText;
  c->def.defaultSqlite = ad.defaultSqlite;
  c->def.defaultIsLiteral = false;
  c->defaultObjectId = insertDefault(db, t, c->def, c->columnId);
  saveColumns(db, t);
  // The rebuild puts the default into the declaration. Existing rows keep their values, because
  // every column is copied to itself.
  rebuild(db, t, sameColumns(t));
}

void createIndex(sqlite3* db, const tsql::CreateIndex& ci) {
  auto found = loadTable(db, ci.table);
  if (!found) missingTable(ci.table);
  TableMeta& t = *found;
  auto indexes = loadIndexes(db, t.objectId);
  for (const auto& ix : indexes)
    if (equalsNoCase(ix.name, ci.name))
      throw SqlError("The operation failed because an index or statistics with name '" + ci.name +
                     "' already exists on table 'dbo." + t.name + "'.");
  // A table has at most one clustered index.
  if (ci.clustered)
    for (const auto& ix : indexes)
      if (ix.clustered)
        throw SqlError("Cannot create more than one clustered index on table 'dbo." + t.name +
                       "'. Drop the existing clustered index '" + ix.name + "' before creating another.");
  std::vector<std::pair<const ColumnMeta*, bool>> keys;  // column, descending
  for (const auto& k : ci.keys) {
    const ColumnMeta* c = t.find(k.name);
    if (!c) throw SqlError("Column name '" + k.name + "' does not exist in the target table or view.");
    // Only key columns must not be large values; included columns are not checked.
    if (isLargeValue(c->def))
      throw SqlError("Column '" + c->def.name + "' in table '" + t.name +
                     "' is of a type that is invalid for use as a key column in an index.");
    keys.emplace_back(c, k.descending);
  }
  std::vector<const ColumnMeta*> included;
  for (const auto& name : ci.included) {
    const ColumnMeta* c = t.find(name);
    if (!c) throw SqlError("Column name '" + name + "' does not exist in the target table or view.");
    included.push_back(c);
  }
  // The same "table.index" naming as a primary key's index.
  std::string sqliteName = t.name + "." + ci.name;
  std::string sql = std::string("CREATE ") + (ci.unique ? "UNIQUE " : "") + "INDEX " + quoteName(sqliteName) + " ON " +
                    quoteName(t.name) + " (";
  for (size_t i = 0; i < keys.size(); ++i)
    sql += (i ? ", " : "") + quoteName(keys[i].first->def.name) + (keys[i].second ? " DESC" : "");
  // SQLite has no included columns; as trailing keys they still cover the query, which is their
  // purpose. A unique index keeps its own keys only, so uniqueness means the same.
  if (!ci.unique)
    for (const auto* c : included) sql += ", " + quoteName(c->def.name);
  try {
    exec(db, sql + ")");
  } catch (const SqlError&) {
    // A non-unique index passes SQLite's own error through; a unique index's failure is reported
    // as a duplicate key.
    if (!ci.unique) throw;
    throw SqlError("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object "
                   "name 'dbo." + t.name + "' and the index name '" + ci.name + "'.");
  }
  // The same ids as for a primary key: 1 when clustered, otherwise the largest existing id plus
  // one, and at least 2.
  int indexId = 1;
  for (const auto& ix : indexes) indexId = std::max(indexId, ix.indexId);
  indexId = ci.clustered ? 1 : indexId + 1;
  Statement q(db,
              "INSERT INTO qrv_indexes(object_id, index_id, name, type, is_unique, is_primary_key, "
              "is_unique_constraint, sqlite_name) VALUES (?, ?, ?, ?, ?, 0, 0, ?)");
  q.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, ci.name);
  q.bind(4, static_cast<std::int64_t>(ci.clustered ? 1 : 2)).bind(5, static_cast<std::int64_t>(ci.unique));
  q.bind(6, sqliteName);
  q.run();
  Statement ic(db,
               "INSERT INTO qrv_index_columns(object_id, index_id, index_column_id, column_id, key_ordinal, "
               "is_descending_key, is_included_column) VALUES (?, ?, ?, ?, ?, ?, ?)");
  // One running count across key and included columns gives each index_column_id. Included columns
  // get key_ordinal 0.
  int n = 0;
  auto addColumn = [&](const ColumnMeta* c, bool desc, bool isIncluded) {
    ++n;
    ic.reset();
    ic.bind(1, t.objectId).bind(2, static_cast<std::int64_t>(indexId)).bind(3, static_cast<std::int64_t>(n));
    ic.bind(4, static_cast<std::int64_t>(c->columnId)).bind(5, static_cast<std::int64_t>(isIncluded ? 0 : n));
    ic.bind(6, static_cast<std::int64_t>(desc)).bind(7, static_cast<std::int64_t>(isIncluded));
    ic.run();
  };
  for (const auto& [c, desc] : keys) addColumn(c, desc, false);
  for (const auto* c : included) addColumn(c, false, true);
}

// The index is looked up by name, without regard to case, among the table's recorded indexes. A
// primary key's index can only go with its constraint.
void dropIndex(sqlite3* db, const tsql::DropIndex& d) {
  auto t = loadTable(db, d.table);
  std::string missing = "Cannot drop the index '" + d.table + "." + d.name +
                        "', because it does not exist or you do not have permission.";
  if (!t) throw SqlError(missing);
  for (const auto& ix : loadIndexes(db, t->objectId)) {
    if (!equalsNoCase(ix.name, d.name)) continue;
    if (ix.primaryKey)
      throw SqlError("An explicit DROP INDEX is not allowed on index '" + t->name + "." + ix.name +
                     "'. It is being used for PRIMARY KEY constraint enforcement.");
    if (ix.sqliteName) exec(db, "DROP INDEX " + quoteName(*ix.sqliteName));
    Statement a(db, "DELETE FROM qrv_index_columns WHERE object_id = ? AND index_id = ?");
    a.bind(1, t->objectId).bind(2, static_cast<std::int64_t>(ix.indexId));
    a.run();
    Statement b(db, "DELETE FROM qrv_indexes WHERE object_id = ? AND index_id = ?");
    b.bind(1, t->objectId).bind(2, static_cast<std::int64_t>(ix.indexId));
    b.run();
    return;
  }
  throw SqlError(missing);
}

// A table without a record but present in SQLite is still dropped; it has no side rows to delete.
// For a recorded table, the index columns, indexes and columns go first, then the table object
// together with its defaults and primary keys, which are its children.
void dropTable(sqlite3* db, const tsql::DropTable& d) {
  for (const auto& name : d.tables) {
    auto t = loadTable(db, name);
    if (!t && !sqliteTableExists(db, name)) {
      if (d.ifExists) continue;
      throw SqlError("Cannot drop the table '" + name + "', because it does not exist or you do not have permission.");
    }
    exec(db, "DROP TABLE " + quoteName(t ? t->name : name));
    if (!t) continue;
    for (const char* sql : {"DELETE FROM qrv_index_columns WHERE object_id = ?", "DELETE FROM qrv_indexes WHERE object_id = ?",
                            "DELETE FROM qrv_columns WHERE object_id = ?",
                            "DELETE FROM qrv_objects WHERE object_id = ?1 OR parent_object_id = ?1"}) {
      Statement q(db, sql);
      q.bind(1, t->objectId);
      q.run();
    }
  }
}

// Only the procedure's text is kept, as the object's definition.
void createProcedure(sqlite3* db, const tsql::CreateProcedure& p) {
  if (objectNameTaken(db, p.name)) throw SqlError("There is already an object named '" + p.name + "' in the database.");
  insertObject(db, p.name, "P", 0, 0, p.text);
}

// sqlite3_changes gives the rows the DELETE removed, so 0 means no procedure had the name.
void dropProcedure(sqlite3* db, const tsql::DropProcedure& d) {
  for (const auto& name : d.names) {
    Statement q(db, "DELETE FROM qrv_objects WHERE type = 'P' AND name = ?");
    q.bind(1, name);
    q.run();
    if (sqlite3_changes(db) == 0 && !d.ifExists)
      throw SqlError("Cannot drop the procedure '" + name + "', because it does not exist or you do not have permission.");
  }
}

// The visitor over SchemaCommand: each alternative is sent to its function with the connection.
struct Runner {
  sqlite3* db;
  void operator()(const tsql::CreateTable& c) { createTable(db, c); }
  void operator()(const tsql::CreateIndex& c) { createIndex(db, c); }
  void operator()(const tsql::DropIndex& c) { dropIndex(db, c); }
  void operator()(const tsql::DropTable& c) { dropTable(db, c); }
  void operator()(const tsql::CreateProcedure& c) { createProcedure(db, c); }
  void operator()(const tsql::DropProcedure& c) { dropProcedure(db, c); }
  void operator()(const tsql::AlterTable& a) {
    // An ALTER TABLE loads the record once, and the chosen action edits that copy.
    TableMeta t = requireTable(db, a.table);
    std::visit(
        [&](const auto& action) {
          using A = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<A, tsql::AddColumns>) addColumns(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::AddPrimaryKey>) addPrimaryKey(db, t, action.key);
          else if constexpr (std::is_same_v<A, tsql::AddDefault>) addDefault(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::AlterColumn>) alterColumn(db, t, action);
          else if constexpr (std::is_same_v<A, tsql::DropColumns>) dropColumns(db, t, action);
          else dropConstraint(db, t, action);
        },
        a.action);
  }
};

}  // namespace

// The side tables are created once per file. The views are TEMP and belong to this connection, so
// they are made each time a connection installs the catalogue.
void installCatalogue(sqlite3* db, const std::string& catalogName) {
  bool present;
  {
    // The probe looks for the last table the script creates.
    Statement q(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'qrv_index_columns'");
    present = q.step();
  }
  if (!present) {
    // Two processes may open a new file at once; the write lock orders them and IF NOT EXISTS
    // makes the second a no-op.
    exec(db, "BEGIN IMMEDIATE");
    try {
      exec(db, kSideTables);
      exec(db, "COMMIT");
    } catch (...) {
      // sqlite3_exec is called directly and its result ignored, so the error that is rethrown is
      // the one from the script.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  std::string views = kViews;
  const std::string marker = "%CATALOG%";
  // Every occurrence of the marker is replaced with the catalogue name as a quoted SQL string, so
  // TABLE_CATALOG shows that name.
  for (size_t p = views.find(marker); p != std::string::npos; p = views.find(marker, p))
    views.replace(p, marker.size(), quoteLiteral(catalogName));
  exec(db, views);
}

// The command runs inside a savepoint, which is released only when the command returns without
// throwing.
void runSchemaCommand(sqlite3* db, const tsql::SchemaCommand& command) {
  Savepoint sp(db);
  std::visit(Runner{db}, command);
  sp.release();
}

}  // namespace qrv::sql::sqlite
