// SQL Server's rules for character data, as its default case-insensitive, accent-sensitive
// collation applies them, for the embedded database: comparing and sorting (the collation every
// character column declares), LIKE with its [...] classes, and the functions whose answer depends
// on them (UPPER, LOWER, REPLACE, CHARINDEX, LEFT, RIGHT). Built on ICU.
//
// - Case is ignored for every letter, accents are not: N'ñandú' = N'ÑANDÚ', N'Nandu' <> N'Ñandú'.
// - Trailing blanks are ignored by comparison (=, <>, GROUP BY, DISTINCT, joins, unique indexes),
//   not by LIKE.
// - Sorting puts accented letters with their base letter and ignores apostrophes and hyphens at
//   the first level (Oakes before O'Neil); texts that differ only there still differ.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace qrv::sql::sqlite {

// Registers the collation (tsql::kCollation), like() with two and three arguments, and the text
// functions on `db`. Throws SqlError when SQLite refuses one. ICU is loaded when a statement first
// needs it, not here: a statement that compares by the collation when ICU cannot be loaded fails
// with collationUnavailableText(), and like() and the text functions with the same words.
void registerTextRules(sqlite3* db);

// Why the collation cannot be loaded ("The text collation could not be loaded: ..."); empty when
// it can (loading it if it was not yet).
std::string collationUnavailableText();

// The collation's order: negative, zero or positive. Texts that differ only in blanks, digits and
// the letters A to Z compare without ICU; others load it, and throw SqlError when it cannot be.
int compareText(std::string_view a, std::string_view b);

// The same order computed by ICU alone, without the fast path for ASCII texts (for tests).
int compareTextWithIcu(std::string_view a, std::string_view b);

// `text` LIKE `pattern` [ESCAPE `escape`].
bool likeMatches(std::string_view pattern, std::string_view text, std::optional<char32_t> escape = std::nullopt);

// What a LIKE compares the code point `c` by: its simple case folding (for tests).
char32_t likeFold(char32_t c);

// The bounds of a range on the collation's keys that holds every text a prefix pattern matches:
// `text` LIKE `pattern` implies lower <= text < upper by compareText. Given for a pattern that is
// a prefix of printable ASCII characters (no "_" or "[") ending in "%" only, whose first character
// is a letter, and which no number's text ("12", "-1.5", "Inf") can match; nothing otherwise.
struct LikeRange {
  std::string lower;
  std::string upper;
};
std::optional<LikeRange> likePrefixRange(std::string_view pattern);

// The run of characters a contains-pattern ("%abc%") looks for, when every text the pattern matches
// is proven to hold that run with each character in either case, where a Kelvin sign may stand for
// k and a long s for s, and nowhere else differing (see the comment in the source). Given for a
// pattern of "%", then at least kContainsMinLength printable ASCII characters without "%", "_" and
// "[", then "%" (each "%" possibly repeated); nothing otherwise.
constexpr size_t kContainsMinLength = 3;
std::optional<std::string> likeContainsLiteral(std::string_view pattern);

// Upper and lower case of every letter.
std::string upperText(std::string_view s);
std::string lowerText(std::string_view s);

}  // namespace qrv::sql::sqlite
