#include "platform/sql/sqlite/sqlite_authorizer.h"

#include <string_view>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_own_search.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/text.h"

namespace qrv::sql::sqlite {
namespace {

// The layer's side tables and SQLite's own tables: no T-SQL statement names them.
bool isInternalTable(std::string_view table) {
  static const std::string_view sideTables[] = {"qrv_objects", "qrv_columns", "qrv_indexes", "qrv_index_columns",
                                                "qrv_types",   "qrv_rebuild"};
  for (std::string_view t : sideTables)
    if (equalsNoCase(table, t)) return true;
  return startsWithNoCase(table, "sqlite_");
}

bool isEmittedFunction(std::string_view name) {
  for (std::string_view f : tsql::emittedFunctions())
    if (equalsNoCase(f, name)) return true;
  return false;
}

const char* actionName(int action) {
  switch (action) {
    case SQLITE_PRAGMA: return "PRAGMA";
    case SQLITE_ATTACH: return "ATTACH";
    case SQLITE_DETACH: return "DETACH";
    case SQLITE_TRANSACTION: return "a transaction statement";
    case SQLITE_SAVEPOINT: return "SAVEPOINT";
    case SQLITE_RECURSIVE: return "a recursive query";
    case SQLITE_ANALYZE: return "ANALYZE";
    case SQLITE_REINDEX: return "REINDEX";
    case SQLITE_ALTER_TABLE: return "ALTER TABLE";
    default: return "a schema change";
  }
}

}  // namespace

void Authorizer::install(sqlite3* db) {
  if (sqlite3_set_authorizer(db, &Authorizer::callback, this) != SQLITE_OK)
    throw SqlError(std::string("Could not install the statement authorizer: ") + sqlite3_errmsg(db));
}

int Authorizer::callback(void* self, int action, const char* a, const char* b, const char*, const char* view) {
  return static_cast<Authorizer*>(self)->decide(action, a, b, view);
}

int Authorizer::refuse(std::string message) {
  refusal_ = std::move(message);
  return SQLITE_DENY;
}

int Authorizer::decide(int action, const char* a, const char* b, const char* view) {
  if (action == SQLITE_ATTACH || action == SQLITE_DETACH)
    return refuse(std::string("The embedded database does not run ") + actionName(action) + ".");
  if (trusted_ > 0) return SQLITE_OK;
  std::string_view first = a ? a : "", second = b ? b : "";
  // A statement that uses a search index (sqlite_own_search.h) makes SQLite connect it, in the
  // statement's name: FTS5 declares the index's columns, which SQLite checks as an update of
  // sqlite_master by row id (SQLite itself refuses any statement's write there, defensive mode
  // on), and reads the file's data version.
  const bool sqliteMaster = equalsNoCase(first, "sqlite_master");
  if ((action == SQLITE_UPDATE && sqliteMaster) || (action == SQLITE_READ && sqliteMaster && second == "ROWID") ||
      (action == SQLITE_PRAGMA && first == "data_version" && second.empty()))
    return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
      return SQLITE_OK;
    case SQLITE_READ:
      // The catalogue views read the side tables on the statement's behalf. A table named without
      // any of its columns being read (a join SQLite left out) gives up no data.
      if (isInternalTable(first) && !view && !second.empty())
        return refuse("Invalid object name '" + std::string(first) + "'.");
      return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (sqliteMaster || equalsNoCase(first, "sqlite_temp_master"))
        return refuse("The embedded database does not run a schema change for a statement.");
      if (isInternalTable(first)) return refuse("Invalid object name '" + std::string(first) + "'.");
      // A search index is written by its triggers alone (the tables FTS5 keeps its data in are
      // written by FTS5 alone: SQLite refuses any statement's write there, defensive mode on).
      if (isOwnSearchIndex(first) && !(view && isOwnSearchTrigger(view)))
        return refuse("Invalid object name '" + std::string(first) + "'.");
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (isEmittedFunction(second)) return SQLITE_OK;
      return refuse("'" + std::string(second) + "' is not a recognized built-in function name.");
    default:
      return refuse(std::string("The embedded database does not run ") + actionName(action) + " for a statement.");
  }
}

std::string Authorizer::failure(sqlite3* db) const {
  // SQLite words every refusal of the authorizer in one of these ways.
  std::string_view message = sqlite3_errmsg(db);
  bool refused = message.rfind("not authorized", 0) == 0 ||
                 (message.rfind("access to ", 0) == 0 && message.find(" is prohibited") != std::string_view::npos);
  if (refused && !refusal_.empty()) return refusal_;
  return errorMessage(db);
}

}  // namespace qrv::sql::sqlite
