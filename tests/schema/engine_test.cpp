// The schema change engine on an embedded till database: what each operation executes, and when it
// executes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/modules.h"
#include "schema/engine.h"
#include "support/app_fixture.h"
#include "support/temp_dir.h"

namespace qrv::schema {
namespace {

// Runs each test on a freshly connected till database and records, through the engine's observer,
// the SQL text and outcome of every statement the engine executes, in order, so tests can check
// both what ran and what did not.
class EngineTest : public ::testing::Test {
 protected:
  // The till connection is opened before any engine call. The observer appends to two parallel
  // vectors, so executed[i] and outcomes[i] always describe the same statement.
  void SetUp() override {
    fx.connectTill();
    engine.setObserver([this](const ChangeStatement& c, bool ok) {
      executed.push_back(c.sql);
      outcomes.push_back(ok);
    });
  }
  // Runs SQL straight on the till module, not through the engine, so set-up statements never reach
  // the observer and executed stays empty until the engine itself acts.
  void exec(const std::string& sql) { fx.exec(fx.ctx().tData, sql); }
  // Builds a table the way the engine's own create does: an identity RecID plus a primary key
  // named after the table, e.g. table("T1", ...) gives key T1_idx00.
  void table(const std::string& name, const std::string& columns) {
    exec("CREATE TABLE [dbo].[" + name + "] ([RecID] int IDENTITY(1, 1) NOT NULL, " + columns + ")");
    exec("ALTER TABLE [dbo].[" + name + "] ADD CONSTRAINT [" + name + "_idx00] PRIMARY KEY ([RecID])");
  }
  // Goes through the engine's query path with the shared probe text. Queries are not reported to
  // the observer, as the executed counts taken after hasIndex calls show.
  bool hasIndex(const std::string& name) { return engine.sdb_Local_Query(indexProbeText(name), ""); }

  test::AppFixture fx;
  // Members are built in declaration order, so fx exists before the engine is constructed from
  // fx.ctx(). Swapping the two declarations would hand the engine an unbuilt context.
  SchemaEngine engine{fx.ctx()};
  std::vector<std::string> executed;
  std::vector<bool> outcomes;
};

// The existence probe alone decides. The table is found, so the call returns true and neither the
// CREATE nor the key runs, even though the given text differs from the real table.
TEST_F(EngineTest, CreatingAnExistingTableRunsNothingNotEvenTheKey) {
  table("T1", "[Code] nvarchar(10)");
  EXPECT_TRUE(engine.sdb_CreateTable("T1", "CREATE TABLE [dbo].[T1] ([RecID] int IDENTITY(1, 1) NOT NULL)"));
  EXPECT_TRUE(executed.empty());
}

// A missing table gives two statements: the CREATE as passed, then the key named table plus
// _idx00, whose text has a double space after the table name.
TEST_F(EngineTest, CreatingAMissingTableAddsItsPrimaryKey) {
  EXPECT_TRUE(engine.sdb_CreateTable("T2", "CREATE TABLE [dbo].[T2] ([RecID] int IDENTITY(1, 1) NOT NULL, [A] nvarchar(5))"));
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_EQ(executed[1], "ALTER TABLE [dbo].[T2]  ADD CONSTRAINT [T2_idx00] PRIMARY KEY ([RecID])");
  EXPECT_TRUE(outcomes[0] && outcomes[1]);
  EXPECT_TRUE(engine.sdb_FindTable("T2"));
}

// The probe finds Code for the name code, so neither the different case nor the longer length
// leads to an ADD.
TEST_F(EngineTest, AddingAnExistingColumnRunsNothing) {
  table("T1", "[Code] nvarchar(10)");
  EXPECT_TRUE(engine.sdb_AddColumn("T1", "code", "nvarchar", "", "20"));
  EXPECT_TRUE(executed.empty());
}

// What an added column becomes, by type: text columns are not null with a default, numbers not
// null with 0, anything else exactly as given.
TEST_F(EngineTest, AddedColumnsTakeTheirTypeClause) {
  table("T1", "[Code] nvarchar(10)");
  // This row exists before the columns are added, so each column's value in it shows what a new
  // column puts into existing rows.
  exec("INSERT INTO T1 ([Code]) VALUES ('X')");
  struct Case {
    const char* column;
    const char* type;
    const char* def;
    const char* length;
    const char* dataType;  // as the catalogue views report it
    int charLength;
    const char* value;  // of the existing row afterwards; nullptr for NULL
  };
  // Memo's single-space default ends up as '' and its max length is reported as -1. Amount's 7 and
  // 99 and When's x and 5 have no effect on the clause.
  const Case cases[] = {
      {"Memo", "nvarchar", " ", "max", "nvarchar", -1, ""},
      {"Flag", "nvarchar", "N", "1", "nvarchar", 1, "N"},
      {"Amount", "decimal", "7", "99", "decimal", 0, "0"},
      {"Count", "int", "", "", "int", 0, "0"},
      {"When", "datetime", "x", "5", "datetime", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    ASSERT_TRUE(engine.sdb_AddColumn("T1", c.column, c.type, c.def, c.length)) << fx.session().gErrorMsg;
    ASSERT_TRUE(engine.sdb_FindColumn("T1", c.column));
    EXPECT_EQ(engine.sdb_DataType, c.dataType);
    // sdb_FindColumn leaves the found column's type and character length in these engine fields;
    // non-character types report 0.
    EXPECT_EQ(engine.sdb_CharLegnth, c.charLength);
    EXPECT_EQ(fx.scalar(fx.ctx().tData, std::string("SELECT [") + c.column + "] FROM T1"), c.value ? c.value : "NULL");
  }
  // Each case runs exactly one ADD, so executed[0], [2] and [4] belong to Memo, Amount and When.
  EXPECT_EQ(executed[0], "ALTER TABLE [dbo].[T1] ADD [Memo] nvarchar(max) NOT NULL DEFAULT ('') ");
  EXPECT_EQ(executed[2], "ALTER TABLE [dbo].[T1] ADD [Amount] decimal NOT NULL DEFAULT (0)");
  EXPECT_EQ(executed[4], "ALTER TABLE [dbo].[T1] ADD [When] datetime");
}

// Only a column that exists with the same type and a different length is altered. Every other
// mismatch returns true and executes nothing.
TEST_F(EngineTest, AlterColumnChangesOnlyTheLengthOfTheSameType) {
  table("T1", "[A] varchar(50), [B] nvarchar(50), [C] nvarchar(max)");
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "A", "nvarchar", "80"));   // types differ
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "B", "nvarchar", "50"));   // same length
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "Z", "nvarchar", "80"));   // no such column
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "C", "nvarchar", "max"));  // "max" always runs
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "B", "nvarchar", "80"));
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_EQ(executed[0], "ALTER TABLE [dbo].[T1]  ALTER COLUMN [C] nvarchar(max)");
  EXPECT_EQ(executed[1], "ALTER TABLE [dbo].[T1]  ALTER COLUMN [B] nvarchar(80)");
  ASSERT_TRUE(engine.sdb_FindColumn("T1", "B"));
  EXPECT_EQ(engine.sdb_CharLegnth, 80);
}

// An alter first drops each non-unique index that includes the column, whether as its only column
// (T1_b) or a later one (T1_a). T1_c, on another column, stays.
TEST_F(EngineTest, AlterColumnDropsOrdinaryIndexesOnItAndLeavesUniqueOnes) {
  table("T1", "[CO] nvarchar(5), [Code] nvarchar(5), [Other] nvarchar(5)");
  exec("CREATE NONCLUSTERED INDEX [T1_a] ON [dbo].[T1] ([CO], [Code])");
  exec("CREATE NONCLUSTERED INDEX [T1_b] ON [dbo].[T1] ([Code])");
  exec("CREATE NONCLUSTERED INDEX [T1_c] ON [dbo].[T1] ([Other])");
  // With "N" the check only reports and executes nothing. It is true here, where two ordinary
  // indexes include Code.
  EXPECT_TRUE(engine.sdb_Check_Index_Dependancy("T1", "Code", "N"));
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "Code", "nvarchar", "10"));
  ASSERT_EQ(executed.size(), 3u);
  // Both drops come before the ALTER COLUMN, which is executed[2].
  EXPECT_EQ(executed[0], "DROP INDEX [T1_a] ON [dbo].[T1] ");
  EXPECT_EQ(executed[1], "DROP INDEX [T1_b] ON [dbo].[T1] ");
  EXPECT_FALSE(hasIndex("T1_a"));
  EXPECT_FALSE(hasIndex("T1_b"));
  EXPECT_TRUE(hasIndex("T1_c"));
  // With both indexes gone, the check reports false.
  EXPECT_FALSE(engine.sdb_Check_Index_Dependancy("T1", "Code", "Y"));
}

TEST_F(EngineTest, AlterColumnKeepsAUniqueIndexAndFailsWhenTheServerRefuses) {
  table("T1", "[Code] nvarchar(5)");
  exec("CREATE UNIQUE NONCLUSTERED INDEX [T1_u] ON [dbo].[T1] ([Code])");
  // A unique index alone makes the check report false, and the alters below leave that index
  // standing.
  EXPECT_FALSE(engine.sdb_Check_Index_Dependancy("T1", "Code", "N"));
  // Growing a character column is allowed with the unique index in place.
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "Code", "nvarchar", "10")) << fx.session().gErrorMsg;
  // "max" is refused while the unique index stands: the index stays, the result is false and the
  // statement goes to the error file.
  EXPECT_FALSE(engine.sdb_AlterColumn("T1", "Code", "nvarchar", "max"));
  // The refused statement is still reported to the observer, second in order.
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_EQ(executed[1], "ALTER TABLE [dbo].[T1]  ALTER COLUMN [Code] nvarchar(max)");
  EXPECT_TRUE(hasIndex("T1_u"));
  ASSERT_TRUE(engine.sdb_FindColumn("T1", "Code"));
  // The refused alter keeps the length set by the successful one, 10.
  EXPECT_EQ(engine.sdb_CharLegnth, 10);
  EXPECT_NE(test::readFile(fx.session().gSQLPath + "SQLError-TILL.log").find("ALTER COLUMN [Code] nvarchar(max)"),
            std::string::npos);
}

// The index probe looks up the name in SysIndexes without naming a table, so a name used on T1
// counts as present for T2.
TEST_F(EngineTest, AnIndexNameThatExistsOnAnotherTableIsNotCreatedAgain) {
  table("T1", "[A] nvarchar(5)");
  table("T2", "[A] nvarchar(5)");
  exec("CREATE NONCLUSTERED INDEX [Shared_idx01] ON [dbo].[T1] ([A])");
  // The name is trimmed before the lookup, so " Shared_idx01 " matches Shared_idx01 and nothing is
  // created.
  EXPECT_TRUE(engine.sdb_AddIndex("T2", " Shared_idx01 ", "[A]", ""));
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(engine.sdb_AddIndex("T2", "T2_idx01", "[A]", ""));
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0],
            "CREATE NONCLUSTERED INDEX [T2_idx01] ON [dbo].[T2]  ([A]) WITH (  PAD_INDEX = OFF,  DROP_EXISTING = OFF,"
            "  STATISTICS_NORECOMPUTE = OFF,  SORT_IN_TEMPDB = OFF,  ONLINE = OFF,  ALLOW_ROW_LOCKS = ON,"
            "  ALLOW_PAGE_LOCKS = ON)  ON [PRIMARY] ");
  EXPECT_TRUE(engine.sdb_DropIndex("T2", "T2_idx01"));
  EXPECT_FALSE(hasIndex("T2_idx01"));
  EXPECT_TRUE(engine.sdb_DropIndex("T2", "T2_idx01"));  // gone: nothing to do
  EXPECT_EQ(executed.size(), 2u);
}

TEST_F(EngineTest, DroppingAColumnDropsItsDefaultConstraintFirst) {
  table("T1", "[Keep] nvarchar(5), [WithDefault] nvarchar(5) NOT NULL DEFAULT ('Y'), [Plain] nvarchar(5)");
  exec("INSERT INTO T1 ([Keep], [Plain]) VALUES ('k1', 'p1')");
  std::string constraint;
  // The default was declared without a name, so the test reads the constraint name the check
  // returns through its out parameter rather than spelling it.
  EXPECT_TRUE(engine.sdb_Check_Constraint("T1", "WithDefault", constraint));
  EXPECT_FALSE(constraint.empty());
  EXPECT_TRUE(engine.sdb_DropColumn("T1", "WithDefault")) << fx.session().gErrorMsg;
  ASSERT_EQ(executed.size(), 2u);
  // The constraint drop comes first and uses the unbracketed dbo.T1 form; the column drop follows
  // it.
  EXPECT_EQ(executed[0], "ALTER TABLE dbo.T1 DROP CONSTRAINT " + constraint);
  EXPECT_EQ(executed[1], "ALTER TABLE [dbo].[T1]  DROP COLUMN [WithDefault] ");
  // A column without a default constraint takes only the column drop.
  EXPECT_TRUE(engine.sdb_DropColumn("T1", "Plain")) << fx.session().gErrorMsg;
  ASSERT_EQ(executed.size(), 3u);
  EXPECT_EQ(executed[2], "ALTER TABLE [dbo].[T1]  DROP COLUMN [Plain] ");
  EXPECT_EQ(fx.scalar(fx.ctx().tData, "SELECT [Keep] FROM T1"), "k1");
  EXPECT_TRUE(engine.sdb_DropColumn("T1", "Plain"));  // already gone
  EXPECT_EQ(executed.size(), 3u);
}

// Disconnecting and pointing the database name into a folder that does not exist makes every
// reconnect fail, so the probes below fail rather than answer no.
TEST_F(EngineTest, AFailedProbeSetsItsMessageAndTheOperationGoesOnAsBefore) {
  fx.ctx().tData.Disconnect_TIL();
  fx.session().gLocDBName = fx.dir().file("no/such/folder/till.db");
  EXPECT_FALSE(engine.sdb_FindTable("T1"));
  // rfind(prefix, 0) == 0 is a starts-with test; the underlying reason after the prefix is not
  // pinned.
  EXPECT_EQ(fx.session().gErrorMsg.rfind("[SysDEBQrv.sdb_FindTable] Falied to open SQL query \"SELECT * FROM "
                                         "INFORMATION_SCHEMA.[TABLES]  WHERE TABLE_NAME = 'T1'\". Reason: [Uni.sdb_Local_Query]",
                                         0),
            0u)
      << fx.session().gErrorMsg;
  // Index operations treat a failed probe as an error and throw SchemaError before executing
  // anything, unlike the table and column operations below.
  EXPECT_THROW(engine.sdb_AddIndex("T1", "T1_idx01", "[A]", ""), SchemaError);
  EXPECT_THROW(engine.sdb_DropIndex("T1", "T1_idx01"), SchemaError);
  EXPECT_TRUE(executed.empty());
  // The database stays unreachable, so what would be executed is seen in a dry run.
  engine.setDryRun(true);

  // A failed column probe: alter and drop do nothing, add attempts the ADD.
  EXPECT_FALSE(engine.sdb_FindColumn("T1", "A"));
  EXPECT_EQ(fx.session().gErrorMsg.rfind("[SysDEBQrv.sdb_FindColumn] Falied to open SQL query \"", 0), 0u);
  // With the column probe failed, alter and drop act as if the column were absent and return true;
  // add acts the same way and so issues its ADD.
  EXPECT_TRUE(engine.sdb_AlterColumn("T1", "A", "nvarchar", "10"));
  EXPECT_TRUE(engine.sdb_DropColumn("T1", "A"));
  EXPECT_TRUE(executed.empty());
  EXPECT_TRUE(engine.sdb_AddColumn("T1", "A", "nvarchar", "", "10"));
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0], "ALTER TABLE [dbo].[T1] ADD [A] nvarchar(10) NOT NULL DEFAULT ('') ");

  // A failed table probe: the CREATE and the key are attempted.
  executed.clear();
  // A failed table probe counts as a missing table, so both the CREATE and the key are issued.
  EXPECT_TRUE(engine.sdb_CreateTable("T1", "CREATE TABLE [dbo].[T1] ([RecID] int IDENTITY(1, 1) NOT NULL)"));
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_EQ(executed[0], "CREATE TABLE [dbo].[T1] ([RecID] int IDENTITY(1, 1) NOT NULL)");
  EXPECT_EQ(executed[1], "ALTER TABLE [dbo].[T1]  ADD CONSTRAINT [T1_idx00] PRIMARY KEY ([RecID])");
}

// The drop is wrapped in IF EXISTS and issued every time, so it returns true on a database where
// the procedure was never created.
TEST_F(EngineTest, DroppingTheStoredProcedureIsConditional) {
  EXPECT_TRUE(engine.sdb_Drop_StoredProc("[dbo].[stkproc_STK_GetStockData]"));
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0],
            "IF  EXISTS ( SELECT * FROM sys.objects   WHERE object_id = OBJECT_ID(N'[dbo].[stkproc_STK_GetStockData]')"
            "    AND type in (N'P', N'PC')) DROP PROCEDURE [dbo].[stkproc_STK_GetStockData]");
}

// Probes write names as SQL literals with a single quote doubled, so O'Hara becomes 'O''Hara'.
TEST(EngineTextTest, ProbesQuoteTheirNames) {
  EXPECT_EQ(tableProbeText("O'Hara"), "SELECT * FROM INFORMATION_SCHEMA.[TABLES]  WHERE TABLE_NAME = 'O''Hara'");
  EXPECT_EQ(columnProbeText("T", "C"),
            "SELECT * FROM INFORMATION_SCHEMA.[COLUMNS]  WHERE TABLE_NAME = 'T'   AND COLUMN_NAME = 'C'");
  // The index name is trimmed on both sides and compared with LTRIM of the stored name.
  EXPECT_EQ(indexProbeText("  Ix1 "), "SELECT * FROM SysIndexes  WHERE LTRIM(NAME) = 'Ix1'");
  EXPECT_NE(defaultConstraintText("T", "C").find("    AND\tT1.xtype = 'U'"), std::string::npos);
}

// varchar and char take NOT NULL with their length and the given default quoted; ntext and image
// get '' with no length; money gets DEFAULT (0); bit and the upper-case NVARCHAR get the bare type
// name, with length and default dropped.
TEST(EngineTextTest, TypeClausesOfAddedColumns) {
  struct Case {
    const char* type;
    const char* def;
    const char* length;
    const char* clause;
  };
  const Case cases[] = {
      {"varchar", "", "20", "varchar(20) NOT NULL DEFAULT ('') "},
      {"char", "O'K", "3", "char(3) NOT NULL DEFAULT ('O''K') "},
      {"ntext", "ignored", "9", "ntext NOT NULL DEFAULT ('') "},
      {"image", "", "", "image NOT NULL DEFAULT ('') "},
      {"money", "5", "9", "money NOT NULL DEFAULT (0)"},
      {"bit", "1", "1", "bit"},
      {"NVARCHAR", "", "5", "NVARCHAR"},  // type names are compared exactly
  };
  for (const Case& c : cases) EXPECT_EQ(addColumnTypeClause(c.type, c.def, c.length), c.clause) << c.type;
}

}  // namespace
}  // namespace qrv::schema

namespace qrv::schema {
namespace {

// An engine given another target changes that database through a till module of its own; the
// session's till settings and the workstation's till connection are not touched.
TEST(EngineTargetTest, ChangesTheDatabaseItIsGivenAndLeavesTheTillAlone) {
  // Only the common connection is opened; the till module in ctx is never connected in this test.
  test::AppFixture fx;
  fx.connectCommon();
  const Session before = fx.session();
  // A separate data module on the same session and dialogs, with its own settings. The engine
  // built with it sends every probe and statement there.
  TtData target(fx.session(), fx.dialogs());
  target.useSettings({"SQLite", "", "other.db", "", "", "N"});
  SchemaEngine engine(fx.ctx(), target);
  EXPECT_TRUE(engine.sdb_CreateTable("T9", "CREATE TABLE [dbo].[T9] ([RecID] int IDENTITY(1, 1) NOT NULL)"));
  EXPECT_TRUE(engine.sdb_AddColumn("T9", "Code", "nvarchar", "", "12"));
  EXPECT_EQ(engine.changeCount(), 3);  // table, key, column

  // Two columns: RecID and Code.
  EXPECT_EQ(fx.scalar(target, "SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'T9'"), "2");
  EXPECT_FALSE(fx.ctx().tData.connected());
  EXPECT_EQ(fx.session().gLocDBName, before.gLocDBName);
  EXPECT_EQ(fx.session().gLocConnector, before.gLocConnector);
  EXPECT_EQ(fx.session().gDBConnector, before.gDBConnector);
  // No till.db file appears in the fixture directory, so nothing opened the till's database.
  EXPECT_FALSE(std::filesystem::exists(fx.dir().path() / "till.db"));
  EXPECT_TRUE(std::filesystem::exists(fx.dir().path() / "other.db"));

  // A dropped connection opens the target's own settings again, not the till's.
  target.CloseDB_TIL();
  EXPECT_TRUE(engine.sdb_FindTable("T9"));
  EXPECT_FALSE(std::filesystem::exists(fx.dir().path() / "till.db"));
}

}  // namespace
}  // namespace qrv::schema
