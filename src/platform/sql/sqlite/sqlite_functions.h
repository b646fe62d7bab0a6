// SQL functions the translated statements call: the server clock, the session id, SQL Server's
// "+" (joins two texts, adds otherwise), CAST to a character type, and object-name parsing for
// OBJECT_ID().
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

namespace qrv::sql::sqlite {

struct FunctionContext {
  std::function<std::string()> now;  // "yyyy/mm/dd HH:MM:SS"
  long long spid = 0;
};

// Registers the functions on `db`; `ctx` must outlive the connection.
void registerFunctions(sqlite3* db, FunctionContext* ctx);

// A floating-point value as SQL Server's text form reads: shortest exact digits, no trailing ".0".
std::string formatReal(double value);

// The local clock as "yyyy/mm/dd HH:MM:SS".
std::string localTimestamp();

}  // namespace qrv::sql::sqlite
