/*
 * Splits T-SQL text into Token records one statement at a time: tokenizeStatement skips whitespace
 * and both kinds of comment, then picks a token kind from the kClasses table and a character or
 * two of lookahead, reading string literals, bracketed or double-quoted names, hex and decimal
 * numbers, :Name parameters, @variables, words and operators. Each token records its byte offsets
 * in the source, and a String token's raw field views the source, so the source text must outlive
 * the tokens. tokenize repeats tokenizeStatement until the text is used up, then appends the End
 * token. The quoting helpers at the end build SQLite text by doubling embedded quote characters.
 */
#include "platform/sql/tsql_lexer.h"

#include "platform/sql/connection.h"

namespace qrv::sql::tsql {
namespace {

// ASCII classes by table; bytes of multi-byte UTF-8 characters count as letters, so that names in
// any script are read as SQL Server reads them.
enum : unsigned char { kSpace = 1, kDigit = 2, kWordStart = 4, kWordChar = 8, kHex = 16 };

// Filled by a constexpr constructor, so the table is ready before any code runs and a class test
// is one array lookup. A byte may hold several classes: '7' is a digit, a word character and a hex
// digit.
struct CharClasses {
  unsigned char c[256] = {};
  constexpr CharClasses() {
    for (int i = 0; i < 256; ++i) {
      unsigned char v = 0;
      if (i == ' ' || i == '\t' || i == '\n' || i == '\r' || i == '\f' || i == '\v') v |= kSpace;
      if (i >= '0' && i <= '9') v |= kDigit | kWordChar | kHex;
      bool letter = (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i >= 0x80;
      if (letter || i == '_' || i == '#') v |= kWordStart | kWordChar;
      if (i == '$' || i == '@') v |= kWordChar;
      if ((i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F')) v |= kHex;
      c[i] = v;
    }
  }
};
constexpr CharClasses kClasses;

// The cast to unsigned char makes bytes above 0x7F index entries 128 to 255 instead of a negative
// position.
bool is(char ch, unsigned char cls) { return kClasses.c[static_cast<unsigned char>(ch)] & cls; }
bool isDigit(char c) { return is(c, kDigit); }

// The rest of the text after an opening quote, as SQL Server quotes it in its message (cut short,
// never inside a UTF-8 character).
[[noreturn]] void unclosed(std::string_view s, size_t afterQuote) {
  std::string_view rest = s.substr(afterQuote);
  if (rest.size() > 100) {
    size_t cut = 100;
    while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
    rest = rest.substr(0, cut);
  }
  throw SqlError("Unclosed quotation mark after the character string '" + std::string(rest) + "'.");
}

// Reads a quoted run starting at `i` (the opening quote) that ends with `close`, where a doubled
// closing character stands for itself. Returns the value; `i` moves past the closing character.
std::string readQuoted(std::string_view s, size_t& i, char close) {
  std::string value;
  size_t open = i++;
  for (;;) {
    size_t q = s.find(close, i);
    if (q == std::string_view::npos) unclosed(s, open + 1);
    value.append(s.data() + i, q - i);
    // A doubled closing character adds one copy and the search goes on: for the input [a]]b] the
    // first ] is followed by ], so "a]" is kept, reading resumes at b, and the value is a]b.
    if (q + 1 < s.size() && s[q + 1] == close) {
      value += close;
      i = q + 2;
      continue;
    }
    i = q + 1;
    return value;
  }
}

// Only these pairs become one Punct token; any other pair is read as two one-character tokens, so
// "<>" is one token and "=<" is two.
bool isTwoCharOperator(char a, char b) {
  switch (a) {
    case '<': return b == '=' || b == '>';
    case '>': return b == '=';
    case '!': return b == '=' || b == '<' || b == '>';
    case '|': return b == '|';
    case '+': case '-': case '*': case '/': return b == '=';
    case ':': return b == ':';
    default: return false;
  }
}

size_t skipBlockComment(std::string_view s, size_t i) {
  // Block comments nest in T-SQL.
  int depth = 0;
  while (i < s.size()) {
    if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      ++depth;
      i += 2;
    } else if (s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/') {
      i += 2;
      if (--depth == 0) return i;
    } else {
      ++i;
    }
  }
  throw SqlError("Missing end comment mark '*/'.");
}

size_t readNumber(std::string_view s, size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  // The exponent is taken only when a digit follows the e and its optional sign: "1.5e+3" is read
  // whole, while "1e" stops before the e, which then starts a Word token of its own.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && isDigit(s[j])) {
      i = j;
      while (i < s.size() && isDigit(s[i])) ++i;
    }
  }
  return i;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t pos = 0;
  while (pos < s.size()) pos = tokenizeStatement(s, pos, out);
  endTokens(s, out);
  return out;
}

void endTokens(std::string_view s, std::vector<Token>& out) {
  out.push_back(Token{TokenKind::End, {}, {}, false, s.size(), s.size()});
}

size_t tokenizeStatement(std::string_view s, size_t from, std::vector<Token>& out) {
  size_t i = from;
  // Checked only at offset 0, so a later call that starts mid-batch never skips bytes.
  if (i == 0 && s.substr(0, kByteOrderMark.size()) == kByteOrderMark) i = kByteOrderMark.size();
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (kClasses.c[c] & kSpace) {
      ++i;
      continue;
    }
    size_t start = i;
    // The comment runs up to the newline, which the next turn skips as space; on the last line it
    // runs to the end of the text.
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      i = skipBlockComment(s, i);
      continue;
    }
    Token t{TokenKind::Punct, {}, {}, false, start, start};
    // The N counts as a prefix only when the quote follows at once; "N 'x'" reads as the Word N
    // followed by a String.
    bool national = (c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'';
    if (national || c == '\'') {
      // SQLite writes literals the same way, so the text is kept as written and decoded only
      // where a value is needed.
      if (national) ++i;
      // `quote` is the offset of the quote itself, so raw leaves out the N. A quote ends the
      // literal unless another quote follows, so 'it''s' is read as one token.
      size_t quote = i++;
      for (;;) {
        size_t q = s.find('\'', i);
        if (q == std::string_view::npos) unclosed(s, quote + 1);
        i = q + 1;
        if (i < s.size() && s[i] == '\'') {
          ++i;
          continue;
        }
        break;
      }
      t.kind = TokenKind::String;
      t.national = national;
      t.raw = s.substr(quote, i - quote);
    } else if (c == '[') {
      t.kind = TokenKind::Name;
      t.text = readQuoted(s, i, ']');
    } else if (c == '"') {
      t.kind = TokenKind::Name;
      t.text = readQuoted(s, i, '"');
    } else if (c == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      t.kind = TokenKind::Binary;
      i += 2;
      while (i < s.size() && is(s[i], kHex)) ++i;
      t.text = std::string(s.substr(start, i - start));
    } else if (isDigit(static_cast<char>(c)) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      t.kind = TokenKind::Number;
      i = readNumber(s, i);
      t.text = std::string(s.substr(start, i - start));
    } else if (c == ':' && i + 1 < s.size() && is(s[i + 1], kWordStart)) {
      t.kind = TokenKind::Param;
      size_t nameStart = ++i;
      while (i < s.size() && is(s[i], kWordChar)) ++i;
      t.text = std::string(s.substr(nameStart, i - nameStart));
    } else if (c == '@') {
      t.kind = TokenKind::Variable;
      ++i;
      // One or two at signs, then word characters; a lone "@" still yields a Variable token "@".
      if (i < s.size() && s[i] == '@') ++i;
      while (i < s.size() && is(s[i], kWordChar)) ++i;
      t.text = std::string(s.substr(start, i - start));
    } else if (kClasses.c[c] & kWordStart) {
      t.kind = TokenKind::Word;
      while (i < s.size() && is(s[i], kWordChar)) ++i;
      t.text = std::string(s.substr(start, i - start));
    } else {
      size_t len = i + 1 < s.size() && isTwoCharOperator(s[i], s[i + 1]) ? 2 : 1;
      t.text.assign(s.data() + i, len);
      i += len;
    }
    t.end = i;
    bool semicolon = t.kind == TokenKind::Punct && t.text == ";";
    out.push_back(std::move(t));
    // Returning right after the semicolon lets the caller translate each statement before reading
    // the next; the offset returned points past the ";".
    if (semicolon) return i;
  }
  return i;
}

bool isWord(const Token& t, std::string_view keyword) {
  return t.kind == TokenKind::Word && equalsNoCase(t.text, keyword);
}


// Drops the first and last characters of raw, then skips the character after each quote, which in
// a literal read by this lexer is its doubled twin: 'it''s' gives it's.
std::string stringValue(const Token& t) {
  std::string value;
  std::string_view r = t.raw.substr(1, t.raw.size() - 2);
  value.reserve(r.size());
  for (size_t i = 0; i < r.size(); ++i) {
    value += r[i];
    if (r[i] == '\'') ++i;  // the second of a doubled quote
  }
  return value;
}

std::string quoteName(std::string_view name) {
  std::string out;
  appendQuotedName(out, name);
  return out;
}

void appendQuotedName(std::string& out, std::string_view name) {
  out += '"';
  // When the name holds no double quote it is appended whole instead of byte by byte.
  if (name.find('"') == std::string_view::npos) {
    out += name;
  } else {
    for (char c : name) {
      if (c == '"') out += '"';
      out += c;
    }
  }
  out += '"';
}

// Each single quote is doubled, so O'Neil becomes 'O''Neil'.
std::string quoteLiteral(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out += '\'';
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

}  // namespace qrv::sql::tsql
