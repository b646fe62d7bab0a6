#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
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
  const char* name;
  std::function<DataModule&(AppContext&)> module;
  std::function<bool(AppContext&, int)> run;
  const char* errorFile;    // relative to the program folder
  bool transactional;
  bool showsBox;
  bool setsErrorMsg;
  bool fixedBufferOne;      // always runs buffer 1
};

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
    f.exec(module(), "CREATE TABLE T (A int NOT NULL, B nvarchar(10) NOT NULL)");
  }
  DataModule& module() { return GetParam().module(f.ctx()); }
  std::string errorFile() { return test::readFile(f.session().gEXEPath + GetParam().errorFile); }
  int rows() { return std::stoi(f.scalar(module(), "SELECT COUNT(*) FROM T")); }

  AppFixture f;
};

TEST_P(ExecutorTest, RunsTheBufferAsOneBatchAndEmptiesIt) {
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('1', 'one')", "NEW");
  sfg_AddSQL(f.session(), "INSERT INTO T (A, B) VALUES ('2', 'St Mary''s')", "");
  EXPECT_TRUE(GetParam().run(f.ctx(), 1));
  EXPECT_TRUE(f.session().gSQL.empty());
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(f.scalar(module(), "SELECT B FROM T WHERE A = 2"), "St Mary's");
  EXPECT_TRUE(f.dialogs().calls.empty());
}

TEST_P(ExecutorTest, FailingSecondStatementIsReportedAndEmptiesTheBuffer) {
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

TEST_P(ExecutorTest, OnlyTheLastFailedBatchStaysInTheErrorFile) {
  sfg_AddSQL(f.session(), "INSERT INTO Missing1 (A) VALUES ('1')", "NEW");
  sfg_AddSQL(f.session(), "INSERT INTO Missing1 (A) VALUES ('2')", "");
  GetParam().run(f.ctx(), 1);
  sfg_AddSQL(f.session(), "INSERT INTO Missing2 (A) VALUES ('3')", "NEW");
  GetParam().run(f.ctx(), 1);
  EXPECT_EQ(errorFile(), "INSERT INTO Missing2 (A) VALUES ('3') ;\n");
}

// The register's executor keeps its failure for its caller (lastFailure) instead of showing it.
bool keepsItsFailure() { return std::string(ExecutorTest::GetParam().name) == "cfg_ExecSQL"; }

// A link planted where the error file goes is not followed: the file it points to stays as it was,
// and the user is told that the batch could not be kept (the executors that show nothing else
// show that; the till executor says it in gErrorMsg).
TEST_P(ExecutorTest, AnErrorFileThatIsALinkIsNotFollowedAndTheLossIsTold) {
  const std::filesystem::path file = f.session().gEXEPath + GetParam().errorFile;
  const std::filesystem::path victim = f.dir().path() / "victim.txt";
  test::writeFile(victim, "keep me\n");
  std::filesystem::create_symlink(victim, file);
  sfg_AddSQL(f.session(), "INSERT INTO NoSuchTable (A) VALUES ('1')", "NEW");
  EXPECT_FALSE(GetParam().run(f.ctx(), 1));
  EXPECT_EQ(test::readFile(victim), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  const std::string told = "The statement could not be kept in " + file.string() + ": the file is a link";
  if (keepsItsFailure()) {
    // The register executor shows nothing itself: its caller shows the failure it keeps.
    EXPECT_NE(f.ctx().cfgData.lastFailure().find("\r" + told), std::string::npos) << f.ctx().cfgData.lastFailure();
    EXPECT_TRUE(f.dialogs().calls.empty());
  } else if (GetParam().setsErrorMsg) {
    EXPECT_NE(f.session().gErrorMsg.find("\r" + told), std::string::npos) << f.session().gErrorMsg;
    EXPECT_TRUE(f.dialogs().calls.empty());
  } else {
    ASSERT_EQ(f.dialogs().calls.size(), 1u);
    EXPECT_EQ(f.dialogs().calls[0].kind, "errorBox");
    EXPECT_NE(f.dialogs().calls[0].text.find(told), std::string::npos) << f.dialogs().calls[0].text;
  }
}

// A write that fails part-way (a full disk; here a file size limit) is told the same way instead of
// leaving an empty or cut file behind in silence.
TEST_P(ExecutorTest, AFailedWriteOfTheErrorFileIsTold) {
  sfg_AddSQL(f.session(), "INSERT INTO NoSuchTable (A) VALUES ('" + std::string(200, 'x') + "')", "NEW");
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  tiny.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool result = GetParam().run(f.ctx(), 1);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(result);
  const std::string told = "The statement could not be kept in " + f.session().gEXEPath + GetParam().errorFile + ": ";
  const std::string shown = keepsItsFailure()         ? f.ctx().cfgData.lastFailure()
                            : GetParam().setsErrorMsg ? f.session().gErrorMsg
                            : f.dialogs().calls.empty() ? ""
                                                        : f.dialogs().calls[0].text;
  EXPECT_NE(shown.find(told), std::string::npos) << shown;
}

TEST_P(ExecutorTest, EmptyBufferReturnsTrue) {
  EXPECT_TRUE(GetParam().run(f.ctx(), 1));
  EXPECT_FALSE(std::filesystem::exists(f.session().gEXEPath + GetParam().errorFile));
  EXPECT_TRUE(f.dialogs().calls.empty());
}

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

INSTANTIATE_TEST_SUITE_P(AllExecutors, ExecutorTest, ::testing::ValuesIn(kExecutors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TillExecutor, ReconnectsWhenTheTillDatabaseIsClosed) {
  AppFixture f;
  f.connectTill();
  f.exec(f.ctx().tData, "CREATE TABLE T (A int NOT NULL)");
  f.ctx().tData.Disconnect_TIL();
  sfg_AddSQL(f.session(), "INSERT INTO T (A) VALUES ('5')", "NEW");
  EXPECT_TRUE(f.ctx().tData.til_ExecSQL(1));
  EXPECT_EQ(f.scalar(f.ctx().tData, "SELECT A FROM T"), "5");
}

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

TEST(EmptyCommonBatch, IsSentAndSucceeds) {
  AppFixture f;
  f.connectCommon();
  EXPECT_TRUE(f.ctx().cData.cmn_ExecSQL());
}

TEST(MainDatabase, ServerProcessIdIsANumber) {
  AppFixture f;
  f.connectMain();
  std::string spid = f.ctx().gData.QRV_GetSPID(f.ctx());
  ASSERT_FALSE(spid.empty());
  EXPECT_GT(std::stoi(spid), 0);
}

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

namespace qrv {
namespace {

// The main database not open: the executor without a transaction fails as any failed batch does
// (false, the batch in the error file, the error box), without throwing.
TEST(ExecutorNotConnected, NoTransReturnsFalseThroughTheFailurePath) {
  test::AppFixture f;
  sfg_AddSQL(f.session(), "UPDATE T SET A = 1", "NEW");
  bool result = true;
  EXPECT_NO_THROW(result = f.ctx().gData.qrv_ExecSQL_NoTrans(1));
  EXPECT_FALSE(result);
  EXPECT_TRUE(f.session().gSQL.empty());
  EXPECT_EQ(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT"), "UPDATE T SET A = 1 ;\n");
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].kind, "errorBox");
  EXPECT_EQ(f.dialogs().calls[0].text, "SQL Error\rNot connected to Quorvel");
}

}  // namespace
}  // namespace qrv
