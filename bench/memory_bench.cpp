// The program's memory on a large site: signed in as the demo user, the time logging window, the
// week and the time reports window opened one after the other as a user opens them, and every grid
// scrolled to its end the way the view scrolls (to the bottom, the view fetching more, until the
// rows end). After each step it prints the process's resident memory now (VmRSS) and at its highest
// (VmHWM) from /proc/self/status, beside the floor: the same process signed in, before any window.
// Beside them, what the C heap holds in use (mallinfo2), what SQLite holds (its page caches,
// statements and sorts, on every connection), the most SQLite held during the step, and the step's
// time. It measures; it checks nothing.
//
// The report is a year by technician and month, run as an office user who may see every
// technician's hours (access rule TSH 6).
//
// Usage: memory_bench DIR   (a site made by bench/make_timesheet_site.sh; offscreen unless
//                            QT_QPA_PLATFORM says otherwise). The run only reads the site.
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "bench_site.h"
#include "data/app_context.h"
#include "platform/clock.h"
#include "reports/windows/time_reports_window.h"
#include "timesheet/windows/my_week_window.h"
#include "timesheet/windows/time_logging_window.h"

namespace {

namespace fs = std::filesystem;
using namespace qrv;

using bench::Site;

// kB of a "Name:   123 kB" line of /proc/self/status.
long statusKb(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

class Meter {
 public:
  void floor() {
    floorKb_ = statusKb("VmRSS");
    std::printf("%-52s %9s %9s %9s %9s %9s %9s %9s\n", "step", "VmRSS", "VmHWM", "above", "heap", "SQLite", "SQLite",
                "time");
    std::printf("%-52s %9s %9s %9s %9s %9s %9s %9s\n", "", "(MB)", "(MB)", "floor", "in use", "(MB)", "peak", "(ms)");
    print("floor: signed in, no window");
  }
  // After each step; the time is the step's since the one before.
  void print(const std::string& step) {
    const double ms = timer_.isValid() ? timer_.nsecsElapsed() / 1e6 : 0.0;
    const long rss = statusKb("VmRSS"), hwm = statusKb("VmHWM");
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%-52s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.0f\n", step.c_str(), rss / 1024.0, hwm / 1024.0,
                (rss - floorKb_) / 1024.0, static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20),
                static_cast<double>(sqlite3_memory_used()) / (1 << 20),
                static_cast<double>(sqlite3_memory_highwater(1)) / (1 << 20), ms);
    std::fflush(stdout);
    timer_.start();
  }

 private:
  long floorKb_ = 0;
  QElapsedTimer timer_;
};

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Scrolls a view to its bottom again and again, as a user drags the scroll bar down, until the
// model has nothing more to fetch.
int scrollToEnd(QTableView* view) {
  for (;;) {
    view->scrollToBottom();
    settle();
    QAbstractItemModel* m = view->model();
    if (!m->canFetchMore({})) break;
    const int before = m->rowCount();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    settle();
    if (m->rowCount() == before) m->fetchMore({});  // a view that does not ask: as the grid would
  }
  return view->model()->rowCount();
}

// Waits for the report window's job (it answers through the event loop).
void waitForReport(TfrmTSH300& w) {
  while (w.reportRunning()) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  settle();
}

int run(const fs::path& dir) {
  Meter meter;
  Site site(dir);
  // The right to report on every technician, for the year's report by technician.
  site.ctx().session.gAccessRules.append({"TSH", 6, "Y", "Report other technicians' hours"});
  AppContext& ctx = site.ctx();
  settle();
  meter.floor();

  TfrmTSH000 logging(ctx);
  logging.resize(1280, 800);
  logging.show();
  settle();
  meter.print("time logging window opened");
  logging.showAllClick();
  settle();
  meter.print("all tasks listed (F6)");
  const int tasks = scrollToEnd(logging.grid()->table());
  meter.print("all tasks scrolled to the end (" + std::to_string(tasks) + " rows)");
  // Sorting and a filter go over every row the grid holds.
  GridModel* tasksModel = logging.grid()->model();
  int textColumn = tasksModel->columnOf("Notes");
  if (textColumn < 0) textColumn = 1;
  const std::string title = tasksModel->columns()[static_cast<std::size_t>(textColumn)].title;
  tasksModel->sort(textColumn, Qt::AscendingOrder);
  settle();
  meter.print("all tasks sorted by " + title);
  tasksModel->setFilter(textColumn, "e");
  settle();
  meter.print("filtered: " + title + " contains \"e\" (" + std::to_string(tasksModel->rowCount()) + ")");
  tasksModel->clearFilter();
  tasksModel->sort(-1);
  settle();
  meter.print("filter cleared, source order");

  TfrmTSH010 week(ctx);
  week.resize(1280, 800);
  week.show();
  settle();
  meter.print("week window opened");
  const int weekRows = scrollToEnd(week.grid());
  meter.print("week scrolled to the end (" + std::to_string(weekRows) + " rows)");

  TfrmTSH300 reports(ctx);
  reports.resize(1280, 800);
  reports.show();
  settle();
  meter.print("report window opened");
  ReportChoice choice;
  choice.period.kind = PeriodKind::ThisYear;
  choice.first = Grouping::Technician;
  choice.second = Grouping::Month;
  reports.setChoice(choice);
  if (!reports.runReport()) throw std::runtime_error("the report did not start");
  waitForReport(reports);
  meter.print("report of the year by technician and month");
  const int reportRows = scrollToEnd(reports.table());
  meter.print("report scrolled to the end (" + std::to_string(reportRows) + " rows)");

  // The heap's free memory given back, to tell what is held from what malloc keeps.
  malloc_trim(0);
  meter.print("after malloc_trim (what is held)");

  for (const auto& call : site.dialogs().calls)
    if (call.kind == "errorBox" || call.kind == "errorWindow") std::printf("FAILURE shown: %s\n", call.text.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: memory_bench DIR\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  try {
    return run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "memory_bench: %s\n", e.what());
    return 1;
  }
}
