/*
 * Covers how access rights are loaded into the session and then checked. Loading reads default
 * rules from vcSysAccess on the common connection, applies group and user overrides from the main
 * connection, then fills report levels from three report tables. Each failing step makes the load
 * return false with a message naming that step. sfqrv_GetAccess reads a value from the loaded list
 * by exact module and number. sfqrv_CheckUserAccess turns that value into a decision, asking
 * supervisor windows through the recording dialogs.
 */
#include <gtest/gtest.h>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "security/access.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

// Each test gets the common and main connections with empty access tables. The signed-in group is
// CLERK, so only CLERK's group rows can apply.
class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.connectCommon();
    f.connectMain();
    f.session().gUserGroup = "CLERK";
    f.exec(f.ctx().cData,
           "CREATE TABLE vcSysAccess ([Suite] nvarchar(10), [ModCode] nvarchar(10), [AccessNo] int, "
           "[AccessName] nvarchar(100))");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSGrpAccess ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
           "[AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSUserAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
           "[ModCode] nvarchar(10), [AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    f.exec(f.ctx().gData, "CREATE TABLE SysRepAccessLevel ([AccessLevel] int, [Description] nvarchar(50))");
    f.exec(f.ctx().gData, "CREATE TABLE SYSGrpRepAccess ([UserGroup] nvarchar(20), [AccessLevel] int)");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSUserRepAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
           "[AccessLevel] int, [AllowAccess] int)");
  }

  // Adds a default rule under the given suite; values pass through QuotedStr, so quotes in them
  // are kept.
  void rule(const std::string& mod, int no, const std::string& name = "Rule", const std::string& suite = "QUORVEL") {
    f.exec(f.ctx().cData, "INSERT INTO vcSysAccess VALUES (" + QuotedStr(suite) + ", " + QuotedStr(mod) + ", " +
                              std::to_string(no) + ", " + QuotedStr(name) + ")");
  }
  // A group override row has no branch column and a blank AccessName.
  void group(const std::string& co, const std::string& grp, const std::string& mod, int no, const std::string& v) {
    f.exec(f.ctx().gData, "INSERT INTO SYSGrpAccess VALUES (" + QuotedStr(co) + ", " + QuotedStr(grp) + ", " +
                              QuotedStr(mod) + ", " + std::to_string(no) + ", '', " + QuotedStr(v) + ")");
  }
  void user(const std::string& co, const std::string& br, const std::string& usr, const std::string& mod, int no,
            const std::string& v) {
    f.exec(f.ctx().gData, "INSERT INTO SYSUserAccess VALUES (" + QuotedStr(co) + ", " + QuotedStr(br) + ", " +
                              QuotedStr(usr) + ", " + QuotedStr(mod) + ", " + std::to_string(no) + ", '', " +
                              QuotedStr(v) + ")");
  }
  bool load(const std::string& co = "01", const std::string& br = "001", const std::string& usr = "USR01") {
    return acc_LoadAccess(f.ctx(), co, br, usr);
  }
  // Returns "" when the list holds no entry for that exact module and number.
  std::string access(const std::string& mod, int no) { return sfqrv_GetAccess(f.session(), mod, no); }

  AppFixture f;
};

// A rule with no applying override loads as N. A user row for this company, branch and user beats
// the group row in either direction. Group rows apply in every branch. Rows for another company,
// group or user are ignored.
TEST_F(AccessTest, PrecedenceDefaultGroupUser) {
  rule("DEB", 44, "Contacts");
  rule("DEB", 45);
  rule("DEB", 46);
  rule("DEB", 47);
  rule("TSH", 1);
  group("01", "CLERK", "DEB", 45, "Y");
  user("01", "001", "USR01", "DEB", 45, "N");  // group Y, user N: denied
  group("01", "CLERK", "DEB", 46, "N");
  user("01", "001", "USR01", "DEB", 46, "Y");  // group N, user Y: allowed
  user("01", "002", "USR01", "DEB", 47, "Y");  // another branch: does not apply
  group("01", "CLERK", "TSH", 1, "Y");         // group values hold in every branch of the company
  group("02", "CLERK", "DEB", 44, "Y");        // another company
  group("01", "OTHER", "DEB", 44, "Y");        // another group
  user("01", "001", "USR02", "DEB", 44, "Y");  // another user
  ASSERT_TRUE(load()) << f.session().gErrorMsg;
  EXPECT_EQ(access("DEB", 44), "N");
  EXPECT_EQ(access("DEB", 45), "N");
  EXPECT_EQ(access("DEB", 46), "Y");
  EXPECT_EQ(access("DEB", 47), "N");
  EXPECT_EQ(access("TSH", 1), "Y");
  EXPECT_EQ(f.session().gAccessRules[0].AccessName, "Contacts");

  // Loading again for branch 002 rebuilds the values: the user's DEB 47 row now applies and the
  // group's TSH row still does.
  ASSERT_TRUE(load("01", "002"));
  EXPECT_EQ(access("DEB", 47), "Y");
  EXPECT_EQ(access("TSH", 1), "Y");
}

// A user override with no rule still adds an entry, with an empty name, after the rule for DEB 44.
// Module codes match case-sensitively, so "deb" is an entry of its own and "Deb" finds nothing.
TEST_F(AccessTest, OverrideWithoutRuleAndCaseOfModules) {
  rule("DEB", 44);
  user("01", "001", "USR01", "SVM", 9, "Y");
  user("01", "001", "USR01", "deb", 44, "Y");  // a different module as far as keys go
  ASSERT_TRUE(load());
  EXPECT_EQ(access("SVM", 9), "Y");
  EXPECT_EQ(f.session().gAccessRules[1].AccessName, "");
  EXPECT_EQ(access("DEB", 44), "N");
  EXPECT_EQ(access("deb", 44), "Y");
  EXPECT_EQ(access("Deb", 44), "");
  EXPECT_EQ(access("DEB", 43), "");
}

// UTL rules become Y only for the user code SYSTEM spelt exactly, or for a code equal to a
// non-empty gUtilityUserCode. Rules of other modules keep their N default.
TEST_F(AccessTest, UtilityRulesForSystemAndTheConfiguredUser) {
  rule("UTL", 1);
  rule("UTL", 2);
  rule("DEB", 1);
  struct Case {
    std::string userCode, utilityUser;
    std::string expectUtl;
  } cases[] = {
      {"SYSTEM", "", "Y"},
      {"system", "", "N"},  // exact spelling only
      {"ADMIN", "ADMIN", "Y"},
      {"USR01", "ADMIN", "N"},
      {"", "", "N"},  // an unset second user matches nobody, not even a blank user code
  };
  for (const auto& c : cases) {
    f.session().gUserCode = c.userCode;
    f.session().gUtilityUserCode = c.utilityUser;
    ASSERT_TRUE(load("01", "001", c.userCode));
    EXPECT_EQ(access("UTL", 1), c.expectUtl) << c.userCode;
    EXPECT_EQ(access("UTL", 2), c.expectUtl) << c.userCode;
    EXPECT_EQ(access("DEB", 1), "N") << c.userCode;
  }
}

// Quotes in the company, branch, user, group and suite still match once doubled in the queries.
// The user's S value is stored as given.
TEST_F(AccessTest, QuotesInCompanyBranchUserGroupAndSuite) {
  f.session().gSuite = "Q'S";
  f.session().gUserGroup = "G'1";
  rule("DEB", 44, "R", "Q'S");
  rule("DEB", 45, "R", "Q'S");
  group("C'1", "G'1", "DEB", 44, "Y");
  user("C'1", "B'1", "U'1", "DEB", 45, "S");
  f.exec(f.ctx().gData, "INSERT INTO SysRepAccessLevel VALUES (1, 'One')");
  // This SQL is written by hand, so the quote is doubled in the literal.
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('G''1', 1)");
  ASSERT_TRUE(load("C'1", "B'1", "U'1")) << f.session().gErrorMsg;
  EXPECT_EQ(access("DEB", 44), "Y");
  EXPECT_EQ(access("DEB", 45), "S");
  EXPECT_TRUE(f.session().gRepAccessRules.at(0).Allowed);
}

// Only levels listed in SysRepAccessLevel are loaded, three here. The group grants 1 and 2,
// OTHER's 3 does not apply, and this branch's user row with AllowAccess 0 withdraws 2, so only
// level 1 is allowed.
TEST_F(AccessTest, ReportLevels) {
  for (auto [level, name] : {std::pair{1, "Basic"}, {2, "Managers"}, {3, "Owners"}})
    f.exec(f.ctx().gData, "INSERT INTO SysRepAccessLevel VALUES (" + std::to_string(level) + ", '" + name + "')");
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('CLERK', 1)");
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('CLERK', 2)");
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('CLERK', 9)");  // not a level: ignored
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('OTHER', 3)");
  f.exec(f.ctx().gData, "INSERT INTO SYSUserRepAccess VALUES ('01', '001', 'USR01', 2, 0)");  // takes 2 away
  f.exec(f.ctx().gData, "INSERT INTO SYSUserRepAccess VALUES ('01', '002', 'USR01', 3, 1)");  // other branch
  ASSERT_TRUE(load()) << f.session().gErrorMsg;
  const auto& levels = f.session().gRepAccessRules;
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].Description, "Basic");
  EXPECT_TRUE(levels[0].Allowed);
  EXPECT_FALSE(levels[1].Allowed);
  EXPECT_FALSE(levels[2].Allowed);
}

// Checks the fixed head and tail of a failure text and that something lies between them: the
// database's own reason, which is not pinned.
void expectFailure(const std::string& text, const std::string& head, const std::string& tail) {
  ASSERT_GT(text.size(), head.size() + tail.size()) << text;
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// A repeated level fails the report step after the levels were already listed, so the list is not
// empty.
TEST_F(AccessTest, DuplicatedReportLevelEndsTheStep) {
  f.exec(f.ctx().gData, "INSERT INTO SysRepAccessLevel VALUES (1, 'One')");
  f.exec(f.ctx().gData, "INSERT INTO SysRepAccessLevel VALUES (1, 'Again')");
  f.exec(f.ctx().gData, "INSERT INTO SYSGrpRepAccess VALUES ('CLERK', 1)");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: ", "1");
  ASSERT_FALSE(f.session().gRepAccessRules.empty());
  EXPECT_FALSE(f.session().gRepAccessRules[0].Allowed);  // the later steps did not run
}

// Each drop moves the failure one step earlier: user report levels, group report levels, the level
// list, user overrides, then control rules. This shows the order the load runs its steps.
TEST_F(AccessTest, FailureTexts) {
  rule("DEB", 44);
  f.exec(f.ctx().gData, "DROP TABLE SYSUserRepAccess");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSUserRepAccess: ", "");

  f.exec(f.ctx().gData, "DROP TABLE SYSGrpRepAccess");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SYSGrpRepAccess: ", "");

  f.exec(f.ctx().gData, "DROP TABLE SysRepAccessLevel");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadAccess.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: ", "");

  f.exec(f.ctx().gData, "DROP TABLE SYSUserAccess");
  // A group row for DEB 44 is added so the check below can show it is not applied when the
  // override step fails.
  group("01", "CLERK", "DEB", 44, "Y");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg,
                "[SysLoadAccess.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"", "\".");
  EXPECT_EQ(access("DEB", 44), "N");  // the control defaults stay in force

  f.exec(f.ctx().cData, "DROP TABLE vcSysAccess");
  EXPECT_FALSE(load());
  // The control step's text has a carriage return before the quoted reason, and the rule list is
  // left empty.
  expectFailure(f.session().gErrorMsg, "[SysLoadAccess.acc_Load_AccessControl] SQL Error reading \"vcSysAccess\".\r\"",
                "\".");
  EXPECT_TRUE(f.session().gAccessRules.empty());
}

// The check itself works on the loaded list; over-rides are answered by the recording port.
class CheckUserAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"Y", "S", "F", "G", "D", "W", "V", "N", "X", "y"})
      f.session().gAccessRules.append({"DEB", static_cast<int>(f.session().gAccessRules.size()) + 1, v, ""});
  }
  int numberOf(const std::string& value) {
    for (const auto& r : f.session().gAccessRules)
      if (r.AccessValue == value) return r.AccessNo;
    return -1;
  }
  AppFixture f;
};

// Y passes outright. S, F and G ask one supervisor, and D, W and V ask a double supervisor. A
// refused window denies without a second window. N, X and lower-case y deny without asking.
TEST_F(CheckUserAccessTest, ValuesAndOverrides) {
  struct Case {
    std::string value;
    bool supervisorAnswer, doubleAnswer;
    bool expected;
    std::string overrideKind;  // which window was asked, "" none
  } cases[] = {
      {"Y", false, false, true, ""},
      {"S", true, false, true, "supervisor"},
      {"F", true, false, true, "supervisor"},
      {"G", true, false, true, "supervisor"},
      {"G", false, true, false, "supervisor"},
      {"D", false, true, true, "doubleSupervisor"},
      {"W", false, true, true, "doubleSupervisor"},
      {"V", false, true, true, "doubleSupervisor"},
      {"V", true, false, false, "doubleSupervisor"},
      {"N", true, true, false, ""},
      {"X", true, true, false, ""},
      {"y", true, true, false, ""},
  };
  for (const auto& c : cases) {
    auto& d = f.dialogs();
    d.calls.clear();
    // Each list holds one answer, so the single window a case opens receives exactly the answer
    // set here.
    d.supervisorAnswers = {c.supervisorAnswer};
    d.doubleSupervisorAnswers = {c.doubleAnswer};
    const int no = numberOf(c.value);
    EXPECT_EQ(sfqrv_CheckUserAccess(f.ctx(), "DEB", no, "Y"), c.expected) << c.value;
    int overrides = 0;
    for (const auto& call : d.calls) {
      if (call.kind != "supervisor" && call.kind != "doubleSupervisor") continue;
      ++overrides;
      EXPECT_EQ(call.kind, c.overrideKind) << c.value;
      EXPECT_EQ(call.text, "DEB [" + std::to_string(no) + "]");
    }
    // Exactly one override window when one is expected, none otherwise. The denial window appears
    // only when the result is false.
    EXPECT_EQ(overrides, c.overrideKind.empty() ? 0 : 1) << c.value;
    EXPECT_EQ(d.callsOf("access").size(), c.expected ? 0u : 1u) << c.value;
  }
}

// A number with no rule denies and shows the denial window, naming the module and number, at
// offsets 0 and 0.
TEST_F(CheckUserAccessTest, DenialWindowAndSilentDenial) {
  auto& d = f.dialogs();
  EXPECT_FALSE(sfqrv_CheckUserAccess(f.ctx(), "DEB", 44, "Y"));  // no such rule
  auto shown = d.callsOf("access");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].access.errorNumber, "DEB [44]");
  EXPECT_EQ(shown[0].access.programName, "SysFuncQuorvel");
  EXPECT_EQ(shown[0].access.routine, "sfqrv_CheckUserAccess");
  EXPECT_EQ(shown[0].access.topOffset, 0);
  EXPECT_EQ(shown[0].access.leftOffset, 0);

  d.calls.clear();
  d.supervisorAnswers = {false};
  // When the last argument is not exactly "Y", including "y", a denial shows no window. The S rule
  // still asks its supervisor.
  EXPECT_FALSE(sfqrv_CheckUserAccess(f.ctx(), "DEB", numberOf("S"), "N"));
  EXPECT_FALSE(sfqrv_CheckUserAccess(f.ctx(), "DEB", numberOf("N"), "y"));
  EXPECT_TRUE(d.callsOf("access").empty());
  EXPECT_EQ(d.callsOf("supervisor").size(), 1u);

  // Every check asks again: a granted over-ride is not remembered.
  d.supervisorAnswers = {true, false};
  EXPECT_TRUE(sfqrv_CheckUserAccess(f.ctx(), "DEB", numberOf("S"), "N"));
  EXPECT_FALSE(sfqrv_CheckUserAccess(f.ctx(), "DEB", numberOf("S"), "N"));
}

}  // namespace
}  // namespace qrv
