// SQL Server's rules for character data on the embedded database: the collation's order, LIKE and
// the case mapping, checked directly and against ICU.
#include "platform/sql/sqlite/sqlite_text_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qrv::sql::sqlite {
namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

struct OrderCase {
  const char* a;
  const char* b;
  int expected;  // sign of compareText(a, b)
};

TEST(Collation, ComparesAsSqlServerDoes) {
  const OrderCase cases[] = {
      {"DEMO", "demo", 0},                 // case ignored
      {"DEMO ", "DEMO", 0},                // trailing blanks ignored
      {"DEMO", "DEMO   ", 0},
      {" DEMO", "DEMO", -1},               // leading blanks count
      {"ñandú", "ÑANDÚ", 0},               // every letter, not only A-Z
      {"zoë", "ZOË", 0},
      {"Nandu", "Ñandú", -1},              // accents count
      {"Ñandú", "Nz", -1},                 // ... after the base letter
      {"Ñandú", "Nandi", 1},
      {"Oakes", "O'Neil", -1},             // apostrophes ignored first
      {"Coop", "Co-op", 1},                // hyphens too
      {"Co-op", "Coop", -1},               // but the texts still differ
      {"O\xE2\x80\x99Neil", "Oakes", 1},   // a typographic apostrophe like a plain one
      {"a b", "ab", -1},                   // blanks inside count
      {"10", "9", -1},                     // digits one by one
      {"", " ", 0},
      {"", "a", -1},
      {"résumé", "resume", 1},
      {"resume", "RÉSUMÉ", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareText(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareText(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    EXPECT_EQ(sign(compareTextWithIcu(c.a, c.b)), c.expected) << c.a << " vs " << c.b << " (ICU)";
  }
}

// Texts of ASCII characters are compared by a table made from ICU's order; it must agree with ICU
// on every pair, punctuation, digits and control characters included.
TEST(Collation, AsciiTableAgreesWithIcu) {
  std::mt19937 random(20251210);
  const std::string alphabet = std::string("aAbBzZ09 -'.,;:!?_~^`@#$%&*()[]{}<>/\\|+=\"\t\x01\x1F") + "oO";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), length(0, 6);
  auto text = [&] {
    std::string s;
    for (size_t n = length(random); n > 0; --n) s += alphabet[pick(random)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string a = text(), b = random() % 4 == 0 ? a : text();
    if (random() % 3 == 0 && !a.empty()) b = a.substr(0, a.size() - 1) + alphabet[pick(random)];
    ASSERT_EQ(sign(compareText(a, b)), sign(compareTextWithIcu(a, b))) << "'" << a << "' vs '" << b << "'";
  }
  // Every pair of single characters.
  for (int x = 1; x < 128; ++x)
    for (int y = 1; y < 128; ++y) {
      std::string a(1, static_cast<char>(x)), b(1, static_cast<char>(y));
      ASSERT_EQ(sign(compareText(a, b)), sign(compareTextWithIcu(a, b))) << x << " vs " << y;
    }
}

// Texts with accented letters, combining marks, typographic apostrophes and other scripts, many
// sharing their beginning: the shortcuts (the ASCII table, skipping a shared beginning) must give
// ICU's answer every time.
TEST(Collation, ShortcutsAgreeWithIcuOnAnyText) {
  std::mt19937 random(4242);
  const std::vector<std::string> pieces = {"a", "A", "n", "N", "z", " ", "-", "'", "1", "\xC3\xB1" /* ñ */,
                                           "\xC3\x91" /* Ñ */, "\xC3\xBA" /* ú */, "e\xCC\x81" /* e + acute */,
                                           "\xC3\xA9" /* é */, "\xE2\x80\x99" /* ’ */, "\xCE\xB1" /* α */,
                                           "\xD0\x96" /* Ж */, "\xE4\xB8\xAD" /* 中 */, "\xCC\x88" /* diaeresis */};
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1), length(0, 5);
  auto text = [&] {
    std::string s;
    for (size_t n = length(random); n > 0; --n) s += pieces[pick(random)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string common = text();
    std::string a = common + text(), b = common + text();
    ASSERT_EQ(sign(compareText(a, b)), sign(compareTextWithIcu(a, b))) << "'" << a << "' vs '" << b << "'";
  }
}

TEST(Collation, MixedTextsFallBackToIcuConsistently) {
  // The table decides only while both texts are ASCII: a later accented letter must not change an
  // answer the table gave, nor an earlier one be skipped.
  EXPECT_EQ(sign(compareText("Nandi Zoë", "Nandu")), -1);
  EXPECT_EQ(sign(compareText("Nandu", "Nandi Zoë")), 1);
  EXPECT_EQ(sign(compareText("Zoë", "Zoe")), 1);
  EXPECT_EQ(sign(compareText("Zoe", "Zoë")), -1);
  EXPECT_EQ(sign(compareText("e\xCC\x81", "\xC3\xA9")), 0);  // é written two ways
}

struct LikeCase {
  const char* text;
  const char* pattern;
  bool matches;
};

TEST(Like, MatchesAsSqlServerDoes) {
  const LikeCase cases[] = {
      {"Durban", "[D]URBAN%", true},
      {"durban north", "[D]URBAN%", true},
      {"Pretoria", "[D]URBAN%", false},
      {"Ñandú Traders", "ÑANDÚ%", true},
      {"Ñandú Traders", "%traders", true},
      {"Ñandú Traders", "N%", false},       // accents count
      {"Nandi", "[^a-m]%", true},
      {"Abe", "[^a-m]%", false},
      {"b", "[a-c]", true},
      {"B", "[a-c]", true},
      {"á", "[a-c]", true},                 // a range follows the collation
      {"d", "[a-c]", false},
      {"-", "[-a]", true},                  // a leading hyphen is a character
      {"x", "[]", false},
      {"a[b", "a[b", true},                 // an unclosed class is a character
      {"DEMO ", "DEMO", false},             // trailing blanks count in LIKE
      {"DEMO", "DEMO ", false},
      {"DEMO", "DEMO%", true},
      {"", "%", true},
      {"", "_", false},
      {"abc", "a_c", true},
      {"abc", "a__c", false},
      {"aXbXc", "a%b%c", true},
      {"aaa", "%a%a%a%", true},
      {"aa", "%a%a%a%", false},
      {"10% off", "10[%]%", true},
      {"10 off", "10[%]%", false},
      {"a_b", "a[_]b", true},
      {"aXb", "a[_]b", false},
      {"\xE2\x84\xAA", "k", true},         // the Kelvin sign folds to k
      {"Zo\xC3\xAB", "zo_", true},          // one character, two bytes
  };
  for (const auto& c : cases) EXPECT_EQ(likeMatches(c.pattern, c.text), c.matches) << c.text << " LIKE " << c.pattern;
}

TEST(Like, EscapeMakesAWildcardACharacter) {
  EXPECT_TRUE(likeMatches("100!%", "100%", U'!'));
  EXPECT_FALSE(likeMatches("100!%", "1000", U'!'));
  EXPECT_TRUE(likeMatches("a!_b", "a_b", U'!'));
  EXPECT_FALSE(likeMatches("a!_b", "axb", U'!'));
  EXPECT_TRUE(likeMatches("a!!b", "a!b", U'!'));
  EXPECT_TRUE(likeMatches("a![b", "a[b", U'!'));
  EXPECT_FALSE(likeMatches("ñ%", "Ñandú", U'ñ'));  // any character may escape, a letter too
}

TEST(CaseMapping, EveryLetter) {
  EXPECT_EQ(upperText("ñandú zoë"), "ÑANDÚ ZOË");
  EXPECT_EQ(lowerText("ÑANDÚ ZOË"), "ñandú zoë");
  EXPECT_EQ(upperText("abc-123"), "ABC-123");
  EXPECT_EQ(lowerText(""), "");
}

}  // namespace
}  // namespace qrv::sql::sqlite
