// Search indexes the embedded database keeps of its own for searches by part of a text
// (column LIKE '%abc%'), which no b-tree serves: an FTS5 table with the trigram tokenizer over some
// character columns of a table, whose rows are the table's rows (external content on the table's
// row ids) and which finds a superset of the rows such a LIKE matches; the LIKE stays the exact test
// of each candidate. Like the own indexes (ensureOwnIndexes) they are recorded nowhere in the side
// tables, so the catalogue views and the schema engine never see them; their SQLite names start
// with "qrv_own:", and triggers of the same kind keep them in step with the table.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace qrv::sql::sqlite {

// The search index that serves `column` of `table` (names without regard to case): its SQLite name
// and the column's name in it. Nothing when none is declared for the pair.
struct OwnSearchColumn {
  std::string_view index;
  std::string_view column;
};
std::optional<OwnSearchColumn> ownSearchFor(std::string_view table, std::string_view column);

// The FTS5 query that finds the rows whose `column` holds `literal` (printable ASCII) in either
// case: `{column} : "literal"` with the literal's double quotes doubled. The caller quotes it as
// an SQL literal.
std::string ownSearchMatch(std::string_view column, std::string_view literal);

// Brings the search index of `table` in line with the table: made (and filled) when missing, made
// again when the table's columns changed, filled again when its triggers are gone (a rebuild of the
// table drops them with the old table); it indexes those of its declared columns the table has, and
// is dropped when it has none or the table is gone. Runs trusted, inside the caller's transaction.
// Throws SqlError.
void ensureOwnSearch(sqlite3* db, std::string_view table);

// The same for every table with a declared search index (on opening a file of an older format).
void ensureAllOwnSearches(sqlite3* db);

// Whether `name` is a search index itself (not one of the tables FTS5 keeps its data in): what a
// statement may write only through the index's own triggers.
bool isOwnSearchIndex(std::string_view name);

// Whether `name` is one of the triggers that keep a search index in step.
bool isOwnSearchTrigger(std::string_view name);

}  // namespace qrv::sql::sqlite
