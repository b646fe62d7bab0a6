// Another program holding the embedded database's write lock: this connection's writes wait for it
// (whatever query is open on the connection), the windows go on meanwhile through the wait hook,
// and a wait that lasts too long fails as a busy database, with nothing changed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/wait_hook.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using namespace std::chrono_literals;
using sql::SqlError;

class BusyTest : public SqliteTest {
 protected:
  BusyTest() {
    conn->execute("CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [a] int NULL, [who] nvarchar(20))");
    std::string batch = "BEGIN TRAN\n";
    for (int i = 1; i <= 300; ++i) batch += "INSERT INTO T ([a], [who]) VALUES (" + std::to_string(i) + ", 'grid')\n";
    conn->execute(batch + "COMMIT");
    setWaitHook([this] { ++waits; });
  }
  ~BusyTest() override { setWaitHook(nullptr); }

  std::unique_ptr<sql::Connection> openWithTimeout(int ms) {
    sql::ConnectionTarget target;
    target.provider = "SQLite";
    target.database = dir.file("workspace.db");
    sql::ConnectionOptions options;
    options.busyTimeoutMs = ms;
    return sql::openConnection(target, options);
  }

  // Another program: takes the write lock at once, writes a row, and commits after `hold`.
  class LockHolder {
   public:
    LockHolder(BusyTest& t, std::chrono::milliseconds hold) : other_(t.open()) {
      other_->begin();
      other_->execute("INSERT INTO T ([a], [who]) VALUES (1000, 'holder')");
      thread_ = std::thread([this, hold] {
        std::this_thread::sleep_for(hold);
        other_->commit();
      });
    }
    ~LockHolder() { thread_.join(); }

   private:
    std::unique_ptr<sql::Connection> other_;
    std::thread thread_;
  };

  std::string count(const std::string& where) { return value("SELECT COUNT(*) FROM T WHERE " + where); }

  std::atomic<int> waits{0};
};

// The grid's query holds a read; F10's write must wait for the other program and then go through.
TEST_F(BusyTest, WritesWaitForAnotherProgramWhateverQueryIsOpen) {
  const struct {
    const char* name;
    int rowsRead;  // -1: no query open
    bool queryInTransaction;
    std::function<void(sql::Connection&)> write;
  } cases[] = {
      {"begin(), no query open", -1, false,
       [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')"); c.commit(); }},
      {"begin(), grid query before its first row", 0, false,
       [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')"); c.commit(); }},
      {"begin(), grid query half read", 150, false,
       [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')"); c.commit(); }},
      {"a statement on its own, grid query open", 1, false,
       [](sql::Connection& c) { c.execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')"); }},
      {"a batch with its own transaction, grid query open", 1, false,
       [](sql::Connection& c) { c.execute("BEGIN TRAN\nINSERT INTO T ([a], [who]) VALUES (5000, 'save')\nCOMMIT"); }},
      {"an update on its own, grid query open", 10, false,
       [](sql::Connection& c) { c.execute("UPDATE T SET [who] = 'save' WHERE [a] = 300"); }},
      {"begin(), a query left open by an earlier transaction", 2, true,
       [](sql::Connection& c) { c.begin(); c.execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')"); c.commit(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<sql::ResultSet> grid;
    std::vector<std::string> seen;
    if (k.rowsRead >= 0) {
      if (k.queryInTransaction) conn->begin();
      grid = conn->query("SELECT [a] FROM T WHERE [who] = 'grid' ORDER BY [a]");
      if (k.queryInTransaction) conn->commit();
      for (int i = 0; i < k.rowsRead && grid->next(); ++i) seen.push_back(grid->text(0));
    }
    waits = 0;
    {
      LockHolder holder(*this, 400ms);
      ASSERT_NO_THROW(k.write(*conn));
    }
    EXPECT_GT(waits.load(), 0) << "the wait hook did not run while the write waited";
    EXPECT_EQ(count("[who] = 'save'"), "1");
    EXPECT_EQ(count("[who] = 'holder'"), "1");
    if (grid) {
      while (grid->next()) seen.push_back(grid->text(0));
      EXPECT_EQ(seen.size(), 300u);  // the open query keeps the rows it started with
      EXPECT_EQ(seen.back(), "300");
    }
    grid.reset();
    conn->execute("DELETE FROM T WHERE [a] > 300\nUPDATE T SET [who] = 'grid'");
  }
}

// A query sees what was committed before it started, also while another query is still open, and
// inside a transaction it sees the transaction's own rows.
TEST_F(BusyTest, QueriesSeeEveryEarlierWriteWhileAnotherQueryIsOpen) {
  auto first = conn->query("SELECT [a] FROM T ORDER BY [a]");
  ASSERT_TRUE(first->next());
  conn->execute("INSERT INTO T ([a], [who]) VALUES (301, 'mine')");
  open()->execute("INSERT INTO T ([a], [who]) VALUES (302, 'other')");
  EXPECT_EQ(count("[a] > 300"), "2");
  conn->begin();
  conn->execute("INSERT INTO T ([a], [who]) VALUES (303, 'mine')");
  EXPECT_EQ(count("[a] > 300"), "3");
  conn->rollback();
  EXPECT_EQ(count("[a] > 300"), "2");
  int rows = 1;
  while (first->next()) ++rows;
  EXPECT_EQ(rows, 300);
}

TEST_F(BusyTest, AWaitLongerThanTheTimeOutFailsAsBusyAndChangesNothing) {
  auto c = openWithTimeout(200);
  auto grid = c->query("SELECT [a] FROM T ORDER BY [a]");
  ASSERT_TRUE(grid->next());
  const struct {
    const char* name;
    std::function<void(sql::Connection&)> write;
  } cases[] = {
      {"begin()", [](sql::Connection& x) { x.begin(); }},
      {"a statement on its own", [](sql::Connection& x) { x.execute("INSERT INTO T ([a], [who]) VALUES (1, 'late')"); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LockHolder holder(*this, 1500ms);
    try {
      k.write(*c);
      ADD_FAILURE() << "the write did not fail";
    } catch (const SqlError& e) {
      EXPECT_TRUE(e.databaseBusy());
      EXPECT_STREQ(e.what(), "Another program is writing to the database and did not finish in time; nothing was changed.");
    }
    EXPECT_FALSE(c->inTransaction());
  }
  EXPECT_EQ(count("[who] = 'late'"), "0");
  // Once the other program is done, the same write goes through.
  c->execute("INSERT INTO T ([a], [who]) VALUES (1, 'late')");
  EXPECT_EQ(count("[who] = 'late'"), "1");
}

// What the wait hook lets run (a timer of a window) must not step into the statement that waits.
TEST_F(BusyTest, TheWaitHookCannotUseTheWaitingConnection) {
  std::string refusal;
  auto grid = conn->query("SELECT [a] FROM T ORDER BY [a]");
  ASSERT_TRUE(grid->next());
  setWaitHook([&] {
    ++waits;
    try {
      conn->query("SELECT COUNT(*) FROM T");
    } catch (const SqlError& e) {
      refusal = e.what();
    }
  });
  {
    LockHolder holder(*this, 300ms);
    conn->execute("INSERT INTO T ([a], [who]) VALUES (5000, 'save')");
  }
  EXPECT_GT(waits.load(), 0);
  EXPECT_EQ(refusal, "The database connection is waiting for another program's write and cannot be used meanwhile.");
  EXPECT_EQ(count("[who] = 'save'"), "1");
}

// Eight writers and this connection with a grid open, while another program holds the lock for a
// while: every row arrives.
TEST_F(BusyTest, ConcurrentWritersLoseNoRow) {
  constexpr int kWriters = 8, kRows = 40;
  auto grid = conn->query("SELECT [a] FROM T ORDER BY [a]");
  ASSERT_TRUE(grid->next());
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  {
    LockHolder holder(*this, 500ms);
    for (int w = 0; w < kWriters; ++w) {
      writers.emplace_back([&, w, c = std::shared_ptr<sql::Connection>(open())] {
        for (int i = 0; i < kRows; ++i) {
          try {
            if (i % 2) {
              c->execute("INSERT INTO T ([a], [who]) VALUES (" + std::to_string(i) + ", 'w" + std::to_string(w) + "')");
            } else {
              c->begin();
              c->execute("INSERT INTO T ([a], [who]) VALUES (" + std::to_string(i) + ", 'w" + std::to_string(w) + "')");
              c->commit();
            }
          } catch (const SqlError&) {
            ++failures;
            if (c->inTransaction()) c->rollback();
          }
        }
      });
    }
    for (int i = 0; i < kRows; ++i) {
      conn->begin();
      conn->execute("INSERT INTO T ([a], [who]) VALUES (" + std::to_string(i) + ", 'save')");
      conn->commit();
    }
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(count("[who] LIKE 'w%'"), std::to_string(kWriters * kRows));
  EXPECT_EQ(count("[who] = 'save'"), std::to_string(kRows));
}

// Each result set of a batch, in order; statements without rows give none.
TEST_F(BusyTest, QueryEachHandsOverEveryResultSetOfABatch) {
  const struct {
    const char* batch;
    std::vector<Rows> expected;  // header row first
  } cases[] = {
      {"SELECT 1 AS a; SELECT 2 AS b", {{{"a"}, {"1"}}, {{"b"}, {"2"}}}},
      {"INSERT INTO T ([a], [who]) VALUES (7, 'each') ;\nSELECT [a] FROM T WHERE [who] = 'each'", {{{"a"}, {"7"}}}},
      {"UPDATE T SET [a] = 8 WHERE [who] = 'each'", {}},
      {"SELECT [a] FROM T WHERE [who] = 'none' ;\nSELECT 'x' AS c", {{{"a"}}, {{"c"}, {"x"}}}},
      {"IF EXISTS (SELECT 1 FROM T WHERE [who] = 'each') SELECT 'yes' AS r ELSE SELECT 'no' AS r", {{{"r"}, {"yes"}}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.batch);
    std::vector<Rows> got;
    conn->queryEach(k.batch, [&](sql::ResultSet& rs) {
      Rows r{{}};
      for (int c = 0; c < rs.columnCount(); ++c) r[0].push_back(rs.columnName(c));
      for (auto& row : rowsOf(rs)) r.push_back(row);
      got.push_back(r);
    });
    EXPECT_EQ(got, k.expected);
  }
}

}  // namespace
}  // namespace qrv::test
