/*
 * Tests for the SQL text helpers: quoting of literals, the statement buffer that collects
 * statements for the executors, and the stamp of date, time, user and workstation. The stamp takes
 * its date from the common server's clock, read once at connect, and its time from the workstation
 * clock, so a test that changes the server time with setServerNow must reconnect before the new
 * date shows. AppFixture supplies the session, the clock and a recorder of dialog calls.
 */
#include <gtest/gtest.h>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

// Each embedded quote is doubled and the whole is wrapped in quotes, so a lone quote gives four:
// two wrapping and the doubled one; statement text such as DROP TABLE stays inside the literal.
TEST(QuotedStr, DoublesEmbeddedQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "''"},
      {"abc", "'abc'"},
      {"St Mary's Road", "'St Mary''s Road'"},
      {"'", "''''"},
      {"a''b", "'a''''b'"},
      {"x; DROP TABLE T --", "'x; DROP TABLE T --'"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(QuotedStr(in), out) << in;
}

TEST(QuotedStrArray, JoinsWithCommaBlank) {
  // An empty list gives an empty string, not a quoted empty item.
  EXPECT_EQ(QuotedStrArray({}), "");
  EXPECT_EQ(QuotedStrArray({"A"}), "'A'");
  EXPECT_EQ(QuotedStrArray({"A", "O'Neil", ""}), "'A', 'O''Neil', ''");
}

TEST(StatementBuffer, AddSqlModes) {
  Session s;
  s.gSQL = {"old ;"};
  // An empty mode appends, and each stored statement gets " ;" added.
  sfg_AddSQL(s, "UPDATE T SET A = '1'", "");
  EXPECT_EQ(s.gSQL, (StatementBuffer{"old ;", "UPDATE T SET A = '1' ;"}));
  sfg_AddSQL(s, "DELETE FROM T", "new");  // any case of NEW starts over
  EXPECT_EQ(s.gSQL, (StatementBuffer{"DELETE FROM T ;"}));
  // A mode that is neither empty nor NEW still appends, so the buffer holds two statements.
  sfg_AddSQL(s, "DELETE FROM U", "APPEND");
  EXPECT_EQ(s.gSQL.size(), 2u);
  sfg_ClearSQL(s);
  EXPECT_TRUE(s.gSQL.empty());
}

class StampTest : public ::testing::Test {
 protected:
  void SetUp() override { f.connectCommon(); }
  AppFixture f;
};

TEST_F(StampTest, AddDtoClosesTheValueList) {
  // The value is the tail of an INSERT value list, closing parenthesis included; the user code
  // goes through quoting, so its apostrophe is doubled.
  EXPECT_EQ(sfg_AddDTO(f.ctx()), "'2025/12/10','14:05:09','USR01','WS07')");
  f.session().gUserCode = "O'BRIEN";
  EXPECT_EQ(sfg_AddDTO(f.ctx()), "'2025/12/10','14:05:09','O''BRIEN','WS07')");
}

TEST_F(StampTest, UpdateDtoAssignments) {
  EXPECT_EQ(sfg_UpdateDTO(f.ctx()),
            "[DTODate]  = '2025/12/10',[DTOTime]  = '14:05:09',[DTOUser]  = 'USR01',[DTOMacID] = 'WS07'");
}

// The clock is set to 2020, yet the date stays the server's 2026/01/31 while the time 07:08:09
// comes from the clock.
TEST_F(StampTest, DateComesFromTheServerAndTimeFromTheWorkstation) {
  f.setServerNow("2026/01/31 23:59:59");
  f.connectCommon();  // the server clock is read at connect
  f.clock().set(LocalTime{2020, 5, 5, 7, 8, 9, 0});
  EXPECT_EQ(sfg_AddDTO(f.ctx()), "'2026/01/31','07:08:09','USR01','WS07')");
}

// sfg_Date adds the day count to the server date: 2025/03/01 minus one is 2025/02/28, but
// 2024/03/01 minus one is 2024/02/29; year ends are crossed both ways, and zero gives the server
// date itself.
TEST_F(StampTest, ServerDateArithmetic) {
  const struct {
    const char* now;
    int days;
    const char* expected;
  } cases[] = {
      {"2025/03/01 08:00:00", -1, "2025/02/28"}, {"2024/03/01 08:00:00", -1, "2024/02/29"},
      {"2025/01/01 00:00:01", -1, "2024/12/31"}, {"2025/12/31 10:00:00", 1, "2026/01/01"},
      {"2025/06/15 10:00:00", 0, "2025/06/15"},
  };
  for (const auto& c : cases) {
    f.setServerNow(c.now);
    f.connectCommon();
    EXPECT_EQ(sfg_Date(f.ctx(), c.days), c.expected) << c.now << " " << c.days;
  }
}

TEST_F(StampTest, CompactDate) {
  f.setServerNow("2025/03/07 08:00:00");
  f.connectCommon();
  // An empty argument takes the server date; a given slash date just loses its slashes.
  EXPECT_EQ(sfg_DTOS(f.ctx(), ""), "20250307");
  EXPECT_EQ(sfg_DTOS(f.ctx(), "2024/11/02"), "20241102");
}

// Without a common connection the stamp cannot read the server date, so it throws before anything
// is buffered, after one error dialog.
TEST(ServerDate, UnreachableCommonDatabaseFailsBeforeTheBufferIsTouched) {
  AppFixture f;  // common database not connected
  f.session().gSQL = {"kept ;"};
  EXPECT_THROW(sfg_AddDTO(f.ctx()), sql::SqlError);
  EXPECT_EQ(f.session().gSQL, (StatementBuffer{"kept ;"}));
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].error.errorNumber, "999999");
  EXPECT_EQ(f.dialogs().calls[0].error.message.rfind("\rSQL Error on Table: XXXXX :-\r", 0), 0u);
}

}  // namespace
}  // namespace qrv
