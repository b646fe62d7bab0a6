// Splits T-SQL text into tokens. This is the one reader of T-SQL text in the program: the embedded
// backend translates from these tokens and the ODBC backend finds its :Name parameters with them,
// so a keyword, a colon or a semicolon inside a quoted literal, a [bracketed] name or a comment is
// never mistaken for syntax by either.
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
  Binary,    // 0x... literal, text as written
  Param,     // :Name, text is the name without the colon
  Variable,  // @name or @@name, text as written (with the at signs)
  Punct,     // operator or punctuation: ( ) , . ; + - * / % = < > <= >= <> != & | ^ ~ ::
  End,       // after the last token of a list: a reader's cursor always points at a token
};

struct Token {
  TokenKind kind;
  std::string text;
  std::string_view raw;   // String only: the literal as written, quotes included; views the source
  bool national = false;  // String only: written N'...'
  size_t begin = 0;       // offset of the token in the source text
  size_t end = 0;         // offset just past it
};

// A UTF-8 byte order mark at the start of a batch is no part of its text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Every token of `sql`, followed by one End token. Throws SqlError, worded as SQL Server words it,
// for a literal, name or comment that is not closed.
std::vector<Token> tokenize(std::string_view sql);

// Appends the tokens from offset `from` up to and including the next ";" (or to the end) and
// returns the offset after them; appends no End token. Offsets in the tokens count from the start
// of `sql`. A long batch is read this way one statement at a time, so that its tokens never take
// much memory at once.
size_t tokenizeStatement(std::string_view sql, size_t from, std::vector<Token>& out);

// Appends the End token for a list read from `sql`.
void endTokens(std::string_view sql, std::vector<Token>& out);

// True when the token is a bare word equal to `keyword`, compared without regard to case.
bool isWord(const Token& t, std::string_view keyword);

// True when the token is the operator or punctuation `p` (one or two characters). Every reader
// asks this of every token, so it is kept short.
inline bool isPunct(const Token& t, std::string_view p) {
  return t.kind == TokenKind::Punct && t.text.size() == p.size() && t.text[0] == p[0] &&
         (p.size() == 1 || t.text[1] == p[1]);
}

// The value of a String token: the text between the quotes with doubled quotes undone.
std::string stringValue(const Token& t);

// Keywords and type names are compared and cased with the text module's ASCII helpers
// (upperAscii, lowerAscii, equalsNoCase).
using qrv::lowerAscii;
using qrv::upperAscii;
using qrv::equalsNoCase;

// Quoting for the SQLite text the layer produces.
std::string quoteName(std::string_view name);      // "name" with embedded quotes doubled
void appendQuotedName(std::string& out, std::string_view name);
std::string quoteLiteral(std::string_view value);  // 'value' with embedded quotes doubled

}  // namespace qrv::sql::tsql
