/*
 * Checks the catalogue of lookup keys and the SELECT text that sld_LoadComboSQL builds from a key,
 * three text parameters and the session's company and branch values. One test walks every
 * catalogue entry to check its match rule and statement shape, and a parameterized suite pins
 * exact statements for chosen keys and parameter combinations. Two more tests cover the
 * all-companies branch list and the doubling of single quotes. No database is involved: output is
 * compared as text, so every blank in the expected strings counts.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/lookup_catalog.h"
#include "platform/text.h"

namespace qrv {
namespace {

// All 111 keys must stay distinct after upper-casing, so no two keys differ only in letter case.
// The first and last keys pin the catalogue's order.
TEST(LookupCatalogue, HoldsEveryKeyOnce) {
  const auto& keys = sld_LookupKeys();
  EXPECT_EQ(keys.size(), 111u);
  std::set<std::string> seen;
  // insert(...).second is false when the upper-cased key was already seen.
  for (const auto& k : keys) EXPECT_TRUE(seen.insert(upperAscii(k.key)).second) << k.key;
  EXPECT_EQ(std::string(keys.front().key), "SYSCOMPANY");
  EXPECT_EQ(std::string(keys.back().key), "WooShippingClasses");
}

TEST(LookupCatalogue, KeyMatchingRules) {
  Session s;
  // Both the fixed and the combo company and branch are set, so a key that filters on either one
  // still yields a full statement.
  s.gCO = s.gCmbCO = "01";
  s.gBranch = s.gCmbBranch = "001";
  const std::set<std::string> exactOnly = {"SysMstMetaData", "WooAttributes",  "WooAttributeTerms",
                                           "WooTags",        "WooCategories", "WooShippingClasses"};
  for (const auto& k : sld_LookupKeys()) {
    const std::string key = k.key;
    // Empty parameters are used so every key produces its base statement, which the same-key
    // lookups below are compared against.
    const std::string written = sld_LoadComboSQL(s, key, "", "", "");
    EXPECT_FALSE(written.empty()) << key;
    // rfind from position 0 only tests whether the text starts with "SELECT ".
    EXPECT_EQ(written.rfind("SELECT ", 0), 0u) << key;
    EXPECT_NE(written.find(" FROM "), std::string::npos) << key;
    std::string lower = key;
    // The cast through unsigned char keeps tolower's argument non-negative for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The six keys in exactOnly must be marked ExactCase and answer only to their exact spelling,
    // so their lower- and upper-cased forms give empty text. Every other key must be AnyCase and
    // give the same statement in lower case.
    if (exactOnly.count(key)) {
      EXPECT_EQ(k.match, KeyMatch::ExactCase) << key;
      EXPECT_EQ(sld_LoadComboSQL(s, lower, "", "", ""), "") << key;
      EXPECT_EQ(sld_LoadComboSQL(s, upperAscii(key), "", "", ""), "") << key;
    } else {
      EXPECT_EQ(k.match, KeyMatch::AnyCase) << key;
      EXPECT_EQ(sld_LoadComboSQL(s, lower, "", "", ""), written) << key;
    }
  }
  // An unknown key, an empty key and a key with a trailing blank all give empty text, so keys are
  // not trimmed.
  EXPECT_EQ(sld_LoadComboSQL(s, "NOSUCHKEY", "", "", ""), "");
  EXPECT_EQ(sld_LoadComboSQL(s, "", "", "", ""), "");
  EXPECT_EQ(sld_LoadComboSQL(s, "SYSCOMPANY ", "", "", ""), "");
}

struct StatementCase {
  const char* key;
  const char* p1;
  const char* p2;
  const char* p3;
  const char* statement;
};

class LookupStatements : public ::testing::TestWithParam<StatementCase> {};

// The whole statement is compared, blanks included. The last parameter replaces the default ORDER
// BY where a row passes one, as for SYSCODEMASTER and SVMTechBillCodes. In the SVMTimeSheetCats
// row, "L'B" shows that parameters reach the statement with the quote doubled.
TEST_P(LookupStatements, AreBuiltExactly) {
  // The fixed and combo fields get different values, so each expected statement shows which one a
  // key reads. SysCodeMaster, SYSBRANCH and SYSWH use the combo pair, while SVMTechMaster,
  // SVMProjectMst, the time-sheet categories and the calendar use the fixed pair.
  Session s;
  s.gCO = "01";
  s.gBranch = "001";
  s.gCmbCO = "02";
  s.gCmbBranch = "002";
  const auto& c = GetParam();
  // Rows of note: for SYSTXTP, the second parameter "1", "2" or "0" selects TxTpType 'S', 'X' or
  // 'N', "3" selects AllowGL = 'Y', and "9" adds no type condition. For SYSTAX, "I" and "O" also
  // admit usage 'B', while "B" matches only 'B'. For SYSBRANCH, "Y" adds the trading filter, "X"
  // excludes category 'H', and any other second parameter filters on that category. For SYSWH, the
  // second parameter replaces the branch and the third adds WHStatus.
  EXPECT_EQ(sld_LoadComboSQL(s, c.key, c.p1, c.p2, c.p3), c.statement);
}

// The rows this program passes, and the rows with conditions of their own.
INSTANTIATE_TEST_SUITE_P(
    Rows, LookupStatements,
    ::testing::Values(
        StatementCase{"SYSCOMPANY", "", "", "", "SELECT [CO], [COName] FROM SysCompany  WITH (NOLOCK) ORDER BY [CO]"},
        StatementCase{"SysCodeMaster", "SVMLOB", "", "",
                      "SELECT [Code], [Description] FROM SYSCodeMaster WITH (NOLOCK) WHERE [CO] = '02'   AND "
                      "[CodeType] = 'SVMLOB' ORDER BY Code"},
        StatementCase{"SYSCODEMASTER", "SVMLOB", "N", " ORDER BY Description",
                      "SELECT [Code], [Description] FROM SYSCodeMaster WITH (NOLOCK) WHERE [CO] = '02'   AND "
                      "[CodeType] = 'SVMLOB'  AND [UserFld3] <> 'N' ORDER BY Description"},
        StatementCase{"SVMTechMaster", "", "", "",
                      "SELECT [TechCode], [TechName] FROM SVMTechMaster WITH (NOLOCK) WHERE [CO] = '01'   AND "
                      "[Branch] = '001' ORDER BY [TechName]"},
        StatementCase{"SVMProjectMst", "", "", "",
                      "SELECT [ProjCode], [ProjName] FROM SVMProjectMst WITH (NOLOCK) WHERE [CO] = '01'   AND "
                      "[Branch] = '001'   AND [Status] = 'O' ORDER BY [ProjName]"},
        StatementCase{"SVMTimeSheetCats", "", "", "",
                      "SELECT [CatCode], [Description] FROM SVMTimeSheetCats WITH (NOLOCK) WHERE [CO] = '01' ORDER "
                      "BY [CatCode]"},
        StatementCase{"SVMTimeSheetCats", "L'B", "", "",
                      "SELECT [CatCode], [Description] FROM SVMTimeSheetCats WITH (NOLOCK) WHERE [CO] = '01' AND "
                      "[BusLineCode] = 'L''B' ORDER BY [CatCode]"},
        StatementCase{"SVMTechBillCodes", "T1", "", "ORDER BY T1.Description",
                      "SELECT T0.BillCode, T1.Description   FROM SVMTechBillCodes T0 WITH (NOLOCK) INNER JOIN "
                      "SysCodeMaster T1     ON T1.CO = T0.CO    AND T1.CodeType = 'SVMBIL'   AND T1.Code = "
                      "T0.BillCode  WHERE T0.CO = '01'   AND T0.Branch = '001'   AND T0.TechCode = 'T1'ORDER BY "
                      "T1.Description"},
        StatementCase{"SVMTECHBILLCODES", "T1", "", "",
                      "SELECT T0.BillCode, T1.Description   FROM SVMTechBillCodes T0 WITH (NOLOCK) INNER JOIN "
                      "SysCodeMaster T1     ON T1.CO = T0.CO    AND T1.CodeType = 'SVMBIL'   AND T1.Code = "
                      "T0.BillCode  WHERE T0.CO = '01'   AND T0.Branch = '001'   AND T0.TechCode = 'T1' ORDER BY "
                      "T0.BillCode "},
        StatementCase{"SVMLINEOFBUSMST", "", "", "",
                      "SELECT DISTINCT [BusLineCode], [Description] FROM SVMLineOfBusMst WHERE [CO] = '01' ORDER BY "
                      "[BusLineCode]"},
        StatementCase{"SVMLINEOFBUSMST", "IT", "", "",
                      "SELECT DISTINCT [BusLineCode], [Description] FROM SVMLineOfBusMst WHERE [CO] = '01' AND "
                      "[BusLineCode] = 'IT' ORDER BY [BusLineCode]"},
        StatementCase{"SYSBRANCH", "", "", "",
                      "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK) WHERE [CO] = '02' ORDER BY "
                      "[DisplaySeq], [Branch]"},
        StatementCase{"SYSBRANCH", "Y", "X", "",
                      "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK) WHERE [CO] = '02' AND "
                      "[TradingBranch] = 'Y' AND [BranchCategory] <> 'H' ORDER BY [DisplaySeq], [Branch]"},
        StatementCase{"SYSBRANCH", "", "T", "",
                      "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK) WHERE [CO] = '02' AND "
                      "[BranchCategory] = 'T' ORDER BY [DisplaySeq], [Branch]"},
        StatementCase{"SYSWH", "", "", "",
                      "SELECT [WH], [WHName] FROM SYSWH WITH (NOLOCK) WHERE [CO] = '02'   AND [Branch] = '002' ORDER "
                      "BY [WH]"},
        StatementCase{"SYSWH", "", "005", "A",
                      "SELECT [WH], [WHName] FROM SYSWH WITH (NOLOCK) WHERE [CO] = '02'   AND [Branch] = '005' AND "
                      "WHStatus = 'A' ORDER BY [WH]"},
        StatementCase{"SYSTXTP", "", "", "", "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) ORDER BY TxTp"},
        StatementCase{"SYSTXTP", "DEB", "1", "",
                      "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) WHERE [ModCode] = 'DEB' AND  [TxTpType] = "
                      "'S' ORDER BY TxTp"},
        StatementCase{"SYSTXTP", "", "3", "",
                      "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) WHERE  [AllowGL] = 'Y' ORDER BY TxTp"},
        StatementCase{"SYSTXTP", "", "0", "",
                      "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) WHERE  [TxTpType] = 'N' ORDER BY TxTp"},
        StatementCase{"SYSTXTP", "DEB", "2", "",
                      "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) WHERE [ModCode] = 'DEB' AND  [TxTpType] = "
                      "'X' ORDER BY TxTp"},
        StatementCase{"SYSTXTP", "DEB", "9", "",
                      "SELECT [TxTp], [TxTpDesc] FROM SysTxTp WITH (NOLOCK) WHERE [ModCode] = 'DEB' ORDER BY TxTp"},
        StatementCase{"SYSTAX", "", "", "",
                      "SELECT [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]  FROM SysTax WITH "
                      "(NOLOCK) ORDER BY SeqNo"},
        StatementCase{"SYSTAX", "I", "", "",
                      "SELECT [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]  FROM SysTax WITH "
                      "(NOLOCK) WHERE [Usage] IN ( 'B','I') ORDER BY SeqNo"},
        StatementCase{"SYSTAX", "O", "", "",
                      "SELECT [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]  FROM SysTax WITH "
                      "(NOLOCK) WHERE [Usage] IN ( 'B','O') ORDER BY SeqNo"},
        StatementCase{"SYSTAX", "B", "", "",
                      "SELECT [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate], [Usage]  FROM SysTax WITH "
                      "(NOLOCK) WHERE [Usage] = 'B' ORDER BY SeqNo"},
        StatementCase{"SYSTXANSMS", "", "", "",
                      "SELECT T0.TxTp, T1.TxTpDesc, T0.MsgType  FROM SysTxanSMS T0  WITH (NOLOCK) INNER JOIN SysTxTp "
                      "T1    ON T0.TxTp = T1.TxTp ORDER BY T0.TxTp"},
        StatementCase{"SYSTXANSMS", "U", "", "",
                      "SELECT T0.TxTp, T1.TxTpDesc, T0.MsgType  FROM SysTxanSMS T0  WITH (NOLOCK) INNER JOIN SysTxTp "
                      "T1    ON T0.TxTp = T1.TxTp WHERE T0.MsgType = 'U' ORDER BY T0.TxTp"},
        StatementCase{"SYSTXANSMS", "A", "", "",
                      "SELECT T0.TxTp, T1.TxTpDesc, T0.MsgType  FROM SysTxanSMS T0  WITH (NOLOCK) INNER JOIN SysTxTp "
                      "T1    ON T0.TxTp = T1.TxTp WHERE T0.MsgType IN ('U','O') ORDER BY T0.TxTp"},
        StatementCase{"GLGCALENDAR", "", "", "",
                      "SELECT [GLYear], CAST([FromAP] as nvarchar(6)) + ' - '+ CAST([ToAP] as nvarchar(6)) AS Period "
                      "FROM GLGCALENDAR WITH (NOLOCK) WHERE [CO] = '01' ORDER BY [GLYear] DESC"}));

// A combo company of "*ALL*", even blank-padded, drops the company condition. With these
// parameters only TradingBranch = 'Y' remains, even though the first parameter is "N".
TEST(LookupStatementsAllCompanies, BranchListOfEveryCompany) {
  Session s;
  s.gCmbCO = " *ALL* ";
  EXPECT_EQ(sld_LoadComboSQL(s, "SYSBRANCH", "N", "X", ""),
            "SELECT [Branch], [ShortName] FROM SysBranch WITH (NOLOCK) WHERE [TradingBranch] = 'Y' ORDER BY "
            "[DisplaySeq], [Branch]");
}

// Every key is built with quotes in the company, the branch and two parameters. None of the
// single-quoted raw forms may appear, which holds only where each quote is doubled. The last check
// confirms the doubled form for one key, keeping the whole branch text inside its literal.
TEST(LookupStatementsQuoting, SessionValuesAndParametersAreQuoted) {
  Session s;
  s.gCO = s.gCmbCO = "0'1";
  s.gBranch = s.gCmbBranch = "B'; DROP TABLE X --";
  for (const auto& k : sld_LookupKeys()) {
    const std::string sql = sld_LoadComboSQL(s, k.key, "P'1", "P'2", "");
    EXPECT_EQ(sql.find("'0'1'"), std::string::npos) << k.key;
    EXPECT_EQ(sql.find("'P'1'"), std::string::npos) << k.key;
    EXPECT_EQ(sql.find("'B'; DROP"), std::string::npos) << k.key;
  }
  EXPECT_NE(sld_LoadComboSQL(s, "SVMTECHMASTER", "", "", "").find("[Branch] = 'B''; DROP TABLE X --'"),
            std::string::npos);
}

}  // namespace
}  // namespace qrv
