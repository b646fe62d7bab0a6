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

void addAttribute(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out += '=';
  out += braceQuote(value);
  out += ';';
}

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

  std::string out;
  addAttribute(out, "DRIVER", options.odbcDriver);
  addAttribute(out, "SERVER", host);
  if (!namedInstance) addAttribute(out, "PORT", port);
  addAttribute(out, "DATABASE", target.database);
  addAttribute(out, "UID", target.user);
  addAttribute(out, "PWD", target.password);
  if (isFreeTds(options.odbcDriver)) {
    addAttribute(out, "TDS_Version", "7.4");
    addAttribute(out, "ClientCharset", "UTF-8");
  }
  return out;
}

}  // namespace qrv::sql::odbc
