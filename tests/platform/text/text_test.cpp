// The text module: letter case, characters of UTF-8 texts, number and date forms, the format
// filler and URL encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/text.h"

namespace qrv {
namespace {

// upperAscii and lowerAscii change only the ASCII letters. The bytes of a character outside ASCII
// pass through as they are. So do the characters just outside the letter ranges: '`' before 'a',
// '{' after 'z', and '@' and '[' around 'A' to 'Z'.
TEST(TextCase, AsciiLettersOnlyChangeCase) {
  EXPECT_EQ(upperAscii("aBz09_-\xC3\xA9"), "ABZ09_-\xC3\xA9");  // é stays as it is
  EXPECT_EQ(lowerAscii("ABz[@\xC3\x89"), "abz[@\xC3\x89");
  EXPECT_EQ(upperAscii('`'), '`');
  EXPECT_EQ(upperAscii('{'), '{');
  struct Case {
    std::string a, b;
    bool equal;
  };
  // Only ASCII letters are folded, so texts of different lengths are unequal. '@' and '`' sit 32
  // apart, as 'A' and 'a' do, but they are not letters and stay unequal. Two empty texts are
  // equal.
  for (const Case& c : std::vector<Case>{{"SYSTAX", "systax", true},
                                         {"Fc", "fC", true},
                                         {"abc", "abcd", false},
                                         {"\xC3\xA9", "\xC3\x89", false},  // é and É: not ASCII
                                         {"@", "`", false},
                                         {"", "", true}})
    EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
  // Only the prefix's length is compared, letter case aside. A text shorter than the prefix gives
  // false.
  EXPECT_TRUE(startsWithNoCase("HTTPS://x", "https://"));
  EXPECT_FALSE(startsWithNoCase("http://x", "https://"));
  EXPECT_FALSE(startsWithNoCase("htt", "https://"));
}

// Characters are counted, not bytes, so a text of several multi-byte characters counts one per
// character.
TEST(TextCharacters, CountsAndCutsWholeCharacters) {
  EXPECT_EQ(characterCount(""), 0u);
  EXPECT_EQ(characterCount("a\xC3\xA9\xE2\x97\x8F\xF0\x9F\x98\x80"), 4u);  // a, é, ●, 😀
  struct Case {
    std::string text;
    std::size_t count;
    std::string left;
  };
  // At most count whole characters are kept. A count past the end returns the whole text and zero
  // returns an empty text. A multi-byte character is never split, so a count of 1 returns all the
  // bytes of the first character.
  for (const Case& c : std::vector<Case>{{"abc", 5, "abc"},
                                         {"abc", 2, "ab"},
                                         {"abc", 0, ""},
                                         {"\xC3\xA9\xC3\xA9x", 1, "\xC3\xA9"},
                                         {"a\xE2\x97\x8F", 2, "a\xE2\x97\x8F"},
                                         {"\xF0\x9F\x98\x80z", 1, "\xF0\x9F\x98\x80"}})
    EXPECT_EQ(leftCharacters(c.text, c.count), c.left) << c.text << " " << c.count;
}

// A leading zero pads the number to at least two digits, but a longer number is never cut: 123
// stays "123".
TEST(TextNumbers, TwoDigitsAndShortestDecimals) {
  EXPECT_EQ(twoDigits(0), "00");
  EXPECT_EQ(twoDigits(7), "07");
  EXPECT_EQ(twoDigits(12), "12");
  EXPECT_EQ(twoDigits(123), "123");
  struct Case {
    double value;
    std::string text;
  };
  // A whole value drops its fraction and a very large value switches to exponent form. 14.000001
  // keeps all six fraction digits because a shorter text would read back as a different double.
  for (const Case& c : std::vector<Case>{{15, "15"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e20, "1e+20"}, {14.000001, "14.000001"}})
    EXPECT_EQ(shortestDecimal(c.value), c.text);
  // Reads back as the same double.
  const double third = 1.0 / 3.0;
  // One third has no short exact text, so the test checks the round trip through std::stod rather
  // than a fixed string.
  EXPECT_EQ(std::stod(shortestDecimal(third)), third);
}

// Each %s is replaced in turn by the next argument, and both C strings and std::string are
// accepted.
TEST(TextFormat, FillsEachPlaceWithTheNextText) {
  EXPECT_EQ(formatText("[%s.sdb_FindTable] failed \"%s\". Reason: %s", "SysDEBQrv", std::string("SELECT 1"), "gone"),
            "[SysDEBQrv.sdb_FindTable] failed \"SELECT 1\". Reason: gone");
  // A text holding a format sign is copied, not interpreted.
  EXPECT_EQ(formatText("%s!", "100%s"), "100%s!");
  // With no arguments and no place, the pattern comes back unchanged.
  EXPECT_EQ(formatText("no place"), "no place");
}

// The year is zero-padded to four digits and the month and day to two, joined by slashes.
TEST(TextDates, FormsAndMonthLengths) {
  EXPECT_EQ(dateText(2025, 3, 7), "2025/03/07");
  EXPECT_EQ(dateText(999, 12, 31), "0999/12/31");
  struct Case {
    int year, month, days;
  };
  // Gregorian leap rules apply: a year divisible by 4 is a leap year, except a century year not
  // divisible by 400. So 2000 has a 29-day February and 1900 and 2100 have 28. Months outside 1 to
  // 12 give 0.
  for (const Case& c : std::vector<Case>{{2025, 1, 31}, {2025, 2, 28}, {2024, 2, 29}, {2000, 2, 29}, {1900, 2, 28},
                                         {2100, 2, 28}, {2025, 4, 30}, {2025, 12, 31}, {2025, 13, 0}, {2025, 0, 0}})
    EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
  // FixedClock pins every time field, so the texts are fixed. The reference is the date and time
  // digits run together, followed by the seventh field padded to three digits: 6 becomes "006".
  FixedClock clock({2026, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(workstationDate(clock), "2026/01/02");
  EXPECT_EQ(sfg_Time(clock), "03:04:05");
  EXPECT_EQ(sfg_GenerateDTReference(clock), "20260102030405006");
  // Unpadded parts are accepted, month and year ends roll over, and the result is padded. An
  // impossible date throws std::invalid_argument even when zero days are added.
  EXPECT_EQ(addDaysToDateText("2024/2/28", 1), "2024/02/29");
  EXPECT_EQ(addDaysToDateText("2024/12/31", 1), "2025/01/01");
  EXPECT_THROW(addDaysToDateText("2025/02/30", 0), std::invalid_argument);
  EXPECT_EQ(dateTextToCompact("2025/03/07"), "20250307");
}

// Only letters, digits and -._~ are kept. Every other byte becomes % and two upper-case hex
// digits, each byte of a multi-byte character separately. An embedded NUL is encoded too, because
// the length comes from the std::string.
TEST(TextUrl, EncodesAllButTheUnreservedCharacters) {
  EXPECT_EQ(http::urlEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(http::urlEncode("a b&c=d+e/f?"), "a%20b%26c%3Dd%2Be%2Ff%3F");
  EXPECT_EQ(http::urlEncode("\xC3\xA9"), "%C3%A9");
  EXPECT_EQ(http::urlEncode(std::string("a\0b", 3)), "a%00b");
  EXPECT_EQ(http::urlEncode(""), "");
}

}  // namespace
}  // namespace qrv
