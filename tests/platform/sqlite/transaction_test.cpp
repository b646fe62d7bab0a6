// BEGIN TRAN, COMMIT and ROLLBACK written in a batch, with the program's own begin(), commit() and
// rollback(), as SQL Server nests them; and a batch killed half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::SqlError;

class TransactionTest : public SqliteTest {
 protected:
  TransactionTest() {
    conn->execute("CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [a] int NULL, [Stamp] nvarchar(20))");
  }
  std::string count() { return value("SELECT COUNT(*) FROM T"); }
  std::string countElsewhere() {
    auto other = open();
    auto rs = other->query("SELECT COUNT(*) FROM T");
    rs->next();
    return rs->text(0);
  }
};

TEST_F(TransactionTest, ATransactionMaySpanBatches) {
  conn->execute("BEGIN TRAN");
  EXPECT_TRUE(conn->inTransaction());
  conn->execute("INSERT INTO T ([a]) VALUES (1)");
  EXPECT_EQ(countElsewhere(), "0");  // not yet committed
  conn->execute("COMMIT TRAN");
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(countElsewhere(), "1");
}

TEST_F(TransactionTest, BatchLevelsNestInsideTheProgramsTransaction) {
  conn->begin();
  conn->execute("BEGIN TRAN ; INSERT INTO T ([a]) VALUES (1) ; COMMIT");
  EXPECT_TRUE(conn->inTransaction());  // the inner COMMIT only ends its own level
  conn->rollback();
  EXPECT_EQ(count(), "0");

  conn->begin();
  conn->execute("BEGIN TRAN ; INSERT INTO T ([a]) VALUES (1)");
  conn->commit();  // ends every level
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(countElsewhere(), "1");

  // A ROLLBACK in a batch undoes the program's transaction too, as on SQL Server.
  conn->begin();
  conn->execute("INSERT INTO T ([a]) VALUES (2) ; ROLLBACK");
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_THROW(conn->commit(), SqlError);
  EXPECT_EQ(count(), "1");
}

TEST_F(TransactionTest, AFailedBatchUndoesOnlyTheTransactionItBegan) {
  // Its own transaction: rolled back.
  EXPECT_NE(errorOf("BEGIN TRAN ; INSERT INTO T ([a]) VALUES (1) ; INSERT INTO T ([a]) VALUES ('x') ; COMMIT"),
            "no error");
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(count(), "0");
  // The program's transaction: left for the program to end.
  conn->begin();
  EXPECT_NE(errorOf("INSERT INTO T ([a]) VALUES (1) ; INSERT INTO T ([a]) VALUES ('x')"), "no error");
  EXPECT_TRUE(conn->inTransaction());
  conn->commit();
  EXPECT_EQ(count(), "1");
}

TEST_F(TransactionTest, NamesAndUnmatchedEnds) {
  EXPECT_EQ(errorOf("BEGIN TRANSACTION Load ; INSERT INTO T ([a]) VALUES (1) ; ROLLBACK TRANSACTION Other"),
            "Cannot roll back Other. No transaction or savepoint of that name was found.");
  EXPECT_EQ(count(), "0");
  EXPECT_EQ(errorOf("BEGIN TRAN Load ; INSERT INTO T ([a]) VALUES (1) ; ROLLBACK TRAN load"), "no error");
  EXPECT_EQ(count(), "0");
  EXPECT_EQ(errorOf("COMMIT WORK"), "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  EXPECT_EQ(errorOf("ROLLBACK WORK"), "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
  // IF decides whether a level ends.
  conn->execute("BEGIN TRAN ; INSERT INTO T ([a]) VALUES (5) ; IF EXISTS (SELECT 1 FROM T WHERE [a] = 5) COMMIT ELSE "
                "ROLLBACK");
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(count(), "1");
}

TEST_F(TransactionTest, ClosingTheConnectionUndoesAnOpenTransaction) {
  conn->execute("BEGIN TRAN ; INSERT INTO T ([a]) VALUES (1)");
  conn->close();
  conn = open();
  EXPECT_EQ(count(), "0");
}

// A child process runs a long INSERT batch and is killed (SIGKILL) while the batch is half done; its
// clock, read once per row, is what kills it. Returns the rows the file keeps.
std::string rowsAfterKill(const std::string& file, bool ownTransaction, int rows, int killAt) {
  pid_t child = fork();
  if (child == 0) {
    sql::ConnectionTarget target;
    target.provider = "SQLite";
    target.database = file;
    sql::ConnectionOptions options;
    int calls = 0;
    options.embeddedNow = [&] {
      if (++calls == killAt) raise(SIGKILL);
      return std::string("2025/12/10 14:05:09");
    };
    try {
      auto c = sql::openConnection(target, options);
      std::string batch = ownTransaction ? "BEGIN TRAN\n" : "";
      for (int i = 0; i < rows; ++i)
        batch += "INSERT INTO T ([a], [Stamp]) VALUES ('" + std::to_string(i) + "', current_timestamp)\n";
      if (ownTransaction) batch += "COMMIT\n";
      c->execute(batch);
    } catch (...) {
    }
    _exit(0);  // reached only when the kill did not happen
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed";
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = file;
  auto c = sql::openConnection(target);
  auto rs = c->query("SELECT COUNT(*) FROM T");
  rs->next();
  return rs->text(0);
}

// A grid reads its rows while they are shown, so its query stays open on the connection; another
// program that writes to the workspace meanwhile must not stop this connection's own writes. The
// open query goes on with the rows it had (the state it started from).
TEST_F(TransactionTest, AnOpenQueryDoesNotStopWritesAfterAnotherProgramWrote) {
  conn->execute("INSERT INTO T ([a]) VALUES (1)\nINSERT INTO T ([a]) VALUES (2)\nINSERT INTO T ([a]) VALUES (3)");
  const struct {
    const char* name;
    int rowsReadFirst;  // 0: the query has not been read yet
    std::function<void(sql::Connection&)> write;
  } cases[] = {
      {"begin() before the first row", 0, [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a]) VALUES (10)"); c.commit(); }},
      {"begin() on the second row", 2, [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a]) VALUES (10)"); c.commit(); }},
      {"a batch with its own transaction", 1, [](sql::Connection& c) { c.execute("BEGIN TRAN\nINSERT INTO T ([a]) VALUES (10)\nCOMMIT"); }},
      {"a statement on its own", 1, [](sql::Connection& c) { c.execute("INSERT INTO T ([a]) VALUES (10)"); }},
      {"a delete on its own", 3, [](sql::Connection& c) { c.execute("DELETE FROM T WHERE [a] = 4"); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto rs = conn->query("SELECT [a] FROM T WHERE [a] < 10 ORDER BY [a]");
    std::vector<std::string> seen;
    for (int i = 0; i < k.rowsReadFirst && rs->next(); ++i) seen.push_back(rs->text(0));
    auto other = open();
    other->execute("INSERT INTO T ([a]) VALUES (4)");  // commits while the query is open
    ASSERT_NO_THROW(k.write(*conn));
    if (k.rowsReadFirst > 0) EXPECT_EQ(rs->text(0), seen.back());  // the row it is on stays readable
    while (rs->next()) seen.push_back(rs->text(0));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    rs.reset();
    conn->execute("DELETE FROM T WHERE [a] >= 4");
  }
}

TEST_F(TransactionTest, AScriptWrittenAllOrNothingLeavesNothingWhenKilledHalfWay) {
  conn->close();
  EXPECT_EQ(rowsAfterKill(dir.file("workspace.db"), true, 20000, 9001), "0");
  // Without BEGIN TRAN each statement commits on its own, as on SQL Server.
  EXPECT_EQ(rowsAfterKill(dir.file("workspace.db"), false, 300, 151), "150");
}

}  // namespace
}  // namespace qrv::test
