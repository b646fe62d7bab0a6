#include "platform/sql/odbc/odbc_connection.h"

namespace qrv::sql {

std::unique_ptr<Connection> openOdbcConnection(const ConnectionTarget&, const ConnectionOptions&) {
  throw SqlError("ODBC is not built yet");
}

std::unique_ptr<Connection> openOdbcConnectionString(const std::string&, const ConnectionOptions&) {
  throw SqlError("ODBC is not built yet");
}

}  // namespace qrv::sql
