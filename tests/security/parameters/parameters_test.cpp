/*
 * Tests par_LoadParameters, which fills the session's parameter list, legacy arrays and VAT rates,
 * and tests the lookup sfqrv_GetParam. The fixture creates the control table in the common
 * database and the override, group and tax tables in the main one. It seeds one tax row so loads
 * can succeed and sets the user group to CLERK. Helpers insert control defaults, SYSParameter
 * overrides and group overrides; load then reads them for a company and branch, and param looks a
 * value up by family and number. Cases cover families, override scopes, case rules, the fixed
 * arrays, quoting, VAT order and what each table failure leaves behind.
 */
#include <gtest/gtest.h>

#include "data/modules.h"
#include "security/parameters.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

class ParametersTest : public ::testing::Test {
 protected:
  // The standard tax row is needed because a load that finds no VAT rates returns false.
  void SetUp() override {
    f.connectCommon();
    f.connectMain();
    Session& s = f.session();
    // Selects which SYSGrpParam rows the load treats as group values.
    s.gUserGroup = "CLERK";
    f.exec(f.ctx().cData,
           "CREATE TABLE vcSysParmControl ([Suite] nvarchar(10), [ParmType] nvarchar(10), [ModCode] nvarchar(10), "
           "[ParmNo] int, [ParmName] nvarchar(100), [DefaultValue] nvarchar(255))");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSParameter ([CO] nvarchar(10), [Branch] nvarchar(10), [ModCode] nvarchar(10), "
           "[UserCode] nvarchar(20), [ParamNo] int, [ParamValue] nvarchar(255))");
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSGrpParam ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
           "[ParamNo] int, [ParamValue] nvarchar(255))");
    f.exec(f.ctx().gData,
           "CREATE TABLE SysTax ([TaxCode] nvarchar(10), [TaxDesc] nvarchar(50), [TaxRate] float, "
           "[FromDate] nvarchar(10), [ToDate] nvarchar(10), [SeqNo] int)");
    f.exec(f.ctx().gData, "INSERT INTO SysTax VALUES ('S', 'Standard', 15, '2018/04/01', '2099/12/31', 1)");
  }

  // Concatenates its arguments into the SQL unquoted, so callers pass text already escaped:
  // "QUOR''VEL" is stored as QUOR'VEL. Rows whose suite differs from the session's are skipped by
  // the load.
  void control(const std::string& type, const std::string& mod, int no, const std::string& name,
               const std::string& value, const std::string& suite = "QUORVEL") {
    f.exec(f.ctx().cData, "INSERT INTO vcSysParmControl VALUES ('" + suite + "', '" + type + "', '" + mod + "', " +
                              std::to_string(no) + ", '" + name + "', '" + value + "')");
  }
  // The user argument is stored, but the load never reads rows that carry one.
  void sysParam(const std::string& co, const std::string& branch, const std::string& mod, const std::string& user,
                int no, const std::string& value) {
    f.exec(f.ctx().gData, "INSERT INTO SYSParameter VALUES (" + QuotedStr(co) + ", " + QuotedStr(branch) + ", " +
                              QuotedStr(mod) + ", " + QuotedStr(user) + ", " + std::to_string(no) + ", " +
                              QuotedStr(value) + ")");
  }
  void grpParam(const std::string& co, const std::string& group, const std::string& mod, int no,
                const std::string& value) {
    f.exec(f.ctx().gData, "INSERT INTO SYSGrpParam VALUES (" + QuotedStr(co) + ", " + QuotedStr(group) + ", " +
                              QuotedStr(mod) + ", " + std::to_string(no) + ", " + QuotedStr(value) + ")");
  }
  // Doubles each apostrophe and wraps the result in quotes: O'1 becomes 'O''1'.
  static std::string QuotedStr(const std::string& v) {
    std::string out = "'";
    for (char c : v) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
  }
  // Defaults to company 01, branch 001, the scope that most override rows in these tests target.
  bool load(const std::string& co = "01", const std::string& branch = "001") {
    return par_LoadParameters(f.ctx(), co, branch);
  }
  std::string param(const std::string& code, int no) { return sfqrv_GetParam(f.session(), code, no); }

  AppFixture f;
};

// Type C gives family CO, Branch or B gives BRANCH, U gives USER, and M or an empty type gives the
// row's trimmed module code.
TEST_F(ParametersTest, ControlRowsGiveFamiliesAndDefaults) {
  control("C", "", 40, "Cost decimals", "2");
  control("Branch", "", 149, "Branch details", "N");
  control("U", "", 5, "User thing", "U5");
  control("M", " SYS ", 161, "Main window", "S161");
  control("", "GLG", 29, "No type", "G29");  // an empty type counts as a module parameter
  control("C", "", 41, "Other suite", "X", "OTHER");
  ASSERT_TRUE(load()) << f.session().gErrorMsg;
  EXPECT_EQ(param("CO", 40), "2");
  EXPECT_EQ(param("BRANCH", 149), "N");
  EXPECT_EQ(param("USER", 5), "U5");
  EXPECT_EQ(param("SYS", 161), "S161");  // module code trimmed
  EXPECT_EQ(param("GLG", 29), "G29");
  EXPECT_EQ(param("CO", 41), "");  // rows of other suites are not loaded
  // Six control rows are inserted, but the OTHER-suite row is dropped, leaving five.
  EXPECT_EQ(f.session().gParameters.size(), 5u);
  EXPECT_EQ(f.session().gParameters[0].ParamName.empty(), false);
}

// Each family is overridden only from its own kind of row. CO comes from company rows with blank
// branch and module, BRANCH from rows of the loaded branch, GLG from rows with a blank branch, SYS
// from per-branch rows, and USER from the group's SYSGrpParam rows.
TEST_F(ParametersTest, OverrideScopes) {
  control("C", "", 40, "Cost decimals", "2");
  control("B", "", 149, "Branch details", "N");
  control("M", "GLG", 29, "Ledger length", "6");
  control("M", "GLG", 30, "Sub length", "3");
  control("M", "SYS", 161, "Main", "A");
  control("M", "SYS", 162, "Main 2", "B");
  control("M", "CRD", 1, "Creditors", "C1");
  control("U", "", 7, "Group value", "none");

  sysParam("01", "", "", "", 40, "4");            // 1: company-wide CO
  sysParam("01", "002", "", "", 40, "9");         // a CO row with a branch is not priority 1; a BRANCH row of 002
  sysParam("01", "001", "", "", 149, "Y");        // 2: BRANCH of this branch
  sysParam("01", "002", "", "", 149, "other");    //    another branch
  sysParam("01", "", "GLG", "", 29, "8");         // 3: company-wide module
  sysParam("01", "001", "GLG", "", 30, "5");      //    GLG stored for a branch is not loaded
  sysParam("01", "001", "SYS", "", 161, "Z");     // 4: per-branch module
  sysParam("01", "", "SYS", "", 162, "lost");     //    SYS with a blank branch is not loaded
  sysParam("01", "", "CRD", "USR01", 1, "user");  //    user rows of SYSParameter are never loaded
  sysParam("02", "", "", "", 40, "other co");     //    another company
  grpParam("01", "CLERK", "SYS", 7, "grp");       // 5: group value, family USER whatever its module
  grpParam("01", "OTHER", "SYS", 7, "nope");

  ASSERT_TRUE(load()) << f.session().gErrorMsg;
  EXPECT_EQ(param("CO", 40), "4");
  EXPECT_EQ(param("BRANCH", 149), "Y");
  EXPECT_EQ(param("GLG", 29), "8");
  // The GLG row stored for a branch is ignored, so the default 3 stands.
  EXPECT_EQ(param("GLG", 30), "3");
  EXPECT_EQ(param("SYS", 161), "Z");
  EXPECT_EQ(param("SYS", 162), "B");
  // The user row is never loaded, so the control default C1 stands.
  EXPECT_EQ(param("CRD", 1), "C1");
  EXPECT_EQ(param("USER", 7), "grp");
  EXPECT_EQ(param("BRANCH", 40), "");  // branch 002's row is not for this branch
}

// An override with no control row is appended after the defaults with an empty name.
TEST_F(ParametersTest, OverrideWithoutDefinitionIsAppendedWithEmptyName) {
  control("C", "", 40, "Cost decimals", "2");
  sysParam("01", "001", "TSH", "", 12, "new");
  ASSERT_TRUE(load());
  const auto& list = f.session().gParameters;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].ParamCode, "TSH");
  EXPECT_EQ(list[1].ParamNo, 12);
  EXPECT_EQ(list[1].ParamName, "");
  EXPECT_EQ(param("TSH", 12), "new");
}

// The load keeps "SYS" and "sys" as two entries, but the lookup ignores case and answers with the
// first, which is the control row, so the override never shows.
TEST_F(ParametersTest, FamilyCaseAtLoadAndLookUp) {
  control("M", "SYS", 99, "Gateway", "control");
  sysParam("01", "001", "sys", "", 99, "override");  // differs only by case: a second parameter
  control("C", "", 40, "Cost decimals", "2");
  ASSERT_TRUE(load());
  EXPECT_EQ(f.session().gParameters.size(), 3u);
  EXPECT_EQ(param("SYS", 99), "control");  // the first one in the list answers
  EXPECT_EQ(param("sys", 99), "control");
  EXPECT_EQ(param("co", 40), "2");
  EXPECT_EQ(param("Co", 40), "2");
}

// gParam_SYS, gParam_CO and gParam_Branch are indexed by parameter number; TSH has no array.
TEST_F(ParametersTest, LegacyArrays) {
  control("M", "SYS", 238, "SMS", "s238");
  control("M", "SYS", 301, "Beyond", "s301");
  control("C", "", 40, "Cost decimals", "2");
  control("M", "TSH", 5, "Not an array family", "t5");
  sysParam("01", "001", "", "", 149, "Y");
  ASSERT_TRUE(load());
  const Session& s = f.session();
  EXPECT_EQ(s.gParam_SYS[238], "s238");
  EXPECT_EQ(s.gParam_CO[40], "2");
  EXPECT_EQ(s.gParam_Branch[149], "Y");
  EXPECT_EQ(param("SYS", 301), "s301");  // found, but in no array (which ends at 300)

  // A reload for another branch writes what it has and leaves the rest alone.
  f.exec(f.ctx().gData, "DELETE FROM SYSParameter");
  // Reloading rebuilds the list without BRANCH 149, but gParam_Branch[149] keeps "Y" while
  // par_Branch moves to 002.
  ASSERT_TRUE(load("01", "002"));
  EXPECT_EQ(param("BRANCH", 149), "");
  EXPECT_EQ(s.gParam_Branch[149], "Y");
  EXPECT_EQ(s.par_Branch, "002");
}

// Quotes appear in the suite, group, company and branch; each lookup succeeds only if the load
// escapes every one of them.
TEST_F(ParametersTest, QuotesInCompanyBranchGroupAndSuite) {
  Session& s = f.session();
  s.gSuite = "QUOR'VEL";
  s.gUserGroup = "GR'P";
  control("C", "", 40, "Cost decimals", "2", "QUOR''VEL");
  sysParam("O'1", "", "", "", 40, "co");
  sysParam("O'1", "B'1", "", "", 149, "br");
  grpParam("O'1", "GR'P", "", 7, "grp");
  ASSERT_TRUE(load("O'1", "B'1")) << s.gErrorMsg;
  EXPECT_EQ(param("CO", 40), "co");
  EXPECT_EQ(param("BRANCH", 149), "br");
  EXPECT_EQ(param("USER", 7), "grp");
}

// The rates come back ordered by SeqNo (Z 0, S 1, E 2), not by insert order.
TEST_F(ParametersTest, VatRatesInSequence) {
  f.exec(f.ctx().gData, "INSERT INTO SysTax VALUES ('Z', 'Zero', 0, '2018/04/01', '2099/12/31', 0)");
  f.exec(f.ctx().gData, "INSERT INTO SysTax VALUES ('E', 'Exempt', 7.5, '2019/01/01', '2020/12/31', 2)");
  ASSERT_TRUE(load());
  const auto& rates = f.session().gVatRates;
  ASSERT_EQ(rates.size(), 3u);
  EXPECT_EQ(rates[0].VATCode, "Z");
  EXPECT_EQ(rates[1].VATCode, "S");
  EXPECT_EQ(rates[2].VATCode, "E");
  EXPECT_EQ(rates[2].Description, "Exempt");
  EXPECT_DOUBLE_EQ(rates[2].VATRate, 7.5);
  EXPECT_EQ(rates[2].FromDate, "2019/01/01");
  EXPECT_EQ(rates[2].ToDate, "2020/12/31");
}

// An empty SysTax makes the load fail with this message, while parameters already loaded stay
// available.
TEST_F(ParametersTest, NoVatRatesFailsButKeepsParameters) {
  control("C", "", 40, "Cost decimals", "2");
  f.exec(f.ctx().gData, "DELETE FROM SysTax");
  EXPECT_FALSE(load());
  EXPECT_EQ(f.session().gErrorMsg, "NO VAT Rates Found.");
  EXPECT_EQ(param("CO", 40), "2");
}

// Failure texts: the format with the unit, the database's message in the middle.
void expectFailure(const std::string& text, const std::string& head, const std::string& tail) {
  ASSERT_GT(text.size(), head.size() + tail.size()) << text;
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ParametersTest, ControlTableFailure) {
  f.exec(f.ctx().cData, "DROP TABLE vcSysParmControl");
  // This stale entry is gone after the failed load, so the list is cleared before the control read
  // fails.
  f.session().gParameters.append({"CO", 1, "", "stale"});
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadParams.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"",
                "\".");
  EXPECT_TRUE(f.session().gParameters.empty());
}

// The group table failure leaves the control default in the list but gParam_CO[40] unchanged, so
// the arrays are not written when the override read fails.
TEST_F(ParametersTest, OverrideFailureKeepsDefaultsAndArrays) {
  control("C", "", 40, "Cost decimals", "2");
  f.session().gParam_CO[40] = "old";
  f.exec(f.ctx().gData, "DROP TABLE SYSGrpParam");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg,
                "[SysLoadParams.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"", "\".");
  EXPECT_EQ(param("CO", 40), "2");
  EXPECT_EQ(f.session().gParam_CO[40], "old");
}

TEST_F(ParametersTest, VatFailure) {
  f.exec(f.ctx().gData, "DROP TABLE SysTax");
  EXPECT_FALSE(load());
  expectFailure(f.session().gErrorMsg, "[SysLoadParams.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"", "\".");
}

// 1002 entries in total, including a key that repeats the first one in different case. The first
// entry wins, a lookup matches both family and number, and after clear every lookup returns "".
TEST(ParameterLookUp, FirstOfAKeyAnswersAfterManyAppends) {
  Session s;
  s.gParameters.append({"SYS", 1, "", "first"});
  for (int i = 0; i < 1000; ++i) s.gParameters.append({"X" + std::to_string(i), i, "", "v"});
  s.gParameters.append({"sys", 1, "", "second"});
  EXPECT_EQ(sfqrv_GetParam(s, "Sys", 1), "first");
  EXPECT_EQ(sfqrv_GetParam(s, "X999", 999), "v");
  EXPECT_EQ(sfqrv_GetParam(s, "X999", 998), "");
  s.gParameters.clear();
  EXPECT_EQ(sfqrv_GetParam(s, "SYS", 1), "");
}

}  // namespace
}  // namespace qrv
