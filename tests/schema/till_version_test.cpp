// The schema level recorded per computer and the sign-in's decision to upgrade.
#include <gtest/gtest.h>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "schema/till_version.h"
#include "schema/upgrade.h"
#include "support/app_fixture.h"

namespace qrv::schema {
namespace {

// Levels are compared as plain text, and an upgrade is due only when the recorded level sorts
// before the program's. 9.0.0 sorts after 14.47.41 because '9' > '1', and 14.47.5 sorts after it
// because '5' > '4', so neither upgrades. An empty level sorts first.
TEST(TillVersionTest, LevelsCompareAsText) {
  struct Case {
    const char* recorded;
    bool upgrade;
  };
  const Case cases[] = {{"", true}, {"0.0.0", true}, {"14.47.40", true}, {"14.47.41", false},
                        {"9.0.0", false}, {"14.47.5", false}, {"14.48.0", false}};
  Session s;
  s.gTillDBVersion = kTillSchemaLevel;
  for (const Case& c : cases) {
    s.gLocalDBVersion = c.recorded;
    EXPECT_EQ(tb_LocalDBNeedsUpgrade(s), c.upgrade) << c.recorded;
  }
}

// Each test starts with a till database holding an empty SYSTillControl table and the program's
// level in the session.
class SignInUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.connectTill();
    fx.session().gTillDBVersion = kTillSchemaLevel;
    fx.exec(fx.ctx().tData,
            "CREATE TABLE [dbo].[SYSTillControl] ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50),"
            " [MacID] nvarchar(20), [DBVersion] nvarchar(20), [LastMaint] nvarchar(10), [LastUpgrade] nvarchar(10))");
  }
  // Reads one column of the row for PCName WS07, the row the sign-in works on in these tests.
  std::string row(const std::string& column) {
    return fx.scalar(fx.ctx().tData, "SELECT [" + column + "] FROM SYSTillControl WHERE [PCName] = 'WS07'");
  }
  test::AppFixture fx;
  std::vector<std::string> status;
  // Status calls are recorded as kind|text, so an empty kind and text show as "|".
  UpgradeStatus recorder = [this](const std::string& kind, const std::string& text) { status.push_back(kind + "|" + text); };
};

// With no row, the version check inserts one, the run follows, and the new level and upgrade day
// are written to that same row, leaving a single row.
TEST_F(SignInUpgradeTest, FirstSignInGetsItsRowThenTheRunAndTheNewLevel) {
  ASSERT_TRUE(tb_SignInUpgrade(fx.ctx(), recorder));
  EXPECT_EQ(row("DBVersion"), "14.47.41");
  EXPECT_EQ(row("LastUpgrade"), "2025/12/10");
  EXPECT_EQ(row("LastMaint"), "2025/12/10");  // from the row the version check inserted
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT COUNT(*) FROM SYSTillControl"), "1");
  EXPECT_EQ(status, (std::vector<std::string>{"Warn|Local DB Upgrade in Progress.   Please wait.....", "|"}));
  EXPECT_NE(fx.scalar(fx.ctx().tData, "SELECT COUNT(*) FROM SVMTimeSheet"), "<none>");
}

// An equal or textually later level skips the run: no status call, and the row, including
// LastUpgrade, is left as it was.
TEST_F(SignInUpgradeTest, AnUpToDateOrTextuallyNewerLevelRunsNothing) {
  for (const char* level : {"14.47.41", "9.0.0"}) {
    fx.exec(fx.ctx().tData, "DELETE FROM SYSTillControl");
    fx.exec(fx.ctx().tData, std::string("INSERT INTO SYSTillControl ([PCName], [DBVersion], [LastUpgrade]) VALUES ('WS07', '") +
                                level + "', '2020/01/01')");
    status.clear();
    ASSERT_TRUE(tb_SignInUpgrade(fx.ctx(), recorder));
    EXPECT_TRUE(status.empty()) << level;
    EXPECT_EQ(row("DBVersion"), level);
    EXPECT_EQ(row("LastUpgrade"), "2020/01/01");
  }
}

// A till database without SYSTillControl is not an error. The check succeeds and clears the
// recorded level to "", which sorts before any level, even 0.0.1.
TEST_F(SignInUpgradeTest, ABrandNewTillDatabaseCountsAsOlderThanAnyLevel) {
  fx.exec(fx.ctx().tData, "DROP TABLE SYSTillControl");
  fx.session().gLocalDBVersion = "14.47.41";
  EXPECT_TRUE(tb_CheckLocalDBVersion(fx.ctx()));
  EXPECT_EQ(fx.session().gLocalDBVersion, "");
  fx.session().gTillDBVersion = "0.0.1";
  EXPECT_TRUE(tb_LocalDBNeedsUpgrade(fx.session()));
  EXPECT_TRUE(fx.dialogs().callsOf("errorWindow").empty());
}

// The table exists but lacks the version columns, so the read fails, the check returns false and
// an error window is shown.
TEST_F(SignInUpgradeTest, AFailedVersionReadShowsError900004) {
  // A version table the read cannot use (a missing table counts as an older database instead).
  fx.exec(fx.ctx().tData, "DROP TABLE SYSTillControl");
  fx.exec(fx.ctx().tData, "CREATE TABLE SYSTillControl ([PCName] nvarchar(50))");
  fx.exec(fx.ctx().tData, "INSERT INTO SYSTillControl ([PCName]) VALUES (" + QuotedStr(fx.session().gPCName) + ")");
  EXPECT_FALSE(tb_CheckLocalDBVersion(fx.ctx()));
  ASSERT_FALSE(fx.dialogs().calls.empty());
  EXPECT_EQ(fx.dialogs().calls.back().error.errorNumber, "900004");
}

}  // namespace
}  // namespace qrv::schema
