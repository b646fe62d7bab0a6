/*
 * Builds the ODBC connection string for a SQL Server target. sqlServerConnectionString splits a
 * "host,port" server, picks one quoting mode from the driver's name, and has a Writer append each
 * key=value; pair through braceQuote, freeTdsBraceQuote or bareValue. The two throwing quoters
 * reject values their driver would misread, so a bad value fails while the string is built, before
 * any connection is tried.
 */
#include "platform/sql/odbc/odbc_connection_string.h"

#include <algorithm>
#include <cctype>

#include "platform/text.h"

namespace qrv::sql::odbc {
namespace {

// The match is by substring on the lowercased name, so a full driver path or library file name
// counts as well as a short driver name.
bool isFreeTds(std::string_view driver) {
  const std::string lower = lowerAscii(driver);
  return lower.find("freetds") != std::string::npos || lower.find("tdsodbc") != std::string::npos;
}

// The PostgreSQL driver (psqlODBC) takes every value as it stands up to the next ";": braces would
// become part of the value.
bool isPostgres(std::string_view driver) {
  const std::string lower = lowerAscii(driver);
  return lower.find("postgres") != std::string::npos || lower.find("psqlodbc") != std::string::npos;
}

bool isAllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Braces doubles "}" inside the braces, FreeTds braces the value as it is, and Bare writes it
// unquoted.
enum class Quoting { Braces, FreeTds, Bare };

struct Writer {
  Quoting quoting;
  std::string text;

  // `what` is used only to name the value in the SqlError a throwing quoter raises. Every pair,
  // the last included, ends with ";".
  void add(std::string_view key, std::string_view value, std::string_view what) {
    text.append(key);
    text += '=';
    switch (quoting) {
      case Quoting::Braces: text += braceQuote(value); break;
      case Quoting::FreeTds: text += freeTdsBraceQuote(value, what); break;
      // The driver manager reads the driver's name itself, braces and all.
      case Quoting::Bare: text += key == "DRIVER" ? braceQuote(value) : bareValue(value, what); break;
    }
    text += ';';
  }
};

}  // namespace

// Example: "a}b" becomes "{a}}b}", and an empty value becomes "{}".
std::string braceQuote(std::string_view value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

std::string freeTdsBraceQuote(std::string_view value, std::string_view what) {
  if (value.find("};") != std::string_view::npos)
    throw SqlError("The " + std::string(what) + " contains \"};\", which the FreeTDS driver cannot take");
  std::string out = "{";
  out.append(value);
  out += '}';
  return out;
}

std::string bareValue(std::string_view value, std::string_view what) {
  // An empty value passes and is written as "KEY=;".
  const bool blankAtAnEnd = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  if (value.find_first_of(";{}") != std::string_view::npos || blankAtAnEnd)
    throw SqlError("The " + std::string(what) +
                   " contains \";\", a brace or a blank at an end, which the PostgreSQL driver cannot take");
  return std::string(value);
}

std::string sqlServerConnectionString(const ConnectionTarget& target, const ConnectionOptions& options) {
  std::string host = target.server;
  std::string port = std::to_string(options.port);
  // A backslash marks a named instance, whose server text is kept whole, commas included.
  bool namedInstance = host.find('\\') != std::string::npos;
  if (!namedInstance) {
    // rfind takes the last comma: "db,1433" gives host "db" and port "1433", which replaces
    // options.port, while "db,x" has no all-digit tail and stays as the host.
    size_t comma = host.rfind(',');
    if (comma != std::string::npos && isAllDigits(host.substr(comma + 1))) {
      port = host.substr(comma + 1);
      host.erase(comma);
    }
  }

  // FreeTDS is checked first, so a name matching both patterns is quoted the FreeTDS way.
  Writer out{isFreeTds(options.odbcDriver)   ? Quoting::FreeTds
             : isPostgres(options.odbcDriver) ? Quoting::Bare
                                              : Quoting::Braces,
             {}};
  out.add("DRIVER", options.odbcDriver, "driver name");
  out.add("SERVER", host, "server name");
  if (!namedInstance) out.add("PORT", port, "port");
  out.add("DATABASE", target.database, "database name");
  out.add("UID", target.user, "user name");
  out.add("PWD", target.password, "password");
  // These two pairs are written only in FreeTDS mode, after all the others.
  if (out.quoting == Quoting::FreeTds) {
    out.add("TDS_Version", "7.4", "TDS version");
    out.add("ClientCharset", "UTF-8", "client character set");
  }
  return out.text;
}

}  // namespace qrv::sql::odbc
