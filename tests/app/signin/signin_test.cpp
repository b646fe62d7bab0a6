/*
 * Drives SysLogIn::sli_LogIn against the standard suite site and checks what a sign-in leaves in
 * the Session, in the databases and in the dialogs shown. A parameterised suite covers each way a
 * sign-in is refused: every case may first change the main database and then expects gLoginResult
 * "1", a fixed gErrorMsg and at most one error box. The plain tests cover a full successful load,
 * the company and branch the caller names, reopening a period, fields driven by parameters, shared
 * branches, the birthday step, and a read failure that is both shown and raised.
 */
#include <gtest/gtest.h>

#include "app/signin.h"
#include "app/startup.h"
#include "support/suite_site.h"

namespace qrv {
namespace {

using test::SuiteSite;

// One way a sign-in can be refused, set up on the standard site.
struct Refusal {
  // Becomes the generated test name through the lambda that ends the instantiation, so it must be
  // unique and hold only letters, digits or underscores.
  const char* name;
  const char* setUpMain;  // run on the main database first (may be empty)
  const char* user;
  const char* password;
  const char* co;
  const char* branch;
  const char* errorMsg;  // gErrorMsg afterwards
  const char* errorBox;  // the message box shown, empty for none
};

class SignInRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SignInRefusal, FailsWithItsText) {
  const Refusal& r = GetParam();
  SuiteSite site;
  // An empty setUpMain skips connecting the main database, so that refusal comes from the site as
  // it is built.
  if (*r.setUpMain) {
    site.connectMain();
    site.exec(site.ctx().gData, r.setUpMain);
  }
  SysLogIn login(site.ctx());
  // A refusal appears twice: sli_LogIn returns false and gLoginResult becomes "1".
  EXPECT_FALSE(login.sli_LogIn(r.user, r.password, site.entryId(), r.co, r.branch));
  EXPECT_EQ(site.session().gLoginResult, "1");
  EXPECT_EQ(site.session().gErrorMsg, r.errorMsg);
  auto boxes = site.dialogs().callsOf("errorBox");
  if (*r.errorBox) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, r.errorBox);
    // The refusals of the user check carry the sign-in's title; other boxes the standard one.
    const std::string box = r.errorBox;
    // The title depends on the box text: the password and inactive-user boxes come from the user
    // check and carry "Log-in Process", and any other box, here only the closed-period one, has an
    // empty title.
    const bool userCheck = box == "Password is INVALID" || box == "The User as marked as INACTIVE";
    EXPECT_EQ(boxes[0].title, userCheck ? "Log-in Process" : "");
  } else {
    EXPECT_TRUE(boxes.empty());
  }
  // No refusal goes through the error window; the tests below use it for read failures.
  EXPECT_TRUE(site.dialogs().callsOf("errorWindow").empty());
}

// The cases fix the order of the user checks. The password is compared first, so an inactive user
// with a wrong password gets the password message, and only the right password brings up the
// inactive box, with gErrorMsg left empty. A stored password with a trailing blank fails even when
// typed the same way, because the typed one is trimmed before the comparison. The closed-period
// case sets both a message and a box.
INSTANTIATE_TEST_SUITE_P(
    Steps, SignInRefusal,
    ::testing::Values(
        Refusal{"UnknownUser", "", "NOBODY", "SECRET", "", "", "The User Code is INVALID", ""},
        Refusal{"WrongPassword", "", "TECH", "secret", "", "", "Password INVALID", "Password is INVALID"},
        Refusal{"StoredTrailingBlankNeverMatches", "UPDATE SysUser SET [UserPswd] = 'SECRET '", "TECH", "SECRET ", "",
                "", "Password INVALID", "Password is INVALID"},
        Refusal{"InactiveWithRightPassword", "UPDATE SysUser SET [Status] = 'I'", "TECH", "SECRET", "", "", "",
                "The User as marked as INACTIVE"},
        Refusal{"InactiveWithWrongPasswordSaysPassword", "UPDATE SysUser SET [Status] = 'I'", "TECH", "WRONG", "", "",
                "Password INVALID", "Password is INVALID"},
        // The group is looked up for the entry's default company, even when the caller names another.
        Refusal{"GroupMissingForDefaultCompany", "UPDATE SysUserGroup SET [CO] = '02'", "TECH", "SECRET", "02", "001",
                "User Group : [01] TECHS for User : TECH WAS NOT FOUND", ""},
        Refusal{"NoRightToTheBranch", "", "TECH", "SECRET", "01", "003",
                "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : 003", ""},
        Refusal{"NoPeriodForToday", "DELETE FROM SYSAP WHERE [AP] = 12", "TECH", "SECRET", "", "",
                "Accounting Period NOT Defined for Date : 2025/12/10", ""},
        Refusal{"PeriodNotActive", "UPDATE SYSAP SET [APActive] = 'N' WHERE [AP] = 12", "TECH", "SECRET", "", "",
                "Accounting Period for : 2025/12/10 is NOT ACTIVE", ""},
        Refusal{"ClosedPeriodWithoutEarlierOne",
                "DELETE FROM SYSAP WHERE [AP] = 11 ; UPDATE SYSAP SET [APOpen] = 'N' WHERE [AP] = 12", "TECH", "SECRET",
                "", "", "Accounting Period for : 2025/12/10 is NOT OPEN", "Accounting Periods NOT Defined for : 0 and After"},
        Refusal{"BranchDataMissing", "DELETE FROM SysBranch WHERE [Branch] = '002'", "TECH", "SECRET", "01", "002",
                "Branch Data NOT FOUND for Branch : [01] - 002", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With every vcSettings row deleted the entry is unknown: sign-in fails with nothing after "for :
// ", and sli_VerifyDatabase also rejects the display name.
TEST(SignIn, RemovedDatabaseEntryIsNotFound) {
  SuiteSite site;
  site.exec(site.ctx().cData, "DELETE FROM vcSettings");
  SysLogIn login(site.ctx());
  EXPECT_FALSE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  EXPECT_EQ(site.session().gErrorMsg, "Database Settings NOT FOUND for : ");
  EXPECT_FALSE(login.sli_VerifyDatabase("Demo Site"));
}

// Parameters 40 and 85 are added to the common database first, and cost decimals of "2" reach
// gCostDecimal. The typed "  SECRET " matches the stored password, yet gUserPswd keeps it exactly
// as typed.
TEST(SignIn, LoadsTheSessionAndTrimsTheTypedPassword) {
  SuiteSite site;
  site.connectCommon();
  site.exec(site.ctx().cData,
            "INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES "
            "('QUORVEL', 'C', 'CO', 40, 'Cost decimals', '2'), ('QUORVEL', 'C', 'CO', 85, 'Branch bar', 'Y')");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_VerifyDatabase("Demo Site"));
  ASSERT_TRUE(login.sli_LogIn("TECH", "  SECRET ", site.entryId(), "", ""));
  const Session& s = site.session();
  EXPECT_EQ(s.gLoginResult, "0");
  EXPECT_EQ(s.gUserCode, "TECH");
  EXPECT_EQ(s.gUserPswd, "  SECRET ");  // as typed
  EXPECT_EQ(s.gUserName, "Thandi Tech");
  EXPECT_EQ(s.gCO, "01");
  EXPECT_EQ(s.gCOName, "Acme Software");
  EXPECT_EQ(s.gBranch, "001");
  EXPECT_EQ(s.gBRName, "Head Office");
  EXPECT_EQ(s.gBRCategory, "H");
  EXPECT_EQ(s.gAP, 12);
  EXPECT_EQ(s.gAPFrom, "2025/12/01");
  EXPECT_EQ(s.gAPTo, "2025/12/31");
  EXPECT_EQ(s.gCostDecimal, 2);
  EXPECT_EQ(s.gDefTillNo, "999");
  EXPECT_EQ(s.gDefaultPrinter, "Generic / Text Only");
  EXPECT_EQ(s.gDBDBase, "main.db");
  EXPECT_EQ(s.gDBDisplayName, "Demo Site");
  EXPECT_FALSE(s.gDBSPID.empty());
  // No SysBRShare row: every shared branch is the signed-in one.
  for (const std::string* b : {&s.gStkBranch, &s.gCrdBranch, &s.gDebBranch, &s.gGlgBranch, &s.gPurBranch, &s.gVIPBranch})
    EXPECT_EQ(*b, "001");
  EXPECT_EQ(s.gVisProgs, (std::vector<std::string>{"QUORVEL : End of Day", "QUORVEL : Time Sheets"}));
  // The final key joins company, branch and user with dashes.
  EXPECT_EQ(s.gSessionKEY, "01-001-TECH");
  EXPECT_TRUE(site.dialogs().callsOf("errorWindow").empty());
}

// The sign-in stores DBDisplayName in the session file of the machine key it found ("01-001"), not
// under the user key it leaves set, so the key is put back before the value is read.
TEST(SignIn, RemembersTheDatabaseUnderTheMachineKey) {
  SuiteSite site;
  site.session().gSessionKEY = "01-001";
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  site.session().gSessionKEY = "01-001";
  EXPECT_EQ(sfg_ReadSession_INIFile(site.session(), "DBDisplayName"), "Demo Site");
}

// The caller's company and branch replace the user's defaults only when both are non-blank:
// "01"/"002" gives 002, while an empty company or a blank branch falls back to 001.
TEST(SignIn, CallerCompanyAndBranchOnlyWhenBothGiven) {
  struct Case {
    const char* co;
    const char* branch;
    const char* expectedBranch;
  };
  for (const Case& c : {Case{"01", "002", "002"}, Case{"", "002", "001"}, Case{"01", " ", "001"}}) {
    SuiteSite site;
    SysLogIn login(site.ctx());
    ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), c.co, c.branch)) << site.session().gErrorMsg;
    EXPECT_EQ(site.session().gBranch, c.expectedBranch) << c.co << "/" << c.branch;
  }
}

// Period 12 is marked neither open nor active and is still accepted because period 11 exists;
// sign-in sets both flags to "Y" (read back joined as "YY") and signs in to period 12.
TEST(SignIn, ClosedPeriodIsOpenedWhenAnEarlierOneExists) {
  SuiteSite site;
  site.connectMain();
  site.exec(site.ctx().gData, "UPDATE SYSAP SET [APOpen] = 'N', [APActive] = 'N' WHERE [AP] = 12");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", "")) << site.session().gErrorMsg;
  EXPECT_EQ(site.scalar(site.ctx().gData, "SELECT [APOpen] + [APActive] FROM SYSAP WHERE [AP] = 12"), "YY");
  EXPECT_EQ(site.session().gAP, 12);
}

// Cost decimals given with two characters, here "10", leave gCostDecimal at 0 instead of 10.
TEST(SignIn, CostDecimalsOfTwoCharactersAreIgnored) {
  SuiteSite site;
  site.connectCommon();
  site.exec(site.ctx().cData,
            "INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES "
            "('QUORVEL', 'C', 'CO', 40, 'Cost decimals', '10')");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  EXPECT_EQ(site.session().gCostDecimal, 0);
}

// Parameter 149 of type B set to "Y" makes the company name and phone come from the branch row.
TEST(SignIn, BranchDetailsStandInForTheCompanyWithBranch149) {
  SuiteSite site;
  site.connectCommon();
  site.exec(site.ctx().cData,
            "INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], [ParmName], [DefaultValue]) VALUES "
            "('QUORVEL', 'B', 'CO', 149, 'Branch as company', 'Y')");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  EXPECT_EQ(site.session().gCOName, "Head Office");
  EXPECT_EQ(site.session().gCOPhone, "011 2");
}

// With a SysBRShare row for 01/001, each shared branch takes its own column; the joined string
// checks all six in order, and gStkCO stays the signed-in company.
TEST(SignIn, SharedBranchesComeFromTheirRow) {
  SuiteSite site;
  site.connectMain();
  site.exec(site.ctx().gData,
            "INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], [SHVIP]) VALUES "
            "('01', '001', 'S1', 'C1', 'D1', 'G1', 'P1', 'V1')");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  const Session& s = site.session();
  EXPECT_EQ(s.gStkBranch + s.gCrdBranch + s.gDebBranch + s.gGlgBranch + s.gPurBranch + s.gVIPBranch, "S1C1D1G1P1V1");
  EXPECT_EQ(s.gStkCO, "01");
}

// Employee E1 is due, yet the birthday query raises no error window; with no POSEMP template
// nothing is sent, so EMPTxans stays empty.
TEST(SignIn, BirthdayQueryRunsAndAnEmployeeWithoutTemplateGetsNoRecord) {
  SuiteSite site;
  site.connectMain();
  site.exec(site.ctx().gData,
            "INSERT INTO EMPMaster ([CO], [Branch], [EmplNo], [EmplName], [BirthDate], [CellPhone]) VALUES "
            "('01', '001', 'E1', 'Zoe', '1990/12/10', '0825550100')");
  SysLogIn login(site.ctx());
  ASSERT_TRUE(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""));
  EXPECT_TRUE(site.dialogs().callsOf("errorWindow").empty());
  // No SMS template for POSEMP: nothing is sent, so nothing is recorded.
  EXPECT_EQ(site.scalar(site.ctx().gData, "SELECT COUNT(*) FROM EMPTxans"), "0");
}

// Dropping SysBRShare makes the shared-branch read fail. A single error window carries code 500007
// and routine sli_SharedBranches, gLoginResult is already "1", and the SqlError still reaches the
// caller.
TEST(SignIn, AReadFailureIsShownAndRaised) {
  SuiteSite site;
  site.connectMain();
  site.exec(site.ctx().gData, "DROP TABLE SysBRShare");
  SysLogIn login(site.ctx());
  EXPECT_THROW(login.sli_LogIn("TECH", "SECRET", site.entryId(), "", ""), sql::SqlError);
  auto errors = site.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "500007");
  EXPECT_EQ(errors[0].error.routine, "sli_SharedBranches");
  EXPECT_EQ(site.session().gLoginResult, "1");
}

}  // namespace
}  // namespace qrv
