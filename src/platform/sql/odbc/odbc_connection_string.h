// The ODBC connection string for a SQL Server target.
#pragma once

#include <string>
#include <string_view>

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {

// A value in ODBC braces with "}" doubled, so that no character of it (";", "=", "}") can end the
// value early and add an attribute of its own.
std::string braceQuote(std::string_view value);

// The FreeTDS driver reads a braced value up to the first "};" and does not undo doubled braces, so
// its values are braced as they are, and a value holding "};" cannot be passed at all: it would end
// the value there and let the rest add attributes. Throws SqlError naming `what` in that case.
std::string freeTdsBraceQuote(std::string_view value, std::string_view what);

// The PostgreSQL driver takes no braces: a value runs as it stands to the next ";". A value holding
// ";", a brace or a blank at an end cannot be passed to it; throws SqlError naming `what` then.
std::string bareValue(std::string_view value, std::string_view what);

// DRIVER, SERVER, PORT, DATABASE, UID, PWD, each brace-quoted the way the driver reads it. The server may be written the SQL
// Server way: "host,port" names the port, "host\instance" a named instance (whose port the driver
// finds itself, so no PORT is given). For FreeTDS the TDS version and the UTF-8 client character
// set are added.
std::string sqlServerConnectionString(const ConnectionTarget& target, const ConnectionOptions& options);

}  // namespace qrv::sql::odbc
