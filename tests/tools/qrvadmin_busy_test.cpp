// qrvadmin sql beside other writers: each result set of a batch is printed, and one-shot inserts
// and a long batch writer that meet a held write lock and each other wait and lose no row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sql/connection.h"
#include "qrvadmin_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrv::test::shellQuoted;
using qrv::test::TempDir;

std::string sqlCommand(const std::string& db) {
  return shellQuoted(QRVADMIN) + " sql --provider SQLite --database " + shellQuoted(db);
}

// Standard output of one qrvadmin sql -Q run; its exit code in `exitCode`.
std::string runQuery(const TempDir& dir, const std::string& db, const std::string& query, int& exitCode) {
  const fs::path out = dir.path() / "out.txt";
  const std::string command = sqlCommand(db) + " -Q " + shellQuoted(query) + " >" + shellQuoted(out.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return qrv::test::readFile(out);
}

std::unique_ptr<qrv::sql::Connection> openFile(const std::string& db) {
  qrv::sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = db;
  return qrv::sql::openConnection(target);
}

TEST(QrvadminSqlResults, EveryResultSetOfABatchIsPrinted) {
  TempDir dir;
  const std::string db = dir.file("shell.db");
  int code = 0;
  runQuery(dir, db, "CREATE TABLE T (A int NOT NULL)", code);
  ASSERT_EQ(code, 0);
  const struct {
    const char* batch;
    const char* printed;
  } cases[] = {
      {"SELECT 1 AS a; SELECT 2 AS b", "a\n1\nb\n2\n"},
      {"INSERT INTO T (A) VALUES (5) ; SELECT A FROM T ; SELECT COUNT(*) AS n FROM T", "A\n5\nn\n1\n"},
      {"SELECT A FROM T WHERE A = 0 ; SELECT 'x' AS c", "A\nc\nx\n"},
      {"UPDATE T SET A = 6", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.batch);
    EXPECT_EQ(runQuery(dir, db, k.batch, code), k.printed);
    EXPECT_EQ(code, 0);
  }
}

// Eight shells insert one row per qrvadmin run and a ninth feeds one long stream of batches, while
// another program holds the write lock for a second at the start.
TEST(QrvadminSqlBusy, ConcurrentWritersLoseNoRow) {
  constexpr int kShells = 8, kRunsPerShell = 10, kBatchRows = 2000;
  TempDir dir;
  const std::string db = dir.file("busy.db");
  int code = 0;
  runQuery(dir, db, "CREATE TABLE T (W nvarchar(10) NOT NULL, N int NOT NULL)", code);
  ASSERT_EQ(code, 0);
  std::string batches;
  for (int i = 0; i < kBatchRows; ++i) batches += "INSERT INTO T (W, N) VALUES ('batch', " + std::to_string(i) + ")\nGO\n";
  qrv::test::writeFile(dir.path() / "batches.sql", batches);
  const std::string failures = (dir.path() / "failures.txt").string();
  qrv::test::writeFile(failures, "");
  std::string script;
  for (int s = 0; s < kShells; ++s)
    script += "(for i in $(seq " + std::to_string(kRunsPerShell) + "); do " + sqlCommand(db) +
              " -Q \"INSERT INTO T (W, N) VALUES ('s" + std::to_string(s) + "', $i)\" >/dev/null 2>>" +
              shellQuoted(failures) + " || echo one-shot >>" + shellQuoted(failures) + "; done) & ";
  script += sqlCommand(db) + " <" + shellQuoted((dir.path() / "batches.sql").string()) + " >/dev/null 2>>" +
            shellQuoted(failures) + " || echo batch >>" + shellQuoted(failures) + "; wait";

  auto holder = openFile(db);
  holder->begin();
  holder->execute("INSERT INTO T (W, N) VALUES ('holder', 0)");
  std::thread writers([&] { std::system(("sh -c " + shellQuoted(script)).c_str()); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  holder->commit();
  writers.join();

  EXPECT_EQ(qrv::test::readFile(failures), "");
  auto rs = holder->query("SELECT W, COUNT(*) FROM T GROUP BY W ORDER BY W");
  std::vector<std::string> counts;
  while (rs->next()) counts.push_back(rs->text(0) + "=" + rs->text(1));
  std::vector<std::string> expected{"batch=" + std::to_string(kBatchRows), "holder=1"};
  for (int s = 0; s < kShells; ++s) expected.push_back("s" + std::to_string(s) + "=" + std::to_string(kRunsPerShell));
  EXPECT_EQ(counts, expected);
}

}  // namespace
