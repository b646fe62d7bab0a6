/*
 * Table-driven tests for the text helpers behind lists and combos: left padding, taking the code
 * part before a separator, strict numeric parsing, finding a combo entry by code, reading cells of
 * multi-column lists, and trimming. PadlTest and StripCodeTest are parameterized suites with one
 * case struct per instance. The other tests loop over local arrays and share kEntries and kColumns
 * as fixed inputs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/helpers.h"

namespace qrv {
namespace {

struct PadCase {
  const char* text;
  char fill;
  int length;
  const char* expected;
};

class PadlTest : public ::testing::TestWithParam<PadCase> {};

// The length is a minimum, not a limit: "123" with length 2 stays "123", and length 0 leaves the
// text as it is.
TEST_P(PadlTest, PadsButNeverCuts) {
  const auto& c = GetParam();
  EXPECT_EQ(sfg_PADL(c.text, c.fill, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PadlTest,
                         ::testing::Values(PadCase{"7", '0', 2, "07"}, PadCase{"123", '0', 2, "123"},
                                           PadCase{"12", '0', 2, "12"}, PadCase{"", '*', 3, "***"},
                                           PadCase{"AB", ' ', 5, "   AB"}, PadCase{"x", '0', 0, "x"},
                                           // Characters are counted, not bytes.
                                           PadCase{"\xC3\xA9", '0', 3, "00\xC3\xA9"}));

struct StripCase {
  const char* text;
  char separator;
  const char* keepBlanks;
  const char* expected;
};

class StripCodeTest : public ::testing::TestWithParam<StripCase> {};

// The text is trimmed and cut at the first separator ("A-B-C" gives "A"). Text without a separator
// comes back trimmed and whole. "Y" keeps inner blanks, while "N" removes them ("AB 1" becomes
// "AB1").
TEST_P(StripCodeTest, TakesTheCodePart) {
  const auto& c = GetParam();
  EXPECT_EQ(sfg_StripCode(c.text, c.separator, c.keepBlanks), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Cases, StripCodeTest,
                         ::testing::Values(StripCase{"AB 1 - Widget", '-', "Y", "AB 1"},
                                           StripCase{"AB 1 - Widget", '-', "N", "AB1"},
                                           StripCase{"ABC", '-', "Y", "ABC"}, StripCase{"  ABC  ", '-', "Y", "ABC"},
                                           StripCase{"- nothing before", '-', "Y", ""},
                                           StripCase{"A-B-C", '-', "Y", "A"}, StripCase{"", '-', "Y", ""},
                                           StripCase{"X1 | Y", '|', "n", "X1"}));

// Only plain decimals parse: an optional leading minus, digits and at most one dot, with leading
// zeros allowed ("007" gives 7). Blanks, a comma, an exponent, a plus sign or letters give 0
// rather than an error.
TEST(IsNumericTest, Values) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"12.50", 12.5}, {"12", 12},    {"-3", -3},   {"0", 0},        {".5", 0.5},  {"5.", 5},
               {"-0.25", -0.25}, {"", 0},     {"   ", 0},    {" 12", 0},      {"12 ", 0},   {"12,5", 0},
               {"1e5", 0},       {"+5", 0},   {"abc", 0},   {"007", 7}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sfg_IsNumeric(c.text), c.value) << "'" << c.text << "'";
}

// Unlike the cases above, text made only of digits, dots and minus signs that still forms no
// number throws invalid_argument instead of returning 0.
TEST(IsNumericTest, DigitsDotsAndMinusThatAreNoNumberThrow) {
  for (const char* bad : {"-", ".", "-.", "1.2.3", "1-2", "--1", "12-", "..5"}) {
    EXPECT_THROW(sfg_IsNumeric(bad), std::invalid_argument) << bad;
  }
}

// Holds a code with an inner blank, an upper- and lower-case form of the same code, and a padded
// code with no description.
const std::vector<std::string> kEntries = {"AB 1 - Widget", "CD - Gadget", " EF ", "cd - lower case"};

// The given code is trimmed before comparing. With strip on, each entry's code part is matched
// case-sensitively ("Cd" misses, while "cd" finds index 3). With strip off, the whole trimmed
// entry must match, so "CD" misses but "CD - Gadget" hits.
TEST(FindComboIndexTest, Cases) {
  struct {
    const char* code;
    bool strip;
    int expected;
  } cases[] = {{"AB 1", true, 0},  {"CD", true, 1},  {" CD ", true, 1}, {"cd", true, 3}, {"EF", true, 2},
               {"EF", false, 2},   {"CD", false, -1}, {"CD - Gadget", false, 1},          {"XX", true, -1},
               {"Cd", true, -1}};
  for (const auto& c : cases) EXPECT_EQ(sfg_FindComboIndex(c.code, kEntries, c.strip), c.expected) << c.code;
  EXPECT_EQ(sfg_FindComboIndex("AB", {}, true), -1);
}

// The third row has a single column, and the fourth repeats the second row's code once both are
// trimmed.
const ColumnList kColumns = {{"T1", "Alice"}, {" T2 ", "Bob"}, {"T3"}, {"T2", "Bob again"}};

// Cells are trimmed before comparing, and the last matching row wins. Every miss gives 0, the same
// as a hit on the first row: unknown text, a column beyond a row's width, or an empty list.
TEST(FindColComboIndexTest, LastMatchOrZero) {
  EXPECT_EQ(sfg_FindColComboIndex("T1", kColumns, 0), 0);
  EXPECT_EQ(sfg_FindColComboIndex("T2", kColumns, 0), 3);  // the last match wins
  EXPECT_EQ(sfg_FindColComboIndex(" Bob ", kColumns, 1), 1);
  EXPECT_EQ(sfg_FindColComboIndex("T3", kColumns, 0), 2);
  EXPECT_EQ(sfg_FindColComboIndex("XX", kColumns, 0), 0);   // not found selects the first entry
  EXPECT_EQ(sfg_FindColComboIndex("", kColumns, 1), 0);     // a missing column is not an empty text
  EXPECT_EQ(sfg_FindColComboIndex("T1", kColumns, 5), 0);
  EXPECT_EQ(sfg_FindColComboIndex("T1", {}, 0), 0);
}

// Gives the trimmed cell at the given row and column. A negative row, a row past the end or a
// missing column gives empty text.
TEST(StripColCodeTest, SelectedRowsColumnTrimmed) {
  EXPECT_EQ(sfg_StripColCode(kColumns, 1, 0), "T2");
  EXPECT_EQ(sfg_StripColCode(kColumns, 0, 1), "Alice");
  EXPECT_EQ(sfg_StripColCode(kColumns, 2, 1), "");   // row without that column
  EXPECT_EQ(sfg_StripColCode(kColumns, -1, 0), "");  // nothing selected
  EXPECT_EQ(sfg_StripColCode(kColumns, 4, 0), "");
}

// Tabs, CR and LF are dropped like spaces at both ends, while a two-byte character is kept whole.
TEST(TrimTextTest, DropsBlanksAndControlCharacters) {
  EXPECT_EQ(trimText(" \t\r\nA B\r\n"), "A B");
  EXPECT_EQ(trimText("   "), "");
  EXPECT_EQ(trimText("\xC3\xA9 "), "\xC3\xA9");
}

}  // namespace
}  // namespace qrv
