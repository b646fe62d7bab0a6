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
};

// Replaces each :Name outside string literals ('...', N'...'), [bracketed] and "quoted" names and
// comments (-- and /* */, which nest in T-SQL) by "?". "::" is no parameter. Everything else of the
// text is kept byte for byte.
RewrittenStatement rewriteNamedParameters(std::string_view sql);

// The values for the markers, in order: names compared without regard to case. Throws SqlError
// naming the first parameter that has no value.
std::vector<const Value*> valuesInOrder(const std::vector<std::string>& names, const Params& params);

}  // namespace qrv::sql::odbc
