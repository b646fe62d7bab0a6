#include "platform/sql/odbc/odbc_parameters.h"

#include <cctype>
#include "platform/text.h"

namespace qrv::sql::odbc {
namespace {

bool isNameStart(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_';
}

bool isNameChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_';
}

// Index just past a section that ends with `close`, where a doubled `close` stands for itself
// ('It''s', [a]]b], "a""b"). An unclosed section runs to the end of the text.
size_t skipQuoted(std::string_view sql, size_t open, char close) {
  size_t i = open + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (i + 1 < sql.size() && sql[i + 1] == close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

size_t skipLineComment(std::string_view sql, size_t start) {
  size_t end = sql.find('\n', start);
  return end == std::string_view::npos ? sql.size() : end + 1;
}

// T-SQL block comments nest: "/* a /* b */ c */" is one comment.
size_t skipBlockComment(std::string_view sql, size_t start) {
  int depth = 0;
  size_t i = start;
  while (i < sql.size()) {
    if (sql.compare(i, 2, "/*") == 0) {
      ++depth;
      i += 2;
    } else if (sql.compare(i, 2, "*/") == 0) {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  return sql.size();
}

}  // namespace

RewrittenStatement rewriteNamedParameters(std::string_view sql) {
  RewrittenStatement out;
  out.text.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    size_t next = i + 1;
    if (c == '\'') {
      next = skipQuoted(sql, i, '\'');
    } else if (c == '[') {
      next = skipQuoted(sql, i, ']');
    } else if (c == '"') {
      next = skipQuoted(sql, i, '"');
    } else if (c == '-' && sql.compare(i, 2, "--") == 0) {
      next = skipLineComment(sql, i);
    } else if (c == '/' && sql.compare(i, 2, "/*") == 0) {
      next = skipBlockComment(sql, i);
    } else if (c == ':') {
      if (i + 1 < sql.size() && sql[i + 1] == ':') {
        // A scope operator (geography::Point): keep it and the name after it.
        next = i + 2;
        while (next < sql.size() && isNameChar(sql[next])) ++next;
      } else if (i + 1 < sql.size() && isNameStart(sql[i + 1])) {
        size_t end = i + 2;
        while (end < sql.size() && isNameChar(sql[end])) ++end;
        out.names.emplace_back(sql.substr(i + 1, end - i - 1));
        out.text += '?';
        i = end;
        continue;
      }
    }
    out.text.append(sql.substr(i, next - i));
    i = next;
  }
  return out;
}

std::vector<const Value*> valuesInOrder(const std::vector<std::string>& names, const Params& params) {
  std::vector<const Value*> values;
  values.reserve(names.size());
  for (const std::string& name : names) {
    const Value* found = nullptr;
    for (const auto& [key, value] : params) {
      if (equalsNoCase(key, name)) {
        found = &value;
        break;
      }
    }
    if (!found) throw SqlError("Parameter '" + name + "' not found");
    values.push_back(found);
  }
  return values;
}

}  // namespace qrv::sql::odbc
