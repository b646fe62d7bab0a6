// The schema side of the embedded backend. SQLite has no place for much of what SQL Server's
// catalogue reports (declared types and lengths, identity, constraint names, included index
// columns, stored procedures), so every table, column, index and constraint created through the
// layer is also recorded in side tables (qrv_objects, qrv_columns, qrv_indexes,
// qrv_index_columns). The SQLite tables are generated from that record, and per-connection TEMP
// views present it as INFORMATION_SCHEMA, sys.* and the older sys* views.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/sql/sqlite/tsql_plan.h"

namespace qrv::sql::sqlite {

// Creates the side tables when the file lacks them and this connection's catalogue views.
// `catalogName` is what TABLE_CATALOG reports.
void installCatalogue(sqlite3* db, const std::string& catalogName);

// Carries out one schema command. Atomic: on failure nothing has changed. Throws SqlError worded as
// SQL Server words the same failure.
void runSchemaCommand(sqlite3* db, const tsql::SchemaCommand& command);

}  // namespace qrv::sql::sqlite
