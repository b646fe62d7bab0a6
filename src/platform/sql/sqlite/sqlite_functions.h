// SQL functions the translated statements call: the server clock, the session id, SQL Server's
// "+" (joins two texts, adds otherwise), "/" and "%" (a zero divisor is an error), CAST to a
// character type, and the catalogue look-ups
// behind COL_NAME(), OBJECT_ID() and OBJECT_NAME(). The text functions are in sqlite_text_rules.h,
// the conversions on write in sqlite_values.h.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

namespace qrv::sql::sqlite {

class Authorizer;

struct FunctionContext {
  std::function<std::string()> now;  // "yyyy/mm/dd HH:MM:SS"
  long long spid = 0;
  Authorizer* authorizer = nullptr;  // the catalogue look-ups read the side tables as the layer
};

// Registers the functions on `db`; `ctx` must outlive the connection. Throws SqlError when SQLite
// refuses one.
void registerFunctions(sqlite3* db, FunctionContext* ctx);

// A floating-point value as SQL Server's text form reads: shortest exact digits, no trailing ".0".
std::string formatReal(double value);

// The local clock as "yyyy/mm/dd HH:MM:SS".
std::string localTimestamp();

}  // namespace qrv::sql::sqlite
