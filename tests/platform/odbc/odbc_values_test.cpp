/*
 * Checks how buffered values read as text, integer or real: a null reads as empty or zero, numbers
 * print without trailing zeros, and text is parsed into both number kinds.
 */
#include "platform/sql/odbc/odbc_values.h"

#include <gtest/gtest.h>

namespace qrv::sql::odbc {
namespace {

TEST(BufferedValues, NullReadsAsEmptyAndZero) {
  Value null;
  EXPECT_EQ(valueText(null), "");
  EXPECT_EQ(valueInteger(null), 0);
  EXPECT_EQ(valueReal(null), 0.0);
}

TEST(BufferedValues, NumbersReadAsText) {
  EXPECT_EQ(valueText(Value{std::int64_t{-42}}), "-42");
  // The binary sum prints as "0.3", so the text form does not show every stored digit.
  EXPECT_EQ(valueText(Value{0.1 + 0.2}), "0.3");
  EXPECT_EQ(valueText(Value{2.5}), "2.5");
  EXPECT_EQ(valueText(Value{100.0}), "100");
}

struct TextCase {
  const char* text;
  std::int64_t integer;
  double real;
};

// Makes gtest show a failing case by its quoted text.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextValueTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextValueTest, ReadsAsNumbers) {
  Value v{std::string(GetParam().text)};
  EXPECT_EQ(valueInteger(v), GetParam().integer);
  EXPECT_DOUBLE_EQ(valueReal(v), GetParam().real);
}

// Blanks and a leading plus are accepted, and "12.50" gives 13. Text past 2^53 stays exact as an
// integer but gets the nearest double as a real. Trailing letters make the whole value zero.
INSTANTIATE_TEST_SUITE_P(Cases, TextValueTest,
                         ::testing::Values(TextCase{"17", 17, 17.0}, TextCase{" -3 ", -3, -3.0},
                                           TextCase{"12.50", 13, 12.5}, TextCase{"1234.5600", 1235, 1234.56},
                                           TextCase{"9007199254740993", 9007199254740993LL, 9007199254740992.0},
                                           TextCase{"abc", 0, 0.0}, TextCase{"", 0, 0.0}, TextCase{"12abc", 0, 0.0},
                                           TextCase{"+5", 5, 5.0}));

}  // namespace
}  // namespace qrv::sql::odbc
