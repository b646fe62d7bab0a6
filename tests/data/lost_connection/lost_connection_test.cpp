// The lost-connection rule of the data modules against a real database server (MariaDB through
// its ODBC driver) that the test starts in a temporary folder on a loopback port, stops and starts
// again.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int run(const std::string& command) { return std::system(command.c_str()); }

// A loopback port nobody listens on right now.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("no free loopback port");
  close(fd);
  return ntohs(a.sin_port);
}

// A MariaDB server of its own: data, socket and log in a private folder, listening on 127.0.0.1
// only, with one user that has a random password. Run as the mysql user when the test runs as root.
class LocalMariaDb {
 public:
  LocalMariaDb() {
    if (!fs::exists("/usr/sbin/mariadbd") || !fs::exists("/usr/bin/mariadb-install-db"))
      throw std::runtime_error("MariaDB is not installed (scripts/install-deps.sh installs it)");
    char tmpl[] = "/tmp/qrv-mariadb-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
    dir_ = tmpl;
    asUser_ = geteuid() == 0 ? "runuser -u mysql -- " : "";
    if (geteuid() == 0 && run("chown mysql " + quoted(dir_.string())) != 0) throw std::runtime_error("chown failed");
    std::mt19937_64 random(std::random_device{}());
    password_ = "pw" + std::to_string(random());
    port_ = freePort();
    if (run(asUser_ + "mariadb-install-db --no-defaults --datadir=" + quoted((dir_ / "data").string()) +
            " --auth-root-authentication-method=normal --skip-test-db >" + quoted((dir_ / "install.log").string()) +
            " 2>&1") != 0)
      throw std::runtime_error("mariadb-install-db failed: see " + (dir_ / "install.log").string());
    start();
    admin("CREATE DATABASE qrvtest; CREATE USER 'qrv'@'127.0.0.1' IDENTIFIED BY '" + password_ +
          "'; GRANT ALL ON qrvtest.* TO 'qrv'@'127.0.0.1'; DROP USER IF EXISTS 'root'@'127.0.0.1', 'root'@'::1';");
  }
  ~LocalMariaDb() {
    stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void start() {
    run(asUser_ + "/usr/sbin/mariadbd --no-defaults --datadir=" + quoted((dir_ / "data").string()) +
        " --bind-address=127.0.0.1 --port=" + std::to_string(port_) + " --socket=" + quoted(socket()) +
        " --pid-file=" + quoted(pidFile()) + " --log-error=" + quoted((dir_ / "server.log").string()) +
        " >/dev/null 2>&1 &");
    for (int i = 0; i < 600; ++i) {
      if (run("mariadb-admin --no-defaults --socket=" + quoted(socket()) + " -uroot ping >/dev/null 2>&1") == 0 &&
          fs::exists(pidFile()))
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw std::runtime_error("the MariaDB server did not start: see " + (dir_ / "server.log").string());
  }

  void ensureRunning() {
    if (!fs::exists(pidFile())) start();
  }

  void stop() {
    std::ifstream in(pidFile());
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return;
    run("kill " + std::to_string(pid));
    for (int i = 0; i < 600 && run("kill -0 " + std::to_string(pid) + " 2>/dev/null") == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::error_code ec;
    fs::remove(pidFile(), ec);
  }

  void admin(const std::string& sql) {
    if (run("mariadb --no-defaults --socket=" + quoted(socket()) + " -uroot -e " + quoted(sql) + " >/dev/null") != 0)
      throw std::runtime_error("administration statement failed: " + sql);
  }

  int port() const { return port_; }
  const std::string& password() const { return password_; }

 private:
  std::string socket() const { return (dir_ / "mysqld.sock").string(); }
  std::string pidFile() const { return (dir_ / "mysqld.pid").string(); }

  fs::path dir_;
  std::string asUser_;
  std::string password_;
  int port_ = 0;
};

class LostConnectionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LocalMariaDb(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    server_->ensureRunning();
    Session& s = f.session();
    s.gODBCDriver = "MariaDB Unicode";
    s.gCmnConnector = "SQL Server";
    s.gCmnHost = "127.0.0.1," + std::to_string(server_->port());
    s.gCmnDBName = "qrvtest";
    s.gCmnUser = "qrv";
    s.gCmnPswd = server_->password();
    ASSERT_TRUE(f.ctx().cData.ConnectDB_Common());
    f.exec(f.ctx().cData, "DROP TABLE IF EXISTS T");
    f.exec(f.ctx().cData, "CREATE TABLE T (A int NOT NULL) ENGINE=InnoDB");
  }

  void restart() {
    server_->stop();
    server_->start();
  }
  bool write(int value) {
    sfg_AddSQL(f.session(), "INSERT INTO T (A) VALUES (" + std::to_string(value) + ")", "NEW");
    return f.ctx().cData.cmn_ExecSQL();
  }
  std::string rows() { return f.scalar(f.ctx().cData, "SELECT COALESCE(GROUP_CONCAT(A ORDER BY A), '') FROM T"); }

  static LocalMariaDb* server_;
  test::AppFixture f;
};

LocalMariaDb* LostConnectionTest::server_ = nullptr;

// The server restarted under an open connection. A statement executed on it reconnects and runs
// (automatic reconnect with the rule); an executor's batch meets the dropped link when it starts its
// transaction, which fails without reconnecting; the batch after that runs on a new link.
TEST_F(LostConnectionTest, AStatementAfterARestartReconnectsAndRuns) {
  ASSERT_TRUE(write(1));
  restart();
  EXPECT_NO_THROW(f.ctx().cData.connection().execute("INSERT INTO T (A) VALUES (2)"));
  EXPECT_EQ(rows(), "1,2");

  restart();
  EXPECT_THROW(write(3), sql::SqlError);  // starting the transaction: no reconnect
  EXPECT_TRUE(write(4)) << test::readFile(f.session().gEXEPath + "CMNSQLError.TXT");
  EXPECT_EQ(rows(), "1,2,4");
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
  EXPECT_THROW(write(2), sql::SqlError);
  EXPECT_THROW(f.ctx().cData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_THROW(write(3), sql::SqlError);
  server_->start();
  EXPECT_EQ(rows(), "1");
  EXPECT_TRUE(write(4)) << test::readFile(f.session().gEXEPath + "CMNSQLError.TXT");
  EXPECT_EQ(rows(), "1,4");
}

// Work of an open transaction went with the link: it is not run again on the new link, and the
// statement that met the dropped link fails.
TEST_F(LostConnectionTest, WorkInAnOpenTransactionIsNotRunAgain) {
  sql::Connection& c = f.ctx().cData.connection();
  c.begin();
  c.execute("INSERT INTO T (A) VALUES (1)");
  restart();
  EXPECT_THROW(f.ctx().cData.connection().execute("INSERT INTO T (A) VALUES (2)"), sql::SqlError);
  if (f.ctx().cData.connection().inTransaction()) f.ctx().cData.connection().rollback();
  EXPECT_EQ(rows(), "");
  ASSERT_TRUE(write(3));
  EXPECT_EQ(rows(), "3");
}

// The main database has no lost-connection rule: a dropped link fails its statements (the
// toolbar's reconnect opens it again).
TEST_F(LostConnectionTest, TheMainDatabaseDoesNotReconnect) {
  const Session& s = f.session();
  ASSERT_TRUE(f.ctx().gData.ConnectDB_QRV("SQL Server", s.gCmnHost, s.gCmnDBName, s.gCmnUser, s.gCmnPswd, "N"));
  restart();
  EXPECT_THROW(f.ctx().gData.query("SELECT A FROM T"), sql::SqlError);
  EXPECT_THROW(f.ctx().gData.query("SELECT A FROM T"), sql::SqlError);
}

}  // namespace
}  // namespace qrv
