/*
 * Tests the register change history, from the difference between two record states to the stored
 * history rows. serverChanges, databaseChanges and companyChanges turn a before/after pair into
 * FieldChange entries of column, old text and new text. historyStatements makes those into
 * statements for one register kind and row. storeRegisterChange writes the record statement and
 * its history statements together, so a failed record statement leaves no history. readHistory
 * returns the rows of one kind and row id, newest first, each with user, date, time and computer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/register_history.h"
#include "register/register_store.h"
#include "support/register_fixture.h"

namespace qrv {
namespace {

using V = std::vector<FieldChange>;

// Only fields whose values differ are listed, and numbers appear as their decimal text. A password
// field never carries its value: a changed password appears as "changed" in both the old and the
// new text.
TEST(RegisterHistoryChanges, OnlyChangedFieldsAndPasswordsOnlyAsChanged) {
  ServerRecord before;
  before.description = "Head office";
  before.svrPassword = "Old#Pass";
  before.teamViewerId = "123";
  ServerRecord after = before;
  // Identical copies give an empty list.
  EXPECT_EQ(serverChanges(before, after), V{});
  after.description = "Head office 2";
  after.svrPassword = "New#Pass";
  after.memory = 64;
  EXPECT_EQ(serverChanges(before, after), (V{{"Description", "Head office", "Head office 2"},
                                             {"Memory", "0", "64"},
                                             {"SvrPassword", "changed", "changed"}}));

  DatabaseRecord db;
  db.dbLocation = "LOCAL SERVER";
  db.sqlPort = 1433;
  db.svrHQBranch = "Y";
  db.svrICHQServer = db.svrICStoreSvr = db.svrECommerce = "N";
  // The flags are compared as Y/N against the stored texts. Only the location and the last flag,
  // which turns N into Y, are reported. The port and the flags that match are left out.
  DatabaseChange change{1, "AZURE SERVER", 1433, true, false, false, true};
  EXPECT_EQ(databaseChanges(db, change),
            (V{{"DBLocation", "LOCAL SERVER", "AZURE SERVER"}, {"SvrECommerce", "N", "Y"}}));

  CompanyRecord co{};
  co.isDefault = "Y";
  co.co = "C01";
  co.coName = "ACME";
  co.branch = "HQ";
  co.brName = "HEAD";
  CompanyRecord renamed = co;
  renamed.coName = "ACME LTD";
  // On a change only differing fields appear. On add, every field is reported against empty old
  // texts, and on delete against empty new texts, in the order Default, CO, COName, Branch,
  // BRName.
  EXPECT_EQ(companyChanges(kFunctionChange, co, renamed), (V{{"COName", "ACME", "ACME LTD"}}));
  EXPECT_EQ(companyChanges(kFunctionAdd, CompanyRecord{}, co),
            (V{{"Default", "", "Y"}, {"CO", "", "C01"}, {"COName", "", "ACME"}, {"Branch", "", "HQ"},
               {"BRName", "", "HEAD"}}));
  EXPECT_EQ(companyChanges(kFunctionDelete, co, CompanyRecord{}),
            (V{{"Default", "Y", ""}, {"CO", "C01", ""}, {"COName", "ACME", ""}, {"Branch", "HQ", ""},
               {"BRName", "HEAD", ""}}));
}

// Each test gets a connected register with one customer and one server. recId is that server's
// ServerMst row, the row the tests change.
class RegisterHistoryStore : public ::testing::Test {
 protected:
  RegisterHistoryStore() {
    f.connectCommon();
    f.addCustomer(10, "Coastal Foods");
    f.addServer(10, 1, "Head office");
    recId = f.recIdOf("ServerMst", "CustID = 10");
  }
  // Counts every history row, whatever its kind or record.
  int historyRows() { return std::stoi(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM RegisterHistory")); }

  test::RegisterFixture f;
  int recId = 0;
};

TEST_F(RegisterHistoryStore, AChangeAndItsHistoryAreStoredTogetherNewestFirst) {
  ServerRecord before;
  before.recId = recId;
  before.description = "Head office";
  before.serverType = "L";
  ServerRecord after = before;
  after.description = "Main";
  after.rdpPswd = "Rdp#Secret";
  // rowStamp builds the stamp from the fixture's clock and session, so the stamp columns checked
  // below match the fixture's user, workstation and time.
  StoreOutcome out = storeRegisterChange(f.ctx(), serverUpdateStatement(after, rowStamp(f.ctx())), serverSecrets(after),
                                         historyStatements(f.ctx(), RegisterKind::Server, recId, 10,
                                                           serverChanges(before, after)));
  ASSERT_TRUE(out.stored) << out.failure;
  // The stamp columns are written with the change.
  EXPECT_EQ(f.columnOf("ServerMst", recId, "DTODate") + " " + f.columnOf("ServerMst", recId, "DTOTime"),
            "2025/12/10 14:05:09");
  EXPECT_EQ(f.columnOf("ServerMst", recId, "DTOUser") + " " + f.columnOf("ServerMst", recId, "DTOMacID"), "USR01 WS07");

  // Changing the session user and the clock between stores shows that each history row takes the
  // user and time current at its own store.
  f.session().gUserCode = "USR02";
  f.clock().set(LocalTime{2025, 12, 10, 15, 0, 0, 0});
  ServerRecord again = after;
  again.description = "Main 2";
  ASSERT_TRUE(storeRegisterChange(f.ctx(), serverUpdateStatement(again, rowStamp(f.ctx())), {},
                                  historyStatements(f.ctx(), RegisterKind::Server, recId, 10, serverChanges(after, again)))
                  .stored);
  // Three rows come back: the second store's single change first, then the first store's two
  // changes. Newest-first order holds across stores.
  const auto h = readHistory(f.ctx(), RegisterKind::Server, recId);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[0].user + " " + h[0].time + " " + h[0].column + ": " + h[0].oldText + " -> " + h[0].newText,
            "USR02 15:00:00 Description: Main -> Main 2");
  EXPECT_EQ(h[1].column + ": " + h[1].oldText + " -> " + h[1].newText, "RDPPswd: changed -> changed");
  EXPECT_EQ(h[2].column + ": " + h[2].oldText + " -> " + h[2].newText, "Description: Head office -> Main");
  EXPECT_EQ(h[2].date + " " + h[2].user + " " + h[2].computer, "2025/12/10 USR01 WS07");
  EXPECT_TRUE(readHistory(f.ctx(), RegisterKind::Database, recId).empty());  // kinds are apart
  // This search shows the password value reached neither the old nor the new text of any history
  // row.
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM RegisterHistory WHERE OldText LIKE '%Secret%' OR "
                                      "NewText LIKE '%Secret%'"),
            "0");
}

TEST_F(RegisterHistoryStore, AFailedChangeLeavesNoHistory) {
  ServerRecord before;
  before.recId = recId;
  before.description = "Head office";
  ServerRecord after = before;
  after.description = "Main";
  after.ninjaName = std::string(ServerRecord::kNinjaName + 1, 'n');  // too long: the UPDATE fails
  // This call uses the statement form without a row stamp.
  const StoreOutcome out =
      storeRegisterChange(f.ctx(), serverUpdateStatement(after), {},
                          historyStatements(f.ctx(), RegisterKind::Server, recId, 10, serverChanges(before, after)));
  // The rejected UPDATE takes its history statements with it. No history row exists and the
  // description keeps its old value.
  EXPECT_FALSE(out.stored);
  EXPECT_EQ(historyRows(), 0);
  EXPECT_EQ(f.columnOf("ServerMst", recId, "Description"), "Head office");
}

// For an add the row id is not yet known, so historyStatements gets 0. The history still ends up
// under the new DatabaseCO row, while the company seeded first has none.
TEST_F(RegisterHistoryStore, AnAddedCompanyIsRecordedUnderItsNewRow) {
  f.addCompany(10, 1, 1, "A01", "HQ");
  CompanyRecord added;
  added.custId = 10;
  added.serverId = 1;
  added.dbId = 1;
  added.isDefault = "N";
  added.co = "C02";
  added.coName = "SECOND";
  added.branch = "JHB";
  added.brName = "JOBURG";
  ASSERT_TRUE(storeRegisterChange(f.ctx(), companyStatement(kFunctionAdd, added, rowStamp(f.ctx())), {},
                                  historyStatements(f.ctx(), RegisterKind::Company, 0, 10,
                                                    companyChanges(kFunctionAdd, {}, added)))
                  .stored);
  const int newId = f.recIdOf("DatabaseCO", "CO = 'C02'");
  EXPECT_EQ(f.columnOf("DatabaseCO", newId, "DTOUser"), "USR01");
  const auto h = readHistory(f.ctx(), RegisterKind::Company, newId);
  // The five added fields read back newest first: BRName, the last field companyChanges reports,
  // is at index 0, and Default, the first, is at index 4.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[4].column + "=" + h[4].newText, "Default=N");
  EXPECT_EQ(h[0].column + "=" + h[0].newText, "BRName=JOBURG");
  EXPECT_TRUE(readHistory(f.ctx(), RegisterKind::Company, f.recIdOf("DatabaseCO", "CO = 'A01'")).empty());
}

}  // namespace
}  // namespace qrv
