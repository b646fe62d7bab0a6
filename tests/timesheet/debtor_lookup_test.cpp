/*
 * Tests the debtor, contact and job look-ups against the fixture's seeded database. Each look-up
 * is checked two ways: its SQL text is compared word for word, and that text is run through the
 * context's data connection to compare the rows it returns. Conditions from debtorStartCondition,
 * debtorSearch and debtorShowAllCondition are appended to debtorListStatement, so each case tests
 * a builder and the list statement together. Failures are caused by dropping a table. The
 * recording dialog port must then hold exactly one error window that names the routine and the
 * table.
 */
#include <gtest/gtest.h>

#include "support/timesheet_fixture.h"
#include "platform/text.h"
#include "timesheet/debtor_lookup.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

class DebtorLookupTest : public ::testing::Test {
 protected:
  // Accounts a statement lists, in order, joined by blanks.
  std::string accounts(const std::string& sql, const char* column = "Account") {
    // Runs the statement and joins one column of every row with single blanks, in the order the
    // rows come back. For example, three rows give "ACC001 ACC002 ABC010", and no rows give "".
    std::string out;
    auto rs = f.ctx().gData.query(sql);
    while (rs->next()) out += (out.empty() ? "" : " ") + rs->text(column);
    return out;
  }
  TimesheetFixture f;
};

TEST_F(DebtorLookupTest, AccountLookUpReturnsTheStoredSpelling) {
  // The account is typed in lower case, yet the look-up finds it and returns the stored upper-case
  // spelling.
  const DebtorAccount found = GetDebtorAccount(f.ctx(), "acc001");
  EXPECT_EQ(found.outcome, LookupOutcome::Found);
  EXPECT_EQ(found.account, "ACC001");
  EXPECT_EQ(found.name, "Acme Trading");
  // "ACC00" is only the start of ACC001, so a NotFound result shows that the look-up compares the
  // whole account and not a prefix.
  EXPECT_EQ(GetDebtorAccount(f.ctx(), "ACC00").outcome, LookupOutcome::NotFound);
  EXPECT_EQ(GetDebtorAccount(f.ctx(), "ACC003").outcome, LookupOutcome::NotFound);  // another debtor branch
  // The quotes in this text are doubled inside the literal, as the next check shows for "A'1". The
  // text therefore stays one account value that matches nothing.
  EXPECT_EQ(GetDebtorAccount(f.ctx(), "x' OR '1'='1").outcome, LookupOutcome::NotFound);
  // Company '01' and branch '001' come from the fixture's session. The single quote in A'1 is
  // written as two quotes.
  EXPECT_EQ(debtorAccountStatement(f.session(), "A'1"),
            "SELECT [Account], [Name] \n FROM DEBMaster WITH (NOLOCK) \n WHERE [CO] = '01'\n   AND [Branch] = '001'"
            "\n   AND [Account] = 'A''1'");
}

TEST_F(DebtorLookupTest, ContactLookUp) {
  // The lower-case "carl" finds the stored contact "Carl" under ACC001.
  const DebtorContact found = GetDebtorContact(f.ctx(), "ACC001", "carl");
  EXPECT_EQ(found.outcome, LookupOutcome::Found);
  EXPECT_EQ(found.name, "Carl");
  EXPECT_EQ(found.cellPhone, "0825550002");
  EXPECT_EQ(found.email, "carl@acme.example");
  // Contacts belong to one account, so the same name under ACC002 is not found.
  EXPECT_EQ(GetDebtorContact(f.ctx(), "ACC002", "Carl").outcome, LookupOutcome::NotFound);
  // With the contacts table gone, the look-up reports Failed rather than NotFound, and it shows an
  // error window.
  f.run("DROP TABLE DEBContacts");
  EXPECT_EQ(GetDebtorContact(f.ctx(), "ACC001", "Carl").outcome, LookupOutcome::Failed);
  const auto windows = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].error.routine, "GetDebtorContact");
  // rfind with position 0 is a starts-with test: the message must begin with the table banner.
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: DEBContacts :-\r", 0), 0u);
}

TEST_F(DebtorLookupTest, DebtorListStatementWithAndWithoutCondition) {
  // With no condition the list is capped by TOP(500). Both forms keep the company and branch
  // filter and leave out status X.
  EXPECT_EQ(debtorListStatement(f.session(), ""),
            "SELECT TOP(500)   [Status], [Account], [Name], [TradeName], [LegalName],  [Telephone], [CellPhone], "
            "[Contact], [DefBranch]  FROM DEBMaster WITH (NOLOCK)  WHERE [CO] = '01'   AND [Branch] = '001'   AND "
            "[Status] <> 'X' ORDER BY [Name]");
  // The show-all condition drops the TOP(500) cap. It adds "[Account] > ''" after the status
  // filter.
  EXPECT_EQ(debtorListStatement(f.session(), debtorShowAllCondition()),
            "SELECT  [Status], [Account], [Name], [TradeName], [LegalName],  [Telephone], [CellPhone], "
            "[Contact], [DefBranch]  FROM DEBMaster WITH (NOLOCK)  WHERE [CO] = '01'   AND [Branch] = '001'   AND "
            "[Status] <> 'X' AND [Account] > '' ORDER BY [Name]");
  // Rows come back in name order, not account order. Acme Trading (ACC001) sorts before ACC002's
  // name, which begins with BETA, and that sorts before ABC010's name, which begins with Cape.
  EXPECT_EQ(accounts(debtorListStatement(f.session(), "")), "ACC001 ACC002 ABC010");
}

TEST_F(DebtorLookupTest, FiveHundredRowsWithoutConditionAndAllWithShowAll) {
  std::string values;
  // Builds 520 open debtors, M1000 to M1519, as one multi-row VALUES list, with a comma before
  // every row but the first.
  for (int i = 0; i < 520; ++i)
    values += std::string(i ? "," : "") + "('01', '001', 'M" + std::to_string(1000 + i) + "', 'Many " +
              std::to_string(1000 + i) + "', 'O')";
  f.run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [Status]) VALUES " + values);
  auto countOf = [&](const std::string& sql) {
    int n = 0;
    auto rs = f.ctx().gData.query(sql);
    while (rs->next()) ++n;
    return n;
  };
  // There are 523 candidates, but the plain list stops at its TOP(500) cap.
  EXPECT_EQ(countOf(debtorListStatement(f.session(), "")), 500);
  // 523 is the 520 inserted rows plus the three seeded branch-001 debtors that the plain list
  // shows.
  EXPECT_EQ(countOf(debtorListStatement(f.session(), debtorShowAllCondition())), 523);  // not the status X debtor
}

TEST_F(DebtorLookupTest, StartTextMatchesAccountsAndNamesThatBeginWithIt) {
  // The text is trimmed and then matched as the start of either the account or the name.
  EXPECT_EQ(debtorStartCondition(" ac "), " AND ( [Account] LIKE 'ac%' OR [Name] LIKE 'ac%')");
  // "ac" matches ACC001 and ACC002 by account. ABC010 is not listed, because its account begins
  // "AB" and its name begins "Cape".
  EXPECT_EQ(accounts(debtorListStatement(f.session(), debtorStartCondition("ac"))), "ACC001 ACC002");
  EXPECT_EQ(accounts(debtorListStatement(f.session(), debtorStartCondition("Cape"))), "ABC010");
}

TEST_F(DebtorLookupTest, SearchesByEachLabel) {
  const struct {
    const char* label;
    const char* text;
    const char* condition;
    const char* found;
  } cases[] = {
      {kSearchAccount, " ACC ", " AND [Account] LIKE 'ACC%'", "ACC001 ACC002"},
      {kSearchName, "ABC", " AND ( [Name] LIKE 'ABC%' OR [TradeName] LIKE 'ABC%' OR [LegalName] LIKE 'ABC%')", "ABC010"},
      {kSearchName, "BETA", " AND ( [Name] LIKE 'BETA%' OR [TradeName] LIKE 'BETA%' OR [LegalName] LIKE 'BETA%')",
       "ACC002"},
      {kSearchGeneric, "TRADING",
       " AND ( [Name] LIKE '%TRADING%' OR [TradeName] LIKE '%TRADING%' OR [LegalName] LIKE '%TRADING%')", "ACC001"},
      {kSearchGeneric, "FOODS",
       " AND ( [Name] LIKE '%FOODS%' OR [TradeName] LIKE '%FOODS%' OR [LegalName] LIKE '%FOODS%')", "ABC010"},
      {kSearchCRM, "78", " AND [CRMAccNo] LIKE '%78%'", "ACC002"},
      {kSearchName, "O'B", " AND ( [Name] LIKE 'O''B%' OR [TradeName] LIKE 'O''B%' OR [LegalName] LIKE 'O''B%')", ""},
  };
  for (const auto& c : cases) {
    // Each row of the table gives a label, the typed text, the exact condition expected and the
    // accounts that condition lists. Account searches match a prefix of [Account]. Name searches
    // match a prefix of the three name columns. Generic searches match text anywhere in those
    // columns. CRM searches match text anywhere in [CRMAccNo].
    const DebtorSearch s = debtorSearch(c.label, c.text);
    EXPECT_EQ(s.condition, c.condition) << c.label << " " << c.text;
    // The status line is the label, two blanks and the trimmed text in brackets. For example,
    // kSearchAccount with " ACC " gives the label followed by "  [ACC]".
    EXPECT_EQ(s.searchStatus, std::string(c.label) + "  [" + trimText(c.text) + "]");
    EXPECT_EQ(accounts(debtorListStatement(f.session(), s.condition)), c.found) << c.label << " " << c.text;
  }
  // The name condition keeps the text as typed; the trade and legal names take it trimmed.
  EXPECT_EQ(debtorSearch(kSearchName, "AB ").condition,
            " AND ( [Name] LIKE 'AB %' OR [TradeName] LIKE 'AB%' OR [LegalName] LIKE 'AB%')");
  // Text that is only blanks adds no condition and sets no status, so the list stays unfiltered.
  EXPECT_EQ(debtorSearch(kSearchAccount, "   ").condition, "");
  EXPECT_EQ(debtorSearch(kSearchAccount, "   ").searchStatus, "");
}

TEST_F(DebtorLookupTest, StatusDisplays) {
  const std::pair<const char*, const char*> debtor[] = {{"O", "Open"}, {"C", "Closed"}, {"I", "Inactive"},
                                                        {"H", "On Hold"}, {"T", "Temp.Stop"}, {"Q", "Q"}};
  // Known debtor codes map to words. An unknown code such as "Q" is shown unchanged.
  for (auto [code, text] : debtor) EXPECT_EQ(debtorStatusText(code), text);
  const std::pair<const char*, const char*> job[] = {{"0", "LOW"}, {"1", "NORMAL"}, {"5", "HIGH"}, {"9", "CRITICAL"},
                                                     {"3", "3"}};
  // Job priority codes map the same way, and an unlisted "3" is shown unchanged.
  for (auto [code, text] : job) EXPECT_EQ(jobStatusText(code), text);
}

TEST_F(DebtorLookupTest, ContactListAndSearches) {
  // Unlike the debtor list, the contact statement uses unbracketed column names and has no row
  // cap.
  EXPECT_EQ(contactListStatement(f.session(), "ACC001", ""),
            "SELECT * FROM DEBContacts WITH (NOLOCK)  WHERE CO = '01' AND Branch = '001' AND Account = 'ACC001' "
            "ORDER BY Name ");
  // The helper reads the contacts' Name column here, so the result lists contact names in name
  // order.
  EXPECT_EQ(accounts(contactListStatement(f.session(), "ACC001", ""), "Name"), "Anna Carl");
  EXPECT_EQ(contactStartCondition(" an "), " AND Name LIKE 'an%'");
  // Empty text adds no condition.
  EXPECT_EQ(contactStartCondition(""), "");
  EXPECT_EQ(contactSearchCondition("Name", " ca"), " AND Name LIKE 'ca%'");
  // The caller chooses the column, and the text loses its trailing blank before it becomes a
  // prefix.
  EXPECT_EQ(contactSearchCondition("Cellphone", "0825550001 "), " AND Cellphone LIKE '0825550001%'");
  EXPECT_EQ(contactSearchCondition("Name", "  "), "");
  EXPECT_EQ(accounts(contactListStatement(f.session(), "ACC001", contactSearchCondition("Name", "ca")), "Name"), "Carl");
  // "08255500" is a prefix of both contacts' cellphones (0825550001 and 0825550002), so both are
  // listed.
  EXPECT_EQ(accounts(contactListStatement(f.session(), "ACC001", contactSearchCondition("Cellphone", "08255500")),
                     "Name"),
            "Anna Carl");
}

TEST_F(DebtorLookupTest, JobListHasTheAccountsJobsBelowStatusSixNewestFirst) {
  // Adds a second open job for ACC001 so that the order of the list can be seen.
  f.run("INSERT INTO SVMJobHeader ([CO], [Branch], [JobNo], [Account], [Status]) VALUES ('01', '001', 1004, 'ACC001', '0')");
  EXPECT_EQ(jobListStatement(f.session(), "ACC001"),
            "SELECT * FROM SVMJobHeader  WHERE CO = '01' AND Branch = '001' AND Account = 'ACC001' AND Status < '6' "
            "ORDER BY RecID Desc ");
  // Only jobs with Status below '6' are kept. Sorting by RecID descending puts the new 1004 ahead
  // of the seeded 1001.
  EXPECT_EQ(accounts(jobListStatement(f.session(), "ACC001"), "JobNo"), "1004 1001");
}

}  // namespace
}  // namespace qrv
