/*
 * Checks every SQL executor against one table of promises: each row of kExecutors names an
 * executor, the module it runs on and how it behaves on failure, and each TEST_P runs once per
 * row. The fixture connects all databases and creates table T in the executor's module. An
 * executor runs buffer gSQL, or gSQL2 for any other buffer number, as one batch and empties it. On
 * failure it writes the batch to its error file and, depending on the row, shows a box, sets
 * gErrorMsg or neither.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

// What one executor promises, so each promise is checked against every executor.
struct ExecutorCase {
  // Becomes the suffix of each instantiated test's name.
  const char* name;
  // The module the executor runs on, used to create T and to read results back.
  std::function<DataModule&(AppContext&)> module;
  // Calls the executor with a buffer number; the common executor's call ignores it.
  std::function<bool(AppContext&, int)> run;
  const char* errorFile;    // relative to the program folder
  // A failure undoes the batch's earlier statements too.
  bool transactional;
  // A failure shows exactly one errorBox dialog.
  bool showsBox;
  // A failure writes a reason into gErrorMsg.
  bool setsErrorMsg;
  bool fixedBufferOne;      // always runs buffer 1
};

// Only the two main-database executors show a box, and only the till executor sets gErrorMsg; the
// till one writes a .log file.
const ExecutorCase kExecutors[] = {
    {"qrv_ExecSQL", [](AppContext& c) -> DataModule& { return c.gData; },
     [](AppContext& c, int b) { return c.gData.qrv_ExecSQL(b); }, "SQL/SQLError-Quorvel.TXT", true, true, false, false},
    {"qrv_ExecSQL_NoTrans", [](AppContext& c) -> DataModule& { return c.gData; },
     [](AppContext& c, int b) { return c.gData.qrv_ExecSQL_NoTrans(b); }, "SQL/SQLError-Quorvel.TXT", false, true,
     false, false},
    {"cmn_ExecSQL", [](AppContext& c) -> DataModule& { return c.cData; },
     [](AppContext& c, int) { return c.cData.cmn_ExecSQL(); }, "CMNSQLError.TXT", true, false, false, true},
    {"cfg_ExecSQL", [](AppContext& c) -> DataModule& { return c.cfgData; },
     [](AppContext& c, int b) { return c.cfgData.cfg_ExecSQL(b); }, "SQL/SQLError-Config.TXT", true, false, false,
     false},
    {"til_ExecSQL", [](AppContext& c) -> DataModule& { return c.tData; },
     [](AppContext& c, int b) { return c.tData.til_ExecSQL(b); }, "SQL/SQLError-TILL.log", true, false, true, false},
};

class ExecutorTest : public ::testing::TestWithParam<ExecutorCase> {
 protected:
  void SetUp() override {
    f.connectAll();
    // Both columns are NOT NULL; the tests insert A as a quoted string such as '1', which the
    // database converts to int.
    f.exec(module(), "CREATE TABLE T (A int NOT NULL, B nvarchar(10) NOT NULL)");
  }
  DataModule& module() { return GetParam().module(f.ctx()); }
  // The whole file is read, so tests compare its exact content.
  std::string errorFile() { return test::readFile(f.session().gEXEPath + GetParam().errorFile); }
  int rows() { return std::stoi(f.scalar(module(), "SELECT COUNT(*) FROM T")); }

  AppFixture f;
};

TEST_P(ExecutorTest, RunsTheBufferAsOneBatchAndEmptiesIt) {
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('1', 'one')", "NEW");
  // The doubled quote in the literal is stored as a single apostrophe, which is checked below.
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('2', 'St Mary''s')", "");
  EXPECT_TRUE(GetParam().run(f.ctx(), 1));
  EXPECT_TRUE(f.session().gSQL.empty());
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(f.scalar(module(), "SELECT B FROM T WHERE A = 2"), "St Mary's");
  EXPECT_TRUE(f.dialogs().calls.empty());
}

TEST_P(ExecutorTest, FailingSecondStatementIsReportedAndEmptiesTheBuffer) {
  // A preset value shows whether the executor clears gErrorMsg, sets it or leaves it alone.
  f.session().gErrorMsg = "earlier";
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('1', 'one')", "NEW");
  sfg_AddSQL(f.session(), "INSERT INTO NoSuchTable (A) VALUES ('2')", "");
  EXPECT_FALSE(GetParam().run(f.ctx(), 1));
  EXPECT_TRUE(f.session().gSQL.empty());

  // A transactional executor leaves the database exactly as it was; the other keeps the first row.
  EXPECT_EQ(rows(), GetParam().transactional ? 0 : 1);

  // The error file holds the whole batch, one buffer line per file line.
  EXPECT_EQ(errorFile(),
            "INSERT INTO T (A, B) VALUES ('1', 'one') ;\nINSERT INTO NoSuchTable (A) VALUES ('2') ;\n");

  if (GetParam().showsBox) {
    ASSERT_EQ(f.dialogs().calls.size(), 1u);
    EXPECT_EQ(f.dialogs().calls[0].kind, "errorBox");
    // The box text starts with "SQL Error\r" and carries the database's message, which names the
    // missing table.
    EXPECT_EQ(f.dialogs().calls[0].text.rfind("SQL Error\r", 0), 0u);
    EXPECT_NE(f.dialogs().calls[0].text.find("NoSuchTable"), std::string::npos);
  } else {
    EXPECT_TRUE(f.dialogs().calls.empty());
  }
  if (GetParam().setsErrorMsg) {
    EXPECT_EQ(f.session().gErrorMsg.rfind("Uni.til_ExecSQL - Error Executing SQL Command. Reason: ", 0), 0u);
    EXPECT_NE(f.session().gErrorMsg.find("NoSuchTable"), std::string::npos);
  } else if (GetParam().showsBox) {
    EXPECT_EQ(f.session().gErrorMsg, "");  // cleared at the start, not set
  } else {
    EXPECT_EQ(f.session().gErrorMsg, "earlier");  // untouched
  }
}

// A second failure replaces the error file instead of appending, so only the batch of the second
// run remains.
TEST_P(ExecutorTest, OnlyTheLastFailedBatchStaysInTheErrorFile) {
  sfg_AddSQL(f.session(), "INSERT INTO Missing1 (A) VALUES ('1')", "NEW");
  sfg_AddSQL(f.session(), "INSERT INTO Missing1 (A) VALUES ('2')", "");
  GetParam().run(f.ctx(), 1);
  sfg_AddSQL(f.session(), "INSERT INTO Missing2 (A) VALUES ('3')", "NEW");
  GetParam().run(f.ctx(), 1);
  EXPECT_EQ(errorFile(), "INSERT INTO Missing2 (A) VALUES ('3') ;\n");
}

// An empty buffer counts as success, creates no error file and shows no dialog.
TEST_P(ExecutorTest, EmptyBufferReturnsTrue) {
  EXPECT_TRUE(GetParam().run(f.ctx(), 1));
  EXPECT_FALSE(std::filesystem::exists(f.session().gEXEPath + GetParam().errorFile));
  EXPECT_TRUE(f.dialogs().calls.empty());
}

// With buffer 2 the executor runs gSQL2 and empties it, leaving gSQL's statement alone;
// cmn_ExecSQL ignores the number, runs gSQL and leaves gSQL2 as it was.
TEST_P(ExecutorTest, BufferNumberOtherThanOneTakesTheSecondBuffer) {
  f.session().gSQL2 = {"INSERT INTO T (A, B) VALUES ('7', 'seven') ;"};
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('1', 'one')", "NEW");
  EXPECT_TRUE(GetParam().run(f.ctx(), 2));
  if (GetParam().fixedBufferOne) {
    EXPECT_EQ(f.scalar(module(), "SELECT A FROM T"), "1");
    EXPECT_EQ(f.session().gSQL2.size(), 1u);
  } else {
    EXPECT_EQ(f.scalar(module(), "SELECT A FROM T"), "7");
    EXPECT_TRUE(f.session().gSQL2.empty());
    EXPECT_EQ(f.session().gSQL.size(), 1u);
  }
}

// gtest uses each row's name as the test name, so names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllExecutors, ExecutorTest, ::testing::ValuesIn(kExecutors),
                         [](const auto& info) { return std::string(info.param.name); });

// After Disconnect_TIL the executor opens the till database again by itself; T, created before the
// disconnect, is still there, so the reconnect reaches the same database.
TEST(TillExecutor, ReconnectsWhenTheTillDatabaseIsClosed) {
  AppFixture f;
  f.connectTill();
  f.exec(f.ctx().tData, "CREATE TABLE T (A int NOT NULL)");
  f.ctx().tData.Disconnect_TIL();
  sfg_AddSQL(f.session(), "INSERT INTO T (A) VALUES ('5')", "NEW");
  EXPECT_TRUE(f.ctx().tData.til_ExecSQL(1));
  EXPECT_EQ(f.scalar(f.ctx().tData, "SELECT A FROM T"), "5");
}

// A till database inside a missing folder cannot be opened, and the executor lets ConnectDB_TIL's
// exception reach the caller instead of returning false.
TEST(TillExecutor, UnreachableTillDatabaseRaisesTheConnectFailure) {
  AppFixture f;
  f.session().gLocDBName = "no/such/folder/till.db";
  sfg_AddSQL(f.session(), "INSERT INTO T (A) VALUES ('5')", "NEW");
  try {
    f.ctx().tData.til_ExecSQL(1);
    FAIL() << "expected the connect failure";
  } catch (const ConnectError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("dmTill.ConnectDB_TIL - Failed to connect to database [no/such/folder/till.db].\r: ", 0), 0u)
        << e.what();
  }
}

// A batch with nothing in it is still sent and reported as success.
TEST(EmptyCommonBatch, IsSentAndSucceeds) {
  AppFixture f;
  f.connectCommon();
  EXPECT_TRUE(f.ctx().cData.cmn_ExecSQL());
}

// QRV_GetSPID returns the server's process id for this session as text.
TEST(MainDatabase, ServerProcessIdIsANumber) {
  AppFixture f;
  f.connectMain();
  std::string spid = f.ctx().gData.QRV_GetSPID(f.ctx());
  ASSERT_FALSE(spid.empty());
  EXPECT_GT(std::stoi(spid), 0);
}

// Without a connection the failure is shown in one error dialog naming the routine and the SPID
// table, and then thrown.
TEST(MainDatabase, ServerProcessIdFailureIsShownAndRaised) {
  AppFixture f;  // main database not connected
  EXPECT_THROW(f.ctx().gData.QRV_GetSPID(f.ctx()), sql::SqlError);
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].error.errorNumber, "999999");
  EXPECT_EQ(f.dialogs().calls[0].error.routine, "QRV_GetSPID");
  EXPECT_EQ(f.dialogs().calls[0].error.message.rfind("\rSQL Error on Table: SPID :-\r", 0), 0u);
}

}  // namespace
}  // namespace qrv
