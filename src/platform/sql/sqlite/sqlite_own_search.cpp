#include "platform/sql/sqlite/sqlite_own_search.h"

#include <map>
#include <set>
#include <vector>

#include "platform/sql/sqlite/sqlite_util.h"
#include "platform/sql/tsql_lexer.h"
#include "platform/text.h"

// Why the index finds every row the LIKE finds (the LIKE's half of the argument is with
// likeContainsLiteral in sqlite_text_rules.cpp): FTS5's trigram tokenizer with case_sensitive 0
// reads a column's text as UTF-8, one code point after the other as the LIKE reads it, folds each
// to lower case (ASCII letters, and also the Kelvin sign to k and the long s to s: a test tries
// them) and indexes every run of three code points as a term of that column. A text the LIKE
// matches holds the literal's characters at consecutive places, each in either case or as one of
// those two signs; folded, that run is the literal in lower case, so each run of three of the
// literal, folded the same way in the query, is a term of the row's column. The query asks for
// the column to hold some of those terms (all of them, or a spread of them for a long literal) and
// so finds the row; the LIKE then drops the rows that hold them elsewhere than side by side. A
// literal shorter than three characters has no run of three and is never asked for. The argument
// needs the text to be well-formed UTF-8, as SQLite's text is: the program writes nothing else.

namespace qrv::sql::sqlite {
namespace {

using tsql::equalsNoCase;
using tsql::quoteLiteral;
using tsql::quoteName;

constexpr const char* kTriggers[] = {".insert", ".delete", ".update"};

// The table as SQLite has it: its name as created, which of the index's columns it has, and the
// column that is its row id (an identity column), when there is one.
struct TableShape {
  std::optional<std::string> name;
  std::vector<std::string> columns;
  std::string rowid = "rowid";
};

TableShape shapeOf(sqlite3* db, const OwnSearch& own) {
  TableShape shape;
  {
    Statement q(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
    q.bind(1, std::string_view(own.table));
    if (!q.step()) return shape;
    shape.name = q.text(0);
  }
  std::set<std::string> present;
  std::vector<std::pair<std::string, std::string>> keys;  // name, declared type
  Statement c(db, "SELECT name, type, pk FROM pragma_table_info(?)");
  c.bind(1, *shape.name);
  while (c.step()) {
    present.insert(lowerAscii(c.text(0)));
    if (c.integer(2) > 0) keys.emplace_back(c.text(0), c.text(1));
  }
  for (std::string_view column : own.columns)
    if (present.count(lowerAscii(column))) shape.columns.emplace_back(column);
  // A row id that VACUUM keeps: an INTEGER PRIMARY KEY names it.
  if (keys.size() == 1 && equalsNoCase(keys[0].second, "INTEGER")) shape.rowid = keys[0].first;
  return shape;
}

std::string rowidOf(const TableShape& shape, const char* row) {
  return std::string(row) + "." + (shape.rowid == "rowid" ? std::string("rowid") : quoteName(shape.rowid));
}

std::string valuesOf(const TableShape& shape, const char* row) {
  std::string out;
  for (const std::string& c : shape.columns) out += ", " + std::string(row) + "." + quoteName(c);
  return out;
}

std::string columnList(const TableShape& shape) {
  std::string out;
  for (const std::string& c : shape.columns) out += ", " + quoteName(c);
  return out;
}

std::string indexSql(const OwnSearch& own, const TableShape& shape) {
  std::string sql = "CREATE VIRTUAL TABLE " + quoteName(own.index) + " USING fts5(";
  sql += columnList(shape).substr(2);
  sql += ", content=" + quoteLiteral(*shape.name);
  if (shape.rowid != "rowid") sql += ", content_rowid=" + quoteLiteral(shape.rowid);
  // Which terms each row's column holds is all a query asks (detail=column: no places, some 40%
  // of the size); nothing ranks the rows (columnsize=0: no sizes kept).
  return sql + ", tokenize='trigram case_sensitive 0', detail=column, columnsize=0)";
}

// The three triggers, in the order of kTriggers. An update that leaves every indexed column as it
// was byte for byte (a save of the whole record) leaves the index alone; the comparison is binary,
// as the index must be told exactly the values it holds when a row leaves it.
std::vector<std::string> triggerSqls(const OwnSearch& own, const TableShape& shape) {
  const std::string index = quoteName(own.index), table = quoteName(*shape.name);
  const std::string add = "INSERT INTO " + index + "(rowid" + columnList(shape) + ") VALUES (" + rowidOf(shape, "new") +
                          valuesOf(shape, "new") + ");";
  const std::string remove = "INSERT INTO " + index + "(" + index + ", rowid" + columnList(shape) + ") VALUES ('delete', " +
                             rowidOf(shape, "old") + valuesOf(shape, "old") + ");";
  std::string changed, updated;
  if (shape.rowid != "rowid") updated = quoteName(shape.rowid) + ", ";
  updated += columnList(shape).substr(2);
  changed = "old." + (shape.rowid == "rowid" ? std::string("rowid") : quoteName(shape.rowid)) + " IS NOT " +
            rowidOf(shape, "new");
  for (const std::string& c : shape.columns)
    changed += " OR old." + quoteName(c) + " IS NOT new." + quoteName(c) + " COLLATE BINARY";
  auto trigger = [&](const char* suffix, const std::string& event, const std::string& condition,
                     const std::string& body) {
    return "CREATE TRIGGER " + quoteName(std::string(own.index) + suffix) + " " + event + " ON " + table +
           (condition.empty() ? std::string() : " FOR EACH ROW WHEN " + condition) + " BEGIN " + body + " END";
  };
  return {trigger(kTriggers[0], "AFTER INSERT", "", add), trigger(kTriggers[1], "AFTER DELETE", "", remove),
          trigger(kTriggers[2], "AFTER UPDATE OF " + updated, changed, remove + " " + add)};
}

}  // namespace

void ensureOwnSearch(sqlite3* db, std::string_view table) {
  for (const OwnSearch& own : kOwnSearches) {
    if (!equalsNoCase(own.table, table)) continue;
    const std::string name(own.index);
    const TableShape shape = shapeOf(db, own);
    std::map<std::string, std::string> existing;  // SQLite name -> sql
    {
      Statement q(db, "SELECT name, sql FROM sqlite_schema WHERE name = ?1 OR name = ?1 || '.insert' OR "
                      "name = ?1 || '.delete' OR name = ?1 || '.update'");
      q.bind(1, name);
      while (q.step()) existing[q.text(0)] = q.isNull(1) ? std::string() : q.text(1);
    }
    auto dropTriggers = [&] {
      for (const char* suffix : kTriggers) exec(db, "DROP TRIGGER IF EXISTS " + quoteName(name + suffix));
    };
    if (!shape.name || shape.columns.empty()) {
      dropTriggers();
      if (existing.count(name)) exec(db, "DROP TABLE " + quoteName(name));
      continue;
    }
    const std::string index = indexSql(own, shape);
    const std::vector<std::string> triggers = triggerSqls(own, shape);
    const bool current = existing.count(name) && existing[name] == index;
    bool triggersCurrent = true;
    for (size_t k = 0; k < triggers.size(); ++k) {
      auto it = existing.find(name + kTriggers[k]);
      triggersCurrent = triggersCurrent && it != existing.end() && it->second == triggers[k];
    }
    if (current && triggersCurrent) continue;
    dropTriggers();
    if (!current) {
      if (existing.count(name)) exec(db, "DROP TABLE " + quoteName(name));
      exec(db, index);
    }
    for (const std::string& t : triggers) exec(db, t);
    // Whatever the index held, it now holds the table's rows as they are.
    exec(db, "INSERT INTO " + quoteName(name) + "(" + quoteName(name) + ") VALUES ('rebuild')");
  }
}

void ensureAllOwnSearches(sqlite3* db) {
  std::set<std::string> done;
  for (const OwnSearch& own : kOwnSearches)
    if (done.insert(lowerAscii(own.table)).second) ensureOwnSearch(db, own.table);
}

bool isOwnSearchIndex(std::string_view name) {
  for (const OwnSearch& own : kOwnSearches)
    if (equalsNoCase(own.index, name)) return true;
  return false;
}

bool isOwnSearchTrigger(std::string_view name) {
  for (const OwnSearch& own : kOwnSearches)
    for (const char* suffix : kTriggers)
      if (equalsNoCase(std::string(own.index) + suffix, name)) return true;
  return false;
}

}  // namespace qrv::sql::sqlite
