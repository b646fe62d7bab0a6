/*
 * Writes and reads "Key=Value;" connection texts and maps their attributes onto a
 * ConnectionTarget. quoteConnectionValue and formatConnectionText write the text, and
 * parseConnectionText reads it back and undoes the quoting, so a password holding ";" or quotes
 * comes back whole.
 */
#include "platform/sql/connection_text.h"

#include <cctype>
#include "platform/text.h"

namespace qrv::sql {
std::string quoteConnectionValue(std::string_view value) {
  // For example, a;b is written in quotes as "a;b", and a"b becomes "a""b".
  bool needsQuotes = value.find_first_of(";\"'{}=") != std::string_view::npos ||
                     (!value.empty() && (std::isspace(static_cast<unsigned char>(value.front())) ||
                                         std::isspace(static_cast<unsigned char>(value.back()))));
  if (!needsQuotes) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string formatConnectionText(const Attributes& attributes) {
  std::string out;
  for (const auto& [key, value] : attributes) {
    out += key;
    out += '=';
    out += quoteConnectionValue(value);
    out += ';';
  }
  return out;
}

Attributes parseConnectionText(std::string_view text) {
  Attributes out;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    size_t semi = text.find(';', i);
    // A ";" before the next "=" means this piece has no key: in "x;Server=s", the piece "x" is
    // skipped.
    if (eq == std::string_view::npos || (semi != std::string_view::npos && semi < eq)) {
      // A piece without "=": nothing to take; skip to the next separator.
      if (semi == std::string_view::npos) break;
      i = semi + 1;
      continue;
    }
    std::string key(trimView(text.substr(i, eq - i)));
    size_t v = eq + 1;
    while (v < text.size() && text[v] == ' ') ++v;
    std::string value;
    if (v < text.size() && text[v] == '"') {
      size_t p = v + 1;
      bool closed = false;
      while (p < text.size()) {
        if (text[p] == '"') {
          // A doubled quote inside the value stands for one quote character.
          if (p + 1 < text.size() && text[p + 1] == '"') {
            value += '"';
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        value += text[p++];
      }
      if (!closed) throw SqlError("Connection text: the value of \"" + key + "\" is not closed");
      // Anything between the closing quote and the next ";" is dropped.
      size_t next = text.find(';', p);
      i = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      size_t end = text.find(';', v);
      if (end == std::string_view::npos) end = text.size();
      value = std::string(trimView(text.substr(v, end - v)));
      // This may step one past the end of the text; the loop condition then ends the parse.
      i = end + 1;
    }
    // A piece with an empty key is dropped. Duplicate keys are all kept, and attributeValue
    // returns the first of them.
    if (!key.empty()) out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string attributeValue(const Attributes& attributes, std::string_view key) {
  for (const auto& [k, v] : attributes)
    if (equalsNoCase(k, key)) return v;
  return {};
}

ConnectionTarget targetFromConnectionText(std::string_view text) {
  Attributes a = parseConnectionText(text);
  ConnectionTarget t;
  // A missing key leaves its field empty.
  t.provider = attributeValue(a, "Provider Name");
  t.server = attributeValue(a, "Server");
  t.database = attributeValue(a, "Database");
  t.user = attributeValue(a, "User ID");
  t.password = attributeValue(a, "Password");
  return t;
}

std::unique_ptr<Connection> openConnectionText(std::string_view text, const ConnectionOptions& options) {
  return openConnection(targetFromConnectionText(text), options);
}

}  // namespace qrv::sql
