// qrvadmin as an administrator runs it: the program itself, with its exit code, standard output
// and standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrv::test::TempDir;

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs qrvadmin with the arguments, feeding `input` on standard input.
Outcome qrvadmin(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
  const fs::path in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  qrv::test::writeFile(in, input);
  std::string command = shellQuoted(QRVADMIN);
  for (const auto& a : args) command += " " + shellQuoted(a);
  command += " <" + shellQuoted(in.string()) + " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, qrv::test::readFile(out), qrv::test::readFile(err)};
}

TEST(QrvadminSql, PrintsResultSetsTabSeparatedWithNull) {
  TempDir dir;
  const std::string db = dir.file("shell.db");
  ASSERT_EQ(qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db, "-Q",
                           "CREATE TABLE T (A int NOT NULL, B nvarchar(20) NULL)"})
                .exitCode,
            0);
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "INSERT INTO T (A, B) VALUES ('1', 'St Mary''s')\nGO\n"
                       "INSERT INTO T (A, B) VALUES (2, NULL)\n  go  \n"
                       "SELECT A, B FROM T WITH (NOLOCK) ORDER BY A\nGO\n"
                       "SELECT TOP 1 B AS [Only B] FROM T ORDER BY A DESC\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "A\tB\n1\tSt Mary's\n2\tNULL\nOnly B\nNULL\n");
  EXPECT_EQ(o.err, "");
}

TEST(QrvadminSql, AFailingBatchStopsWithTheDatabaseMessage) {
  TempDir dir;
  const std::string db = dir.file("shell.db");
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "SELECT 1 AS One\nGO\nSELECT * FROM Missing\nGO\nSELECT 2 AS Two\n");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out, "One\n1\n");  // the batch after the failure does not run
  EXPECT_NE(o.err.find("Missing"), std::string::npos) << o.err;
}

TEST(QrvadminSql, BadArgumentsAreRefused) {
  TempDir dir;
  EXPECT_NE(qrvadmin(dir, {"sql"}).exitCode, 0);
  EXPECT_NE(qrvadmin(dir, {"sql", "--workspace", dir.path().string()}).exitCode, 0);  // no --connection
  Outcome o = qrvadmin(dir, {"sql", "--workspace", dir.path().string(), "--connection", "main", "-Q", "SELECT 1"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("no machine configuration file"), std::string::npos) << o.err;
}

// One demo workspace for the workspace tests: creating it is the slow part.
class QrvadminWorkspace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new TempDir;
    workspace = (dir->path() / "ws").string();
    Outcome o = qrvadmin(*dir, {"demo", workspace});
    ASSERT_EQ(o.exitCode, 0) << o.err;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  static TempDir* dir;
  static std::string workspace;
};
TempDir* QrvadminWorkspace::dir = nullptr;
std::string QrvadminWorkspace::workspace;

TEST_F(QrvadminWorkspace, EachConnectionOpensTheWayTheProgramOpensIt) {
  const struct {
    const char* connection;
    const char* query;
  } cases[] = {
      {"common", "SELECT COUNT(*) AS N FROM vcSettings WITH (NOLOCK)"},
      {"main", "SELECT COUNT(*) AS N FROM SVMTimeSheet WITH (NOLOCK)"},
      {"till", "SELECT COUNT(*) AS N FROM INFORMATION_SCHEMA.TABLES"},
      {"config", "SELECT COUNT(*) AS N FROM CustMst WITH (NOLOCK)"},
  };
  for (const auto& c : cases) {
    Outcome o = qrvadmin(*dir, {"sql", "--workspace", workspace, "--connection", c.connection, "-Q", c.query});
    EXPECT_EQ(o.exitCode, 0) << c.connection << ": " << o.err;
    ASSERT_EQ(o.out.rfind("N\n", 0), 0u) << c.connection << ": " << o.out;
    EXPECT_GT(std::stoi(o.out.substr(2)), 0) << c.connection;
  }
}

TEST_F(QrvadminWorkspace, DemoUserHasAFingerForEitherReaderMake) {
  const struct {
    const char* query;
    const char* expected;
  } cases[] = {
      {"SELECT [UserCode], [FPData] FROM SYSUserBiometrics", "UserCode\tFPData\nDEMO\tQRVSIMFP1:DEMO-RIGHT-INDEX\n"},
      {"SELECT T0.[UserCode], T1.[FPData] FROM SYSUser T0 JOIN SYSBiometricDetl T1 ON T1.[BioID] = T0.[BioID]",
       "UserCode\tFPData\nDEMO\tQRVSIMFP1:DEMO-RIGHT-INDEX\n"},
  };
  for (const auto& c : cases) {
    Outcome o = qrvadmin(*dir, {"sql", "--workspace", workspace, "--connection", "main", "-Q", c.query});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, c.expected);
  }
}

TEST(QrvadminDemo, FingerprintReaderCodeMustBeKnown) {
  TempDir dir;
  for (const char* code : {"03", "1", ""}) {
    Outcome o = qrvadmin(dir, {"demo", (dir.path() / "ws").string(), "--fingerprint", code});
    EXPECT_EQ(o.exitCode, 2) << code;
    EXPECT_NE(o.err.find("usage: qrvadmin demo DIR [--fingerprint 01|02]"), std::string::npos) << o.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ws"));
}

TEST_F(QrvadminWorkspace, DemoRefusesAFolderThatHoldsAWorkspace) {
  Outcome o = qrvadmin(*dir, {"demo", workspace});
  EXPECT_NE(o.exitCode, 0);
  EXPECT_NE(o.err.find("already holds a workspace"), std::string::npos) << o.err;
}

TEST_F(QrvadminWorkspace, UpgradeOfAnUpToDateTillDatabaseReportsItsStatements) {
  Outcome o = qrvadmin(*dir, {"upgrade", "--workspace", workspace});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find(" change statements\n"), std::string::npos) << o.out;
  // A dry run changes nothing: the same plan twice.
  Outcome plan1 = qrvadmin(*dir, {"upgrade", "--workspace", workspace, "--dry-run"});
  Outcome plan2 = qrvadmin(*dir, {"upgrade", "--workspace", workspace, "--dry-run"});
  EXPECT_EQ(plan1.exitCode, 0) << plan1.err;
  EXPECT_EQ(plan1.out, plan2.out);
}

}  // namespace
