// The catalogue of the embedded backend: the side tables that record what SQLite has no place for
// (side_tables.sql), the format of a database file, and the per-connection views that present the
// record as SQL Server's INFORMATION_SCHEMA, sys.* and older sys* views (catalogue_views.sql).
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace qrv::sql::sqlite {

// The format of database files this layer writes: 1 declares the text collation on character
// columns and stores quoted numbers converted. Kept in the file's user_version.
constexpr int kFileFormat = 1;

// The text of one of the embedded .sql files; empty when there is none of that name.
std::string_view embeddedSql(std::string_view fileName);

// Makes the side tables of a new file, brings a file of an older format to the current one (every
// table rebuilt with the current column declarations), and creates this connection's catalogue
// views. `catalogName` is what TABLE_CATALOG reports. Throws SqlError.
void openCatalogue(sqlite3* db, const std::string& catalogName);

}  // namespace qrv::sql::sqlite
