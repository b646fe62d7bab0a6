// qrvadmin sql's output as a whole process: long result sets written row by row, a failure in the
// middle of one, and the text collation loaded only by a statement that compares texts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

// A table T of `rows` rows: N counts from 1; Name is long (so that the listing is far larger than
// any output buffer) with a tab and letters beyond ASCII in it; Note is NULL, empty or a text with a
// tab, by turns. The statements that fill it, and the listing of SELECT N, Name, Note FROM T.
struct Table {
  std::string statements;
  std::string listing;
};

Table table(int rows) {
  Table t;
  t.statements = "CREATE TABLE T (N int NOT NULL, Name nvarchar(200) NULL, Note nvarchar(40) NULL)\nGO\nBEGIN TRAN\n";
  t.listing = "N\tName\tNote\n";
  for (int n = 1; n <= rows; ++n) {
    const std::string name = "Debtor " + std::to_string(n) + "\tÑandú Trading of " + std::string(60, 'x') + " (Pty) Ltd";
    const std::string note = n % 3 == 0 ? "NULL" : n % 3 == 1 ? "" : "note\t" + std::to_string(n);
    const std::string noteValue = n % 3 == 0 ? "NULL" : "N'" + note + "'";
    t.statements += "INSERT INTO T (N, Name, Note) VALUES (" + std::to_string(n) + ", N'" + name + "', " + noteValue + ")\n";
    t.listing += std::to_string(n) + "\t" + name + "\t" + note + "\n";
  }
  t.statements += "COMMIT\n";
  return t;
}

TEST(QrvadminSqlOutput, ALongResultSetIsListedWholeAndInOrder) {
  TempDir dir;
  const std::string db = dir.file("long.db");
  const Table t = table(4000);
  Outcome made = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db}, t.statements);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  ASSERT_GT(t.listing.size(), 256u * 1024u);
  // Twice in one batch and once more in a batch of its own: each result set is listed whole.
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "SELECT N, Name, Note FROM T;\nSELECT N, Name, Note FROM T\nGO\nSELECT N, Name, Note FROM T\n");
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_TRUE(o.out == t.listing + t.listing + t.listing) << o.out.size() << " bytes against " << 3 * t.listing.size();
  EXPECT_EQ(o.err, "");
}

// A row that fails (a division by zero in its 700th row) ends the listing there: the rows before it
// are written, then the database's message, and qrvadmin exits 1 without running what follows.
TEST(QrvadminSqlOutput, AFailureInsideAResultSetFollowsTheRowsBeforeIt) {
  TempDir dir;
  const std::string db = dir.file("fail.db");
  ASSERT_EQ(qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db}, table(1000).statements).exitCode, 0);
  std::string rowsBefore = "N\tQ\n";
  for (int n = 1; n < 700; ++n) rowsBefore += std::to_string(n) + "\t" + std::to_string(100 / (n - 700)) + "\n";
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                       "SELECT N, 100 / (N - 700) AS Q FROM T\nGO\nSELECT 1 AS After\n", "", true);
  EXPECT_EQ(o.exitCode, 1);
  ASSERT_EQ(o.out.substr(0, rowsBefore.size()), rowsBefore);
  const std::string rest = o.out.substr(rowsBefore.size());
  EXPECT_NE(rest.find("Divide by zero"), std::string::npos) << rest;
  EXPECT_EQ(rest.find("After"), std::string::npos) << rest;
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << rest;  // the message, one line, nothing after it
}

// The name under which the program loads ICU's collation library ("libicui18n.so.72"), as the
// program itself spells it.
std::string icuLibraryName() {
  const std::string program = qrv::test::readFile(QRVADMIN);
  const std::string stem = "libicui18n.so.";
  size_t at = program.find(stem);
  if (at == std::string::npos) return {};
  size_t end = at + stem.size();
  while (end < program.size() && program[end] >= '0' && program[end] <= '9') ++end;
  return program.substr(at, end - at);
}

// An environment in which ICU cannot be loaded: a file of its name that is no library comes first
// on the library path.
std::string withoutIcu(const TempDir& dir) {
  const std::string name = icuLibraryName();
  if (name.empty()) return {};
  fs::create_directories(dir.path() / "broken-icu");
  qrv::test::writeFile(dir.path() / "broken-icu" / name, "not a library");
  return "LD_LIBRARY_PATH=" + shellQuoted((dir.path() / "broken-icu").string());
}

// ICU is loaded by the first statement that compares, sorts or maps texts by the collation, not when
// the database opens: without it, everything else works, and such a statement fails with a message
// that names the collation.
TEST(QrvadminSqlOutput, WithoutIcuOnlyAStatementThatNeedsTheCollationFails) {
  TempDir dir;
  const std::string db = dir.file("texts.db");
  ASSERT_EQ(qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db},
                     "CREATE TABLE T (A int NOT NULL, B nvarchar(20) NULL)\nGO\n"
                     "INSERT INTO T (A, B) VALUES (1, N'Ñandú')\nGO\nINSERT INTO T (A, B) VALUES (2, N'zebra')\n")
                .exitCode,
            0);
  const std::string environment = withoutIcu(dir);
  ASSERT_FALSE(environment.empty()) << "qrvadmin names no ICU library";
  const struct {
    const char* query;
    const char* listing;  // nullptr: fails for want of the collation
  } cases[] = {
      {"SELECT 1 AS One", "One\n1\n"},
      {"SELECT A, B FROM T", "A\tB\n1\tÑandú\n2\tzebra\n"},
      {"SELECT A FROM T WHERE A = 2", "A\n2\n"},
      {"INSERT INTO T (A, B) VALUES (3, NULL)", ""},
      {"SELECT A FROM T WHERE B = N'ÑANDÚ'", nullptr},
      {"SELECT A FROM T ORDER BY B", nullptr},
      {"SELECT A FROM T WHERE B LIKE N'%and%'", nullptr},
      {"SELECT UPPER(B) AS U FROM T", nullptr},
  };
  for (const auto& c : cases) {
    Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db, "-Q", c.query}, "", environment);
    if (c.listing) {
      EXPECT_EQ(o.exitCode, 0) << c.query << ": " << o.err;
      EXPECT_EQ(o.out, c.listing) << c.query;
    } else {
      EXPECT_EQ(o.exitCode, 1) << c.query;
      EXPECT_NE(o.err.find("The text collation could not be loaded"), std::string::npos) << c.query << ": " << o.err;
    }
  }
  // With ICU the same statements answer.
  Outcome o = qrvadmin(dir, {"sql", "--provider", "SQLite", "--database", db, "-Q", "SELECT A FROM T WHERE B = N'ÑANDÚ'"});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out, "A\n1\n");
}

// The main connection of a workspace is found through the common database's list of databases
// (vcSettings) without ICU: its suite code is compared by the collation's rule for letters. (A
// statement that reads through an index of a text column needs the collation, and ICU with it.)
TEST(QrvadminSqlOutput, TheMainConnectionOpensWithoutIcu) {
  const qrv::test::DemoWorkspace& demo = qrv::test::madeDemoWorkspace(QRVADMIN);
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  TempDir dir;
  const std::string workspace = (dir.path() / "ws").string();
  qrv::test::copyDemoWorkspace(demo, workspace);
  Outcome with = qrvadmin(dir, {"sql", "--workspace", workspace, "--connection", "main", "-Q",
                                "SELECT MAX([RecID]) AS N FROM SVMTimeSheet WITH (NOLOCK)"});
  ASSERT_EQ(with.exitCode, 0) << with.err;
  Outcome without = qrvadmin(dir, {"sql", "--workspace", workspace, "--connection", "main", "-Q",
                                   "SELECT MAX([RecID]) AS N FROM SVMTimeSheet WITH (NOLOCK)"},
                             "", withoutIcu(dir));
  EXPECT_EQ(without.exitCode, 0) << without.err;
  EXPECT_EQ(without.out, with.out);
  EXPECT_EQ(with.out.rfind("N\n", 0), 0u) << with.out;
}

}  // namespace
