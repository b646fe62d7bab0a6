// The lost-connection rule of the data modules against a real database server (PostgreSQL through
// its ODBC driver) that the test starts in a temporary folder on a loopback port, stops and starts
// again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"
#include "support/loopback.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int run(const std::string& command) { return std::system(command.c_str()); }

// The folder of the PostgreSQL server programs Debian installs (/usr/lib/postgresql/VERSION/bin).
fs::path serverPrograms() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(e.path() / "bin" / "pg_ctl")) return e.path() / "bin";
  throw std::runtime_error("PostgreSQL is not installed (scripts/install-deps.sh installs it)");
}

// A PostgreSQL server of its own: data, socket and log in a private folder, listening on 127.0.0.1
// only, with one user that has a random password. The server refuses to run as root, so a test run
// as root runs it as the postgres user that Debian's package creates.
class LocalPostgres {
 public:
  LocalPostgres() : bin_(serverPrograms()) {
    char pattern[] = "/tmp/qrv-postgres-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    asUser_ = geteuid() == 0 ? "runuser -u postgres -- " : "";
    std::mt19937_64 random(std::random_device{}());
    password_ = "pw" + std::to_string(random());
    port_ = test::freeLoopbackPort();
    { std::ofstream(dir_ / "password") << password_ << "\n"; }
    if (geteuid() == 0 && run("chown -R postgres " + quoted(dir_.string())) != 0)
      throw std::runtime_error("cannot hand the folder to the postgres user");
    if (run(asUser_ + quoted((bin_ / "initdb").string()) + " -D " + quoted(data()) + " -U qrv --pwfile=" +
            quoted((dir_ / "password").string()) + " -A scram-sha-256 >" + quoted((dir_ / "initdb.log").string()) +
            " 2>&1") != 0)
      throw std::runtime_error("initdb failed: see " + (dir_ / "initdb.log").string());
    start();
  }
  ~LocalPostgres() {
    run(asUser_ + quoted((bin_ / "pg_ctl").string()) + " -D " + quoted(data()) + " -m immediate -w stop >/dev/null 2>&1");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void start() {
    if (run(asUser_ + quoted((bin_ / "pg_ctl").string()) + " -D " + quoted(data()) + " -l " +
            quoted((dir_ / "server.log").string()) + " -w -t 60 -o " +
            quoted("-p " + std::to_string(port_) + " -k " + dir_.string() + " -c listen_addresses=127.0.0.1") +
            " start >/dev/null") != 0)
      throw std::runtime_error("the PostgreSQL server did not start: see " + (dir_ / "server.log").string());
    running_ = true;
  }
  // Fast shutdown: the server ends every session, as a restart of a real server does.
  void stop() {
    if (run(asUser_ + quoted((bin_ / "pg_ctl").string()) + " -D " + quoted(data()) + " -m fast -w -t 60 stop >/dev/null") != 0)
      throw std::runtime_error("the PostgreSQL server did not stop");
    running_ = false;
  }
  void ensureRunning() {
    if (!running_) start();
  }

  int port() const { return port_; }
  const std::string& password() const { return password_; }

 private:
  std::string data() const { return (dir_ / "data").string(); }

  fs::path bin_;
  fs::path dir_;
  std::string asUser_;
  std::string password_;
  int port_ = 0;
  bool running_ = false;
};

class LostConnectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      server_ = new LocalPostgres();
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server_, nullptr) << failure_;
    server_->ensureRunning();
    Session& s = f.session();
    s.gODBCDriver = "PostgreSQL Unicode";
    s.gCmnConnector = "SQL Server";
    s.gCmnHost = "127.0.0.1," + std::to_string(server_->port());
    s.gCmnDBName = "postgres";
    s.gCmnUser = "qrv";
    s.gCmnPswd = server_->password();
    ASSERT_TRUE(f.ctx().cData.ConnectDB_Common());
    f.exec(f.ctx().cData, "DROP TABLE IF EXISTS T");
    f.exec(f.ctx().cData, "CREATE TABLE T (A int NOT NULL)");
  }

  void restart() {
    server_->stop();
    server_->start();
  }
  // One row through the common database's executor; false when it failed in any way (a false
  // return or an error that reached the caller).
  bool write(int value) {
    sfg_AddSQL(f.session(), "INSERT INTO T (A) VALUES (" + std::to_string(value) + ")", "NEW");
    try {
      return f.ctx().cData.cmn_ExecSQL();
    } catch (const sql::SqlError&) {
      sfg_ClearSQL(f.session());
      return false;
    }
  }
  std::string rows() {
    return f.scalar(f.ctx().cData, "SELECT COALESCE(string_agg(CAST(A AS text), ',' ORDER BY A), '') FROM T");
  }
  std::string errorFile() { return test::readFile(f.session().gEXEPath + "CMNSQLError.TXT"); }

  static LocalPostgres* server_;
  static std::string failure_;
  test::AppFixture f;
};

LocalPostgres* LostConnectionTest::server_ = nullptr;
std::string LostConnectionTest::failure_;

// Not about lost links: this real server through ODBC answers a batch with several results, which
// the SQLite ODBC driver refuses. qrvadmin's shell prints each result set; statements without rows
// give none, an empty result set still shows its columns.
TEST_F(LostConnectionTest, EachResultSetOfABatchIsHandedOver) {
  f.exec(f.ctx().cData, "INSERT INTO T (A) VALUES (7)");
  std::vector<std::string> seen;
  f.ctx().cData.connection().queryEach(
      "SELECT 1 AS a; INSERT INTO T (A) VALUES (8); SELECT SUM(A) AS b FROM T; SELECT 'x' AS c WHERE 1 = 0;",
      [&](sql::ResultSet& rs) {
        std::string text = rs.columnName(0) + ":";
        while (rs.next()) text += rs.text(0) + ",";
        seen.push_back(text);
      });
  EXPECT_EQ(seen, (std::vector<std::string>{"a:1,", "b:15,", "c:"}));
}

// The server restarted under an open connection: a statement being executed meets the dropped link,
// reconnects and runs again, once; so does an executor's batch whose transaction had no work yet.
TEST_F(LostConnectionTest, AStatementAfterARestartReconnectsAndRuns) {
  ASSERT_TRUE(write(1));
  restart();
  EXPECT_NO_THROW(f.ctx().cData.connection().execute("INSERT INTO T (A) VALUES (2)"));
  EXPECT_EQ(rows(), "1,2");

  restart();
  EXPECT_TRUE(write(3)) << errorFile();
  EXPECT_EQ(rows(), "1,2,3");
}

// Opening a result set when the link has dropped reconnects and fails that open; the next read
// runs on the new link.
TEST_F(LostConnectionTest, AReadAfterARestartReconnectsAndFailsOnce) {
  ASSERT_TRUE(write(1));
  restart();
  EXPECT_THROW(f.ctx().cData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_EQ(rows(), "1");
}

// While the server is down every statement fails; once it is back the module opens the link again
// and the rule applies from then on, instead of "Not connected to QuorvelCommon" for ever.
TEST_F(LostConnectionTest, AfterTheServerComesBackTheModuleReconnects) {
  ASSERT_TRUE(write(1));
  server_->stop();
  EXPECT_FALSE(write(2));
  EXPECT_THROW(f.ctx().cData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_FALSE(write(3));
  server_->start();
  EXPECT_EQ(rows(), "1");
  EXPECT_TRUE(write(4)) << errorFile();
  EXPECT_EQ(rows(), "1,4");
  restart();
  EXPECT_TRUE(write(5)) << errorFile();
  EXPECT_EQ(rows(), "1,4,5");
}

// Work of an open transaction went with the link: it is not run again on the new link, and the
// statement that met the dropped link fails.
TEST_F(LostConnectionTest, WorkInAnOpenTransactionIsNotRunAgain) {
  sql::Connection& c = f.ctx().cData.connection();
  c.begin();
  c.execute("INSERT INTO T (A) VALUES (1)");
  restart();
  EXPECT_THROW(f.ctx().cData.connection().execute("INSERT INTO T (A) VALUES (2)"), sql::SqlError);
  EXPECT_NO_THROW(f.ctx().cData.connection().rollback());
  EXPECT_FALSE(f.ctx().cData.connection().inTransaction());
  EXPECT_EQ(rows(), "");
  ASSERT_TRUE(write(3)) << errorFile();
  EXPECT_EQ(rows(), "3");
}

// The main database has no lost-connection rule: a dropped link fails its statements, and the
// module does not open it again by itself (the toolbar's reconnect does).
TEST_F(LostConnectionTest, TheMainDatabaseDoesNotReconnect) {
  const Session& s = f.session();
  ASSERT_TRUE(f.ctx().gData.ConnectDB_QRV("SQL Server", s.gCmnHost, s.gCmnDBName, s.gCmnUser, s.gCmnPswd, "N"));
  ASSERT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM T"), "0");
  restart();
  EXPECT_THROW(f.ctx().gData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_THROW(f.ctx().gData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_THROW(f.ctx().gData.connection().execute("INSERT INTO T (A) VALUES (1)"), sql::SqlError);
  // The common database's link went with the same restart: its first read reconnects and fails.
  EXPECT_THROW(f.ctx().cData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_EQ(rows(), "");
}

}  // namespace
}  // namespace qrv
