// A signed-in session on embedded databases for the branch change, module switch and system
// information tests: user USR01 of group STAFF in company 01 ("First Company"), branch 001 (the
// head office), with the tables the sign-in's company and branch steps, the parameter and access
// loads and the module list read.
//
// Company 01: branches 001 "Head Office" (H, trading), 002 "Durban" (B, trading), 003 "Store" (B,
// not trading). Company 02: branch 100 "Cape Town" (T, trading). USR01 may work in 01/001, 01/002
// and 02/100; group STAFF holds TSH 1 in both companies. Each company has a period around the
// server's date 2025/12/10.
#pragma once

#include <string>

#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv::test {

// Extends AppFixture with a signed-in session and seeded tables, and adds helpers that tests call
// to add rows. Suite-wide definition tables go to the common database through ctx().cData. Company
// data goes to the main database through ctx().gData.
class SwitchWorkspace : public AppFixture {
 public:
  // Both connections must be opened before any common() or main() call, because those helpers run
  // their SQL on ctx().cData and ctx().gData. The session fields are set directly, without a
  // sign-in, so each test starts as USR01 in 01/001.
  SwitchWorkspace() {
    connectCommon();
    connectMain();
    Session& s = session();
    s.gUserCode = "USR01";
    s.gUserName = "User One";
    s.gUserGroup = "STAFF";
    s.gModCode = "TSH";
    s.gCO = "01";
    s.gCOName = "First Company";
    s.gBranch = "001";
    s.gBRName = "Head Office";
    s.gBRCategory = "H";
    // Period 12 matches the SYSAP rows inserted below for both companies. A successful move
    // therefore shows a different gAP only when a test changes the stored period.
    s.gAP = 12;

    // The four common tables get rows only with Suite 'QUORVEL', both here and in the helpers
    // below.
    common("CREATE TABLE vcSysParmControl ([Suite] nvarchar(10), [ParmType] nvarchar(1), [ModCode] nvarchar(3), "
           "[ParmNo] int, [ParmName] nvarchar(100), [DefaultValue] nvarchar(100))");
    common("CREATE TABLE vcSysAccess ([Suite] nvarchar(10), [ModCode] nvarchar(3), [AccessNo] int, "
           "[AccessName] nvarchar(100))");
    common("CREATE TABLE vcMainMenu ([Suite] nvarchar(10), [PgmName] nvarchar(20), [MenuCode] nvarchar(10), "
           "[DisplayName] nvarchar(100), [DisplaySeq] int)");
    common("CREATE TABLE vcModules ([Suite] nvarchar(10), [ModCode] nvarchar(10), [ModName] nvarchar(50), "
           "[EXEName] nvarchar(50), [Swop] nvarchar(1))");

    main("CREATE TABLE SysUser ([RecID] int IDENTITY(1, 1) NOT NULL, [UserCode] nvarchar(10), "
         "[UserPswd] nvarchar(50), [UserName] nvarchar(50), [Supervisor] nvarchar(1), [UserGroup] nvarchar(10), "
         "[PswdDate] nvarchar(10))");
    main("INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Supervisor], [UserGroup], [PswdDate]) "
         "VALUES ('USR01', 'PW1', 'User One', 'N', 'STAFF', '2025/12/01')");
    // Lists the company and branch pairs a user may work in, per module. Branch 01/003 gets no row
    // for USR01, so a move there is refused.
    main("CREATE TABLE SysUserComp ([UserCode] nvarchar(10), [CO] nvarchar(10), [Branch] nvarchar(10), "
         "[ModCode] nvarchar(3))");
    main("CREATE TABLE SysCompany ([CO] nvarchar(10), [COName] nvarchar(50))");
    // Only the first seven columns are ever filled, through branch(). Online, the address columns,
    // telephone, fax and email stay NULL.
    main("CREATE TABLE SysBranch ([CO] nvarchar(10), [Branch] nvarchar(10), [BRName] nvarchar(50), "
         "[ShortName] nvarchar(20), [TradingBranch] nvarchar(1), [BranchCategory] nvarchar(1), "
         "[BRStatusBarColor] nvarchar(20), [Online] nvarchar(1), [BRBusAddress1] nvarchar(50), "
         "[BRBusAddress2] nvarchar(50), [BRBusAddress3] nvarchar(50), [BRBusAddress4] nvarchar(50), "
         "[BRTel] nvarchar(20), [BRFax] nvarchar(20), [BREmail] nvarchar(50))");
    main("CREATE TABLE SYSAP ([CO] nvarchar(10), [AP] int, [FromDate] nvarchar(10), [ToDate] nvarchar(10), "
         "[APActive] nvarchar(1), [APOpen] nvarchar(1))");
    // Starts empty. Tests add one row per branch through share(), and each of the six share
    // columns holds a branch code or an empty string.
    main("CREATE TABLE SysBRShare ([CO] nvarchar(10), [Branch] nvarchar(10), [SHSTK] nvarchar(10), "
         "[SHCRD] nvarchar(10), [SHDEB] nvarchar(10), [SHGLG] nvarchar(10), [SHPUR] nvarchar(10), "
         "[SHVIP] nvarchar(10))");
    // Rows with an empty Branch apply company-wide (companyValue). Rows with a Branch set are
    // branch overrides (branchValue). UserCode is left empty by both helpers.
    main("CREATE TABLE SYSParameter ([CO] nvarchar(10), [Branch] nvarchar(10), [ModCode] nvarchar(3), "
         "[UserCode] nvarchar(10), [ParamNo] int, [ParamValue] nvarchar(100))");
    main("CREATE TABLE SYSGrpParam ([CO] nvarchar(10), [UserGroup] nvarchar(10), [ModCode] nvarchar(3), "
         "[ParamNo] int, [ParamValue] nvarchar(100))");
    main("CREATE TABLE SysTax ([TaxCode] nvarchar(5), [TaxDesc] nvarchar(50), [TaxRate] float, "
         "[FromDate] nvarchar(10), [ToDate] nvarchar(10), [SeqNo] int)");
    main("CREATE TABLE SYSGrpAccess ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
         "[AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    main("CREATE TABLE SYSUserAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
         "[ModCode] nvarchar(10), [AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    // The report access, access level and currency tables are created empty, so the loads that
    // read them find no rows but do not fail.
    main("CREATE TABLE SysRepAccessLevel ([AccessLevel] int, [Description] nvarchar(50))");
    main("CREATE TABLE SYSGrpRepAccess ([UserGroup] nvarchar(20), [AccessLevel] int)");
    main("CREATE TABLE SYSUserRepAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
         "[AccessLevel] int, [AllowAccess] int)");
    main("CREATE TABLE SysCurrencyMst ([CCYCode] nvarchar(5), [CCYName] nvarchar(50), [CCYSymbol] nvarchar(5), "
         "[CCYNumCode] int)");

    company("01", "First Company");
    company("02", "Second Company");
    // The arguments are code, short name, trading flag and category. Branch 003 is marked 'N', so
    // the trading-branch list leaves it out.
    branch("01", "001", "Head Office", "HO", "Y", "H");
    branch("01", "002", "Durban", "DBN", "Y", "B");
    branch("01", "003", "Store", "STR", "N", "B");
    branch("02", "100", "Cape Town", "CPT", "Y", "T");
    // Period 12 runs from 2025/12/01 to 2025/12/31 with both flags 'Y', so it covers the server's
    // date 2025/12/10. Deleting company 02's row makes a move to 02 fail for want of a period.
    for (const char* co : {"01", "02"})
      main("INSERT INTO SYSAP VALUES (" + QuotedStr(co) + ", 12, '2025/12/01', '2025/12/31', 'Y', 'Y')");
    // The structured binding reads each pair of C strings. QuotedStr wraps each code for the
    // VALUES list, giving three TSH rows.
    for (const auto& [co, br] : {std::pair{"01", "001"}, std::pair{"01", "002"}, std::pair{"02", "100"}})
      main("INSERT INTO SysUserComp VALUES ('USR01', " + QuotedStr(co) + ", " + QuotedStr(br) + ", 'TSH')");
    // Grants group STAFF right TSH 1 in each company. Deleting company 02's row makes a move there
    // fail the module access check.
    groupRight("01", "TSH", 1, "Y");
    groupRight("02", "TSH", 1, "Y");
    common("INSERT INTO vcSysAccess VALUES ('QUORVEL', 'TSH', 1, 'Time Sheets')");
    // The DisplayName here is the title that a move puts into gVisProgs, and that the module
    // switch matches against window titles.
    common("INSERT INTO vcMainMenu VALUES ('QUORVEL', 'qrvTSH', 'TSH', 'QUORVEL : Time Sheets', 1)");
    main("INSERT INTO SysTax VALUES ('S', 'Standard', 15, '2020/01/01', '2099/12/31', 1)");
  }

  // Tests also call these two directly, to add, drop or change tables in one database.
  void common(const std::string& sql) { exec(ctx().cData, sql); }
  void main(const std::string& sql) { exec(ctx().gData, sql); }

  void company(const std::string& co, const std::string& name) {
    main("INSERT INTO SysCompany VALUES (" + QuotedStrArray({co, name}) + ")");
  }
  // The colour defaults to an empty string, so BRStatusBarColor is stored as '' rather than NULL.
  void branch(const std::string& co, const std::string& br, const std::string& name, const std::string& shortName,
              const std::string& trading, const std::string& category, const std::string& colour = "") {
    main("INSERT INTO SysBranch ([CO], [Branch], [BRName], [ShortName], [TradingBranch], [BranchCategory], "
         "[BRStatusBarColor]) VALUES (" + QuotedStrArray({co, br, name, shortName, trading, category, colour}) + ")");
  }
  // The group is always STAFF and AccessName is always empty. The value lands in the Options
  // column.
  void groupRight(const std::string& co, const std::string& mod, int no, const std::string& value) {
    main("INSERT INTO SYSGrpAccess VALUES (" + QuotedStrArray({co, "STAFF", mod}) + ", " + std::to_string(no) +
         ", '', " + QuotedStr(value) + ")");
  }
  // The six codes go in column order, SHSTK through SHVIP. Passing an empty string leaves that
  // share blank.
  void share(const std::string& co, const std::string& br, const std::string& stk, const std::string& crd,
             const std::string& deb, const std::string& glg, const std::string& pur, const std::string& vip) {
    main("INSERT INTO SysBRShare VALUES (" + QuotedStrArray({co, br, stk, crd, deb, glg, pur, vip}) + ")");
  }
  // A parameter definition in the control table ("C" company, "M" module).
  void parameter(const std::string& type, const std::string& mod, int no, const std::string& value) {
    // ParmName is built as mod, a space, then the number. For example, parameter("C", "", 40, "2")
    // stores the row ('QUORVEL', 'C', '', 40, ' 40', '2').
    common("INSERT INTO vcSysParmControl VALUES ('QUORVEL', " + QuotedStrArray({type, mod}) + ", " +
           std::to_string(no) + ", " + QuotedStr(mod + " " + std::to_string(no)) + ", " + QuotedStr(value) + ")");
  }
  // A company-wide override (family "CO" when mod is empty).
  void companyValue(const std::string& co, const std::string& mod, int no, const std::string& value) {
    // For example, companyValue("02", "", 40, "3") stores ('02', '', '', '', 40, '3'). The branch
    // move test reads this back as CO 40 = "3".
    main("INSERT INTO SYSParameter VALUES (" + QuotedStrArray({co, "", mod, ""}) + ", " + std::to_string(no) + ", " +
         QuotedStr(value) + ")");
  }
  // A branch's override of a module parameter ("SYS" 184 ...).
  void branchValue(const std::string& co, const std::string& br, const std::string& mod, int no,
                   const std::string& value) {
    // Same as companyValue except that Branch is filled, which makes the row apply to one branch
    // only.
    main("INSERT INTO SYSParameter VALUES (" + QuotedStrArray({co, br, mod, ""}) + ", " + std::to_string(no) + ", " +
         QuotedStr(value) + ")");
  }
  // Runs the query on the main database and returns its single value as text.
  std::string mainScalar(const std::string& sql) { return scalar(ctx().gData, sql); }
};

}  // namespace qrv::test
