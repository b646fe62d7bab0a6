/*
 * Tests register lists: display texts for stored codes, the customer search condition, the exact
 * SQL text of each list and record read, and what those statements return from a seeded register.
 * The SQL functions only build strings. The first three tests compare the texts whole, so spaces
 * and line breaks matter. The RegisterLists fixture seeds customers, servers and databases in
 * mixed order and case. It then runs each statement through cfgData, reading one named column of
 * every row, so filtering and ORDER BY can be checked against real rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "register/register_lists.h"
#include "support/register_fixture.h"

namespace qrv {
namespace {

using test::RegisterFixture;

// Known single upper-case codes map to their texts, and any other value comes back unchanged,
// empty and lower-case codes included. A code known to only one list passes through the other
// unchanged, so "L" shows as itself for status and "I" for type.
TEST(RegisterDisplay, StoredCodesShowTheirTextsAndOtherValuesUnchanged) {
  const struct {
    const char* stored;
    const char* status;
    const char* type;
  } cases[] = {
      {"A", "Active", "Azure"}, {"I", "InActive", "I"}, {"S", "Suspended", "S"}, {"L", "L", "Local"},
      {"C", "C", "Cloud"},      {"X", "X", "X"},        {"", "", ""},            {"a", "a", "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(customerStatusText(c.stored), c.status) << c.stored;
    EXPECT_EQ(serverTypeText(c.stored), c.type) << c.stored;
  }
}

// The text is trimmed, single quotes are doubled so O'Brien stays inside the SQL literal, and % is
// added on both sides for a match anywhere. The result is ordered by the searched column. An empty
// or all-blank text gives an empty condition, which means no filtering.
TEST(RegisterSearch, ConditionsMatchAnywhereOrderByTheColumnAndQuoteTheText) {
  const struct {
    CustomerSearch search;
    const char* text;
    const char* condition;
  } cases[] = {
      {CustomerSearch::Name, "acme", " WHERE [Name] LIKE '%acme%' ORDER BY [Name] "},
      {CustomerSearch::Name, "  acme  ", " WHERE [Name] LIKE '%acme%' ORDER BY [Name] "},
      {CustomerSearch::Name, "O'Brien", " WHERE [Name] LIKE '%O''Brien%' ORDER BY [Name] "},
      {CustomerSearch::Account, "D0001", " WHERE [DEBAccount] LIKE '%D0001%' ORDER BY [DEBAccount] "},
      {CustomerSearch::Name, "", ""},
      {CustomerSearch::Account, "   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(customerSearchCondition(c.search, c.text), c.condition) << c.text;
  EXPECT_EQ(customerSearchLabel(CustomerSearch::Name), "Name");
  EXPECT_EQ(customerSearchLabel(CustomerSearch::Account), "Quorvel Acc.No.");
}

TEST(RegisterStatements, ReadStatementsAreTheSuitesLines) {
  // ORDER BY Name is added only when the condition is empty, since a search condition brings its
  // own ORDER BY.
  EXPECT_EQ(customerListSql(""), "SELECT * FROM CustMst  ORDER BY Name ");
  EXPECT_EQ(customerListSql(" WHERE [Name] LIKE '%a%' ORDER BY [Name] "),
            "SELECT * FROM CustMst  WHERE [Name] LIKE '%a%' ORDER BY [Name] ");
  // The id is written as a quoted text literal. The sub-select sums FixedUsers over the databases
  // that share the row's customer and server.
  EXPECT_EQ(customerServersSql(12),
            "SELECT T0.*,  \n"
            "( SELECT SUM(T1.FixedUsers) AS FixedUsers \n"
            "  FROM DatabaseMst T1 \n"
            "  WHERE T0.CustID = T1.CustID \n"
            "  AND T0.ServerID = T1.ServerID \n"
            " ) AS FixedUsers\n"
            " FROM ServerMst T0 WITH (NOLOCK) \n"
            " WHERE T0.[CustID] = '12'\n"
            " ORDER BY T0.[ServerID] ");
  EXPECT_EQ(serverDatabasesSql(12, 3),
            "SELECT * FROM DatabaseMst WITH (NOLOCK) \n WHERE [CustID] = '12'\n AND [ServerID] = '3'\n ORDER BY [ServerID] ");
  // A server id of 0 drops the ServerID filter, so the databases of every server of the customer
  // are listed.
  EXPECT_EQ(serverDatabasesSql(12, 0),
            "SELECT * FROM DatabaseMst WITH (NOLOCK) \n WHERE [CustID] = '12'\n ORDER BY [ServerID] ");
  EXPECT_EQ(serverRecordSql(7), "SELECT * FROM ServerMst WITH (NOLOCK) \n WHERE [RecID] = '7'");
  EXPECT_EQ(databaseRecordSql(7), "SELECT * FROM DatabaseMst WITH (NOLOCK) \n WHERE [RecID] = '7'");
  EXPECT_EQ(companyRecordSql(7), "SELECT * FROM DatabaseCO WITH (NOLOCK) \n WHERE [RecID] = '7'");
  EXPECT_EQ(databaseCompaniesSql(1, 2, 3),
            "SELECT * FROM DatabaseCO WITH (NOLOCK) \n WHERE [CustID] = '1'\n AND [ServerID] = '2'\n AND [DBID] = '3'\n"
            " ORDER BY [CO] ");
  // A carriage return separates the title from the message, and the two titles are worded
  // differently.
  EXPECT_EQ(tableReadErrorText("ServerMst", "boom"), "SQL Error on Table: ServerMst :-\rboom");
  EXPECT_EQ(listReadErrorText("DatabaseMst", "boom"), "SQL Error Reading : DatabaseMst\rboom");
}

// The lists read from a register database.
class RegisterLists : public ::testing::Test {
 protected:
  // Customers and servers are added out of order, with one unknown status and a database of
  // another customer. This lets the tests check sorting, the customer filter and the sums.
  void SetUp() override {
    f.addCustomer(1, "Zulu Stores", "A", "D00009");
    f.addCustomer(2, "acme retail", "I", "D00001");
    f.addCustomer(3, "Bright Pharmacies", "X", "D00002");
    f.addCustomer(4, "Acme Foods", "S", "D00010");
    f.addServer(2, 2, "Backup");
    f.addServer(2, 1, "Main");
    f.addServer(2, 3, "Spare");
    f.addDatabase(2, 1, 1, "QRV-A", 3);
    f.addDatabase(2, 1, 2, "QRV-B", 4);
    f.addDatabase(2, 2, 1, "QRV-C", 0);
    f.addDatabase(1, 1, 1, "OTHER", 50);
  }

  // One column of every row, in order.
  std::vector<std::string> column(const std::string& sql, const std::string& name) {
    std::vector<std::string> values;
    // A null cell becomes the text NULL, so a null sum can be told apart from 0 or an empty text.
    auto rs = f.ctx().cfgData.query(sql);
    while (rs->next()) values.push_back(rs->isNull(name) ? "NULL" : rs->text(name));
    return values;
  }

  RegisterFixture f;
};

// The expected lists show that matching and ordering ignore letter case. For accounts, "D0000"
// matches D00001, D00002 and D00009 but not D00010, and the names follow account order.
TEST_F(RegisterLists, CustomerListAndSearches) {
  using V = std::vector<std::string>;
  const struct {
    CustomerSearch search;
    const char* text;
    V names;
  } cases[] = {
      // Every customer by name, letter case aside.
      {CustomerSearch::Name, "", V{"Acme Foods", "acme retail", "Bright Pharmacies", "Zulu Stores"}},
      {CustomerSearch::Name, "ACME", V{"Acme Foods", "acme retail"}},
      {CustomerSearch::Name, "ph", V{"Bright Pharmacies"}},
      {CustomerSearch::Name, "nobody", V{}},
      // By account, ordered by account.
      {CustomerSearch::Account, "D0000", V{"acme retail", "Bright Pharmacies", "Zulu Stores"}},
      {CustomerSearch::Account, " d00010 ", V{"Acme Foods"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(column(customerListSql(customerSearchCondition(c.search, c.text)), "Name"), c.names) << c.text;
}

// The servers were added as 2, 1, 3 but come back in ServerID order. Server 1's databases hold 3
// and 4 fixed users, giving 7. Customer 1's database of 50 is not counted, because the sub-select
// also matches CustID.
TEST_F(RegisterLists, ServersCarryTheSumOfTheirDatabasesFixedUsers) {
  const std::string sql = customerServersSql(2);
  EXPECT_EQ(column(sql, "ServerID"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(column(sql, "Description"), (std::vector<std::string>{"Main", "Backup", "Spare"}));
  // Server 2 has one database of 0 users; server 3 none at all, so its sum is null.
  EXPECT_EQ(column(sql, "FixedUsers"), (std::vector<std::string>{"7", "0", "NULL"}));
  // Customer 3 has no servers, so the list is empty.
  EXPECT_TRUE(column(customerServersSql(3), "ServerID").empty());
}

// Customer 1's database never appears, and the whole-customer list is ordered by ServerID.
TEST_F(RegisterLists, DatabasesOfOneServerOrOfTheWholeCustomer) {
  EXPECT_EQ(column(serverDatabasesSql(2, 1), "DBName"), (std::vector<std::string>{"QRV-A", "QRV-B"}));
  EXPECT_EQ(column(serverDatabasesSql(2, 2), "DBName"), (std::vector<std::string>{"QRV-C"}));
  EXPECT_TRUE(column(serverDatabasesSql(2, 3), "DBName").empty());
  EXPECT_EQ(column(serverDatabasesSql(2, 0), "ServerID"), (std::vector<std::string>{"1", "1", "2"}));
}

// Only the given customer, server and database are matched. C01, though added after C02, comes
// first by CO, and C09 and C08 belong to another database and another server.
TEST_F(RegisterLists, CompaniesOfOneDatabaseByCompanyCode) {
  f.addCompany(2, 1, 1, "C02", "HQ");
  f.addCompany(2, 1, 1, "C01", "HQ", "Y");
  f.addCompany(2, 1, 2, "C09", "HQ");
  f.addCompany(2, 2, 1, "C08", "HQ");
  EXPECT_EQ(column(databaseCompaniesSql(2, 1, 1), "CO"), (std::vector<std::string>{"C01", "C02"}));
  EXPECT_EQ(column(databaseCompaniesSql(2, 1, 2), "CO"), (std::vector<std::string>{"C09"}));
}

}  // namespace
}  // namespace qrv
