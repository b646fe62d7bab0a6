// The time logging save (F10) with the technician's grid open while other programs write to the
// embedded database: one holds the write lock for two seconds, eight others insert meanwhile. Every
// save waits its turn and succeeds, no row is lost, the grid still reads all its rows, and the
// event loop runs while a save waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/grid_rows.h"
#include "common/windows/grid_model.h"
#include "platform/wait_hook.h"
#include "support/timesheet_fixture.h"
#include "timesheet/time_sheet.h"

namespace qrv::test {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<sql::Connection> openFile(const std::string& path) {
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = path;
  return sql::openConnection(target);
}

std::string otherInsert(int writer, int row) {
  return "INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [Account], [TechCode], [Hours]) VALUES ('01', '001', 'w" +
         std::to_string(writer) + "-" + std::to_string(row) + "', 'OTHER', 'T09', 1)";
}

TEST(BusySave, TaskSavesWaitForOtherWritersWithTheGridOpen) {
  constexpr int kGridRows = 300, kWriters = 8, kWriterRows = 20, kSaves = 5;
  TimesheetFixture f;
  std::string rows = "BEGIN TRAN\n";
  for (int i = 0; i < kGridRows; ++i)
    rows += "INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [Account], [TechCode], [DateStarted], [DateComplete], "
            "[Hours]) VALUES ('01', '001', 'grid row', 'ACC1', 'T01', '2025/12/01', '', 1)\n";
  f.run(rows + "COMMIT");
  const std::string file = f.session().gEXEPath + "main.db";

  // The grid as the time logging window fills it: its query stays open after the first batch.
  const std::vector<GridColumn> columns{{"Notes", "Notes", ColumnKind::Text, 100},
                                        {"Account", "Account", ColumnKind::Text, 80}};
  GridModel grid;
  grid.setColumns(columns);
  grid.setRows(std::make_unique<ResultSetRows>(
      f.ctx().gData.query(timeSheetListStatement(f.session(), "T01", "Y")), columns));
  ASSERT_FALSE(grid.allFetched());

  // The event loop: a timer that ticks only while events are processed, run by the wait hook as
  // the program's own hook runs it.
  std::atomic<int> ticks{0};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  setWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });

  auto holder = openFile(file);
  holder->begin();
  holder->execute(otherInsert(99, 0));
  std::thread holding([&] {
    std::this_thread::sleep_for(2s);
    holder->commit();
  });
  std::atomic<int> writerFailures{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      auto c = openFile(file);
      for (int i = 0; i < kWriterRows; ++i) {
        try {
          c->execute(otherInsert(w, i));
        } catch (const sql::SqlError&) {
          ++writerFailures;
        }
      }
    });

  std::vector<bool> saved;
  for (int i = 0; i < kSaves; ++i) {
    TaskForm form;
    form.account = "ACC1";
    form.name = "Saved";
    form.dateStarted = "2025/12/10";
    form.notes = "saved " + std::to_string(i);
    TaskState state;
    state.sTechCode = "T01";
    state.sHours = 0.25;
    const int ticksBefore = ticks;
    saved.push_back(storeTask(f.ctx(), form, state));
    if (i == 0) EXPECT_GT(ticks - ticksBefore, 0) << "the event loop stood still while the save waited";
  }
  holding.join();
  for (auto& t : writers) t.join();
  setWaitHook(nullptr);

  EXPECT_EQ(saved, std::vector<bool>(kSaves, true));
  EXPECT_TRUE(f.dialogs().calls.empty()) << f.dialogs().calls.front().text;
  EXPECT_EQ(writerFailures.load(), 0);
  EXPECT_EQ(f.count("SVMTimeSheet", "[Notes] LIKE 'saved %'"), kSaves);
  EXPECT_EQ(f.count("SVMTimeSheet", "[Account] = 'OTHER'"), kWriters * kWriterRows + 1);
  EXPECT_TRUE(grid.fetchAll());
  EXPECT_EQ(grid.rowCount(), kGridRows);  // the rows of the state the grid started from
}

// A save that waits longer than the busy time-out fails in words, keeps its statement in the error
// file and says that the database was busy, so that the window can keep what the user typed.
TEST(BusySave, ASaveThatWaitsTooLongSaysTheDatabaseWasBusy) {
  TimesheetFixture f;
  const std::string file = f.session().gEXEPath + "main.db";
  auto holder = openFile(file);
  holder->begin();
  holder->execute(otherInsert(99, 0));
  std::thread holding([&] {
    std::this_thread::sleep_for(12s);  // past the program's ten seconds
    holder->commit();
  });
  TaskForm form;
  form.account = "ACC1";
  form.notes = "kept on screen";
  TaskState state;
  state.sTechCode = "T01";
  const bool saved = storeTask(f.ctx(), form, state);
  holding.join();
  EXPECT_FALSE(saved);
  EXPECT_TRUE(f.ctx().gData.lastWriteBusy());
  ASSERT_EQ(f.dialogs().calls.size(), 1u);
  EXPECT_EQ(f.dialogs().calls[0].text,
            "SQL Error\rAnother program is writing to the database and did not finish in time; nothing was changed.");
  EXPECT_NE(readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("kept on screen"), std::string::npos);
  EXPECT_EQ(f.count("SVMTimeSheet", "[Notes] = 'kept on screen'"), 0);
}

}  // namespace
}  // namespace qrv::test
