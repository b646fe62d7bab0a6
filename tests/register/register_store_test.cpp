/*
 * Tests storeRegisterChange, which runs one statement on the register connection and returns
 * whether it was stored and, if not, the failure text. In these tests the session's SQL buffer
 * ends empty and no window is shown, whether the statement succeeds or fails. On failure the
 * change is rolled back and the statement is written to SQLError-Config.TXT, with any secrets
 * passed in replaced by "########". storeFailureText turns a failure into the user's message.
 */
#include <gtest/gtest.h>

#include "register/register_records.h"
#include "register/register_store.h"
#include "support/register_fixture.h"

namespace qrv {
namespace {

using test::RegisterFixture;

std::string errorFile(RegisterFixture& f) { return test::readFile(f.session().gSQLPath + "SQLError-Config.TXT"); }

TEST(RegisterStore, SuccessEmptiesTheBufferAndShowsNothing) {
  RegisterFixture f;
  f.addCustomer(1, "Acme");
  const StoreOutcome out = storeRegisterChange(f.ctx(), "UPDATE CustMst SET [Name] = 'Acme Ltd' WHERE [CustID] = '1'");
  EXPECT_TRUE(out.stored);
  EXPECT_TRUE(out.failure.empty());
  EXPECT_TRUE(f.session().gSQL.empty());
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT Name FROM CustMst"), "Acme Ltd");
  EXPECT_TRUE(f.dialogs().calls.empty());
  EXPECT_EQ(errorFile(f), "");
}

TEST(RegisterStore, FailureRollsBackAndLeavesTheMaskedStatementInTheErrorFile) {
  RegisterFixture f;
  f.addCustomer(1, "Acme");
  f.addServer(1, 1, "Main");
  const int recId = f.recIdOf("ServerMst", "ServerID = 1");
  ServerRecord r;
  r.recId = recId;
  r.description = "Changed";
  r.serverType = "L";
  r.svrPassword = "TopSecret1";
  r.rdpPswd = "Top'Secret2";
  r.ninjaName = std::string(ServerRecord::kNinjaName + 1, 'n');  // one character too many
  // serverSecrets(r) names the values to mask; the over-long Ninja name makes the whole UPDATE
  // fail.
  const StoreOutcome out = storeRegisterChange(f.ctx(), serverUpdateStatement(r), serverSecrets(r));
  EXPECT_FALSE(out.stored);
  EXPECT_EQ(out.failure, "String or binary data would be truncated.");
  EXPECT_EQ(f.ctx().cfgData.lastFailure(), out.failure);
  EXPECT_EQ(f.columnOf("ServerMst", recId, "Description"), "Main");  // rolled back
  EXPECT_TRUE(f.session().gSQL.empty());
  const std::string file = errorFile(f);
  // The statement as sent, its passwords masked.
  ServerRecord shown = r;
  // The expected file text renders the same statement with both passwords masked, followed by "
  // ;\n"; even "Top'Secret2", with its quote, leaves no trace.
  shown.svrPassword = shown.rdpPswd = "########";
  EXPECT_EQ(file, serverUpdateStatement(shown) + " ;\n");
  EXPECT_EQ(file.find("Secret"), std::string::npos);
  EXPECT_TRUE(f.dialogs().calls.empty());  // the caller tells the user
  EXPECT_EQ(storeFailureText(out.failure), "SQL Error\rThe change was not saved.\rString or binary data would be truncated.");
}

TEST(RegisterStore, WithoutAMaskedTextTheStatementItselfIsWritten) {
  RegisterFixture f;
  const std::string bad = "INSERT INTO NoSuchTable (A) VALUES ('1')";
  EXPECT_FALSE(storeRegisterChange(f.ctx(), bad).stored);
  EXPECT_EQ(errorFile(f), bad + " ;\n");
}

// With the connection closed, the call returns a failure naming this instead of throwing.
TEST(RegisterStore, NoRegisterConnectionIsAFailureNotAnException) {
  RegisterFixture f;
  f.ctx().cfgData.CloseDB_CFG();
  const StoreOutcome out = storeRegisterChange(f.ctx(), "DELETE FROM DatabaseCO WHERE RecID = '1'");
  EXPECT_FALSE(out.stored);
  EXPECT_NE(out.failure.find("Not connected"), std::string::npos);
  EXPECT_TRUE(f.session().gSQL.empty());
}

}  // namespace
}  // namespace qrv
