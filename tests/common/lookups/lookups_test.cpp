/*
 * Runs the lookup loaders against the database connections opened by AppFixture. sld_LoadCombo
 * fills a ComboList with "code - description" entries and sld_LoadColCombo fills a ColComboList
 * with column rows, while sld_CheckDuplicates, sld_GetPrevAP and sld_GetBranchName read single
 * answers. SetUp connects the common and main databases, then creates and fills the tables the
 * statements read. The tests cover the header entries chosen by the "all" argument, the drop-down
 * limit, session fallback for the combo company and branch, quotes, null columns, and the error
 * texts carried by LookupError.
 */
#include <gtest/gtest.h>

#include "common/lookups.h"
#include "data/modules.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

class LookupsTest : public ::testing::Test {
 protected:
  // Both connections are opened before any table is created. Rows are inserted out of order
  // (company "02" before "01", technician T2 before T1), so the sorting done by each statement
  // shows in the results.
  void SetUp() override {
    f.connectCommon();
    f.connectMain();
    run("CREATE TABLE SysCompany ([CO] nvarchar(10), [COName] nvarchar(50))");
    run("INSERT INTO SysCompany VALUES ('02', 'Second')");
    run("INSERT INTO SysCompany VALUES ('01', 'First')");
    run("CREATE TABLE SVMTechMaster ([CO] nvarchar(10), [Branch] nvarchar(10), [TechCode] nvarchar(10), "
        "[TechName] nvarchar(50))");
    run("INSERT INTO SVMTechMaster VALUES ('01', '001', 'T2', 'Zed')");
    run("INSERT INTO SVMTechMaster VALUES ('01', '001', 'T1', 'Anna')");
    // This technician belongs to another branch, so a load for branch "001" must leave it out.
    run("INSERT INTO SVMTechMaster VALUES ('01', '002', 'T3', 'Other branch')");
    run("CREATE TABLE SYSCodeMaster ([CO] nvarchar(10), [CodeType] nvarchar(10), [Code] nvarchar(10), "
        "[Description] nvarchar(50), [UserFld3] nvarchar(10))");
    run("INSERT INTO SYSCodeMaster VALUES ('01', 'SVMLOB', 'IT', 'Information', 'Y')");
    // UserFld3 'N' marks the code that the "N" filter in the third argument excludes.
    run("INSERT INTO SYSCodeMaster VALUES ('01', 'SVMLOB', 'OLD', 'Retired', 'N')");
    run("INSERT INTO SYSCodeMaster VALUES ('01', 'SVMBIL', 'B1', 'Billable', '')");
    run("INSERT INTO SYSCodeMaster VALUES ('01', 'SVMBIL', 'B2', 'Free', '')");
    run("CREATE TABLE SVMTechBillCodes ([CO] nvarchar(10), [Branch] nvarchar(10), [TechCode] nvarchar(10), "
        "[BillCode] nvarchar(10))");
    // T1 gets two bill codes, inserted B2 first, and T2's row checks that the technician filter
    // applies.
    run("INSERT INTO SVMTechBillCodes VALUES ('01', '001', 'T1', 'B2')");
    run("INSERT INTO SVMTechBillCodes VALUES ('01', '001', 'T1', 'B1')");
    run("INSERT INTO SVMTechBillCodes VALUES ('01', '001', 'T2', 'B1')");
    run("CREATE TABLE SVMTimeSheetCats ([CO] nvarchar(10), [BusLineCode] nvarchar(10), [CatCode] nvarchar(10), "
        "[Description] nvarchar(50))");
    run("INSERT INTO SVMTimeSheetCats VALUES ('01', 'IT', 'C1', 'Support')");
    run("INSERT INTO SVMTimeSheetCats VALUES ('01', 'HR', 'C2', 'Payroll')");
    run("CREATE TABLE SysTax ([TaxCode] nvarchar(10), [TaxDesc] nvarchar(50), [TaxRate] float, "
        "[FromDate] nvarchar(10), [ToDate] nvarchar(10), [Usage] nvarchar(1), [SeqNo] int)");
    run("INSERT INTO SysTax VALUES ('S', 'Standard', 15, '', '', 'B', 1)");
    run("INSERT INTO SysTax VALUES ('R', 'Reduced', 7.5, '', '', 'I', 2)");
  }
  // Runs every setup statement on the data connection of the fixture's context.
  void run(const std::string& sql) { f.exec(f.ctx().gData, sql); }
  AppFixture f;
};

// Entries join code and description with " - " in the order the statement sorts them, and
// dropDownCount equals the entry count for short lists. Loading into the same list again replaces
// its entries rather than appending. For the bill codes, the last argument replaces the sort, so
// DESC on the description puts "Free" before "Billable".
TEST_F(LookupsTest, KeysThisProgramPasses) {
  ComboList companies;
  sld_LoadCombo(f.ctx(), "SYSCOMPANY", companies, "N", "", "", "");
  EXPECT_EQ(companies.items, (std::vector<std::string>{"01 - First", "02 - Second"}));
  EXPECT_EQ(companies.dropDownCount, 2);

  ComboList techs;
  sld_LoadCombo(f.ctx(), "SVMTechMaster", techs, "*BLANK*", "", "", "");
  EXPECT_EQ(techs.items, (std::vector<std::string>{" ", "T1 - Anna", "T2 - Zed"}));

  ComboList lines;
  sld_LoadCombo(f.ctx(), "SysCodeMaster", lines, "N", "SVMLOB", "", "");
  EXPECT_EQ(lines.items, (std::vector<std::string>{"IT - Information", "OLD - Retired"}));
  sld_LoadCombo(f.ctx(), "SysCodeMaster", lines, "N", "SVMLOB", "N", "");
  EXPECT_EQ(lines.items, (std::vector<std::string>{"IT - Information"}));

  ColComboList bills;
  sld_LoadColCombo(f.ctx(), "SVMTechBillCodes", bills, "N", "T1", "", " ORDER BY T1.Description DESC");
  EXPECT_EQ(bills.rows, (ColumnList{{"B2", "Free"}, {"B1", "Billable"}}));

  ColComboList cats;
  sld_LoadColCombo(f.ctx(), "SVMTimeSheetCats", cats, "N", "IT", "", "");
  EXPECT_EQ(cats.rows, (ColumnList{{"C1", "Support"}}));
  sld_LoadColCombo(f.ctx(), "SVMTimeSheetCats", cats, "N", "", "", "");
  EXPECT_EQ(cats.rows.size(), 2u);  // an empty line of business lists all categories
}

// The "all" argument decides what comes before the data. "N", even blank-padded, adds nothing,
// "*BLANK*" adds one blank entry, and "*NEW*" adds a blank and then "<Add New>". Any other text
// adds an "*ALL* - " entry carrying that text.
TEST_F(LookupsTest, SingleColumnHeaders) {
  struct Case {
    const char* all;
    std::vector<std::string> head;
  } cases[] = {
      {"N", {}},
      {" N ", {}},
      {"*BLANK*", {" "}},
      {"*NEW*", {" ", "<Add New>"}},
      {"Companies", {"*ALL* - Companies"}},
  };
  for (const auto& c : cases) {
    ComboList list;
    sld_LoadCombo(f.ctx(), "SYSCOMPANY", list, c.all, "", "", "");
    std::vector<std::string> expected = c.head;
    expected.push_back("01 - First");
    expected.push_back("02 - Second");
    EXPECT_EQ(list.items, expected) << c.all;
  }
}

// Column lists use two-cell header rows: "*BLANK*" gives two empty cells, "*NEW*" puts "<Add New>"
// in the first cell, and other text puts "*ALL*" first and the text second.
TEST_F(LookupsTest, TwoColumnHeaders) {
  struct Case {
    const char* all;
    ColumnList head;
  } cases[] = {
      {"N", {}},
      {"*BLANK*", {{"", ""}}},
      {"*NEW*", {{"<Add New>", ""}}},
      {"Every one", {{"*ALL*", "Every one"}}},
  };
  for (const auto& c : cases) {
    ColComboList list;
    sld_LoadColCombo(f.ctx(), "SYSCOMPANY", list, c.all, "", "", "");
    ColumnList expected = c.head;
    expected.push_back({"01", "First"});
    expected.push_back({"02", "Second"});
    EXPECT_EQ(list.rows, expected) << c.all;
  }
}

// An unknown key, or an exact-case key written in another case, leaves both the entries and
// dropDownCount as they were instead of clearing them.
TEST_F(LookupsTest, UnknownKeyLeavesTheListAlone) {
  ComboList list{{"kept"}, 5};
  sld_LoadCombo(f.ctx(), "NOSUCHKEY", list, "*BLANK*", "", "", "");
  EXPECT_EQ(list.items, std::vector<std::string>{"kept"});
  EXPECT_EQ(list.dropDownCount, 5);
  ColComboList cols{{{"a", "b"}}, 5};
  sld_LoadColCombo(f.ctx(), "wootags", cols, "N", "", "", "");  // exact-case key in other case
  EXPECT_EQ(cols.rows.size(), 1u);
}

// 33 added rows, 2 rows from SetUp and the 2 "*NEW*" header entries give 37 entries. The drop-down
// count stops at 20 for both kinds of list.
TEST_F(LookupsTest, DropDownCountIsAtMostTwenty) {
  for (int i = 0; i < 33; ++i)
    run("INSERT INTO SysCompany VALUES ('X" + std::to_string(i) + "', 'n')");
  ComboList list;
  sld_LoadCombo(f.ctx(), "SYSCOMPANY", list, "*NEW*", "", "", "");
  EXPECT_EQ(list.items.size(), 37u);
  EXPECT_EQ(list.dropDownCount, 20);
  ColComboList cols;
  sld_LoadColCombo(f.ctx(), "SYSCOMPANY", cols, "N", "", "", "");
  EXPECT_EQ(cols.dropDownCount, 20);
}

// Each tax entry shows its rate in brackets. Usage "I" appends a "C - Customs VAT Rate" entry
// after the rows, while "B" lists only the usage-B row with no extra entry; "SysTax" also shows
// the key matches in any case.
TEST_F(LookupsTest, TaxEntriesAndCustomsRate) {
  ComboList list;
  sld_LoadCombo(f.ctx(), "SYSTAX", list, "N", "I", "", "");
  EXPECT_EQ(list.items, (std::vector<std::string>{"S - Standard (15)", "R - Reduced (7.5)", "C - Customs VAT Rate"}));
  sld_LoadCombo(f.ctx(), "SysTax", list, "N", "B", "", "");
  EXPECT_EQ(list.items, (std::vector<std::string>{"S - Standard (15)"}));
}

// An empty or blank combo company and branch are filled from the session's fixed values ("01" and
// "001" here) and left there after the load. A combo company that is already set is used as given,
// and company "02" has no SVMBIL codes.
TEST_F(LookupsTest, FilterCompanyComesFromTheSessionWhenBlank) {
  Session& s = f.session();
  s.gCmbCO = "";
  s.gCmbBranch = " ";
  ComboList list;
  sld_LoadCombo(f.ctx(), "SysCodeMaster", list, "N", "SVMBIL", "", "");
  EXPECT_EQ(s.gCmbCO, "01");
  EXPECT_EQ(s.gCmbBranch, "001");
  EXPECT_EQ(list.items.size(), 2u);
  s.gCmbCO = "02";  // set: kept
  sld_LoadCombo(f.ctx(), "SysCodeMaster", list, "N", "SVMBIL", "", "");
  EXPECT_TRUE(list.items.empty());
}

// Company, branch and technician code all contain a quote, yet the rows are found, so each value
// reaches the statement with its quote doubled and matches the stored text.
TEST_F(LookupsTest, QuotesInSessionValuesAndParameters) {
  run("INSERT INTO SVMTechMaster VALUES ('O''1', 'B''1', 'T''9', 'Quoted')");
  run("INSERT INTO SVMTechBillCodes VALUES ('O''1', 'B''1', 'T''9', 'B1')");
  run("INSERT INTO SYSCodeMaster VALUES ('O''1', 'SVMBIL', 'B1', 'Bill', '')");
  f.session().gCO = "O'1";
  f.session().gBranch = "B'1";
  ComboList list;
  sld_LoadCombo(f.ctx(), "SVMTECHMASTER", list, "N", "", "", "");
  EXPECT_EQ(list.items, std::vector<std::string>{"T'9 - Quoted"});
  ColComboList bills;
  sld_LoadColCombo(f.ctx(), "SVMTECHBILLCODES", bills, "N", "T'9", "", "");
  EXPECT_EQ(bills.rows, (ColumnList{{"B1", "Bill"}}));
}

// A NULL description reads as empty text, so the entry ends in " - ".
TEST_F(LookupsTest, NullColumnsReadAsEmptyText) {
  run("INSERT INTO SysCompany VALUES ('03', NULL)");
  ComboList list;
  sld_LoadCombo(f.ctx(), "SYSCOMPANY", list, "N", "", "", "");
  EXPECT_EQ(list.items.back(), "03 - ");
}

// Once the table is dropped, each loader throws LookupError. Its text starts with the loader's
// bracketed name and the key as passed, then a CR; only that prefix is checked.
TEST_F(LookupsTest, LoaderFailuresRaiseTheUnitText) {
  run("DROP TABLE SysCompany");
  ComboList list{{"kept"}, 1};
  try {
    sld_LoadCombo(f.ctx(), "SYSCOMPANY", list, "N", "", "", "");
    FAIL() << "no error";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("[SysLoadData.sld_LoadCombo] SQL Error reading object \"SYSCOMPANY\".\r", 0),
              0u);
  }
  ColComboList cols;
  try {
    sld_LoadColCombo(f.ctx(), "SysCompany", cols, "N", "", "", "");
    FAIL() << "no error";
  } catch (const LookupError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("[SysLoadData.sld_LoadColCombo] SQL Error reading object \"SysCompany\".\r", 0),
        0u);
  }
}

// Returns true when the statement yields a row and false when it yields none. On a failed read,
// the session's gErrorMsg is appended after the CR, and here the whole text is compared.
TEST_F(LookupsTest, CheckDuplicates) {
  EXPECT_TRUE(sld_CheckDuplicates(f.ctx(), "SELECT * FROM SysCompany WHERE [CO] = '01'", "SysCompany"));
  EXPECT_FALSE(sld_CheckDuplicates(f.ctx(), "SELECT * FROM SysCompany WHERE [CO] = '09'", "SysCompany"));
  f.session().gErrorMsg = "last error";
  try {
    sld_CheckDuplicates(f.ctx(), "SELECT * FROM NoTable", "NoTable");
    FAIL() << "no error";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()), "SysLoadData.sld_CheckDuplicates] SQL Error reading object \"NoTable\".\rlast error");
  }
}

// Adds a period table with three consecutive periods for company "01" and one for "02". It also
// adds a branch table with a row whose company and branch contain quotes.
class PeriodAndBranchTest : public LookupsTest {
 protected:
  void SetUp() override {
    LookupsTest::SetUp();
    run("CREATE TABLE SysAP ([CO] nvarchar(10), [AP] int, [FromDate] nvarchar(10), [ToDate] nvarchar(10))");
    run("INSERT INTO SysAP VALUES ('01', 202510, '2025/10/01', '2025/10/31')");
    run("INSERT INTO SysAP VALUES ('01', 202511, '2025/11/01', '2025/11/30')");
    run("INSERT INTO SysAP VALUES ('01', 202512, '2025/12/01', '2025/12/31')");
    run("INSERT INTO SysAP VALUES ('02', 202511, '2025/11/01', '2025/11/30')");
    run("CREATE TABLE SYSBranch ([CO] nvarchar(10), [Branch] nvarchar(10), [BRName] nvarchar(50), "
        "[ShortName] nvarchar(20), [BranchCategory] nvarchar(1), [Online] nvarchar(1), [BRBusAddress1] nvarchar(50), "
        "[BRBusAddress2] nvarchar(50), [BRBusAddress3] nvarchar(50), [BRBusAddress4] nvarchar(50), "
        "[BRTel] nvarchar(20), [BRFax] nvarchar(20), [BREmail] nvarchar(50))");
    run("INSERT INTO SYSBranch VALUES ('01', '001', 'Head Office', 'HO', 'H', 'Y', 'a1', 'a2', 'a3', 'a4', 'tel', "
        "'fax', 'mail')");
    run("INSERT INTO SYSBranch VALUES ('O''1', 'B''1', 'Quoted', 'Q', 'T', 'N', '', '', '', '', '', '', '')");
  }
};

// sld_GetPrevAP steps back count periods from ap, counting only company "01"'s rows, so the "02"
// row does not shift the steps. A count of 0 returns ap when it exists. Stepping past the earliest
// period, an ap with no row, or a negative count gives 0 and leaves the parameters untouched. On
// success gIParam[0] holds the result, and gSParam[0..2] hold the from date, the to date and both
// joined by " - ".
TEST_F(PeriodAndBranchTest, PreviousPeriod) {
  Session& s = f.session();
  struct Case {
    int ap, count, expected;
  } cases[] = {
      {202512, 0, 202512}, {202512, 1, 202511}, {202512, 2, 202510}, {202512, 3, 0},
      {202511, 1, 202510}, {202510, 1, 0},  // only one period not after it
      {202509, 0, 0},      {202512, -1, 0},
  };
  for (const auto& c : cases) {
    // These marker values are reset before each call, so the checks show whether the call wrote
    // the parameters.
    s.gIParam[0] = -5;
    s.gSParam[0] = "untouched";
    EXPECT_EQ(sld_GetPrevAP(f.ctx(), c.ap, c.count), c.expected) << c.ap << " " << c.count;
    if (c.expected == 0) {
      EXPECT_EQ(s.gIParam[0], -5);
      EXPECT_EQ(s.gSParam[0], "untouched");
    } else {
      EXPECT_EQ(s.gIParam[0], c.expected);
    }
  }
  EXPECT_EQ(sld_GetPrevAP(f.ctx(), 202512, 1), 202511);
  EXPECT_EQ(s.gSParam[0], "2025/11/01");
  EXPECT_EQ(s.gSParam[1], "2025/11/30");
  EXPECT_EQ(s.gSParam[2], "2025/11/01 - 2025/11/30");
}

// Returns BRName and spreads the branch's fields over gSParam[0..11]: code with name, code with
// short name, short name, category, online flag, four address lines, telephone, fax and email. It
// also empties gSParam[14]. Quoted keys are found, and a missing branch returns empty text and
// clears gSParam[0].
TEST_F(PeriodAndBranchTest, BranchName) {
  Session& s = f.session();
  s.gSParam[14] = "cleared";
  EXPECT_EQ(sld_GetBranchName(f.ctx(), "01", "001"), "Head Office");
  const std::vector<std::string> expected = {"001 - Head Office", "001 - HO", "HO", "H", "Y", "a1", "a2", "a3", "a4",
                                             "tel", "fax", "mail"};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s.gSParam[i], expected[i]) << "gSParam" << i + 1;
  EXPECT_EQ(s.gSParam[14], "");
  EXPECT_EQ(sld_GetBranchName(f.ctx(), "O'1", "B'1"), "Quoted");
  EXPECT_EQ(sld_GetBranchName(f.ctx(), "01", "999"), "");
  EXPECT_EQ(s.gSParam[0], "");
}

// With their tables dropped, both single-answer lookups throw LookupError naming the function and
// the table read.
TEST_F(PeriodAndBranchTest, Failures) {
  run("DROP TABLE SysAP");
  run("DROP TABLE SYSBranch");
  try {
    sld_GetPrevAP(f.ctx(), 1, 0);
    FAIL() << "no error";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("[SysLoadData.sld_GetPrevAP] SQL Error reading object \"SysAP\".\r", 0), 0u);
  }
  try {
    sld_GetBranchName(f.ctx(), "01", "001");
    FAIL() << "no error";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("[SysLoadData.sld_GetBranchName] SQL Error reading object \"SYSBranch\".\r", 0),
              0u);
  }
}

}  // namespace
}  // namespace qrv

namespace qrv {
namespace {

// Some keys shape their entries differently. The calendar joins the year with its period range,
// newest year first, and cash-book types add the DrCr value in brackets. Cities put the code in
// the first column and "code - name" in the second, and SMS rows pair the type's description with
// its message type. These tables are created here because SetUp does not make them.
TEST_F(LookupsTest, EntriesOfKeysWithTheirOwnShape) {
  run("CREATE TABLE GLGCALENDAR ([CO] nvarchar(10), [GLYear] int, [FromAP] int, [ToAP] int)");
  run("INSERT INTO GLGCALENDAR VALUES ('01', 2024, 202403, 202502)");
  run("INSERT INTO GLGCALENDAR VALUES ('01', 2025, 202503, 202602)");
  run("CREATE TABLE GLGCBTxTp ([CO] nvarchar(10), [TxTp] nvarchar(10), [Description] nvarchar(50), [DrCr] nvarchar(1))");
  run("INSERT INTO GLGCBTxTp VALUES ('01', 'DEP', 'Deposit', 'D')");
  run("CREATE TABLE DEBCityMst ([CO] nvarchar(10), [CityCode] nvarchar(10), [CityName] nvarchar(50))");
  run("INSERT INTO DEBCityMst VALUES ('01', 'CPT', 'Cape Town')");
  run("CREATE TABLE SysTxTp ([TxTp] nvarchar(10), [TxTpDesc] nvarchar(50), [ModCode] nvarchar(10))");
  run("CREATE TABLE SysTxanSMS ([TxTp] nvarchar(10), [MsgType] nvarchar(1))");
  run("INSERT INTO SysTxTp VALUES ('INV', 'Invoice', 'DEB')");
  run("INSERT INTO SysTxanSMS VALUES ('INV', 'U')");

  ComboList calendar;
  sld_LoadCombo(f.ctx(), "GLGCALENDAR", calendar, "N", "", "", "");
  EXPECT_EQ(calendar.items, (std::vector<std::string>{"2025 - 202503 - 202602", "2024 - 202403 - 202502"}));
  ComboList cashbook;
  sld_LoadCombo(f.ctx(), "GLGCBTXTP", cashbook, "N", "", "", "");
  EXPECT_EQ(cashbook.items, std::vector<std::string>{"DEP - Deposit (D)"});
  ColComboList cities;
  sld_LoadColCombo(f.ctx(), "DEBCITYMST", cities, "N", "", "", "");
  EXPECT_EQ(cities.rows, (ColumnList{{"CPT", "CPT - Cape Town"}}));
  ColComboList sms;
  sld_LoadColCombo(f.ctx(), "SYSTXANSMS", sms, "N", "U", "", "");
  EXPECT_EQ(sms.rows, (ColumnList{{"INV", "Invoice - U"}}));
}

}  // namespace
}  // namespace qrv
