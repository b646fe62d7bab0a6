// Splits T-SQL text into tokens. Everything the dialect layer does works on these tokens, never on
// the raw text, so a keyword or a colon inside a quoted literal or a [bracketed] name is never
// mistaken for syntax.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace qrv::sql::tsql {

enum class TokenKind {
  Word,      // bare identifier or keyword, text as written
  Name,      // [bracketed] or "double-quoted" identifier, text unquoted
  String,    // '...' or N'...': text stays empty, raw is the quoted literal without the N
  Number,    // numeric literal, text as written
  Param,     // :Name, text is the name without the colon
  Variable,  // @name or @@name, text as written (with the at signs)
  Punct,     // operator or punctuation: ( ) , . ; + - * / % = < > <= >= <> != & | ^ ~
};

struct Token {
  TokenKind kind;
  std::string text;
  std::string_view raw;  // String only: the literal as written, quotes included; views the source
  size_t begin = 0;  // offset of the token in the source text
  size_t end = 0;    // offset just past it
};

// Throws SqlError for a literal, name or comment that is not closed.
std::vector<Token> tokenize(std::string_view sql);

// Appends the tokens from offset `from` up to and including the next ";" (or to the end) and
// returns the offset after them. Offsets in the tokens count from the start of `sql`. A long batch
// is read this way one statement at a time, so that its tokens never take much memory at once.
size_t tokenizeStatement(std::string_view sql, size_t from, std::vector<Token>& out);

// True when the token is a bare word equal to `keyword`, compared without regard to case.
bool isWord(const Token& t, std::string_view keyword);
bool isPunct(const Token& t, std::string_view p);

// The value of a String token: the text between the quotes with doubled quotes undone.
std::string stringValue(const Token& t);

// Upper-case copy (ASCII letters only).
std::string upper(std::string_view s);
std::string lower(std::string_view s);
using qrv::equalsNoCase;

// Quoting for the SQLite text the layer produces.
std::string quoteName(std::string_view name);      // "name" with embedded quotes doubled
std::string quoteLiteral(std::string_view value);  // 'value' with embedded quotes doubled

}  // namespace qrv::sql::tsql
