/*
 * Turns :Name markers into positional "?" markers and finds their values. rewriteNamedParameters
 * returns the names in the order of their markers, and valuesInOrder must get that same list so
 * the n-th pointer binds to the n-th "?".
 */
#include "platform/sql/odbc/odbc_parameters.h"

#include "platform/sql/tsql_lexer.h"
#include "platform/text.h"

namespace qrv::sql::odbc {

RewrittenStatement rewriteNamedParameters(std::string_view sql) {
  RewrittenStatement out;
  const std::vector<tsql::Token> tokens = tsql::tokenize(sql);
  // An End as the first token means nothing but blanks and comments.
  out.empty = tokens.front().kind == tsql::TokenKind::End;
  out.text.reserve(sql.size());
  // Starting the copy after a leading byte order mark keeps it out of the rewritten text.
  size_t copied = sql.substr(0, tsql::kByteOrderMark.size()) == tsql::kByteOrderMark ? tsql::kByteOrderMark.size() : 0;
  for (const tsql::Token& t : tokens) {
    if (t.kind != tsql::TokenKind::Param) continue;
    // The text between parameters is copied from the source by offset, not rebuilt from tokens.
    out.text.append(sql.substr(copied, t.begin - copied));
    out.text += '?';
    out.names.push_back(t.text);
    copied = t.end;
  }
  out.text.append(sql.substr(copied));
  return out;
}

std::vector<const Value*> valuesInOrder(const std::vector<std::string>& names, const Params& params) {
  std::vector<const Value*> values;
  values.reserve(names.size());
  for (const std::string& name : names) {
    const Value* found = nullptr;
    // The first key matching without regard to case wins. The pointers point into params, so
    // params must outlive the returned vector.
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
