// qrvadmin as an administrator runs it: the program itself, with its exit code, standard output
// and standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_workspace.h"
#include "qrvadmin_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrv::test::TempDir;

using qrv::test::Outcome;
using qrv::test::qrvadmin;
using qrv::test::shellQuoted;

// Expects qrvadmin to split the piped script into batches at lines holding only GO, in any case
// and with spaces around it, and to run a last batch that has no GO after it. Each result set
// should print as a header line of column names, then tab-separated rows, with NULL for a null
// value.
TEST(QrvadminSql, PrintsResultSetsTabSeparatedWithNull) {
  TempDir dir;
  const std::string db = dir.file("shell.db");
  // The table has to exist before the script runs. If this first run fails, every later batch
  // would fail on a missing table, so the test stops here.
  ASSERT_EQ(qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db, "-Q",
                           "CREATE TABLE T (A int NOT NULL, B nvarchar(20) NULL)"})
                .exitCode,
            0);
  // Traced: '1' goes into the int column as 1, and 'St Mary''s' loses its doubled quote. The
  // second row has a null B. The first SELECT lists both rows by A. TOP 1 with ORDER BY A DESC
  // picks the row with A = 2, whose B is null, under the header taken from the bracketed alias.
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "INSERT INTO T (A, B) VALUES ('1', 'St Mary''s')\nGO\n"
                       "INSERT INTO T (A, B) VALUES (2, NULL)\n  go  \n"
                       "SELECT A, B FROM T WITH (NOLOCK) ORDER BY A\nGO\n"
                       "SELECT TOP 1 B AS [Only B] FROM T ORDER BY A DESC\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  // Two result sets follow each other with no blank line between them: the header "A\tB" and the
  // two rows, then "Only B" and its single NULL.
  EXPECT_EQ(o.out, "A\tB\n1\tSt Mary's\n2\tNULL\nOnly B\nNULL\n");
  EXPECT_EQ(o.err, "");
}

TEST(QrvadminSql, AFailingBatchStopsWithTheDatabaseMessage) {
  TempDir dir;
  const std::string db = dir.file("shell.db");
  // The first batch succeeds and prints its result, the second names a table that does not exist,
  // and the third must never run.
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "SELECT 1 AS One\nGO\nSELECT * FROM Missing\nGO\nSELECT 2 AS Two\n");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out, "One\n1\n");  // the batch after the failure does not run
  // Only the table's name is looked for, so the test does not depend on how the database words the
  // error.
  EXPECT_NE(o.err.find("Missing"), std::string::npos) << o.err;
}

TEST(QrvadminSql, BadArgumentsAreRefused) {
  TempDir dir;
  // Neither a database nor a workspace is given.
  EXPECT_NE(qrvadmin(dir, {"sql"}).exitCode, 0);
  EXPECT_NE(qrvadmin(dir, {"sql", "--workspace", dir.path().string()}).exitCode, 0);  // no --connection
  // The temporary folder holds no machine configuration file, so WorkspaceContext throws. That is
  // a run-time failure with exit code 1, not a usage error with code 2.
  Outcome o = qrvadmin(dir, {"sql", "--workspace", dir.path().string(), "--connection", "main", "-Q", "SELECT 1"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("no machine configuration file"), std::string::npos) << o.err;
}

// A copy of the demo workspace for the workspace tests (made once per build and day: making it is
// the slow part).
class QrvadminWorkspace : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Each test then works on the copy under dir, so
  // no test changes the shared demo workspace that madeDemoWorkspace hands out.
  static void SetUpTestSuite() {
    const qrv::test::DemoWorkspace& demo = qrv::test::madeDemoWorkspace(QRVADMIN);
    ASSERT_EQ(demo.exitCode, 0) << demo.err;
    // Kept on the heap so that the folder lives across every test of the suite and is removed only
    // in TearDownTestSuite.
    dir = new TempDir;
    workspace = (dir->path() / "ws").string();
    qrv::test::copyDemoWorkspace(demo, workspace);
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
  // For each connection, the count query's output must start with the header line "N", and the
  // number after it must be above zero. This shows the connection reached a database that holds
  // the demo's tables or rows.
  for (const auto& c : cases) {
    Outcome o = qrvadmin(*dir, {"sql", "--workspace", workspace, "--connection", c.connection, "-Q", c.query});
    EXPECT_EQ(o.exitCode, 0) << c.connection << ": " << o.err;
    // rfind at position 0 is a prefix test. ASSERT ends this case before substr(2) and stoi read
    // output of another shape.
    ASSERT_EQ(o.out.rfind("N\n", 0), 0u) << c.connection << ": " << o.out;
    EXPECT_GT(std::stoi(o.out.substr(2)), 0) << c.connection;
  }
}

// The demo stores the same finger template twice: once keyed by the user code, and once by BioID
// 1, which the SYSUser row carries. Both queries must therefore give the same single row.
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
  // Each code, the empty one too, fails the option's member check, which yields exit code 2 and
  // the usage line.
  for (const char* code : {"03", "1", ""}) {
    Outcome o = qrvadmin(dir, {"demo", (dir.path() / "ws").string(), "--fingerprint", code});
    EXPECT_EQ(o.exitCode, 2) << code;
    EXPECT_NE(o.err.find("usage: qrvadmin demo DIR [--fingerprint 01|02]"), std::string::npos) << o.err;
  }
  // The check fails before the demo command's callback runs, so no folder is made.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ws"));
}

TEST_F(QrvadminWorkspace, DemoRefusesAFolderThatHoldsAWorkspace) {
  // The shared workspace already has its configuration file, so runDemo returns 1 and leaves it
  // untouched.
  Outcome o = qrvadmin(*dir, {"demo", workspace});
  EXPECT_NE(o.exitCode, 0);
  EXPECT_NE(o.err.find("already holds a workspace"), std::string::npos) << o.err;
}

TEST_F(QrvadminWorkspace, UpgradeOfAnUpToDateTillDatabaseReportsItsStatements) {
  // A workspace that is already up to date still prints a summary line ending in " change
  // statements".
  Outcome o = qrvadmin(*dir, {"upgrade", "--workspace", workspace});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find(" change statements\n"), std::string::npos) << o.out;
  // A dry run changes nothing: the same plan twice.
  Outcome plan1 = qrvadmin(*dir, {"upgrade", "--workspace", workspace, "--dry-run"});
  Outcome plan2 = qrvadmin(*dir, {"upgrade", "--workspace", workspace, "--dry-run"});
  EXPECT_EQ(plan1.exitCode, 0) << plan1.err;
  // Two dry runs in a row giving equal output shows that the first left nothing behind for the
  // second to plan differently.
  EXPECT_EQ(plan1.out, plan2.out);
}

}  // namespace

namespace {

// Every command and the program itself explain their options; a wrong option is a usage error.
TEST(QrvadminHelp, EveryCommandHasHelp) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  // Each help text must name these words, and the top-level help must list every subcommand.
  const std::vector<Case> cases = {
      {{"--help"}, {"sql", "upgrade", "demo", "sms"}},
      {{"sql", "--help"}, {"--provider", "--server", "--database", "--user", "--password", "--workspace", "--connection", "-Q"}},
      {{"upgrade", "--help"}, {"--workspace", "--database", "--dry-run"}},
      {{"demo", "--help"}, {"DIR"}},
      {{"sms", "--help"}, {"--workspace", "balance", "check", "send"}},
      {{"sms", "send", "--help"}, {"NUMBER", "TEXT"}},
  };
  for (const auto& c : cases) {
    Outcome o = qrvadmin(dir, c.args);
    // Help goes to standard output with exit code 0.
    EXPECT_EQ(o.exitCode, 0) << c.args[0] << " " << o.err;
    for (const auto& m : c.mentions) EXPECT_NE(o.out.find(m), std::string::npos) << c.args[0] << ": " << m << "\n" << o.out;
  }
  // Each of these is a usage error: no subcommand, an unknown subcommand or option, upgrade
  // without its workspace or with an unknown database name, demo without DIR, sms without an
  // action, send without its TEXT, and sql given a provider together with a workspace.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{}, {"nosuch"}, {"sql", "--nosuch"}, {"upgrade"}, {"upgrade", "--workspace", "x", "--database", "other"},
        {"demo"}, {"sms", "--workspace", "x"}, {"sms", "--workspace", "x", "send", "123"},
        {"sql", "--provider", "SQLite", "--workspace", "x", "--connection", "main"}}) {
    Outcome o = qrvadmin(dir, wrong);
    // wrong can be empty, so its first word is read only when there is one.
    EXPECT_EQ(o.exitCode, 2) << (wrong.empty() ? "" : wrong[0]) << " " << o.err;
    EXPECT_FALSE(o.err.empty());
  }
}

// Output that cannot be written (a full disk) ends with exit code 1 and a message, not with a
// listing cut off in silence.
TEST(QrvadminSql, OutputThatCannotBeWrittenFails) {
  TempDir dir;
  const std::string db = dir.file("full.db");
  // A first ordinary run makes the database file, so the runs below differ from it only in where
  // standard output goes.
  ASSERT_EQ(qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db, "-Q", "SELECT 1 AS One"}).exitCode, 0);
  for (const std::string& query : {std::string("SELECT 1 AS One"), std::string("CREATE TABLE T (A int NULL)")}) {
    const std::string err = dir.file("err.txt");
    // Standard output goes to /dev/full, where every write fails with no space left. Standard
    // error goes to err.txt, which the shell overwrites on each pass.
    const std::string command = shellQuoted(QRVADMIN) + " sql --provider SQLite --database " + shellQuoted(db) +
                                " -Q " + shellQuoted(query) + " >/dev/full 2>" + shellQuoted(err);
    const int status = std::system(command.c_str());
    const bool printsRows = query.rfind("SELECT", 0) == 0;
    // A query that prints rows must end with exit code 1, while CREATE TABLE prints nothing and
    // still ends with 0. A process ended by a signal gives -1, which fails both expectations.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, printsRows ? 1 : 0) << query;
    if (printsRows)
      EXPECT_NE(qrv::test::readFile(err).find("the output could not be written"), std::string::npos)
          << qrv::test::readFile(err);
  }
}

}  // namespace

namespace {

// The statement lines of an upgrade listing (everything but the closing count line).
std::vector<std::string> statementLines(const std::string& out) {
  // Any line holding " change statements" is dropped. The summary line of each database upgraded
  // is left out, so only the listed statements are compared.
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(out);
  while (std::getline(in, line))
    if (line.find(" change statements") == std::string::npos) lines.push_back(line);
  return lines;
}

// The bytes of every file below a folder, by path.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  // Keys are paths relative to dir, so two snapshots of one folder taken at different times can be
  // compared. Only the contents of regular files are recorded, not directories or file modes.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = qrv::test::readFile(e.path());
  return files;
}

// The plan of a dry run is the run that follows: the same statements in the same order, and the
// plan writes nothing. On the demo workspace, on a damaged one (a narrowed column of an index, so
// that the run drops the index and creates it again) and on an empty till database.
TEST_F(QrvadminWorkspace, TheDryRunPlanIsTheRunThatFollows) {
  struct Case {
    const char* name;
    std::vector<std::string> damage;
    bool emptyTill;
  };
  // The damaged case narrows [CO] to five characters under its index and drops a table, leaving
  // the till database behind its schema.
  const std::vector<Case> cases = {
      {"demo", {}, false},
      {"damaged",
       {"DROP INDEX [POSCashiers_idx01] ON [dbo].[POSCashiers]", "ALTER TABLE POSCashiers ALTER COLUMN [CO] nvarchar(5) NULL",
        "CREATE NONCLUSTERED INDEX [POSCashiers_idx01] ON [dbo].[POSCashiers] ([CO], [Branch], [Name])",
        "DROP TABLE TempPURXPODetPrice"},
       false},
      {"empty", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works on its own copy, so damage or a removed file never reaches the next case or
    // the suite's shared workspace.
    const fs::path ws = dir->path() / (std::string("plan-") + c.name);
    fs::copy(workspace, ws, fs::copy_options::recursive);
    for (const auto& statement : c.damage) {
      Outcome d = qrvadmin(*dir, {"sql", "--workspace", ws.string(), "--connection", "till", "-Q", statement});
      ASSERT_EQ(d.exitCode, 0) << statement << ": " << d.err;
    }
    // With till.db removed, the till database has to be made from nothing. The dry run must not
    // make the file either, which is checked below.
    if (c.emptyTill) fs::remove(ws / "db" / "till.db");
    const auto before = snapshot(ws);
    Outcome plan = qrvadmin(*dir, {"upgrade", "--workspace", ws.string(), "--dry-run"});
    ASSERT_EQ(plan.exitCode, 0) << plan.err;
    EXPECT_EQ(snapshot(ws), before) << "the plan wrote to the workspace";
    EXPECT_EQ(fs::exists(ws / "db" / "till.db"), !c.emptyTill);
    // --statements makes the real run list each statement it executes, in the same form in which
    // the dry run lists its plan.
    Outcome run = qrvadmin(*dir, {"upgrade", "--workspace", ws.string(), "--statements"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto planned = statementLines(plan.out), executed = statementLines(run.out);
    // Every case, the up-to-date demo too, must list at least one statement, so two empty listings
    // cannot pass as equal.
    EXPECT_FALSE(executed.empty());
    EXPECT_EQ(planned, executed);
    // For the damaged till database, the plan must hold exactly one drop and one create of the
    // index over the narrowed column.
    if (!c.damage.empty()) {
      const std::string dropped = "DROP INDEX [POSCashiers_idx01]";
      int drops = 0, creates = 0;
      for (const auto& l : planned) {
        if (l.find(dropped) != std::string::npos) ++drops;
        if (l.find("CREATE NONCLUSTERED INDEX [POSCashiers_idx01]") != std::string::npos) ++creates;
      }
      EXPECT_EQ(drops, 1);
      EXPECT_EQ(creates, 1);
    }
  }
}

}  // namespace

namespace {

// Every command, not only sql, ends with exit code 1 and a message when what it printed could not
// be written.
TEST_F(QrvadminWorkspace, EveryCommandFailsWhenItsOutputCannotBeWritten) {
  const std::vector<std::vector<std::string>> commands = {
      {"upgrade", "--workspace", workspace},
      {"upgrade", "--workspace", workspace, "--dry-run"},
      {"sql", "--workspace", workspace, "--connection", "main", "-Q", "SELECT [UserCode] FROM SYSUser"},
  };
  for (const auto& args : commands) {
    // One err.txt serves every command; the shell's redirection truncates it before each run.
    const std::string err = dir->file("err.txt");
    std::string command = shellQuoted(QRVADMIN);
    // Every argument is quoted, so a workspace path with spaces or quotes reaches qrvadmin as one
    // argument.
    for (const auto& a : args) command += " " + shellQuoted(a);
    command += " >/dev/full 2>" + shellQuoted(err);
    const int status = std::system(command.c_str());
    // Each of these commands writes to standard output, so each is expected to report the failed
    // write and exit with 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << args[0];
    EXPECT_NE(qrv::test::readFile(err).find("the output could not be written"), std::string::npos)
        << args[0] << ": " << qrv::test::readFile(err);
  }
}

}  // namespace
