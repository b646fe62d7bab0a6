// Translation of T-SQL queries, data changes and expressions into SQLite text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/sqlite/tsql_lexer.h"

namespace qrv::sql::tsql {

// Translates tokens[begin, end): a SELECT, INSERT, UPDATE or DELETE statement, or an expression.
// Throws SqlError "Unsupported T-SQL construct: ..." for anything outside the supported dialect.
std::string translateTokens(const std::vector<Token>& tokens, size_t begin, size_t end);

// The SqlError for a construct the layer does not support.
[[noreturn]] void unsupported(std::string_view construct);

// The SQLite name of a catalogue view such as INFORMATION_SCHEMA.COLUMNS or sys.indexes; empty when
// the pair names none.
std::string catalogueView(std::string_view schema, std::string_view view);

}  // namespace qrv::sql::tsql
