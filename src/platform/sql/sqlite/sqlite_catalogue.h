// The catalogue of the embedded backend: the side tables that record what SQLite has no place for
// (side_tables.sql), the format of a database file, and the per-connection views that present the
// record as SQL Server's INFORMATION_SCHEMA, sys.* and older sys* views (catalogue_views.sql).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace qrv::sql::sqlite {

// The format of database files this layer writes: 1 declares the text collation on character
// columns and stores quoted numbers converted; 2 has the embedded database's own indexes
// (ensureOwnIndexes); 3 its own search indexes (ensureOwnSearch); 4 the own index of the time
// sheets' dates. Kept in the file's user_version.
constexpr int kFileFormat = 4;

// The text of one of the embedded .sql files; empty when there is none of that name.
std::string_view embeddedSql(std::string_view fileName);

// Makes the side tables of a new file and brings a file of an older format to the current one
// (every table rebuilt with the current column declarations). Throws SqlError.
void openCatalogue(sqlite3* db);

// The catalogue views are made for a connection when a statement first names one: making them
// costs each connection's opening more than a millisecond, and few connections ever use them.
// True when `sql` names one of them (or something that merely starts like one).
bool namesCatalogueView(std::string_view sql);
// Makes this connection's catalogue views unless it has them (a rolled-back transaction takes views
// made inside it away again); all or none. `catalogName` is what TABLE_CATALOG reports. Throws
// SqlError.
void ensureCatalogueViews(sqlite3* db, const std::string& catalogName);

}  // namespace qrv::sql::sqlite
