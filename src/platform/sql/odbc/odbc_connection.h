// SQL Server through unixODBC. The T-SQL text is passed unchanged; named parameters are bound.
#pragma once

#include <memory>

#include "platform/sql/connection.h"

namespace qrv::sql {

// Connects with the driver of options.odbcDriver ("FreeTDS" by default) to target.server on
// options.port. Throws SqlError with the driver's diagnostics when that fails.
std::unique_ptr<Connection> openOdbcConnection(const ConnectionTarget& target,
                                               const ConnectionOptions& options);

// Connects with a complete ODBC connection string (tests use the SQLite ODBC driver this way).
std::unique_ptr<Connection> openOdbcConnectionString(const std::string& odbcConnectionString,
                                                     const ConnectionOptions& options);

}  // namespace qrv::sql
