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
#include <span>
#include <string_view>

#include "platform/sql/tsql_lexer.h"

namespace qrv::sql::sqlite {

// The search indexes: per table, the index's SQLite name and the columns it indexes (of those, the
// ones the table has). Kept in the header: the translator, which asks ownSearchFor, is also built
// on its own (the T-SQL fuzz target).
struct OwnSearch {
  std::string_view table;
  std::string_view index;
  std::span<const std::string_view> columns;
};
inline constexpr std::string_view kDebtorSearchColumns[] = {"Name", "TradeName", "LegalName", "CRMAccNo"};
inline constexpr OwnSearch kOwnSearches[] = {
    // The debtor search window's generic search (the three names) and its CRM search.
    {"DEBMaster", "qrv_own:DEBMaster.search", kDebtorSearchColumns},
};

// The search index that serves `column` of `table` (names without regard to case): its SQLite name
// and the column's name in it. Nothing when none is declared for the pair.
struct OwnSearchColumn {
  std::string_view index;
  std::string_view column;
};
inline std::optional<OwnSearchColumn> ownSearchFor(std::string_view table, std::string_view column) {
  for (const OwnSearch& own : kOwnSearches) {
    if (!tsql::equalsNoCase(own.table, table)) continue;
    for (std::string_view c : own.columns)
      if (tsql::equalsNoCase(c, column)) return OwnSearchColumn{own.index, c};
  }
  return std::nullopt;
}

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
