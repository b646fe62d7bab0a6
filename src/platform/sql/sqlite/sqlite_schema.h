// The schema commands of the embedded backend. SQLite has no place for much of what SQL Server's
// catalogue reports (declared types and lengths, identity, constraint names, included index
// columns, stored procedures), so every table, column, index and constraint created through the
// layer is also recorded in side tables (sqlite_table_record.h), and the SQLite tables are
// generated from that record; the catalogue views present it (sqlite_catalogue.h).
#pragma once

#include <sqlite3.h>

#include "platform/sql/sqlite/tsql_plan.h"

namespace qrv::sql::sqlite {

// Carries out one schema command. Atomic: on failure nothing has changed. Throws SqlError worded as
// SQL Server words the same failure.
void runSchemaCommand(sqlite3* db, const tsql::SchemaCommand& command);

}  // namespace qrv::sql::sqlite
