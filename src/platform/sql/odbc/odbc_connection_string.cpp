#include "platform/sql/odbc/odbc_connection_string.h"

#include <algorithm>
#include <cctype>

namespace qrv::sql::odbc {
namespace {

bool isFreeTds(std::string_view driver) {
  std::string lower(driver);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("freetds") != std::string::npos || lower.find("tdsodbc") != std::string::npos;
}

bool isAllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

struct Writer {
  bool freeTds;
  std::string text;

  void add(std::string_view key, std::string_view value, std::string_view what) {
    text.append(key);
    text += '=';
    text += freeTds ? freeTdsBraceQuote(value, what) : braceQuote(value);
    text += ';';
  }
};

}  // namespace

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

std::string sqlServerConnectionString(const ConnectionTarget& target, const ConnectionOptions& options) {
  std::string host = target.server;
  std::string port = std::to_string(options.port);
  bool namedInstance = host.find('\\') != std::string::npos;
  if (!namedInstance) {
    size_t comma = host.rfind(',');
    if (comma != std::string::npos && isAllDigits(host.substr(comma + 1))) {
      port = host.substr(comma + 1);
      host.erase(comma);
    }
  }

  Writer out{isFreeTds(options.odbcDriver), {}};
  out.add("DRIVER", options.odbcDriver, "driver name");
  out.add("SERVER", host, "server name");
  if (!namedInstance) out.add("PORT", port, "port");
  out.add("DATABASE", target.database, "database name");
  out.add("UID", target.user, "user name");
  out.add("PWD", target.password, "password");
  if (out.freeTds) {
    out.add("TDS_Version", "7.4", "TDS version");
    out.add("ClientCharset", "UTF-8", "client character set");
  }
  return out.text;
}

}  // namespace qrv::sql::odbc
