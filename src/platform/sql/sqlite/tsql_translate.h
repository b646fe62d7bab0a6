// Translation of T-SQL queries, data changes and expressions into SQLite text. The text is written
// by the translator from tokens, never copied from the caller: names are quoted, literals checked
// by the lexer, keywords and functions come from fixed lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/sqlite/tsql_plan.h"
#include "platform/sql/tsql_lexer.h"

namespace qrv::sql::tsql {

// How deep parentheses, CASE expressions and IF statements may nest, here and in the parser.
constexpr int kMaxNesting = 256;

// The collation of character data: SQL Server's case-insensitive, accent-sensitive rules.
constexpr std::string_view kCollation = "qrv_ci_as";

// Translates tokens[begin, end): a SELECT, INSERT, UPDATE or DELETE statement. `tokens` ends with
// an End token. Throws SqlError "Unsupported T-SQL construct: ..." for anything outside the
// supported dialect and SQL Server's messages for syntax errors.
SqlStep translateStatement(const std::vector<Token>& tokens, size_t begin, size_t end);

// Translates the expression tokens[begin, end) into a SELECT of one value: 1 when the condition
// holds, otherwise 0.
SqlStep translateCondition(const std::vector<Token>& tokens, size_t begin, size_t end);

// Translates an expression that uses no parameters (a column default).
std::string translateExpression(const std::vector<Token>& tokens, size_t begin, size_t end);

// The SqlError for a construct the layer does not support.
[[noreturn]] void unsupported(std::string_view construct);

// The SqlError for nesting beyond kMaxNesting, worded as SQL Server words it.
[[noreturn]] void nestedTooDeeply();

// The SQLite name of a catalogue view such as INFORMATION_SCHEMA.COLUMNS or sys.indexes; empty when
// the pair names none.
std::string catalogueView(std::string_view schema, std::string_view view);

// Every SQL function a translated statement may call, built in or the layer's own.
const std::vector<std::string_view>& emittedFunctions();

}  // namespace qrv::sql::tsql
