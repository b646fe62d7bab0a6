#include "platform/sql/sqlite/sqlite_text_rules.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/shared_library.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "platform/text.h"

namespace qrv::sql::sqlite {
namespace {

// ---- ICU, loaded when text first needs it ----
//
// Linked, ICU's libraries cost every start of the program and of qrvadmin some 10 ms, most of it
// before main(); many runs (qrvadmin sql, a sign-in that only compares ASCII names) never use it.
// Its functions carry the library's version in their names (ucol_open is ucol_open_72), which the
// headers spell out; the table is bound under those names.

#define QRV_ICU_FUNCTIONS(X)                                                                              \
  X(ucol_open) X(ucol_setStrength) X(ucol_setAttribute) X(ucol_strcollUTF8) X(ucol_close) X(u_errorName) \
      X(u_foldCase) X(u_strFromUTF8WithSub) X(u_strToUpper) X(u_strToLower) X(u_strToUTF8)
#define QRV_ICU_SYMBOL_TEXT(name) #name
#define QRV_ICU_SYMBOL(name) QRV_ICU_SYMBOL_TEXT(name)
#define QRV_ICU_BIND(name) lib.bind(a.name, QRV_ICU_SYMBOL(name));

struct IcuApi : LibraryApi {
  QRV_ICU_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

// The i18n library brings the common one with it, where the case and UTF-16 functions are found.
const IcuApi& icu() {
  static const IcuApi api = loadLibraryApi<IcuApi>("libicui18n.so." U_ICU_VERSION_SHORT,
                                                   [](SharedLibrary& lib, IcuApi& a) { QRV_ICU_FUNCTIONS(QRV_ICU_BIND) });
  if (!api.error.empty()) throw SqlError("The text collation could not be loaded: " + api.error);
  return api;
}


// ---- the collation ----
//
// Two texts compare in two rounds, each by ICU's root collation at secondary strength (letters
// without regard to case, accents counted): first without apostrophes and hyphens, then, when that
// finds them equal, as written. Texts made of ASCII characters only, most of what the program
// stores, are compared by a table of ICU's own order for those characters, which gives the same
// answer without converting anything.

constexpr unsigned char kNeedsIcu = 255;

// Blanks, digits and the letters A to Z in ICU's root order (blank, digits, then letters without
// regard to case), which needs no ICU to know: codes and names written in them (a suite, a company,
// a user code) compare without loading it, until a statement or a text needs more. Any other byte
// needs the full table. buildCollation() checks that ICU agrees.
constexpr std::array<unsigned char, 256> kAlphanumericRank = [] {
  std::array<unsigned char, 256> rank{};
  for (auto& r : rank) r = kNeedsIcu;
  unsigned char next = 1;
  rank[' '] = next++;
  for (char d = '0'; d <= '9'; ++d) rank[static_cast<unsigned char>(d)] = next++;
  for (char l = 'a'; l <= 'z'; ++l) {
    rank[static_cast<unsigned char>(l)] = next;
    rank[static_cast<unsigned char>(l - 'a' + 'A')] = next++;
  }
  return rank;
}();

struct Collation {
  UCollator* icu = nullptr;
  unsigned char rankAsWritten[256] = {};  // ICU's primary order of each ASCII byte; 0 ignorable
  unsigned char rankFirstRound[256] = {};  // the same with apostrophe and hyphen ignorable
};

UCollator* openRoot(UCollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* c = icu().ucol_open("", &status);
  if (U_FAILURE(status)) throw SqlError(std::string("The text collation could not be loaded: ") + icu().u_errorName(status));
  icu().ucol_setStrength(c, strength);
  icu().ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  return c;
}

Collation* buildCollation() {
  auto c = std::make_unique<Collation>();
  c->icu = openRoot(UCOL_SECONDARY);
  UCollator* primary = openRoot(UCOL_PRIMARY);
  auto order = [&](char a, char b) {
    UErrorCode status = U_ZERO_ERROR;
    return icu().ucol_strcollUTF8(primary, &a, 1, &b, 1, &status);
  };
  std::vector<char> ranked;
  for (int b = 1; b < 128; ++b) {
    UErrorCode status = U_ZERO_ERROR;
    char ch = static_cast<char>(b);
    if (icu().ucol_strcollUTF8(primary, &ch, 1, "", 0, &status) != UCOL_EQUAL) ranked.push_back(ch);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [&](char a, char b) { return order(a, b) == UCOL_LESS; });
  unsigned char rank = 0;
  for (size_t k = 0; k < ranked.size(); ++k) {
    if (k == 0 || order(ranked[k - 1], ranked[k]) != UCOL_EQUAL) ++rank;
    c->rankAsWritten[static_cast<unsigned char>(ranked[k])] = rank;
  }
  icu().ucol_close(primary);
  c->rankAsWritten[0] = kNeedsIcu;
  for (int b = 128; b < 256; ++b) c->rankAsWritten[b] = kNeedsIcu;
  std::copy(std::begin(c->rankAsWritten), std::end(c->rankAsWritten), std::begin(c->rankFirstRound));
  c->rankFirstRound[static_cast<unsigned char>('-')] = 0;
  c->rankFirstRound[static_cast<unsigned char>('\'')] = 0;
  // compareText() may have answered by kAlphanumericRank before ICU was loaded; an ICU that orders
  // those characters otherwise would make its answers disagree with the collation's.
  for (size_t x = 0; x < 256; ++x)
    for (size_t y = 0; y < 256; ++y) {
      const unsigned char ax = kAlphanumericRank[x], ay = kAlphanumericRank[y];
      const unsigned char ix = c->rankAsWritten[x], iy = c->rankAsWritten[y];
      if (ax != kNeedsIcu && ay != kNeedsIcu && ((ax < ay) != (ix < iy) || (ax == ay) != (ix == iy)))
        throw SqlError("The text collation could not be loaded: ICU orders blanks, digits and letters otherwise.");
    }
  return c.release();
}

const Collation& collation() {
  static const Collation* c = buildCollation();  // lives for the process; ICU compares on it from any thread
  return *c;
}

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Compares by the ASCII table; false when a byte needs ICU before the answer is known.
bool compareByTable(std::string_view a, std::string_view b, const unsigned char* rank, int& result) {
  size_t i = 0, j = 0;
  for (;;) {
    unsigned char ra = 0, rb = 0;
    while (i < a.size() && (ra = rank[static_cast<unsigned char>(a[i])]) == 0) ++i;
    while (j < b.size() && (rb = rank[static_cast<unsigned char>(b[j])]) == 0) ++j;
    if (ra == kNeedsIcu || rb == kNeedsIcu) return false;
    bool endA = i >= a.size(), endB = j >= b.size();
    if (endA || endB) {
      result = endA ? (endB ? 0 : -1) : 1;
      return true;
    }
    if (ra != rb) {
      result = ra < rb ? -1 : 1;
      return true;
    }
    ++i;
    ++j;
  }
}

int icuCompare(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = icu().ucol_strcollUTF8(collation().icu, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) {
    // Bytes that are no UTF-8 text: an order all the same, so that sorting stays consistent.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Apostrophes and hyphens, typographic ones included, count only in the second round.
bool isFirstRoundIgnorable(std::string_view s, size_t i, size_t& length) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  length = 1;
  if (c == '-' || c == '\'') return true;
  // U+2010 hyphen, U+2011 non-breaking hyphen, U+2019 right single quotation mark
  if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
    unsigned char d = static_cast<unsigned char>(s[i + 2]);
    length = 3;
    return d == 0x90 || d == 0x91 || d == 0x99;
  }
  return false;
}

bool hasFirstRoundIgnorable(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t length;
    if (isFirstRoundIgnorable(s, i, length)) return true;
    i += length;
  }
  return false;
}

std::string firstRoundText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t length;
    if (!isFirstRoundIgnorable(s, i, length)) out.append(s.substr(i, length));
    i += length;
  }
  return out;
}

int collate(void*, int lengthA, const void* a, int lengthB, const void* b) {
  return compareText(std::string_view(static_cast<const char*>(a), static_cast<size_t>(lengthA)),
                     std::string_view(static_cast<const char*>(b), static_cast<size_t>(lengthB)));
}

// ---- characters ----

// The next code point of UTF-8 text; a byte that starts no character stands for U+FFFD.
char32_t nextChar(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int32_t at = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(s.data(), at, static_cast<int32_t>(s.size()), c);
  i = static_cast<size_t>(at);
  return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

char32_t fold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return static_cast<char32_t>(icu().u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string encode(char32_t c) {
  char buf[4];
  int32_t n = 0;
  UBool error = false;
  U8_APPEND(buf, n, 4, static_cast<UChar32>(c), error);
  (void)error;  // a code point that is no character takes no bytes
  return std::string(buf, static_cast<size_t>(n));
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// ---- LIKE ----

struct ClassItem {
  char32_t low, high;  // one character (folded) when low == high and not a range
  bool range;
};

struct Element {
  enum class Kind : unsigned char { Char, One, Many, Class };
  Kind kind = Kind::Char;
  bool negated = false;
  char32_t ch = 0;
  std::vector<ClassItem> items;
};

// Bytes of the compact form of a pattern made only of ASCII characters, "_" and "%".
constexpr unsigned char kAnyOne = 0x80;
constexpr unsigned char kAnyMany = 0x81;

struct Pattern {
  std::vector<Element> elements;
  // The same pattern one byte an element (the folded character, kAnyOne or kAnyMany) when it
  // has no class and no character beyond ASCII; empty otherwise.
  std::string compact;
};

bool inRange(char32_t c, char32_t low, char32_t high) {
  std::string sc = encode(c);
  return compareText(encode(low), sc) <= 0 && compareText(sc, encode(high)) <= 0;
}

bool matchesOne(const Element& e, char32_t c) {
  switch (e.kind) {
    case Element::Kind::Char:
      return fold(c) == e.ch;
    case Element::Kind::One:
      return true;
    case Element::Kind::Class: {
      bool in = false;
      char32_t f = fold(c);
      for (const ClassItem& item : e.items) {
        in = item.range ? inRange(c, item.low, item.high) : f == item.low;
        if (in) break;
      }
      return in != e.negated;
    }
    case Element::Kind::Many:
      break;
  }
  return false;
}

// [abc], [a-f], [^a]: the class that starts after the "[" at `i`; false when no "]" closes it, and
// the "[" is then an ordinary character.
bool readClass(std::string_view p, size_t& i, Element& e) {
  std::vector<char32_t> chars;
  size_t j = i;
  bool closed = false;
  while (j < p.size()) {
    char32_t c = nextChar(p, j);
    if (c == ']' && !chars.empty() && !(chars.size() == 1 && chars[0] == '^')) {
      closed = true;
      break;
    }
    if (c == ']' && chars.empty()) {
      closed = true;  // "[]" holds nothing and matches nothing
      break;
    }
    chars.push_back(c);
  }
  if (!closed) return false;
  e.kind = Element::Kind::Class;
  size_t k = 0;
  if (chars.size() > 1 && chars[0] == '^') {
    e.negated = true;
    k = 1;
  }
  for (; k < chars.size(); ++k) {
    if (k + 2 < chars.size() && chars[k + 1] == '-') {
      e.items.push_back({chars[k], chars[k + 2], true});
      k += 2;
    } else {
      e.items.push_back({fold(chars[k]), fold(chars[k]), false});
    }
  }
  i = j;
  return true;
}

std::unique_ptr<Pattern> compile(std::string_view p, std::optional<char32_t> escape) {
  auto out = std::make_unique<Pattern>();
  for (size_t i = 0; i < p.size();) {
    char32_t c = nextChar(p, i);
    Element e;
    e.kind = Element::Kind::Char;
    if (escape && c == *escape) {
      if (i < p.size()) c = nextChar(p, i);
      e.ch = fold(c);
    } else if (c == '%') {
      if (!out->elements.empty() && out->elements.back().kind == Element::Kind::Many) continue;
      e.kind = Element::Kind::Many;
    } else if (c == '_') {
      e.kind = Element::Kind::One;
    } else if (c != '[' || !readClass(p, i, e)) {
      e.ch = fold(c);
    }
    out->elements.push_back(std::move(e));
  }
  for (const Element& e : out->elements) {
    if (e.kind == Element::Kind::Class || (e.kind == Element::Kind::Char && e.ch >= 0x80)) {
      out->compact.clear();
      break;
    }
    out->compact += static_cast<char>(e.kind == Element::Kind::One    ? kAnyOne
                                      : e.kind == Element::Kind::Many ? kAnyMany
                                                                      : e.ch);
  }
  return out;
}

// The match of a compact pattern over an ASCII text; nothing when the text has other characters
// (one of them may fold to an ASCII letter), which the general match then decides.
std::optional<bool> matchesAscii(const std::string& pattern, std::string_view s) {
  static const auto lowerCase = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c) t[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
  }();
  const size_t n = pattern.size();
  size_t p = 0, t = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (t < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[t]);
    if (c >= 0x80) return std::nullopt;
    unsigned char want = p < n ? static_cast<unsigned char>(pattern[p]) : 0;
    if (p < n && want == kAnyMany) {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < n && (want == kAnyOne || want == lowerCase[c])) {
      ++p;
      ++t;
      continue;
    }
    if (starP == SIZE_MAX) return false;
    p = starP + 1;
    t = ++starT;
  }
  while (p < n && static_cast<unsigned char>(pattern[p]) == kAnyMany) ++p;
  return p == n;
}

bool matches(const Pattern& pattern, std::string_view s) {
  if (!pattern.compact.empty() || pattern.elements.empty()) {
    if (std::optional<bool> ascii = matchesAscii(pattern.compact, s)) return *ascii;
  }
  const std::vector<Element>& el = pattern.elements;
  const size_t n = el.size();
  size_t p = 0, t = 0;
  size_t starP = SIZE_MAX, starT = 0;
  while (t < s.size()) {
    if (p < n && el[p].kind == Element::Kind::Many) {
      starP = p++;
      starT = t;
      continue;
    }
    size_t next = t;
    char32_t c = nextChar(s, next);
    if (p < n && matchesOne(el[p], c)) {
      ++p;
      t = next;
      continue;
    }
    if (starP == SIZE_MAX) return false;
    p = starP + 1;
    nextChar(s, starT);
    t = starT;
  }
  while (p < n && el[p].kind == Element::Kind::Many) ++p;
  return p == n;
}

// ---- case mapping ----

enum class CaseMap { Upper, Lower };

std::string mapCase(std::string_view s, CaseMap how) {
  if (isAscii(s)) return how == CaseMap::Upper ? upperAscii(s) : lowerAscii(s);
  UErrorCode status = U_ZERO_ERROR;
  int32_t n16 = 0;
  icu().u_strFromUTF8WithSub(nullptr, 0, &n16, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
  std::u16string in(static_cast<size_t>(n16), u'\0');
  status = U_ZERO_ERROR;
  icu().u_strFromUTF8WithSub(in.data(), n16, nullptr, s.data(), static_cast<int32_t>(s.size()), 0xFFFD, nullptr, &status);
  std::u16string mapped(in.size() + 16, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    int32_t m = how == CaseMap::Upper
                    ? icu().u_strToUpper(mapped.data(), static_cast<int32_t>(mapped.size()), in.data(), n16, "", &status)
                    : icu().u_strToLower(mapped.data(), static_cast<int32_t>(mapped.size()), in.data(), n16, "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      mapped.assign(static_cast<size_t>(m), u'\0');
      continue;
    }
    mapped.resize(static_cast<size_t>(m));
    break;
  }
  int32_t n8 = 0;
  status = U_ZERO_ERROR;
  icu().u_strToUTF8(nullptr, 0, &n8, mapped.data(), static_cast<int32_t>(mapped.size()), &status);
  std::string out(static_cast<size_t>(n8), '\0');
  status = U_ZERO_ERROR;
  icu().u_strToUTF8(out.data(), n8, nullptr, mapped.data(), static_cast<int32_t>(mapped.size()), &status);
  return out;
}

// ---- SQL functions ----

std::string_view textOf(sqlite3_value* v) {
  const unsigned char* p = sqlite3_value_text(v);
  return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)))
           : std::string_view();
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

void resultText(sqlite3_context* ctx, std::string_view s) {
  sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// A function body that may throw (out of memory): the failure becomes the statement's error.
template <typename F>
void guarded(sqlite3_context* ctx, F&& body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

// like(pattern, text[, escape]): SQLite calls it for "text LIKE pattern [ESCAPE escape]".
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    std::optional<char32_t> escape;
    if (argc == 3) {
      std::string_view e = textOf(argv[2]);
      size_t i = 0;
      if (!e.empty()) escape = nextChar(e, i);
      if (e.empty() || i != e.size())
        throw SqlError("The invalid escape character \"" + std::string(e) + "\" was specified in a LIKE predicate.");
    }
    std::string_view pattern = textOf(argv[0]);
    // SQLite keeps the compiled pattern only while the pattern (and escape) stay the same: for a
    // constant, for the whole statement.
    auto* cached = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<Pattern> made;
    if (!cached) {
      made = compile(pattern, escape);
      cached = made.get();
    }
    sqlite3_result_int(ctx, matches(*cached, textOf(argv[1])) ? 1 : 0);
    if (made) sqlite3_set_auxdata(ctx, 0, made.release(), [](void* p) { delete static_cast<Pattern*>(p); });
  });
}

void upperFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] { resultText(ctx, upperText(textOf(argv[0]))); });
}

void lowerFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] { resultText(ctx, lowerText(textOf(argv[0]))); });
}

// The characters of a text with where each starts, folded for case-free matching.
struct Folded {
  std::vector<char32_t> chars;
  std::vector<size_t> offsets;  // one more than chars: the end
};

Folded folded(std::string_view s) {
  Folded f;
  size_t i = 0;
  while (i < s.size()) {
    f.offsets.push_back(i);
    f.chars.push_back(fold(nextChar(s, i)));
  }
  f.offsets.push_back(s.size());
  return f;
}

// The character position of `what` in `in` from `from`, or npos.
size_t findFolded(const Folded& in, const Folded& what, size_t from) {
  if (what.chars.empty() || what.chars.size() > in.chars.size()) return std::string::npos;
  auto it = std::search(in.chars.begin() + static_cast<long>(from), in.chars.end(), what.chars.begin(), what.chars.end());
  return it == in.chars.end() ? std::string::npos : static_cast<size_t>(it - in.chars.begin());
}

// REPLACE(text, find, with): every occurrence of `find`, found as the collation compares.
void replaceFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    std::string_view s = textOf(argv[0]), with = textOf(argv[2]);
    Folded in = folded(s), what = folded(textOf(argv[1]));
    std::string out;
    size_t copied = 0, at = 0;
    while ((at = findFolded(in, what, at)) != std::string::npos) {
      out.append(s.substr(in.offsets[copied], in.offsets[at] - in.offsets[copied]));
      out.append(with);
      at += what.chars.size();
      copied = at;
    }
    out.append(s.substr(in.offsets[copied]));
    resultText(ctx, out);
  });
}

// CHARINDEX(find, text): the 1-based character position of the first occurrence, 0 when none.
void charindexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    size_t at = findFolded(folded(textOf(argv[1])), folded(textOf(argv[0])), 0);
    sqlite3_result_int64(ctx, at == std::string::npos ? 0 : static_cast<sqlite3_int64>(at + 1));
  });
}

// LEFT(text, n) and RIGHT(text, n), counting characters.
void sideFunction(sqlite3_context* ctx, sqlite3_value** argv, bool left) {
  if (anyNull(2, argv)) return sqlite3_result_null(ctx);
  guarded(ctx, [&] {
    long long n = sqlite3_value_int64(argv[1]);
    if (n < 0)
      throw SqlError(std::string("Invalid length parameter passed to the ") + (left ? "left" : "right") + " function.");
    std::string_view s = textOf(argv[0]);
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size();) {
      starts.push_back(i);
      nextChar(s, i);
    }
    size_t count = starts.size(), take = static_cast<size_t>(std::min<long long>(n, static_cast<long long>(count)));
    if (left) resultText(ctx, s.substr(0, take == count ? s.size() : starts[take]));
    else resultText(ctx, s.substr(take == 0 ? s.size() : starts[count - take]));
  });
}

void leftFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { sideFunction(ctx, argv, true); }
void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) { sideFunction(ctx, argv, false); }

// SQLite asks for the collation when it first prepares a statement that compares or sorts by it
// (reading a schema that declares it does not). ICU is loaded then, not when the database opens:
// many connections never compare a text (qrvadmin sql, SELECT 1). When ICU cannot be loaded the
// collation stays unregistered and the statement fails with SQLite's "no such collation
// sequence", which translateErrorText() words as collationUnavailableText().
void collationNeeded(void*, sqlite3* db, int, const char* name) {
  if (!name || !qrv::equalsNoCase(name, tsql::kCollation)) return;
  try {
    collation();
  } catch (const SqlError&) {
    return;
  }
  const std::string registered(tsql::kCollation);
  sqlite3_create_collation_v2(db, registered.c_str(), SQLITE_UTF8, nullptr, collate, nullptr);
}

void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK) throw SqlError(std::string("Could not register ") + what + ": " + sqlite3_errmsg(db));
}

}  // namespace

int compareTextWithIcu(std::string_view a, std::string_view b) {
  a = withoutTrailingBlanks(a);
  b = withoutTrailingBlanks(b);
  // Without apostrophes and hyphens the two rounds are one.
  if (!hasFirstRoundIgnorable(a) && !hasFirstRoundIgnorable(b)) return icuCompare(a, b);
  if (int r = icuCompare(firstRoundText(a), firstRoundText(b))) return r;
  return icuCompare(a, b);
}

int compareText(std::string_view a, std::string_view b) {
  a = withoutTrailingBlanks(a);
  b = withoutTrailingBlanks(b);
  // Sorting compares texts that share long beginnings. A beginning both have byte for byte weighs
  // the same in every round, so the comparison may start after it, provided it ends before an
  // ASCII character in both (so that it cuts no character and no character joins across the cut).
  size_t same = 0, shorter = std::min(a.size(), b.size());
  while (same < shorter && a[same] == b[same]) ++same;
  if (same == a.size() && same == b.size()) return 0;
  auto asciiAt = [](std::string_view s, size_t i) { return i >= s.size() || static_cast<unsigned char>(s[i]) < 0x80; };
  if (asciiAt(a, same) && asciiAt(b, same)) {
    a.remove_prefix(same);
    b.remove_prefix(same);
  }
  int r = 0;
  if (compareByTable(a, b, kAlphanumericRank.data(), r)) return r;
  const Collation& c = collation();
  if (compareByTable(a, b, c.rankFirstRound, r)) {
    if (r != 0) return r;
    if (compareByTable(a, b, c.rankAsWritten, r)) return r;
  }
  return compareTextWithIcu(a, b);
}

bool likeMatches(std::string_view pattern, std::string_view text, std::optional<char32_t> escape) {
  return matches(*compile(pattern, escape), text);
}

char32_t likeFold(char32_t c) { return fold(c); }

// Why the bounds hold. A text the pattern matches is the prefix with each letter in either case
// (or the Kelvin sign for k, the long s for s, which case folding also maps to them), followed by
// anything. Every printable ASCII character is one collation element with a primary weight of its
// own, shared by the other case and by those two signs, and none starts a contraction, so the
// text's primary weights begin with the prefix's: in the first round (apostrophes and hyphens
// left out) the prefix itself is a beginning of the text, so never greater; and `upper`, the
// prefix up to its last character that counts there, with that character replaced by one of a
// greater primary weight (the next ASCII one, or U+FFFF, which the root collation gives the
// greatest weight of all, after z), is greater at that character, whatever follows it. Trailing
// blanks, which the comparison drops, only shorten the prefix. A number's text starts with a digit,
// "-" or "Inf": a prefix that starts with a letter and is no beginning of "inf" matches none of
// them, and a number compares below every text, as it does below `lower`.
std::optional<LikeRange> likePrefixRange(std::string_view pattern) {
  size_t end = pattern.find('%');
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  for (size_t i = end; i < pattern.size(); ++i)
    if (pattern[i] != '%') return std::nullopt;
  std::string_view prefix = pattern.substr(0, end);
  for (char c : prefix)
    if (c < 0x20 || c > 0x7E || c == '_' || c == '[') return std::nullopt;
  const char first = prefix[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return std::nullopt;
  if (prefix.size() <= 3 && lowerAscii(prefix) == std::string_view("inf").substr(0, prefix.size())) return std::nullopt;
  const Collation& c = collation();
  auto rank = [&](char ch) { return c.rankFirstRound[static_cast<unsigned char>(ch)]; };
  size_t last = prefix.size();
  while (last > 0 && rank(prefix[last - 1]) == 0) --last;  // apostrophes and hyphens at the end
  if (last == 0) return std::nullopt;
  const unsigned char weight = rank(prefix[last - 1]);
  if (weight == kNeedsIcu) return std::nullopt;
  unsigned char bestRank = kNeedsIcu;
  char best = 0;
  for (int b = 0x20; b <= 0x7E; ++b) {
    unsigned char r = rank(static_cast<char>(b));
    if (r != 0 && r > weight && r < bestRank) {
      bestRank = r;
      best = static_cast<char>(b);
    }
  }
  LikeRange range;
  range.lower = std::string(prefix);
  range.upper = std::string(prefix.substr(0, last - 1));
  range.upper += best ? std::string(1, best) : std::string("\xEF\xBF\xBF");  // U+FFFF
  return range;
}

// Why the literal holds. The LIKE compares a text with the pattern one code point against one
// pattern element, a character matching when both fold (ICU's simple case folding, per code point)
// to the same code point. The pattern's "%" ends match any run, its other elements are the
// literal's characters one by one (no "_", no "[" class, no escape), so a text the pattern matches
// holds a run of as many code points as the literal has, each folding to the literal's character
// at its place. A printable ASCII character folds to itself or its lower case, and the code points
// that fold to it are that character, its other case, and for k and s the Kelvin sign U+212A and
// the long s U+017F: no other code point folds into ASCII (a test tries every one). So whatever
// else the text holds, that run is there, and an index that finds every text holding the literal
// with each character in either case or as one of those two signs finds every text the pattern
// matches.
std::optional<std::string> likeContainsLiteral(std::string_view pattern) {
  size_t b = 0, e = pattern.size();
  while (b < e && pattern[b] == '%') ++b;
  while (e > b && pattern[e - 1] == '%') --e;
  if (b == 0 || e == pattern.size() || e - b < kContainsMinLength) return std::nullopt;
  std::string_view literal = pattern.substr(b, e - b);
  for (char c : literal)
    if (c < 0x20 || c > 0x7E || c == '%' || c == '_' || c == '[') return std::nullopt;
  return std::string(literal);
}

std::string upperText(std::string_view s) { return mapCase(s, CaseMap::Upper); }
std::string lowerText(std::string_view s) { return mapCase(s, CaseMap::Lower); }

std::string collationUnavailableText() {
  try {
    collation();
    return {};
  } catch (const SqlError& e) {
    return e.what();
  }
}

void registerTextRules(sqlite3* db) {
  const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  check(db, sqlite3_collation_needed(db, nullptr, collationNeeded), "the collation");
  check(db, sqlite3_create_function(db, "like", 2, pure, nullptr, likeFunction, nullptr, nullptr), "like");
  check(db, sqlite3_create_function(db, "like", 3, pure, nullptr, likeFunction, nullptr, nullptr), "like");
  check(db, sqlite3_create_function(db, "qrv_upper", 1, pure, nullptr, upperFunction, nullptr, nullptr), "qrv_upper");
  check(db, sqlite3_create_function(db, "qrv_lower", 1, pure, nullptr, lowerFunction, nullptr, nullptr), "qrv_lower");
  check(db, sqlite3_create_function(db, "qrv_replace", 3, pure, nullptr, replaceFunction, nullptr, nullptr),
        "qrv_replace");
  check(db, sqlite3_create_function(db, "qrv_charindex", 2, pure, nullptr, charindexFunction, nullptr, nullptr),
        "qrv_charindex");
  check(db, sqlite3_create_function(db, "qrv_left", 2, pure, nullptr, leftFunction, nullptr, nullptr), "qrv_left");
  check(db, sqlite3_create_function(db, "qrv_right", 2, pure, nullptr, rightFunction, nullptr, nullptr), "qrv_right");
}

}  // namespace qrv::sql::sqlite
