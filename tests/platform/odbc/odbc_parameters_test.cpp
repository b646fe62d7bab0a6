/*
 * Tests the lexer that rewrites :name parameters to ODBC ? markers and records each name in order
 * of occurrence. It skips string literals, bracketed and double-quoted names, and comments.
 * valuesInOrder pairs those names with a Params map. A repeated name is recorded each time it
 * appears, so the value list lines up one-to-one with the ? markers. Unclosed text is refused with
 * server-worded messages, and text with no statement is flagged empty.
 */
#include "platform/sql/odbc/odbc_parameters.h"

#include <gtest/gtest.h>

namespace qrv::sql::odbc {
namespace {

struct RewriteCase {
  const char* label;
  const char* sql;
  const char* expected;
  std::vector<std::string> names;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.label; }

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// The text and the name list are checked together, since the i-th name binds the i-th ?.
TEST_P(RewriteTest, ReplacesOnlyParametersOutsideLiteralsNamesAndComments) {
  const RewriteCase& c = GetParam();
  RewrittenStatement r = rewriteNamedParameters(c.sql);
  EXPECT_EQ(r.text, c.expected);
  EXPECT_EQ(r.names, c.names);
}

// A doubled quote or bracket stays inside its literal, and block comments nest. A colon followed
// by a digit, a space or nothing starts no name, "::" is left alone, and names may use non-ASCII
// letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteTest,
    ::testing::Values(
        RewriteCase{"plain", "SELECT * FROM T WHERE A = :A AND B=:Bee_2", "SELECT * FROM T WHERE A = ? AND B=?",
                    {"A", "Bee_2"}},
        RewriteCase{"repeated", "SELECT :CO, :co FROM X WHERE C = :CO", "SELECT ?, ? FROM X WHERE C = ?",
                    {"CO", "co", "CO"}},
        RewriteCase{"string literal", "SELECT ':A', :B", "SELECT ':A', ?", {"B"}},
        RewriteCase{"doubled quote keeps literal open", "SELECT 'it'':s :A', :B", "SELECT 'it'':s :A', ?", {"B"}},
        RewriteCase{"national literal", "SELECT N'x :A y' + :B", "SELECT N'x :A y' + ?", {"B"}},
        RewriteCase{"time literal", "SELECT '12:30:00', :T", "SELECT '12:30:00', ?", {"T"}},
        RewriteCase{"bracketed name", "SELECT [a:b]]:c] FROM [T:X] WHERE k = :K", "SELECT [a:b]]:c] FROM [T:X] WHERE k = ?",
                    {"K"}},
        RewriteCase{"quoted name", "SELECT \"x:A\"\":B\" , :C", "SELECT \"x:A\"\":B\" , ?", {"C"}},
        RewriteCase{"line comment", "SELECT 1 -- :A\n, :B", "SELECT 1 -- :A\n, ?", {"B"}},
        RewriteCase{"block comment", "SELECT /* :A */ :B", "SELECT /* :A */ ?", {"B"}},
        RewriteCase{"nested block comment", "SELECT /* a /* :A */ :B */ :C", "SELECT /* a /* :A */ :B */ ?", {"C"}},
        RewriteCase{"scope operator", "SELECT geography::Point(1, 2, 4326), :P", "SELECT geography::Point(1, 2, 4326), ?",
                    {"P"}},
        RewriteCase{"colon without a name", "SELECT 1 : 2, :1, :", "SELECT 1 : 2, :1, :", {}},
        RewriteCase{"minus and slash alone", "SELECT 4-:A/2", "SELECT 4-?/2", {"A"}},
        RewriteCase{"utf-8 text kept, names in any script", "SELECT N'Zoë ●', :Ä", "SELECT N'Zoë ●', ?", {"Ä"}},
        RewriteCase{"byte order mark dropped", "\xEF\xBB\xBFSELECT :A", "SELECT ?", {"A"}},
        RewriteCase{"binary literal and variable", "SELECT 0x0A0B, @@SPID, :A", "SELECT 0x0A0B, @@SPID, ?", {"A"}},
        RewriteCase{"question mark and at sign untouched", "DECLARE @x int; SELECT @x, :A", "DECLARE @x int; SELECT @x, ?",
                    {"A"}}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) {
      // Each non-alphanumeric byte becomes an underscore to form a valid test name: "line comment"
      // becomes line_comment.
      std::string name;
      for (char ch : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// The embedded backend reads the same text with the same lexer, so both backends refuse it alike.
TEST(RewriteFailures, UnclosedTextIsRefusedAsTheServerWordsIt) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // For an unclosed quote or bracket, the message quotes the text after the opening mark. An
  // unclosed block comment has its own message.
  for (const Case& c : {Case{"SELECT ':A", "Unclosed quotation mark after the character string ':A'."},
                        Case{"SELECT [a :A", "Unclosed quotation mark after the character string 'a :A'."},
                        Case{"SELECT 1 /* :A", "Missing end comment mark '*/'."}}) {
    try {
      rewriteNamedParameters(c.sql);
      ADD_FAILURE() << "accepted: " << c.sql;
    } catch (const SqlError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(RewriteFailures, TextWithoutStatementIsEmpty) {
  // Whitespace, comments alone, nested comments and the leading bytes leave no statement. A lone
  // ";" or code after a comment line does count as one.
  for (const char* sql : {"", "   \n\t", "-- only a comment", "/* a /* nested */ comment */", "\xEF\xBB\xBF "})
    EXPECT_TRUE(rewriteNamedParameters(sql).empty) << sql;
  EXPECT_FALSE(rewriteNamedParameters(";").empty);
  EXPECT_FALSE(rewriteNamedParameters("-- x\nSELECT 1").empty);
}

TEST(ParameterValues, AreMatchedWithoutRegardToCaseInOrderOfOccurrence) {
  Params params{{"Co", std::string("AB")}, {"Branch", std::int64_t{7}}};
  // Lookup ignores case, and one value serves several names: the third entry points at the same
  // Value as the first, not at a copy.
  std::vector<const Value*> values = valuesInOrder({"CO", "branch", "co"}, params);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(std::get<std::string>(*values[0]), "AB");
  EXPECT_EQ(std::get<std::int64_t>(*values[1]), 7);
  EXPECT_EQ(values[2], values[0]);
}

TEST(ParameterValues, MissingValueNamesTheParameter) {
  Params params{{"A", std::int64_t{1}}};
  try {
    // A name absent from params throws SqlError naming it, not flagged as a lost connection.
    valuesInOrder({"A", "Missing"}, params);
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("Missing"), std::string::npos) << e.what();
    EXPECT_FALSE(e.connectionLost());
  }
}

}  // namespace
}  // namespace qrv::sql::odbc
