// The system information window's content and its refresh and upgrade commands, without the window.
#include <gtest/gtest.h>

#include "app/signin.h"
#include "app/support/switch_workspace.h"
#include "app/system_info.h"
#include "schema/upgrade.h"
#include "security/access.h"
#include "security/parameters.h"

namespace qrv {
namespace {

// Fixture shared by the tests below. `s` is declared after `w`, so it binds to the workspace's
// session only once `w` exists. `recorder` stands in for the window's status line and appends each
// call to `status` as "kind|text".
class SystemInfoTest : public ::testing::Test {
 protected:
  test::SwitchWorkspace w;
  Session& s = w.session();
  std::vector<std::string> status;
  // A call with an empty kind and empty text is recorded as "|", which is how the upgrade test
  // sees the status line being cleared.
  StatusShow recorder = [this](const std::string& kind, const std::string& text) { status.push_back(kind + "|" + text); };
};

// Only the machine and database fields are set here. The logged-in user "USR01 - User One" and the
// group STAFF come from the workspace's signed-in user, which shows that the user field joins code
// and name with " - ".
TEST_F(SystemInfoTest, FieldsShowMachineUserAndDatabases) {
  s.gPCName = "WS07";
  s.gMACAddress = "00-11-22-33-44-55";
  s.gIPAddress = "10.0.0.7";
  s.gWindowsUser = "jo";
  s.gDBHost = "sql01";
  s.gDBDBase = "QRVMAIN";
  s.gLocHost = "localhost";
  s.gLocDBName = "QRVTILL";
  const SystemInfoFields f = systemInfoFields(s);
  EXPECT_EQ(f.computerName, "WS07");
  EXPECT_EQ(f.loggedInUser, "USR01 - User One");
  EXPECT_EQ(f.macAddress, "00-11-22-33-44-55");
  EXPECT_EQ(f.userGroup, "STAFF");
  EXPECT_EQ(f.ipAddress, "10.0.0.7");
  EXPECT_EQ(f.windowsUser, "jo");
  EXPECT_EQ(f.databaseHost, "sql01");
  EXPECT_EQ(f.databaseName, "QRVMAIN");
  EXPECT_EQ(f.tillHost, "localhost");
  EXPECT_EQ(f.tillName, "QRVTILL");
}

// Only an exact upper-case "Y" in SYS 184 ticks the box and adds the minutes to the caption.
// Lower-case "y" and an empty value leave it plain. The minutes value " 30 " appears trimmed, as
// "( 30 Minutes )".
TEST_F(SystemInfoTest, KeepAliveFollowsSys184WithTheMinutesOfSys185) {
  struct Case {
    const char* flag;
    bool ticked;
    const char* caption;
  };
  const Case cases[] = {{"Y", true, "   Keep Alive ( 30 Minutes )"},
                        {"N", false, "   Keep Alive"},
                        {"y", false, "   Keep Alive"},
                        {"", false, "   Keep Alive"}};
  for (const Case& c : cases) {
    // Each case starts from an empty parameter list, so the previous case's SYS 184 row cannot
    // remain.
    s.gParameters.clear();
    s.gParameters.append({"SYS", 184, "Keep alive", c.flag});
    s.gParameters.append({"SYS", 185, "Minutes", " 30 "});
    const SystemInfoFields f = systemInfoFields(s);
    EXPECT_EQ(f.keepAlive, c.ticked) << c.flag;
    EXPECT_EQ(f.keepAliveCaption, c.caption) << c.flag;
  }
}

TEST_F(SystemInfoTest, RefreshReloadsParametersAndRightsAndTheSettingsTheyDrive) {
  // These parameters are defined with blank values, and DEB 44 is a defined right that no group
  // holds yet. The session starts from non-default values so the test can see which ones the
  // refresh overwrites.
  w.parameter("C", "", 40, "");
  w.parameter("M", "GLG", 28, "");
  w.parameter("M", "GLG", 29, "");
  w.parameter("M", "GLG", 30, "");
  w.common("INSERT INTO vcSysAccess VALUES ('QUORVEL', 'DEB', 44, 'Contacts')");
  s.gCostDecimal = 5;
  s.gGLSubAcc = "Y";
  s.gGLAccLen = 9;
  s.gGLSubAccLen = 9;
  ASSERT_TRUE(refreshSettings(w.ctx()));
  // Blank parameters: the cost decimals stay, the ledger settings take their defaults.
  EXPECT_EQ(s.gCostDecimal, 5);
  // With blank values the ledger settings fall back to "N", 4 and 0.
  EXPECT_EQ(s.gGLSubAcc, "N");
  EXPECT_EQ(s.gGLAccLen, 4);
  EXPECT_EQ(s.gGLSubAccLen, 0);
  // TSH 1 is granted by the workspace's own rights. DEB 44 is defined but not granted, so it reads
  // "N".
  EXPECT_EQ(sfqrv_GetAccess(s, "TSH", 1), "Y");
  EXPECT_EQ(sfqrv_GetAccess(s, "DEB", 44), "N");
  auto messages = w.dialogs().callsOf("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "\rParameters and Settings have been refreshed");

  // New values in the database reach the session on the next refresh.
  w.companyValue("01", "", 40, "3");
  w.companyValue("01", "GLG", 28, "Y");
  w.companyValue("01", "GLG", 29, "6");
  w.companyValue("01", "GLG", 30, "2");
  w.groupRight("01", "DEB", 44, "Y");
  ASSERT_TRUE(refreshSettings(w.ctx()));
  EXPECT_EQ(s.gCostDecimal, 3);
  EXPECT_EQ(s.gGLSubAcc, "Y");
  EXPECT_EQ(s.gGLAccLen, 6);
  EXPECT_EQ(s.gGLSubAccLen, 2);
  EXPECT_EQ(sfqrv_GetAccess(s, "DEB", 44), "Y");

  // Cost decimals of two characters are not taken.
  w.main("UPDATE SYSParameter SET [ParamValue] = '12' WHERE [ParamNo] = 40");
  ASSERT_TRUE(refreshSettings(w.ctx()));
  EXPECT_EQ(s.gCostDecimal, 3);
}

// Each case drops a table, so it gets its own workspace. Tables named vcSys... live in the common
// database and the others in the main one. A failed refresh returns false, shows no completion
// message and shows exactly one error window.
TEST_F(SystemInfoTest, AFailedLoadIsShownInsteadOfTheCompletionMessage) {
  struct Case {
    const char* breakIt;
    const char* messageStart;
  };
  const Case cases[] = {
      {"DROP TABLE vcSysParmControl", "\r[SysLoadParams.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\"."},
      {"DROP TABLE SYSUserAccess", "\r[SysLoadAccess.acc_LoadAllAccess_Overrides] SQL Error loading access overrides."},
  };
  for (const Case& c : cases) {
    test::SwitchWorkspace fresh;
    if (std::string(c.breakIt).find("vcSys") != std::string::npos)
      fresh.common(c.breakIt);
    else
      fresh.main(c.breakIt);
    EXPECT_FALSE(refreshSettings(fresh.ctx())) << c.breakIt;
    EXPECT_TRUE(fresh.dialogs().callsOf("message").empty()) << c.breakIt;
    const auto errors = fresh.dialogs().callsOf("errorWindow");
    ASSERT_EQ(errors.size(), 1u) << c.breakIt;
    // rfind from position 0 can only match at the start, so a result of 0 means the message begins
    // with the expected text.
    EXPECT_EQ(errors[0].error.message.rfind(c.messageStart, 0), 0u) << errors[0].error.message;
  }
}

TEST_F(SystemInfoTest, UpgradeAnsweredNoRunsNothing) {
  // The queued answer "false" declines the question. Nothing runs, no status is shown, and the
  // till connection is never opened.
  w.dialogs().answers = {false};
  EXPECT_FALSE(upgradeLocalDatabase(w.ctx(), recorder));
  const auto questions = w.dialogs().callsOf("question");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].text, "Local Database Upgrade|\r\rUpgrade Local Database ?");
  EXPECT_TRUE(status.empty());
  EXPECT_FALSE(w.ctx().tData.connected());
}

// Yes runs the upgrade. The status line is cleared, then shows the wait text in the "Error" style
// and the result in the "Msg" style. The cursor is set to SQL and reset afterwards.
TEST_F(SystemInfoTest, UpgradeAnsweredYesRunsWithItsStatusTextsAndLeavesTheVersionRecord) {
  w.dialogs().answers = {true};
  EXPECT_TRUE(upgradeLocalDatabase(w.ctx(), recorder));
  EXPECT_EQ(status, (std::vector<std::string>{"|", "Error|Upgrading Local Database. Please wait.....",
                                              "Msg|Upgrading Local Database. COMPLETE"}));
  const auto cursor = w.dialogs().callsOf("cursor");
  ASSERT_EQ(cursor.size(), 2u);
  EXPECT_EQ(cursor[0].text, "SQL");
  EXPECT_EQ(cursor[1].text, "RESET");
  const auto messages = w.dialogs().callsOf("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "\rLocal Database Upgraded");
  EXPECT_NE(w.scalar(w.ctx().tData, "SELECT COUNT(*) FROM SVMTimeSheet"), "<none>");  // the run happened
  // The count reads "0" rather than failing, so the table exists but no row was written.
  EXPECT_EQ(w.scalar(w.ctx().tData, "SELECT COUNT(*) FROM SYSTillControl"), "0");    // no version record
}

TEST_F(SystemInfoTest, AnUpgradeThatCannotRunIsReportedNotCalledDone) {
  // A database path inside a folder that does not exist keeps the upgrade from running.
  s.gLocDBName = "no-such-folder/till.db";
  w.dialogs().answers = {true};
  EXPECT_TRUE(upgradeLocalDatabase(w.ctx(), recorder));  // the window closes all the same
  EXPECT_TRUE(w.dialogs().callsOf("message").empty());
  const auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.message.rfind("\rLocal Database Upgrade FAILED :-\rThe upgrade stopped:\r", 0), 0u)
      << errors[0].error.message;
  // The failure shows in an error window and as the last status text, not as a completion message,
  // and the cursor is still reset.
  EXPECT_EQ(status.back(), "Error|Upgrading Local Database. FAILED");
  EXPECT_EQ(w.dialogs().callsOf("cursor").back().text, "RESET");
}

}  // namespace
}  // namespace qrv
