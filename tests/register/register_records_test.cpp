/*
 * Tests register record editing: the server type list, the required-field checks, the exact
 * UPDATE, INSERT and DELETE texts each save builds, and round trips through storeRegisterChange
 * and the *RecordFromRow readers. The fixture seeds customer 5 with server 1 and records that
 * server's row id. Its read helpers run the matching record SQL for one RecID and map the first
 * row. The check functions return std::nullopt when a record passes, or a RecordCheck holding the
 * message and the field it concerns.
 */
#include <gtest/gtest.h>

#include "register/register_lists.h"
#include "register/register_records.h"
#include "register/register_store.h"
#include "support/register_fixture.h"

namespace qrv {
namespace {

using test::RegisterFixture;

class RegisterRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    f.addCustomer(5, "Coastal Foods");
    f.addServer(5, 1, "Head office", "C", 1500);
    serverRecId = f.recIdOf("ServerMst", "CustID = 5 AND ServerID = 1");
  }

  // EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros only work in
  // functions returning void.
  ServerRecord readServer(int recId) {
    auto rs = f.ctx().cfgData.query(serverRecordSql(recId));
    EXPECT_TRUE(rs->next());
    return serverRecordFromRow(*rs);
  }
  DatabaseRecord readDatabase(int recId) {
    auto rs = f.ctx().cfgData.query(databaseRecordSql(recId));
    EXPECT_TRUE(rs->next());
    return databaseRecordFromRow(*rs);
  }
  CompanyRecord readCompany(int recId) {
    auto rs = f.ctx().cfgData.query(companyRecordSql(recId));
    EXPECT_TRUE(rs->next());
    return companyRecordFromRow(*rs);
  }
  int count(const std::string& table) { return std::stoi(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM " + table)); }

  RegisterFixture f;
  int serverRecId = 0;
};

// An entry's index is the position of its code. An unknown, empty or lower-case code gives -1, so
// codes are case-sensitive. serverTypeCodeOf takes an entry's first character and returns empty
// for an empty entry.
TEST(ServerType, EntriesAndTheirCodes) {
  EXPECT_EQ(serverTypeEntries(),
            (std::vector<std::string>{"L - Local Server", "C - Cloud Server", "A - Azure Cloud Server"}));
  const struct {
    const char* code;
    int index;
  } cases[] = {{"L", 0}, {"C", 1}, {"A", 2}, {"X", -1}, {"", -1}, {"l", -1}};
  for (const auto& c : cases) EXPECT_EQ(serverTypeEntryIndex(c.code), c.index) << c.code;
  for (const auto& entry : serverTypeEntries()) EXPECT_EQ(serverTypeCodeOf(entry), entry.substr(0, 1));
  EXPECT_EQ(serverTypeCodeOf(""), "");
}

// The description is checked before the type, so a record with both empty reports only the
// description. Only a truly empty description fails: an all-blank one passes, unlike the trimmed
// company check.
TEST(ServerCheck, DescriptionThenTypeBlanksPass) {
  const struct {
    const char* description;
    const char* type;
    std::optional<RecordCheck> expected;
  } cases[] = {
      {"", "L", RecordCheck{"Enter the Server Description", "Description"}},
      {"", "", RecordCheck{"Enter the Server Description", "Description"}},
      {"   ", "L", std::nullopt},
      {"Main", "", RecordCheck{"Select the Server Type", "ServerType"}},
      {"Main", "A", std::nullopt},
  };
  for (const auto& c : cases) {
    ServerRecord r;
    r.description = c.description;
    r.serverType = c.type;
    EXPECT_EQ(checkServer(r), c.expected) << "'" << c.description << "' '" << c.type << "'";
  }
}

// Every column is written in a fixed order, numbers are quoted like texts, and the single quote in
// the description is doubled. The row is picked by RecID alone. serverSecrets returns the four
// password fields' values in column order.
TEST_F(RegisterRecords, ServerUpdateStatementText) {
  ServerRecord r;
  r.recId = 42;
  r.description = "It's main";
  r.serverType = "C";
  r.operatingSystem = "WINDOWS";
  r.memory = 64;
  r.sqlVersion = "2019";
  r.sqlPort = 1500;
  r.dbCount = 3;
  r.svrUserCode = "admin";
  r.svrPassword = "s3cret";
  r.teamViewerId = "123";
  r.teamViewerPswd = "tvpw";
  r.anyDeskId = "ad@1";
  r.anyDeskPswd = "adpw";
  r.rdpUserCode = "rdp";
  r.rdpPswd = "rdppw";
  r.ninjaSvrName = "ninja-svr";
  r.ninjaName = "ninja";
  const std::string expected =
      "UPDATE ServerMst SET [Description] = 'It''s main',[ServerType] = 'C',[OperatingSystem] = 'WINDOWS',"
      "[Memory] = '64',[SQLVersion] = '2019',[SQLPort] = '1500',[DBCount] = '3',[SvrUserCode] = 'admin',"
      "[SvrPassword] = 's3cret',[TeamViewerID] = '123',[TeamViewerPswd] = 'tvpw',[AnyDeskID] = 'ad@1',"
      "[AnyDeskPswd] = 'adpw',[RDPUserCode] = 'rdp',[RDPPswd] = 'rdppw',[NinjaSvrName] = 'ninja-svr',"
      "[NinjaName] = 'ninja' WHERE [RecID] = '42'";
  EXPECT_EQ(serverUpdateStatement(r), expected);
  EXPECT_EQ(serverSecrets(r), (std::vector<std::string>{"s3cret", "tvpw", "adpw", "rdppw"}));
}

// Each text is filled to its column limit in characters, using multi-byte units and quote
// characters. Memory is set to the largest int. Both must come back unchanged.
TEST_F(RegisterRecords, ServerRoundTripKeepsQuotesUnicodeAndFullLengths) {
  ServerRecord r = readServer(serverRecId);
  EXPECT_EQ(r.description, "Head office");
  EXPECT_EQ(r.serverType, "C");
  EXPECT_EQ(r.sqlPort, 1500);
  // Every text at its longest, with quotes and letters outside ASCII.
  auto fill = [](int length, const std::string& unit) {
    std::string s;
    for (int i = 0; i < length; ++i) s += unit;
    return s;
  };
  // The fixed prefix is 17 characters long, so adding kDescription - 17 fill characters makes
  // exactly kDescription.
  r.description = "O'Neil \"Ünïcødé\" " + fill(ServerRecord::kDescription - 17, "é");
  r.operatingSystem = fill(ServerRecord::kOperatingSystem, "Ж");
  r.sqlVersion = fill(ServerRecord::kSQLVersion, "'");
  r.svrUserCode = fill(ServerRecord::kSvrUserCode, "u");
  // Repeating the two-character unit gives twice the limit, and resize cuts it back to
  // kSvrPassword characters of alternating p and quote.
  r.svrPassword = fill(ServerRecord::kSvrPassword, "p'");
  r.svrPassword.resize(ServerRecord::kSvrPassword);
  r.teamViewerId = fill(ServerRecord::kTeamViewerID, "9");
  r.teamViewerPswd = fill(ServerRecord::kTeamViewerPswd, "ß");
  r.anyDeskId = fill(ServerRecord::kAnyDeskID, "a");
  r.anyDeskPswd = fill(ServerRecord::kAnyDeskPswd, "中");
  r.rdpUserCode = fill(ServerRecord::kRDPUserCode, "r");
  r.rdpPswd = fill(ServerRecord::kRDPPswd, "%");
  r.ninjaSvrName = fill(ServerRecord::kNinjaSvrName, "n");
  r.ninjaName = fill(ServerRecord::kNinjaName, "ñ");
  r.memory = 2147483647;
  r.dbCount = 0;
  const StoreOutcome out = storeRegisterChange(f.ctx(), serverUpdateStatement(r), serverSecrets(r));
  ASSERT_TRUE(out.stored) << out.failure;
  const ServerRecord back = readServer(serverRecId);
  EXPECT_EQ(back.description, r.description);
  EXPECT_EQ(back.operatingSystem, r.operatingSystem);
  EXPECT_EQ(back.sqlVersion, r.sqlVersion);
  EXPECT_EQ(back.svrUserCode, r.svrUserCode);
  EXPECT_EQ(back.svrPassword, r.svrPassword);
  EXPECT_EQ(back.teamViewerId, r.teamViewerId);
  EXPECT_EQ(back.teamViewerPswd, r.teamViewerPswd);
  EXPECT_EQ(back.anyDeskId, r.anyDeskId);
  EXPECT_EQ(back.anyDeskPswd, r.anyDeskPswd);
  EXPECT_EQ(back.rdpUserCode, r.rdpUserCode);
  EXPECT_EQ(back.rdpPswd, r.rdpPswd);
  EXPECT_EQ(back.ninjaSvrName, r.ninjaSvrName);
  EXPECT_EQ(back.ninjaName, r.ninjaName);
  EXPECT_EQ(back.memory, r.memory);
  // The UPDATE sets only the listed columns, so customer and server ids keep their seeded values.
  EXPECT_EQ(back.custId, 5);
  EXPECT_EQ(back.serverId, 1);
}

TEST_F(RegisterRecords, DatabasePortIsTheRowsOrTheDefaultWhenItHasNone) {
  const struct {
    int stored;
    int shown;
  } cases[] = {{1434, 1434}, {0, kDefaultSqlPort}, {1433, 1433}, {65535, 65535}};
  int dbId = 0;
  for (const auto& c : cases) {
    // Each case adds a database with the next DBID, so recIdOf finds exactly that row.
    f.addDatabase(5, 1, ++dbId, "DB", 1, c.stored);
    const int recId = f.recIdOf("DatabaseMst", "DBID = " + std::to_string(dbId));
    EXPECT_EQ(readDatabase(recId).sqlPort, c.shown) << c.stored;
  }
}

// Only the location, the port and four Y/N flags are written. regName and fixedUsers keep their
// stored values. The port is copied from the read record, so it stays 1434.
TEST_F(RegisterRecords, DatabaseSaveWritesLocationPortAndServicesOnly) {
  f.addDatabase(5, 1, 1, "QRV", 4, 1434);
  const int recId = f.recIdOf("DatabaseMst", "DBID = 1");
  DatabaseRecord before = readDatabase(recId);
  DatabaseChange c;
  c.recId = recId;
  c.dbLocation = "CLOUD SERVER (VPN)";
  c.sqlPort = before.sqlPort;
  c.hqBranch = true;
  c.eCommerce = true;
  EXPECT_EQ(databaseUpdateStatement(c),
            "UPDATE [DatabaseMst] SET [DBLocation] = 'CLOUD SERVER (VPN)',[SQLPort] = '1434',[SvrHQBranch] = 'Y',"
            "[SvrICHQServer] = 'N',[SvrICStoreSvr] = 'N',[SvrECommerce] = 'Y' WHERE [RecID] = '" +
                std::to_string(recId) + "'");
  ASSERT_TRUE(storeRegisterChange(f.ctx(), databaseUpdateStatement(c)).stored);
  const DatabaseRecord after = readDatabase(recId);
  EXPECT_EQ(after.dbLocation, "CLOUD SERVER (VPN)");
  EXPECT_EQ(after.sqlPort, 1434);  // an untouched port keeps its value
  EXPECT_EQ(after.svrHQBranch + after.svrICHQServer + after.svrICStoreSvr + after.svrECommerce, "YNNY");
  EXPECT_EQ(after.regName, before.regName);
  EXPECT_EQ(after.fixedUsers, 4);
}

// For add and change, CO, COName, Branch and BRName are checked in that order after trimming, so
// an all-blank value counts as empty. Delete checks nothing. The fields of each record are listed
// as recId, custId, serverId, dbId, isDefault, co, coName, branch, brName.
TEST(CompanyCheck, FieldsInOrderTrimmedDeleteChecksNothing) {
  const struct {
    RecordFunction function;
    CompanyRecord record;
    std::optional<RecordCheck> expected;
  } cases[] = {
      {kFunctionAdd, {0, 1, 1, 1, "N", " ", "NAME", "HQ", "HEAD"}, RecordCheck{"Enter the Company Code", "CO"}},
      {kFunctionAdd, {0, 1, 1, 1, "N", "", "", "", ""}, RecordCheck{"Enter the Company Code", "CO"}},
      {kFunctionAdd, {0, 1, 1, 1, "N", "C1", "  ", "HQ", "HEAD"}, RecordCheck{"Enter the Company Name", "COName"}},
      {kFunctionChange, {0, 1, 1, 1, "N", "C1", "NAME", "", "HEAD"}, RecordCheck{"Enter the Branch Code", "Branch"}},
      {kFunctionChange, {0, 1, 1, 1, "N", "C1", "NAME", "HQ", " "}, RecordCheck{"Enter the Branch Name", "BRName"}},
      {kFunctionChange, {0, 1, 1, 1, "N", "C1", "NAME", "HQ", "HEAD"}, std::nullopt},
      {kFunctionDelete, {0, 1, 1, 1, "N", "", "", "", ""}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(checkCompany(c.function, c.record), c.expected) << c.function << " '" << c.record.co << "'";
}

TEST_F(RegisterRecords, CompanyAddChangeDelete) {
  CompanyRecord r{0, 5, 1, 2, "Y", "C'1", "ÉCOLE ONE", "HQ", "HEAD OFFICE"};
  // The quote in the company code is doubled, and the text outside ASCII passes through unchanged.
  EXPECT_EQ(companyStatement(kFunctionAdd, r),
            "INSERT INTO DatabaseCO ( [CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], [BRName]    ) "
            "VALUES ( '5','1','2','Y','C''1','ÉCOLE ONE','HQ','HEAD OFFICE')");
  ASSERT_TRUE(storeRegisterChange(f.ctx(), companyStatement(kFunctionAdd, r)).stored);
  const int recId = f.recIdOf("DatabaseCO", "DBID = 2");
  ASSERT_GT(recId, 0);
  CompanyRecord stored = readCompany(recId);
  EXPECT_EQ(stored.co, "C'1");
  EXPECT_EQ(stored.coName, "ÉCOLE ONE");
  EXPECT_EQ(stored.isDefault, "Y");
  // The three ids are packed into one number: 5 * 100 + 1 * 10 + 2 = 512.
  EXPECT_EQ(stored.custId * 100 + stored.serverId * 10 + stored.dbId, 512);

  // A second default company in the same database is allowed.
  CompanyRecord second{0, 5, 1, 2, "Y", "C2", "TWO", "BR", "BRANCH"};
  ASSERT_TRUE(storeRegisterChange(f.ctx(), companyStatement(kFunctionAdd, second)).stored);
  // Both defaults count, so the store does not enforce a single default per database.
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM DatabaseCO WHERE [Default] = 'Y'"), "2");

  stored.recId = recId;
  stored.isDefault = "N";
  stored.coName = "RENAMED";
  // A change writes all five company fields, not only the changed ones, and picks the row by
  // RecID.
  EXPECT_EQ(companyStatement(kFunctionChange, stored),
            "UPDATE DatabaseCO SET [Default] = 'N',[CO] = 'C''1',[COName] = 'RENAMED',[Branch] = 'HQ',"
            "[BRName] = 'HEAD OFFICE' WHERE [RecID] = '" + std::to_string(recId) + "'");
  ASSERT_TRUE(storeRegisterChange(f.ctx(), companyStatement(kFunctionChange, stored)).stored);
  EXPECT_EQ(f.columnOf("DatabaseCO", recId, "COName"), "RENAMED");
  EXPECT_EQ(f.columnOf("DatabaseCO", recId, "Default"), "N");

  EXPECT_EQ(companyStatement(kFunctionDelete, stored), "DELETE FROM DatabaseCO WHERE RecID = '" + std::to_string(recId) + "'");
  ASSERT_TRUE(storeRegisterChange(f.ctx(), companyStatement(kFunctionDelete, stored)).stored);
  // The delete removes only the first company, leaving the second one added above.
  EXPECT_EQ(count("DatabaseCO"), 1);
}

}  // namespace
}  // namespace qrv
