// Values written to number columns, converted as SQL Server converts them on write.
#include "platform/sql/sqlite/sqlite_values.h"

#include <gtest/gtest.h>

#include "platform/sql/connection.h"

namespace qrv::sql::sqlite {
namespace {

// Looks up the type by name with tsql::findType; precision and scale stay 0 unless given, and only
// the decimal and numeric cases give them.
ColumnType column(const char* type, int precision = 0, int scale = 0) {
  ColumnType c;
  c.type = tsql::findType(type);
  c.precision = precision;
  c.scale = scale;
  return c;
}

// What is stored for a text, or the error's message.
std::string stored(const char* type, std::string_view text, bool national = false, int precision = 0,
                   int scale = 0) {
  // Both outcomes become one string: storedText renders a converted value, and the catch below
  // returns the SqlError's message, so an expected error sits in a case table beside expected
  // values.
  try {
    return storedText(convertText(text, national, column(type, precision, scale)));
  } catch (const SqlError& e) {
    return e.what();
  }
}

struct TextCase {
  const char* type;
  const char* text;
  const char* result;
};

// Empty or blank text stores 0 for int, bigint, bit, float and money, while decimal refuses it
// (see DecimalsRoundOnTheirDigits). Money drops the currency sign and the commas and keeps four
// decimals: "$1,234.56789" becomes 1234.5679, and "1,5" becomes 15, where float refuses "1,5"
// outright.
TEST(ConvertText, AsSqlServerConvertsOnWrite) {
  const TextCase cases[] = {
      {"int", "", "0"},
      {"int", "   ", "0"},
      {"int", " 42 ", "42"},
      {"int", "+7", "7"},
      {"int", "-2147483648", "-2147483648"},
      {"int", "32.5", "Conversion failed when converting the varchar value '32.5' to data type int."},
      {"int", "1e3", "Conversion failed when converting the varchar value '1e3' to data type int."},
      {"int", "abc", "Conversion failed when converting the varchar value 'abc' to data type int."},
      {"int", "2147483648", "The conversion of the varchar value '2147483648' overflowed an int column."},
      {"smallint", "40000",
       "The conversion of the varchar value '40000' overflowed an INT2 column. Use a larger integer column."},
      {"tinyint", "-1", "The conversion of the varchar value '-1' overflowed an INT1 column. Use a larger integer column."},
      {"tinyint", "255", "255"},
      {"bigint", "", "0"},
      {"bigint", "-9223372036854775808", "-9223372036854775808"},
      {"bigint", "9223372036854775808", "Error converting data type varchar to bigint."},
      {"bit", "", "0"},
      {"bit", "true", "1"},
      {"bit", "FALSE", "0"},
      {"bit", "5", "1"},
      {"bit", "yes", "Conversion failed when converting the varchar value 'yes' to data type bit."},
      {"float", "", "0"},
      {"float", "2.5", "2.5"},
      {"float", " -.5e1 ", "-5"},
      {"float", "1,5", "Error converting data type varchar to float."},
      {"float", "abc", "Error converting data type varchar to float."},
      {"float", "inf", "Error converting data type varchar to float."},
      {"float", "nan", "Error converting data type varchar to float."},
      {"float", "0x10", "Error converting data type varchar to float."},
      {"real", "x", "Error converting data type varchar to real."},
      {"money", "", "0"},
      {"money", "$1,234.56789", "1234.5679"},
      {"money", "1,5", "15"},
      {"money", "abc", "Cannot convert a char value to money. The char value has incorrect syntax."},
  };
  // Every case runs with national false, so each message names varchar.
  for (const auto& c : cases) EXPECT_EQ(stored(c.type, c.text), c.result) << c.type << " '" << c.text << "'";
}

TEST(ConvertText, DecimalsRoundOnTheirDigits) {
  EXPECT_EQ(stored("decimal", "12.345", false, 10, 2), "12.35");
  EXPECT_EQ(stored("decimal", "-12.345", false, 10, 2), "-12.35");
  EXPECT_EQ(stored("decimal", "9.995", false, 10, 2), "10");
  EXPECT_EQ(stored("numeric", "7.5", false, 5, 0), "8");
  EXPECT_EQ(stored("decimal", "", false, 10, 2), "Error converting data type varchar to numeric.");
  EXPECT_EQ(stored("decimal", "1e3", false, 10, 2), "Error converting data type varchar to numeric.");
  EXPECT_EQ(stored("decimal", "1000", false, 4, 2), "Arithmetic overflow error converting varchar to data type numeric.");
}

// The national flag only changes the source type named in the message, from varchar to nvarchar.
TEST(ConvertText, NationalTextIsNamedSo) {
  EXPECT_EQ(stored("int", "32.5", true), "Conversion failed when converting the nvarchar value '32.5' to data type int.");
  EXPECT_EQ(stored("float", "1,5", true), "Error converting data type nvarchar to float.");
}

TEST(ConvertNumber, IntegerColumnsCutFractionsAndCheckTheirRange) {
  // Mirrors stored() for a value that is already a number, a double or an int64 held in Stored, so
  // that errors come back as text.
  auto number = [](const char* type, Stored v) {
    try {
      return storedText(convertNumber(v, column(type)));
    } catch (const SqlError& e) {
      return std::string(e.what());
    }
  };
  // Integer columns truncate toward zero: 32.9 gives 32 and -32.9 gives -32, with no rounding.
  EXPECT_EQ(number("int", 32.9), "32");
  EXPECT_EQ(number("int", -32.9), "-32");
  EXPECT_EQ(number("int", std::int64_t{3000000000}), "Arithmetic overflow error converting expression to data type int.");
  EXPECT_EQ(number("tinyint", std::int64_t{256}),
            "Arithmetic overflow error converting expression to data type tinyint.");
  // Any nonzero value stores 1 in bit, so 0.5 gives 1.
  EXPECT_EQ(number("bit", 0.5), "1");
  EXPECT_EQ(number("float", std::int64_t{3}), "3");
  // convertLiteral reads literal source text. A blank between the sign and the digits is accepted,
  // and "1.005" rounds on its written digits to 1.01 at scale 2.
  EXPECT_EQ(storedText(convertLiteral("- 5", column("int"))), "-5");
  EXPECT_EQ(storedText(convertLiteral("1.005", column("decimal", 10, 2))), "1.01");
}

}  // namespace
}  // namespace qrv::sql::sqlite
