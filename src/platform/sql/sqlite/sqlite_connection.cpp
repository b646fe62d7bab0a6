#include "platform/sql/sqlite/sqlite_connection.h"

namespace qrv::sql {

std::unique_ptr<Connection> openSqliteConnection(const ConnectionTarget&, const ConnectionOptions&) {
  throw SqlError("The embedded database is not built yet");
}

}  // namespace qrv::sql
