// Moving the session to another company and branch, and the branches a branch shares with.
#include <gtest/gtest.h>

#include "app/branch_switch.h"
#include "app/signin.h"
#include "app/support/switch_workspace.h"
#include "security/access.h"
#include "security/parameters.h"

namespace qrv {
namespace {

// Members are built in declaration order. The workspace comes first, so its databases and session
// exist before login is built on w.ctx() and before s binds to the session.
class BranchSwitchTest : public ::testing::Test {
 protected:
  test::SwitchWorkspace w;
  SysLogIn login{w.ctx()};
  Session& s = w.session();
};

// Each entry is the branch code, " - ", then the short name. Branch 003 is missing because it is
// not trading. An unknown company gives an empty list and raises no dialog.
TEST_F(BranchSwitchTest, BranchListHoldsTheCompanysTradingBranchesInCodeOrder) {
  EXPECT_EQ(loadTradingBranches(w.ctx(), "01"), (std::vector<std::string>{"001 - HO", "002 - DBN"}));
  EXPECT_EQ(loadTradingBranches(w.ctx(), "02"), (std::vector<std::string>{"100 - CPT"}));
  EXPECT_TRUE(loadTradingBranches(w.ctx(), "09").empty());
  EXPECT_TRUE(w.dialogs().calls.empty());
}

TEST_F(BranchSwitchTest, CompanyListHoldsEveryCompany) {
  EXPECT_EQ(loadCompanyList(w.ctx()), (std::vector<std::string>{"01 - First Company", "02 - Second Company"}));
}

// With SysBranch gone the read fails. rfind(prefix, 0) == 0 checks only that the message starts
// with the prefix, and the text after it is left unchecked.
TEST_F(BranchSwitchTest, AFailedBranchReadShowsItsErrorWindow) {
  w.main("DROP TABLE SysBranch");
  EXPECT_TRUE(loadTradingBranches(w.ctx(), "01").empty());
  const auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "999999");
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: SYSBranch :-\r", 0), 0u) << errors[0].error.message;
  EXPECT_EQ(errors[0].error.programName, "CMN997");
  EXPECT_EQ(errors[0].error.routine, "LoadBranchCombo");
}

// The share row fills gStkBranch. Definition CO 40 defaults to "2" but company 02 overrides it
// with "3", so "3" proves the new company's parameters were loaded. The period is set to 7 so a
// reread of gAP can be seen.
TEST_F(BranchSwitchTest, AMoveLoadsTheNewCompanyBranchPeriodSharesSettingsAndPrograms) {
  w.share("02", "100", "100", "100", "100", "100", "100", "100");
  w.parameter("C", "", 40, "2");
  w.companyValue("02", "", 40, "3");
  w.main("UPDATE SYSAP SET [AP] = 7 WHERE [CO] = '02'");
  ASSERT_TRUE(SwopBranch(w.ctx(), login, "02", "100")) << s.gErrorMsg;
  EXPECT_EQ(s.gCO, "02");
  EXPECT_EQ(s.gCOName, "Second Company");
  EXPECT_EQ(s.gBranch, "100");
  EXPECT_EQ(s.gBRName, "Cape Town");
  EXPECT_EQ(s.gBRCategory, "T");
  EXPECT_EQ(s.gAP, 7);
  EXPECT_EQ(s.gStkBranch, "100");
  EXPECT_EQ(sfqrv_GetParam(s, "CO", 40), "3");  // the new company's parameters
  EXPECT_EQ(s.gCostDecimal, 3);
  EXPECT_EQ(s.gVisProgs, (std::vector<std::string>{"QUORVEL : Time Sheets"}));
  EXPECT_EQ(s.gUserCode, "USR01");
  EXPECT_TRUE(w.dialogs().callsOf("errorWindow").empty());
  EXPECT_TRUE(w.dialogs().callsOf("access").empty());
}

// USR01 has no SysUserComp row for 01/003. The refusal therefore comes before anything in the
// session is touched.
TEST_F(BranchSwitchTest, ABranchTheUserMayNotUseIsRefusedAndNothingChanges) {
  ASSERT_FALSE(SwopBranch(w.ctx(), login, "01", "003"));
  const auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "900001");
  EXPECT_EQ(errors[0].error.message, "\rThis User is NOT Allowed Access to :-\rCompany : 01 - Branch : 003");
  EXPECT_EQ(errors[0].error.programName, "CMN997");
  EXPECT_EQ(errors[0].error.routine, "SwopBranch");
  EXPECT_EQ(s.gCO, "01");
  EXPECT_EQ(s.gBranch, "001");
  EXPECT_EQ(s.gBRName, "Head Office");
}

// Company 02 now has no period, so the load fails after the company and branch have already been
// switched.
TEST_F(BranchSwitchTest, ACompanyThatCannotBeLoadedIsRefusedAndTheSessionStaysWhole) {
  w.main("DELETE FROM SYSAP WHERE [CO] = '02'");
  ASSERT_FALSE(SwopBranch(w.ctx(), login, "02", "100"));
  const auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "900002");
  EXPECT_EQ(errors[0].error.message, "\rAccounting Period NOT Defined for Date : 2025/12/10");
  // Company and branch were already switched by the first step; the refused move puts them back.
  EXPECT_EQ(s.gCO, "01");
  EXPECT_EQ(s.gCOName, "First Company");
  EXPECT_EQ(s.gBranch, "001");
  EXPECT_EQ(s.gAP, 12);
  EXPECT_EQ(s.gErrorMsg, "Accounting Period NOT Defined for Date : 2025/12/10");
}

// Without company 02's group right, TSH right 1 is denied once the move loads the new company's
// access rules.
TEST_F(BranchSwitchTest, AModuleDeniedInTheNewBranchShowsTheAccessWindowAndKeepsTheOldBranch) {
  w.main("DELETE FROM SYSGrpAccess WHERE [CO] = '02'");
  ASSERT_FALSE(SwopBranch(w.ctx(), login, "02", "100"));
  const auto access = w.dialogs().callsOf("access");
  ASSERT_EQ(access.size(), 1u);
  EXPECT_EQ(access[0].access.errorNumber, "TSH [1]");
  EXPECT_EQ(s.gErrorMsg, "Access Denied");
  EXPECT_EQ(s.gCO, "01");
  EXPECT_EQ(s.gBranch, "001");
  EXPECT_EQ(sfqrv_GetAccess(s, "TSH", 1), "");  // the rules of the old session, not the new load

  // The menu program needs no module right.
  s.gModCode = "MNU";
  // Clears the calls so the check below counts only dialogs from the second move.
  w.dialogs().calls.clear();
  ASSERT_TRUE(SwopBranch(w.ctx(), login, "02", "100"));
  EXPECT_TRUE(w.dialogs().callsOf("access").empty());
  EXPECT_EQ(s.gCO, "02");
}

// The session's company and branch, 01/001, are used because no branch is passed. Codes map to the
// full BRName, not the short name. "XX" matches no branch and "" names none, so both give empty
// text.
TEST_F(BranchSwitchTest, SharedBranchesShowCodeAndNameAndNothingForAnUnknownCode) {
  w.share("01", "001", "001", "002", "002", "001", "XX", "");
  const auto texts = loadSharedBranches(w.ctx());
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(*texts, (SharedBranchTexts{"001 - Head Office", "002 - Durban", "002 - Durban", "001 - Head Office", "", ""}));
  EXPECT_TRUE(w.dialogs().calls.empty());
}

// "SELECT 1" changes nothing, so the first case leaves SysBRShare empty. The drop must come
// second, because the empty-table case needs the table to exist. Calls are cleared per case so
// each count covers one load only.
TEST_F(BranchSwitchTest, ABranchWithoutSharesOrAFailedReadShowsItsErrorWindow) {
  struct Case {
    const char* setUp;
    const char* number;
    const char* messageStart;
  };
  const Case cases[] = {
      {"SELECT 1", "900001", "\rNO Shared Branches Loaded"},
      {"DROP TABLE SysBRShare", "900002", "\rSQL Error on Table: SysBRShare :-\r"},
  };
  for (const Case& c : cases) {
    w.main(c.setUp);
    w.dialogs().calls.clear();
    EXPECT_FALSE(loadSharedBranches(w.ctx()).has_value()) << c.number;
    const auto errors = w.dialogs().callsOf("errorWindow");
    ASSERT_EQ(errors.size(), 1u) << c.number;
    EXPECT_EQ(errors[0].error.errorNumber, c.number);
    EXPECT_EQ(errors[0].error.message.rfind(c.messageStart, 0), 0u) << errors[0].error.message;
    EXPECT_EQ(errors[0].error.programName, "CMN997A");
    EXPECT_EQ(errors[0].error.routine, "FormShow");
  }
}

}  // namespace
}  // namespace qrv
