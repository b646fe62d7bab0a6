// The embedded backend: SQLite behind a T-SQL dialect layer.
#pragma once

#include <memory>

#include "platform/sql/connection.h"

namespace qrv::sql {

// Opens (creating when missing) the SQLite file named by target.database.
std::unique_ptr<Connection> openSqliteConnection(const ConnectionTarget& target,
                                                 const ConnectionOptions& options);

}  // namespace qrv::sql
