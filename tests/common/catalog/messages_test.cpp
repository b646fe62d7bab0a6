/*
 * Tests the shared catalog look-ups and message windows on a common database that holds a menu
 * table and an error-message table. Title and message look-ups read those tables. The message
 * helpers record each window as a call in the fixture's dialogs, where the tests read its kind,
 * text, content and placement. The placement helpers are checked on their own with worked screen
 * sizes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/messages.h"
#include "data/catalog.h"
#include "data/modules.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

class CommonCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.connectCommon();
    f.exec(f.ctx().cData,
           "CREATE TABLE vcMainMenu ([PgmName] nvarchar(50), [MenuCode] nvarchar(10), [DisplayName] nvarchar(100))");
    f.exec(f.ctx().cData,
           "CREATE TABLE vcErrorMessages ([Suite] nvarchar(10), [ErrorNo] nvarchar(10), [Message] nvarchar(255), "
           "[Comment] nvarchar(255))");
    // Two rows share one program name so the title test can show which row is used.
    f.exec(f.ctx().cData, "INSERT INTO vcMainMenu VALUES ('qrvTSH', 'TSH', 'QUORVEL : Time Sheets')");
    f.exec(f.ctx().cData, "INSERT INTO vcMainMenu VALUES ('qrvTSH', 'TSH', 'Second row')");
    f.exec(f.ctx().cData, "INSERT INTO vcMainMenu VALUES ('O''Brien', 'OBR', 'Quoted')");
    // Three rows: one with a comment, one whose comment is only blanks, and one from another
    // suite.
    f.exec(f.ctx().cData, "INSERT INTO vcErrorMessages VALUES ('QUORVEL', '1203', 'Table text', 'Try again')");
    f.exec(f.ctx().cData, "INSERT INTO vcErrorMessages VALUES ('QUORVEL', '1204', 'No remedy', '  ')");
    f.exec(f.ctx().cData, "INSERT INTO vcErrorMessages VALUES ('OTHER', '1205', 'Other suite', 'x')");
  }
  AppFixture f;
};

TEST_F(CommonCatalogTest, ProgramTitle) {
  // "qrvTSH.old.exe" still finds qrvTSH, so the name is cut at its first dot before matching.
  const std::pair<const char*, const char*> cases[] = {
      {"qrvTSH.exe", "QUORVEL : Time Sheets"},  // the first row returned gives the title
      {"QRVTSH.EXE", "QUORVEL : Time Sheets"},  // names compare as the server compares them
      {"qrvTSH.old.exe", "QUORVEL : Time Sheets"},
      {"qrvTSH", ""},  // no extension: nothing can match
      {"qrvXYZ.exe", ""},
      {"O'Brien.exe", "Quoted"},
      {"", ""},
  };
  for (const auto& [file, title] : cases) EXPECT_EQ(slc_GetEXETitle(f.ctx(), file), title) << file;
  // Neither a missing title nor an empty name opens any window.
  EXPECT_TRUE(f.dialogs().calls.empty());
}

TEST_F(CommonCatalogTest, ProgramTitleFailureIsShownNotPassedOn) {
  f.exec(f.ctx().cData, "DROP TABLE vcMainMenu");
  // A failed query yields an empty title and an error window, with no exception reaching the
  // caller.
  EXPECT_EQ(slc_GetEXETitle(f.ctx(), "qrvTSH.exe"), "");
  auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].error.errorNumber, "SLC-004");
  EXPECT_EQ(shown[0].error.message, "\rSQL Error on : vcMainMenu");
  EXPECT_EQ(shown[0].error.programName, "Uni");
  EXPECT_EQ(shown[0].error.routine, "slc_GetEXETitle");
}

TEST_F(CommonCatalogTest, ErrorWindowContent) {
  Session& s = f.session();
  s.gVersion = "14.50.41";
  s.gErrorLogMsg = "Module [DEB] Access No. [44]";
  s.gSParam[0] = "left over";
  s.gIParam[0] = 7;
  s.gBParam[0] = true;
  // Shows an error window and afterwards clears the log message and the first exchange slots.
  sfg_ErrorDlg(f.ctx(), "100414", "Not allowed", "CMN900", "btnProceed");
  auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  const ErrorWindowContent& c = shown[0].error;
  EXPECT_EQ(c.errorNumber, "100414");
  EXPECT_EQ(c.message, "\rNot allowed");
  EXPECT_EQ(c.programName, "CMN900");
  EXPECT_EQ(c.routine, "btnProceed");
  EXPECT_EQ(c.logMessage, "Module [DEB] Access No. [44]");
  EXPECT_EQ(c.version, "14.50.41");
  EXPECT_EQ(c.suggestions, "");  // no comment: no suggestions panel
  EXPECT_EQ(s.gErrorLogMsg, "");
  EXPECT_EQ(s.gSParam[0], "");  // exchange fields are gone after an error window
  EXPECT_EQ(s.gIParam[0], 0);
  EXPECT_FALSE(s.gBParam[0]);
}

// Only a number starting with "&" is looked up, and only among QUORVEL rows. The text and comment
// found replace the caller's, each prefixed with "\r". The looked-up texts are cleared again after
// use.
TEST_F(CommonCatalogTest, AmpersandNumbersLookTheTextUp) {
  struct Case {
    const char* number;
    const char* message;
    const char* suggestions;
  } cases[] = {
      {"&1203", "\rTable text", "\rTry again"},
      {"&1204", "\rNo remedy", ""},         // a blank comment hides the panel
      {"&1205", "\rCaller's text", ""},     // another suite's row is not found
      {"&9999", "\rCaller's text", ""},     // not in the table: the caller's message
      {"1203", "\rCaller's text", ""},      // without "&" nothing is looked up
  };
  for (const auto& c : cases) {
    f.dialogs().calls.clear();
    sfg_ErrorDlg(f.ctx(), c.number, "Caller's text", "P", "R");
    auto shown = f.dialogs().callsOf("errorWindow");
    ASSERT_EQ(shown.size(), 1u) << c.number;
    EXPECT_EQ(shown[0].error.errorNumber, c.number);
    EXPECT_EQ(shown[0].error.message, c.message) << c.number;
    EXPECT_EQ(shown[0].error.suggestions, c.suggestions) << c.number;
    EXPECT_EQ(f.session().gErrorMsg, "");
    EXPECT_EQ(f.session().gErrorComment, "");
  }
}

TEST_F(CommonCatalogTest, AmpersandRestThatIsNoIntegerIsAConversionFailure) {
  // A bare "&", trailing letters, a decimal and an oversized number all throw
  // std::invalid_argument before any window is shown.
  for (const char* number : {"&", "&12a", "&abc", "&1.5", "&99999999999999"}) {
    EXPECT_THROW(sfg_ErrorDlg(f.ctx(), number, "text", "P", "R"), std::invalid_argument) << number;
  }
  EXPECT_TRUE(f.dialogs().callsOf("errorWindow").empty());
}

TEST_F(CommonCatalogTest, GetErrorMessage) {
  Session& s = f.session();
  // On a match it returns true and fills both fields; on no match it returns false and clears
  // both.
  EXPECT_TRUE(sfg_GetErrorMessage(f.ctx(), 1203));
  EXPECT_EQ(s.gErrorMsg, "Table text");
  EXPECT_EQ(s.gErrorComment, "Try again");
  EXPECT_FALSE(sfg_GetErrorMessage(f.ctx(), 42));
  EXPECT_EQ(s.gErrorMsg, "");
  EXPECT_EQ(s.gErrorComment, "");
}

TEST_F(CommonCatalogTest, LookUpFailureShowsASecondWindowAndPassesOn) {
  f.exec(f.ctx().cData, "DROP TABLE vcErrorMessages");
  // The failed look-up shows one window numbered 999999 naming the table, then the SqlError is
  // passed on to the caller.
  EXPECT_THROW(sfg_ErrorDlg(f.ctx(), "&1203", "text", "P", "R"), sql::SqlError);
  auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].error.errorNumber, "999999");
  EXPECT_EQ(shown[0].error.message.rfind("\rSQL Error on Table: vcErrorMessages :-\r", 0), 0u);
  EXPECT_EQ(shown[0].error.programName, "Uni");
  EXPECT_EQ(shown[0].error.routine, "");
}

TEST(MessageWindows, TextsAndTimes) {
  AppFixture f;
  sfg_InfoDlg(f.ctx(), "Saved", 2000);
  sfg_MessageDlg(f.ctx(), "Hello", 0);
  sfg_WarningDlg(f.ctx(), "Careful", -1);
  // The recorded dialogs answer the two questions from this list in order.
  f.dialogs().answers = {true, false};
  EXPECT_TRUE(sfg_QuestionDlg(f.ctx(), "Title", "Go on?"));
  EXPECT_FALSE(sfg_QuestionDlg(f.ctx(), "Title", "Go on?"));
  const auto& c = f.dialogs().calls;
  // Five calls: the three notices and the two questions. Info gets two "\r" in front, message and
  // warning get one, and a question is recorded as title, "|", then two "\r" and the text.
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].kind, "info");
  EXPECT_EQ(c[0].text, "\r\rSaved");
  EXPECT_EQ(c[0].closeAfterMs, 2000);
  EXPECT_EQ(c[1].text, "\rHello");
  EXPECT_EQ(c[2].kind, "warning");
  EXPECT_EQ(c[2].text, "\rCareful");
  EXPECT_EQ(c[3].text, "Title|\r\rGo on?");
}

TEST(MessageWindows, AccessWindowPlacement) {
  AppFixture f;
  sfg_AccessDlg(f.ctx(), "DEB [44]", "SysFuncQuorvel", "sfqrv_CheckUserAccess", 3);
  auto shown = f.dialogs().callsOf("access");
  ASSERT_EQ(shown.size(), 1u);
  // The offset moves only the left edge, and the top offset stays 0.
  EXPECT_EQ(shown[0].access.topOffset, 0);
  EXPECT_EQ(shown[0].access.leftOffset, 3);
}

// The result is (screen - form) / 2 plus 10 for each positive offset, using integer division. 1080
// - 320 = 760 gives 380, and offset 2 gives 400. A negative offset adds nothing. 1081 gives 761 /
// 2 = 380.
TEST(WindowPlacement, CentredPlusTenPerOffset) {
  struct Case {
    int screen, form, offset, expected;
  } cases[] = {
      {1080, 320, 0, 380}, {1080, 320, 2, 400}, {1080, 320, -3, 380}, {1081, 320, 0, 380},
      {300, 320, 0, -10},  // a window larger than the screen: truncated toward zero
      {301, 320, 1, 1},  // -19 / 2 is -9, not -10
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sfg_SetFormTop(c.screen, c.form, c.offset), c.expected) << c.screen << " " << c.offset;
    EXPECT_EQ(sfg_SetFormLeft(c.screen, c.form, c.offset), c.expected);
  }
}

}  // namespace
}  // namespace qrv
