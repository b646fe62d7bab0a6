#include "platform/sql/sqlite/sqlite_catalogue.h"

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_table_record.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/tsql_lexer.h"
#include "platform/sql/tsql_types.h"

namespace qrv::sql::sqlite {
namespace {

std::string_view className(tsql::TypeClass c) {
  switch (c) {
    case tsql::TypeClass::Character: return "character";
    case tsql::TypeClass::Binary: return "binary";
    case tsql::TypeClass::Integer: return "integer";
    case tsql::TypeClass::Bit: return "bit";
    case tsql::TypeClass::Decimal: return "decimal";
    case tsql::TypeClass::Money: return "money";
    case tsql::TypeClass::Float: return "float";
    case tsql::TypeClass::DateTime: return "datetime";
    case tsql::TypeClass::Other: return "other";
  }
  return "other";
}

// temp.qrv_types: the program's T-SQL type table, for the catalogue views to join.
void createTypeTable(sqlite3* db) {
  exec(db,
       "CREATE TEMP TABLE qrv_types(name TEXT PRIMARY KEY COLLATE NOCASE, type_class TEXT NOT NULL, "
       "is_sized INTEGER NOT NULL, is_national INTEGER NOT NULL, fixed_length INTEGER, storage_length INTEGER, "
       "numeric_precision INTEGER, numeric_radix INTEGER, numeric_scale INTEGER, datetime_precision INTEGER, "
       "character_set TEXT)");
  Statement q(db, "INSERT INTO temp.qrv_types VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  auto optional = [&](int index, const std::optional<int>& v) {
    if (v) q.bind(index, *v);
    else q.bindNull(index);
  };
  for (const tsql::TypeTraits& t : tsql::allTypes()) {
    q.reset();
    q.bind(1, t.name).bind(2, className(t.typeClass)).bind(3, t.sized).bind(4, t.national);
    optional(5, t.fixedLength);
    q.bind(6, t.storageLength);
    optional(7, t.numericPrecision);
    optional(8, t.numericRadix);
    optional(9, t.numericScale);
    optional(10, t.datetimePrecision);
    if (t.characterSet.empty()) q.bindNull(11);
    else q.bind(11, t.characterSet);
    q.run();
  }
}

int fileFormat(sqlite3* db) {
  Statement q(db, "PRAGMA main.user_version");
  return q.step() ? static_cast<int>(q.integer(0)) : 0;
}

void setFileFormat(sqlite3* db) { exec(db, "PRAGMA main.user_version = " + std::to_string(kFileFormat)); }

// Runs `body` in a write transaction of its own, rolled back when it throws.
template <typename F>
void inWriteTransaction(sqlite3* db, F&& body) {
  // Two processes may open the file at once; the write lock orders them.
  exec(db, "BEGIN IMMEDIATE");
  try {
    body();
    exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Format 0 declared character columns NOCASE (A-Z only) and kept quoted numbers as text where they
// did not read as numbers. Every recorded table is rebuilt with the current declarations; a blank
// text in a number column becomes 0, as SQL Server would have stored it.
void upgradeTables(sqlite3* db) {
  for (const std::string& name : recordedTables(db)) {
    std::optional<TableMeta> t = loadTable(db, name);
    if (!t || !sqliteTableExists(db, t->name)) continue;
    std::map<int, std::string> sources = sameColumns(*t);
    for (const ColumnMeta& c : t->columns) {
      const tsql::TypeTraits* type = tsql::findType(c.def.dataType);
      if (!type || !tsql::isNumeric(*type) || c.def.identity) continue;
      std::string column = tsql::quoteName(c.def.name);
      sources[c.columnId] = "CASE WHEN typeof(" + column + ") = 'text' AND trim(" + column + ") = '' THEN 0 ELSE " +
                            column + " END";
    }
    rebuild(db, *t, sources);
  }
}

}  // namespace

void openCatalogue(sqlite3* db) {
  bool present;
  {
    Statement q(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'qrv_index_columns'");
    present = q.step();
  }
  if (!present) {
    inWriteTransaction(db, [&] {
      exec(db, std::string(embeddedSql("side_tables.sql")));  // IF NOT EXISTS: a second opener changes nothing
      if (fileFormat(db) == 0) setFileFormat(db);
    });
  } else if (fileFormat(db) < kFileFormat) {
    try {
      inWriteTransaction(db, [&] {
        const int format = fileFormat(db);
        if (format >= kFileFormat) return;  // brought up to date by another process meanwhile
        if (format < 1) upgradeTables(db);
        ensureAllOwnIndexes(db);   // formats 2 and 4: the embedded database's own indexes (those missing)
        ensureAllOwnSearches(db);  // format 3: its own search indexes
        setFileFormat(db);
      });
    } catch (const SqlError& e) {
      throw SqlError(std::string("The database was made by an older version and could not be brought up to date: ") +
                     e.what());
    }
  }
}

bool namesCatalogueView(std::string_view sql) {
  // The views' own names (INFORMATION_SCHEMA and sys.* become qrv_is_* and qrv_sys_*) in any case.
  static constexpr std::string_view kNames[] = {"qrv_is_",    "qrv_sys_",   "sysindexes",    "sysobjects",
                                                "syscolumns", "sysconstraints", "syscomments"};
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < sql.size(); ++i) {
    const char c = lower(sql[i]);
    if (c != 's' && c != 'q') continue;
    for (std::string_view name : kNames) {
      if (name[0] != c || sql.size() - i < name.size()) continue;
      size_t k = 1;
      while (k < name.size() && lower(sql[i + k]) == name[k]) ++k;
      if (k == name.size()) return true;
    }
  }
  return false;
}

void ensureCatalogueViews(sqlite3* db, const std::string& catalogName) {
  {
    // Made last: when it is there, all of them are.
    Statement q(db, "SELECT 1 FROM temp.sqlite_schema WHERE type = 'view' AND name = 'syscomments'");
    if (q.step()) return;
  }
  std::string views(embeddedSql("catalogue_views.sql"));
  if (views.empty()) throw SqlError("The catalogue views are missing from the program.");
  const std::string marker = "%CATALOG%";
  for (size_t p = views.find(marker); p != std::string::npos; p = views.find(marker, p))
    views.replace(p, marker.size(), tsql::quoteLiteral(catalogName));
  exec(db, "SAVEPOINT qrv_catalogue_views");
  try {
    createTypeTable(db);
    exec(db, views);
    exec(db, "RELEASE qrv_catalogue_views");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK TO qrv_catalogue_views; RELEASE qrv_catalogue_views", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace qrv::sql::sqlite
