// The ODBC connection string for a SQL Server target.
#pragma once

#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {

// A value in ODBC braces with "}" doubled, so that no character of it (";", "=", "}") can end the
// value early and add an attribute of its own.
std::string braceQuote(std::string_view value);

// DRIVER, SERVER, PORT, DATABASE, UID, PWD, each brace-quoted. The server may be written the SQL
// Server way: "host,port" names the port, "host\instance" a named instance (whose port the driver
// finds itself, so no PORT is given). For FreeTDS the TDS version and the UTF-8 client character
// set are added.
std::string sqlServerConnectionString(const ConnectionTarget& target, const ConnectionOptions& options);

}  // namespace qrv::sql::odbc
