// The upgrade run on embedded till databases: an empty database, a second run, a database of an
// older shape, and the schema level record that decides the sign-in's run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/modules.h"
#include "schema/catalogue.h"
#include "schema/upgrade.h"
#include "support/app_fixture.h"

namespace qrv::schema {
namespace {

// One observed statement with its outcome, kept whole so failures can name the operation, object
// and SQL.
struct Recorded {
  ChangeStatement change;
  bool ok;
};

class UpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fx.connectTill();
    // Every statement the engine executes during a run is appended in order, whether it failed or
    // not.
    engine.setObserver([this](const ChangeStatement& c, bool ok) { changes.push_back({c, ok}); });
  }

  // Lists failed statements as "operation object: sql"; an empty list means every executed
  // statement succeeded.
  std::vector<std::string> failures() const {
    std::vector<std::string> out;
    for (const Recorded& r : changes)
      if (!r.ok) out.push_back(r.change.operation + " " + r.change.object + ": " + r.change.sql);
    return out;
  }

  test::AppFixture fx;
  SchemaEngine engine{fx.ctx()};
  std::vector<Recorded> changes;
};

TEST_F(UpgradeTest, FullRunOnAnEmptyDatabaseSucceedsEveryStatement) {
  tb_Upgrade(engine);
  std::vector<std::string> failed = failures();
  // Reports at most the first ten failures one by one to keep the output short; the total and the
  // last error follow.
  for (size_t i = 0; i < failed.size() && i < 10; ++i) ADD_FAILURE() << failed[i];
  EXPECT_TRUE(failed.empty()) << failed.size() << " failed; last error: " << fx.session().gErrorMsg;
}

// The first run brings the database to the catalogue shape, so on the second every probe finds
// what it looks for and only unconditional statements remain.
TEST_F(UpgradeTest, SecondRunExecutesOnlyTheStatementsThatAlwaysRun) {
  tb_Upgrade(engine);
  changes.clear();
  tb_Upgrade(engine);
  std::vector<std::string> seen;
  for (const Recorded& r : changes) seen.push_back(r.change.operation + " " + r.change.object);
  // The work table is dropped and created afresh with its key and index, the stock search
  // procedure is re-created, and a length of "max" is always set again.
  std::vector<std::string> expected = {
      "DROP TABLE TempPURXPODetPrice",
      "CREATE TABLE TempPURXPODetPrice",
      "ADD PRIMARY KEY TempPURXPODetPrice_idx00 ON TempPURXPODetPrice",
      "ALTER COLUMN SYSParameter.ParamValue",
      "ALTER COLUMN SYSUserParam.ParamValue",
      "ALTER COLUMN SYSGrpParam.ParamValue",
      "CREATE INDEX TempPURXPODetPrice_idx01 ON TempPURXPODetPrice",
      "DROP PROCEDURE [dbo].[stkproc_STK_GetStockData]",
      "CREATE PROCEDURE [dbo].[stkproc_STK_GetStockData]",
  };
  // The whole vector is compared, so the order matters and any extra statement fails the test.
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(failures().empty());
}

// A till database left by an older program: narrower columns holding rows, a retired column with a
// default constraint, ordinary indexes on a column that is widened, short descriptions.
TEST_F(UpgradeTest, RunOnAnOlderShapeKeepsEveryRowAndReachesTheCatalogueShape) {
  // DEBMaster starts with CO, Branch, Contact and Reason narrower than the catalogue's,
  // ContraDEBAccount with a default constraint, and two old indexes that include CO.
  fx.exec(fx.ctx().tData,
          "CREATE TABLE [dbo].[DEBMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(5), [Branch] nvarchar(5),"
          " [Account] nvarchar(10), [Name] nvarchar(30), [CellPhone] nvarchar(20), [Contact] nvarchar(20), [Reason] nvarchar(100),"
          " [ContraDEBAccount] nvarchar(10) NOT NULL DEFAULT ('X'), [Balance] float DEFAULT 0 NOT NULL)");
  fx.exec(fx.ctx().tData, "ALTER TABLE [dbo].[DEBMaster] ADD CONSTRAINT [DEBMaster_idx00] PRIMARY KEY ([RecID])");
  fx.exec(fx.ctx().tData, "CREATE NONCLUSTERED INDEX [DEBOld_idx01] ON [dbo].[DEBMaster] ([CO], [Account])");
  fx.exec(fx.ctx().tData, "CREATE NONCLUSTERED INDEX [DEBOld_idx02] ON [dbo].[DEBMaster] ([CO], [Name])");
  fx.exec(fx.ctx().tData,
          "CREATE TABLE [dbo].[STKMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] nvarchar(10),"
          " [StockCode] nvarchar(25), [LinkCode] nvarchar(25), [StockType] nvarchar(1), [BarCode] nvarchar(25),"
          " [PackSize] nvarchar(10), [SuppCode] nvarchar(50), [Supplier] nvarchar(10), [Variant] nvarchar(25),"
          " [LastCostExcl] float DEFAULT 0 NOT NULL, [LastCostIncl] float DEFAULT 0 NOT NULL,"
          " [AvgCostExcl] float DEFAULT 0 NOT NULL, [AvgCostIncl] float DEFAULT 0 NOT NULL, [Property10] nvarchar(10),"
          " [Description1] nvarchar(150), [Description3] nvarchar(50))");
  fx.exec(fx.ctx().tData,
          "CREATE TABLE [dbo].[SvrTrig] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] nvarchar(10),"
          " [TrigNo] int DEFAULT 0 NOT NULL, [TableName] nvarchar(50), [Status] nvarchar(1), [DestCO] nvarchar(10),"
          " [DestBranch] nvarchar(10), [Description1] nvarchar(200))");
  // Forty rows with balances 1.5 to 40.5. Their sum, 820 + 40 × 0.5 = 840, is checked after the
  // run.
  for (int i = 1; i <= 40; ++i)
    fx.exec(fx.ctx().tData, "INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [Contact], [Reason], [Balance])"
                            " VALUES ('ACME', 'HQ', 'A" + std::to_string(i) + "', 'Customer " + std::to_string(i) +
                                "', 'Contact', 'reason', '" + std::to_string(i) + ".5')");
  fx.exec(fx.ctx().tData, "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [Description3]) VALUES ('ACME', 'HQ', 'S1', 'short')");

  tb_Upgrade(engine);

  // The streamed message is evaluated only when the expectation fails, so front() is reached only
  // with a non-empty list.
  EXPECT_TRUE(failures().empty()) << failures().front() << "\n" << fx.session().gErrorMsg;
  // A second engine without an observer reads the result, so its probes add nothing to changes.
  SchemaEngine probe(fx.ctx());
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT COUNT(*) FROM DEBMaster"), "40");
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT SUM(Balance) FROM DEBMaster"), "840");
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT [Name] FROM DEBMaster WHERE [Account] = 'A7'"), "Customer 7");
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT [CO] FROM DEBMaster WHERE [Account] = 'A7'"), "ACME");
  // The short description survives Description3's widening from 50 to 150.
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT [Description3] FROM STKMaster"), "short");
  struct Shape {
    const char* table;
    const char* column;
    int length;
  };
  // Each listed column reaches its catalogue length; SvrTrig.Description1 already had 200 and
  // keeps it.
  for (Shape want : {Shape{"DEBMaster", "CO", 10}, Shape{"DEBMaster", "Branch", 10}, Shape{"DEBMaster", "Contact", 30},
                     Shape{"DEBMaster", "Reason", 250}, Shape{"STKMaster", "Description3", 150},
                     Shape{"SvrTrig", "Description1", 200}}) {
    ASSERT_TRUE(probe.sdb_FindColumn(want.table, want.column)) << want.table << "." << want.column;
    EXPECT_EQ(probe.sdb_CharLegnth, want.length) << want.table << "." << want.column;
  }
  // The column with the default constraint is gone, and ContraCRDAccount now exists.
  EXPECT_FALSE(probe.sdb_FindColumn("DEBMaster", "ContraDEBAccount"));
  EXPECT_TRUE(probe.sdb_FindColumn("DEBMaster", "ContraCRDAccount"));
  // The widened column's old indexes went; the catalogue's own index on it is there.
  EXPECT_FALSE(probe.sdb_Local_Query(indexProbeText("DEBOld_idx01"), ""));
  EXPECT_TRUE(probe.sdb_Local_Query(indexProbeText("DEBMaster_idx01"), ""));
}

// The description width step ends the run with its own texts: a failed read, and a widening the
// server refuses (here because the primary key is on the column).
TEST_F(UpgradeTest, DescriptionWidthStepEndsTheRunWithItsTexts) {
  fx.exec(fx.ctx().tData, "CREATE TABLE [dbo].[T1] ([RecID] int IDENTITY(1, 1) NOT NULL, [Description1] nvarchar(50) NOT NULL)");
  fx.exec(fx.ctx().tData, "ALTER TABLE [dbo].[T1] ADD CONSTRAINT [T1_pk] PRIMARY KEY ([Description1])");
  try {
    tb_Update_STKDesc_ColLength(engine);
    ADD_FAILURE() << "a refused widening did not end the step";
  } catch (const SchemaError& e) {
    // The exception wraps the engine's reason twice: a "reading object" head, then a "Reading"
    // head, then the same text left in gErrorMsg.
    const std::string reason = fx.session().gErrorMsg;
    EXPECT_EQ(reason.rfind("Uni.til_ExecSQL - Error Executing SQL Command. Reason: ", 0), 0u) << reason;
    EXPECT_EQ(std::string(e.what()),
              "[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error reading object \"INFORMATION_SCHEMA\". Reason: "
              "[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error Reading \"INFORMATION_SCHEMA\". Reason: " + reason);
  }

  // With the database unreachable, the step's catalogue read fails before any widening is tried.
  fx.ctx().tData.Disconnect_TIL();
  fx.session().gLocDBName = fx.dir().file("no/such/folder/till.db");
  try {
    tb_Update_STKDesc_ColLength(engine);
    ADD_FAILURE() << "a failed read did not end the step";
  } catch (const SchemaError& e) {
    const std::string text = e.what();
    const std::string head = "[SysTillDBMods.tb_Update_STKDesc_ColLength] SQL Error reading object \"INFORMATION_SCHEMA\". Reason: ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_NE(text.find("no/such/folder"), std::string::npos) << text;  // the server's message follows
  }
}

TEST_F(UpgradeTest, NarrowingAColumnWhoseValuesDoNotFitFailsAndKeepsThem) {
  fx.exec(fx.ctx().tData, "CREATE TABLE [dbo].[T1] ([RecID] int IDENTITY(1, 1) NOT NULL, [Code] nvarchar(20))");
  fx.exec(fx.ctx().tData, "INSERT INTO T1 ([Code]) VALUES ('ABCDEFGHIJKLMNOP')");
  // Narrowing from 20 to 5 with a 16-character value in the column returns false. The value and
  // the length of 20 are kept, and the statement goes to the error log.
  EXPECT_FALSE(engine.sdb_AlterColumn("T1", "Code", "nvarchar", "5"));
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT [Code] FROM T1"), "ABCDEFGHIJKLMNOP");
  ASSERT_TRUE(engine.sdb_FindColumn("T1", "Code"));
  EXPECT_EQ(engine.sdb_CharLegnth, 20);
  EXPECT_TRUE(std::filesystem::exists(fx.session().gSQLPath + "SQLError-TILL.log"));
}

}  // namespace
}  // namespace qrv::schema
