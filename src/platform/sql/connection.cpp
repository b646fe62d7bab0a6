/*
 * Holds the backend-neutral parts of the SQL client: lookup of a ResultSet column by name, the
 * default queryEach, and the choice of backend by provider name.
 */
#include "platform/sql/connection.h"

#include <cctype>

#include "platform/sql/odbc/odbc_connection.h"
#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/text.h"

namespace qrv::sql {
int ResultSet::columnIndex(std::string_view name) const {
  // The scan stops at the first match, so with duplicate names, such as two "id" columns of a
  // join, the leftmost one is read.
  for (int i = 0; i < columnCount(); ++i)
    if (equalsNoCase(columnName(i), name)) return i;
  return -1;
}

int ResultSet::requireColumn(std::string_view name) const {
  int i = columnIndex(name);
  if (i < 0) throw SqlError("Field '" + std::string(name) + "' not found");
  return i;
}

std::string ResultSet::text(std::string_view name) const { return text(requireColumn(name)); }
std::int64_t ResultSet::integer(std::string_view name) const { return integer(requireColumn(name)); }
double ResultSet::real(std::string_view name) const { return real(requireColumn(name)); }
bool ResultSet::isNull(std::string_view name) const { return isNull(requireColumn(name)); }

void Connection::queryEach(std::string_view batch, const std::function<void(ResultSet&)>& each, const Params& params) {
  auto rs = query(batch, params);
  // A result without columns, as an INSERT gives, is not handed to `each`.
  if (rs->columnCount() > 0) each(*rs);
}

bool isEmbeddedProvider(std::string_view provider) { return equalsNoCase(provider, "SQLite"); }

std::unique_ptr<Connection> openConnection(const ConnectionTarget& target, const ConnectionOptions& options) {
  // Any other provider, an empty one included, goes to ODBC.
  if (isEmbeddedProvider(target.provider)) return openSqliteConnection(target, options);
  return openOdbcConnection(target, options);
}

}  // namespace qrv::sql
