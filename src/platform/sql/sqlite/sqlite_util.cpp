#include "platform/sql/sqlite/sqlite_util.h"

#include "platform/private_files.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/sql/tsql_lexer.h"

namespace qrv::sql::sqlite {
namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// "T.C" -> {"T", "C"}
std::pair<std::string, std::string> splitQualified(std::string_view s) {
  size_t dot = s.find('.');
  if (dot == std::string_view::npos) return {"", std::string(s)};
  return {std::string(s.substr(0, dot)), std::string(s.substr(dot + 1))};
}

}  // namespace

std::string translateErrorText(std::string_view m, sqlite3* db) {
  // Declared character lengths are enforced by CHECK constraints named "qrv_len:<column>".
  if (startsWith(m, "CHECK constraint failed: qrv_len:")) return "String or binary data would be truncated.";
  if (startsWith(m, "NOT NULL constraint failed: ")) {
    auto [table, column] = splitQualified(m.substr(28));
    return "Cannot insert the value NULL into column '" + column + "', table '" + table +
           "'; column does not allow nulls.";
  }
  if (startsWith(m, "UNIQUE constraint failed: ")) {
    auto [table, column] = splitQualified(m.substr(26));
    return "Cannot insert duplicate key row in object 'dbo." + table + "'.";
  }
  if (startsWith(m, "no such table: ")) {
    std::string_view name = m.substr(15);
    if (startsWith(name, "main.")) name.remove_prefix(5);
    return "Invalid object name '" + std::string(name) + "'.";
  }
  if (startsWith(m, "ambiguous column name: ")) return "Ambiguous column name '" + std::string(m.substr(23)) + "'.";
  // The collation is registered when a statement first needs it, unless ICU could not be loaded.
  constexpr std::string_view kNoCollation = "no such collation sequence: ";
  if (startsWith(m, kNoCollation) && equalsNoCase(m.substr(kNoCollation.size()), tsql::kCollation))
    if (std::string why = collationUnavailableText(); !why.empty()) return why;
  if (startsWith(m, "no such function: "))
    return "'" + std::string(m.substr(18)) + "' is not a recognized built-in function name.";
  // SQLite's parser and expression depth are smaller than SQL Server's.
  if (m == "parser stack overflow" || startsWith(m, "Expression tree is too large")) {
    try {
      tsql::nestedTooDeeply();
    } catch (const SqlError& e) {
      return e.what();
    }
  }
  // SQLite's parser meets what the translation wrote from the caller's words: named as T-SQL names it.
  constexpr std::string_view kNear = "near \"", kSyntax = "\": syntax error";
  if (startsWith(m, kNear) && m.size() > kNear.size() + kSyntax.size() && m.substr(m.size() - kSyntax.size()) == kSyntax)
    return "Incorrect syntax near '" + std::string(m.substr(kNear.size(), m.size() - kNear.size() - kSyntax.size())) +
           "'.";
  // "ORDER BY clause should come after UNION ALL not before": the set operator is where T-SQL stops.
  if ((startsWith(m, "ORDER BY clause should come after ") || startsWith(m, "LIMIT clause should come after ")) &&
      m.size() > 11 && m.substr(m.size() - 11) == " not before") {
    std::string_view op = m.substr(m.find(" after ") + 7);
    return "Incorrect syntax near the keyword '" + std::string(op.substr(0, op.find(' '))) + "'.";
  }
  if (m == "incomplete input") return "Incorrect syntax near the end of the statement.";
  // SQLite's limits are smaller than SQL Server's; the message names the limit.
  auto limit = [db](int which, int fallback) {
    return std::to_string(db ? sqlite3_limit(db, which, -1) : fallback);
  };
  if (m == "too many terms in compound SELECT")
    return "The query joins too many SELECT statements with UNION, EXCEPT or INTERSECT: the embedded database "
           "allows at most " +
           limit(SQLITE_LIMIT_COMPOUND_SELECT, 500) + ".";
  if (m == "too many columns in result set" || startsWith(m, "too many columns on "))
    return "The statement names too many columns: the embedded database allows at most " +
           limit(SQLITE_LIMIT_COLUMN, 2000) + ".";
  if (startsWith(m, "too many FROM clause terms, max: "))
    return "The query reads too many tables: the embedded database allows at most " + std::string(m.substr(33)) +
           " in one FROM clause.";
  if (startsWith(m, "at most ") && m.find(" tables in a join") != std::string_view::npos)
    return "The query joins too many tables: the embedded database allows at most " +
           std::string(m.substr(8, m.find(' ', 8) - 8)) + ".";
  if (startsWith(m, "no such column: ")) {
    std::string_view name = m.substr(16);
    if (name.find('.') != std::string_view::npos)
      return "The multi-part identifier \"" + std::string(name) + "\" could not be bound.";
    return "Invalid column name '" + std::string(name) + "'.";
  }
  return std::string(m);
}

std::string errorMessage(sqlite3* db) { return translateErrorText(sqlite3_errmsg(db), db); }

void makeDatabaseFilePrivate(const std::string& path) {
  if (path == ":memory:") return;  // SQLite's name for a database without a file
  std::string error;
  createPrivateFile(path, error);
  for (const char* suffix : {"", "-wal", "-shm"}) tightenToPrivate(path + suffix);
}

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string message = err ? translateErrorText(err, db) : errorMessage(db);
    sqlite3_free(err);
    throw SqlError(message);
  }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail) != SQLITE_OK)
    throw SqlError(errorMessage(db));
  try {
    requireNoTail(sql, tail);
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    sqlite3_finalize(stmt_);
    throw;
  }
}

void requireNoTail(std::string_view sql, const char* tail) {
  // One statement per text: anything after it would be dropped without a word.
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p)
    if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';')
      throw SqlError("The embedded database left part of a statement unread: " +
                     std::string(p, static_cast<size_t>(sql.data() + sql.size() - p)).substr(0, 80));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  checkBind(sqlite3_bind_int64(stmt_, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
  checkBind(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindNull(int index) {
  checkBind(sqlite3_bind_null(stmt_, index));
  return *this;
}

void Statement::checkBind(int rc) const {
  // A value the statement has no place for, or one SQLite cannot copy, would leave the statement
  // running with NULL in its place.
  if (rc != SQLITE_OK) throw SqlError(errorMessage(db_));
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  std::string message = errorMessage(db_);
  sqlite3_reset(stmt_);
  throw SqlError(message);
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Savepoint::Savepoint(sqlite3* db) : db_(db) { exec(db_, "SAVEPOINT qrv_change"); }

Savepoint::~Savepoint() {
  if (done_) return;
  // Undo everything since the savepoint, then drop it; errors here cannot be reported usefully.
  sqlite3_exec(db_, "ROLLBACK TO qrv_change; RELEASE qrv_change", nullptr, nullptr, nullptr);
}

void Savepoint::release() {
  exec(db_, "RELEASE qrv_change");
  done_ = true;
}

}  // namespace qrv::sql::sqlite
