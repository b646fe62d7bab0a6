/*
 * Checks the program version gate: how version texts turn into numbers, the lookup statement, and
 * sfg_CheckEXEVersion against a vcVersions table built afresh for each test. Each test sets the
 * session's program name, title and version, may register a row, and then reads back the return
 * value, the session fields, the dialogs shown and the stored row. The program's row is found by
 * its name without ".exe", so "qrvTSH.exe" matches PgmName "qrvTSH".
 */
#include <gtest/gtest.h>

#include "common/version_check.h"
#include "data/modules.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

// Dots are dropped and the rest must be plain digits that fit in 64 bits: "14.5.1" gives 1451,
// while an empty text, a letter, a space, a minus sign or an overflow gives no number.
TEST(VersionNumber, DotsRemovedDigitsRead) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> number;
  } cases[] = {
      {"14.50.41", 145041}, {"9.99.99", 99999},   {"10.01.01", 100101}, {"14.5.1", 1451},
      {"0.0.0", 0},         {"007", 7},           {"", std::nullopt},   {"...", std::nullopt},
      {"14.50.41a", std::nullopt},                {"1 4.5", std::nullopt},
      {"-1.0", std::nullopt},                     {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(versionNumber(c.text), c.number) << c.text;
}

// Each quote inside a value is doubled so the value stays one SQL literal; the double space before
// FROM is part of the exact expected text.
TEST(VersionQuery, IsOneLineWithQuotedValues) {
  EXPECT_EQ(versionQueryText("QUORVEL", "qrvTSH"),
            "SELECT [Version], [Description]  FROM vcVersions WITH (NOLOCK) WHERE [Suite] = 'QUORVEL' AND "
            "[PgmName] = 'qrvTSH'");
  EXPECT_EQ(versionQueryText("Q'S", "O'Brien"),
            "SELECT [Version], [Description]  FROM vcVersions WITH (NOLOCK) WHERE [Suite] = 'Q''S' AND "
            "[PgmName] = 'O''Brien'");
}

class VersionCheckTest : public ::testing::Test {
 protected:
  // Every test starts from the same program, "qrvTSH.exe" at 14.50.41, with an empty register on
  // the data connection.
  void SetUp() override {
    f.connectCommon();
    f.exec(f.ctx().cData,
           "CREATE TABLE vcVersions ([Suite] nvarchar(10), [PgmName] nvarchar(50), [Description] nvarchar(100), "
           "[Version] nvarchar(20), [LastUpd] nvarchar(10), [LastPCName] nvarchar(20))");
    Session& s = f.session();
    s.gEXEName = "qrvTSH.exe";
    s.gEXETitle = "QUORVEL : Time Sheets";
    s.gVersion = "14.50.41";
  }
  // The old LastUpd and LastPCName values let a test see whether the check rewrote the row.
  void registered(const std::string& version, const std::string& program = "qrvTSH") {
    f.exec(f.ctx().cData, "INSERT INTO vcVersions VALUES ('QUORVEL', '" + program + "', 'Registered title', '" +
                              version + "', '2020/01/01', 'OLDPC')");
  }
  // The program text goes into the literal as given, so a caller with a quote must pass it already
  // doubled.
  std::string row(const std::string& program = "qrvTSH") {
    return f.scalar(f.ctx().cData, "SELECT [Version] + '|' + [LastUpd] + '|' + [LastPCName] + '|' + [Description] "
                                   "FROM vcVersions WHERE [PgmName] = '" + program + "'");
  }
  AppFixture f;
};

// With no row, the check inserts one holding the program's version, the fixture's date and PC
// name, and the window title as the description, and it opens no version window.
TEST_F(VersionCheckTest, UnregisteredProgramIsRegisteredAndRuns) {
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(row(), "14.50.41|2025/12/10|WS07|QUORVEL : Time Sheets");
  EXPECT_TRUE(f.dialogs().callsOf("version").empty());
}

// "14.50.41b" and "14.50.41B" count as equal, and gSystemVersion takes the registered spelling.
TEST_F(VersionCheckTest, EqualVersionsInAnyCaseRunWithoutWindow) {
  f.session().gVersion = "14.50.41b";
  registered("14.50.41B");
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(f.session().gSystemVersion, "14.50.41B");
  EXPECT_TRUE(f.dialogs().callsOf("version").empty());
}

// A title of spaces only counts as blank and is replaced by the registered description.
TEST_F(VersionCheckTest, BlankTitleTakesTheRegisteredDescription) {
  f.session().gEXETitle = "  ";
  registered("14.50.41");
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(f.session().gEXETitle, "Registered title");
}

// On a mismatch the version window opens once and is closed. The program then runs only when both
// texts give numbers and the program's number is larger. In that case the row takes the program's
// version, date and PC name, and otherwise the old row stays.
TEST_F(VersionCheckTest, MismatchClosedWithTheNewVersionRule) {
  struct Case {
    const char* registered;
    const char* program;
    bool runs;
  } cases[] = {
      {"14.50.40", "14.50.41", true},   // newer program: the register follows it
      {"14.50.41", "14.50.40", false},  // older program ends
      {"9.99.99", "10.01.01", true},
      {"10.01.01", "9.99.99", false},
      {"14.5.1", "14.50.41", true},   // 1451 reads as older than 145041
      {"14.50.41", "14.5.1", false},
      {"14.50.4x", "14.50.41", false},  // no number: nothing proves the program newer
      {"", "14.50.41", false},
  };
  for (const auto& c : cases) {
    f.exec(f.ctx().cData, "DELETE FROM vcVersions");
    f.dialogs().calls.clear();
    registered(c.registered);
    f.session().gVersion = c.program;
    // Close, not Override, so the new-version rule decides the outcome.
    f.dialogs().versionExit = VersionWindowExit::Close;
    EXPECT_EQ(sfg_CheckEXEVersion(f.ctx()), c.runs) << c.registered << " vs " << c.program;
    auto shown = f.dialogs().callsOf("version");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].version.programName, "qrvTSH.exe");
    EXPECT_EQ(shown[0].version.exeVersion, c.program);
    EXPECT_EQ(shown[0].version.systemVersion, c.registered);
    const std::string expected = c.runs ? std::string(c.program) + "|2025/12/10|WS07|Registered title"
                                        : std::string(c.registered) + "|2020/01/01|OLDPC|Registered title";
    EXPECT_EQ(row(), expected) << c.registered << " vs " << c.program;
  }
}

// Override lets an older program run and writes nothing, so the old date and PC name remain.
TEST_F(VersionCheckTest, OverrideRunsAndLeavesTheRegister) {
  registered("14.50.42");
  f.dialogs().versionExit = VersionWindowExit::Override;
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(row(), "14.50.42|2020/01/01|OLDPC|Registered title");
}

// The second check, with a newer version, goes down the update path, which must also double the
// quotes in both suite and name.
TEST_F(VersionCheckTest, QuotesInProgramNameAndSuite) {
  Session& s = f.session();
  s.gSuite = "Q'S";
  s.gEXEName = "O'Brien.exe";
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(f.scalar(f.ctx().cData, "SELECT [Suite] FROM vcVersions WHERE [PgmName] = 'O''Brien'"), "Q'S");
  s.gVersion = "14.50.42";
  EXPECT_TRUE(sfg_CheckEXEVersion(f.ctx()));
  EXPECT_EQ(row("O''Brien"), "14.50.42|2025/12/10|WS07|QUORVEL : Time Sheets");
}

// A failed lookup shows one error window, whose message is the fixed prefix followed by the
// driver's text, and the SqlError still reaches the caller.
TEST_F(VersionCheckTest, QueryFailureIsShownAndPassedOn) {
  f.exec(f.ctx().cData, "DROP TABLE vcVersions");
  EXPECT_THROW(sfg_CheckEXEVersion(f.ctx()), sql::SqlError);
  auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].error.errorNumber, "900004");
  EXPECT_EQ(shown[0].error.message.rfind("\rSQL Error on Table: vcVersions :-\r", 0), 0u);
  EXPECT_GT(shown[0].error.message.size(), std::string("\rSQL Error on Table: vcVersions :-\r").size());
  EXPECT_EQ(shown[0].error.programName, "SysFuncGlobal");
  EXPECT_EQ(shown[0].error.routine, "sg_CheckEXEVersion");
}

// gSystemVersion is older so the rule tries to update, and with the table gone that update fails
// and the rule reports false.
TEST_F(VersionCheckTest, FailedRegisterUpdateEndsTheProgram) {
  f.session().gSystemVersion = "14.50.40";
  f.exec(f.ctx().cData, "DROP TABLE vcVersions");
  EXPECT_FALSE(sfg_ApplyNewVersionRule(f.ctx(), "qrvTSH"));
}

}  // namespace
}  // namespace qrv
