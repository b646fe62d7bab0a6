/*
 * Turns T-SQL text into tokens in one left-to-right pass. Whitespace and comments are skipped,
 * then the first character of each token chooses its kind, and every token records its begin and
 * end offsets in the source. Quoted literals and names go through readQuoted, which undoes doubled
 * closing characters. The other helpers compare, case-fold and quote text for the SQLite side.
 */
#include "platform/sql/sqlite/tsql_lexer.h"

#include <cctype>

#include "platform/sql/connection.h"

namespace qrv::sql::tsql {
namespace {

// Bytes from 0x80 up count as letters, so UTF-8 encoded names read as one word, and '#' may begin
// a word as well.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '#' || c >= 0x80; }
bool isWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '@' || c >= 0x80;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a quoted run starting at `i` (the opening quote) that ends with `close`, where a doubled
// closing character stands for itself. Returns the value; `i` moves past the closing character.
std::string readQuoted(std::string_view s, size_t& i, char close, const char* what) {
  size_t start = i;
  std::string value;
  ++i;
  while (i < s.size()) {
    // A closing character followed by another one is a single literal character: 'it''s' yields
    // it's and leaves `i` just past the final quote.
    if (s[i] == close) {
      if (i + 1 < s.size() && s[i + 1] == close) {
        value += close;
        i += 2;
        continue;
      }
      ++i;
      return value;
    }
    value += s[i++];
  }
  // The end of the text was reached without a lone closing character; the message shows up to 40
  // characters from the opening quote.
  throw SqlError(std::string("Unclosed ") + what + " near: " + std::string(s.substr(start, 40)));
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  out.reserve(s.size() / 4);
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    size_t start = i;
    // A -- comment runs up to the newline, which the next pass then skips as whitespace.
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      // Block comments nest in T-SQL.
      int depth = 0;
      while (i < s.size()) {
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
          ++depth;
          i += 2;
        } else if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') {
          i += 2;
          if (--depth == 0) break;
        } else {
          ++i;
        }
      }
      if (depth != 0) throw SqlError("Missing end comment mark '*/'.");
      continue;
    }
    Token t{TokenKind::Punct, {}, start, start};
    // N'...' becomes a String token like '...'; only `i` moves past the N, so the token's begin
    // offset still covers it.
    if ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'') {
      ++i;
      t.kind = TokenKind::String;
      t.text = readQuoted(s, i, '\'', "quotation mark");
    } else if (c == '\'') {
      t.kind = TokenKind::String;
      t.text = readQuoted(s, i, '\'', "quotation mark");
    } else if (c == '[') {
      t.kind = TokenKind::Name;
      t.text = readQuoted(s, i, ']', "bracketed name");
    } else if (c == '"') {
      t.kind = TokenKind::Name;
      t.text = readQuoted(s, i, '"', "quoted name");
    } else if (isDigit(static_cast<char>(c)) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      t.kind = TokenKind::Number;
      if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
      } else {
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i < s.size() && s[i] == '.') {
          ++i;
          while (i < s.size() && isDigit(s[i])) ++i;
        }
        // The exponent is taken only when a digit follows e, e+ or e-: 1e3 is one number, but in
        // 1e the e starts the next token as a word.
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
          size_t j = i + 1;
          if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
          if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i])) ++i;
          }
        }
      }
      t.text = std::string(s.substr(start, i - start));
    } else if (c == ':' && i + 1 < s.size() && isWordStart(static_cast<unsigned char>(s[i + 1]))) {
      t.kind = TokenKind::Param;
      ++i;
      size_t nameStart = i;
      while (i < s.size() && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.text = std::string(s.substr(nameStart, i - nameStart));
    } else if (c == '@') {
      t.kind = TokenKind::Variable;
      ++i;
      // Both @name and @@name keep their at signs in the text; a lone @ gives the text "@".
      if (i < s.size() && s[i] == '@') ++i;
      while (i < s.size() && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.text = std::string(s.substr(start, i - start));
    } else if (isWordStart(c)) {
      t.kind = TokenKind::Word;
      while (i < s.size() && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
      t.text = std::string(s.substr(start, i - start));
    } else {
      // Two-character operators are looked up first; any other character becomes a one-character
      // Punct, so an unknown character is never an error here.
      static const char* two[] = {"<=", ">=", "<>", "!=", "!<", "!>", "||", "+=", "-=", "*=", "/=", "::"};
      t.kind = TokenKind::Punct;
      size_t len = 1;
      for (const char* op : two)
        if (s.substr(i, 2) == op) len = 2;
      t.text = std::string(s.substr(i, len));
      i += len;
    }
    t.end = i;
    out.push_back(std::move(t));
  }
  return out;
}

bool isWord(const Token& t, std::string_view keyword) {
  return t.kind == TokenKind::Word && equalsNoCase(t.text, keyword);
}

bool isPunct(const Token& t, std::string_view p) { return t.kind == TokenKind::Punct && t.text == p; }

// Only ASCII letters change; bytes from 0x80 up pass through untouched, so multibyte characters
// stay intact.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Lengths must match first; only A-Z are folded, so letters outside ASCII compare byte for byte.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Embedded double quotes are doubled: a"b becomes "a""b".
std::string quoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Embedded single quotes are doubled: it's becomes 'it''s'.
std::string quoteLiteral(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

}  // namespace qrv::sql::tsql
