// Named parameters for ODBC. ODBC only knows positional "?" markers, so each :Name of the statement
// text is replaced by "?" and the values are bound in order of occurrence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {

struct RewrittenStatement {
  std::string text;                // the statement with every :Name replaced by ?
  std::vector<std::string> names;  // the names in order of occurrence, without the colon
  bool empty = true;               // the text holds no statement: only blanks and comments
};

// Replaces each :Name that the T-SQL lexer reads as a parameter (so never one inside a string
// literal, a [bracketed] or "quoted" name or a comment) by "?". "::" is no parameter. Everything
// else of the text is kept byte for byte, except a UTF-8 byte order mark at its start. Throws
// SqlError, as the server would, for a literal, name or comment that is not closed.
RewrittenStatement rewriteNamedParameters(std::string_view sql);

// The values for the markers, in order: names compared without regard to case. Throws SqlError
// naming the first parameter that has no value.
std::vector<const Value*> valuesInOrder(const std::vector<std::string>& names, const Params& params);

}  // namespace qrv::sql::odbc
