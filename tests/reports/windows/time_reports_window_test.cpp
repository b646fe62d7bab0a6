/*
 * Tests the time reports window end to end against a timesheet fixture holding November 2025 tasks
 * for two technicians and three customers, plus one December task. Each test opens the window,
 * sets a report choice, runs the report and checks what the window shows: the table, the chart,
 * the summary, the status bar, access checks, saved choices, task grids, PDF and workbook output,
 * and screenshots. Reports run as background jobs that answer through the Qt event loop, so `run`
 * polls `reportRunning` while pumping events. Access to other technicians' hours depends on rule
 * TSH 6, which `allowAll` sets before `open`.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QAbstractBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "data/sql_builder.h"
#include "reports/windows/report_tasks_window.h"
#include "reports/windows/time_reports_window.h"
#include "schema/catalogue.h"
#include "support/qt/scaled_run.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

// The fixture's company in November 2025: T01's and T02's tasks on three customers.
class TimeReportsWindowTest : public ::testing::Test {
 protected:
  // Builds the audit and accounting period tables the window needs, with period 11 as November and
  // 12 as December, and makes period 12 the session's current one.
  TimeReportsWindowTest() {
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    f.run(schema::createTableText("SYSAP", schema::suiteCatalogue().find("SYSAP")->columns));
    f.run("INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate]) VALUES ('01', 11, '2025/11/01', '2025/11/30'), "
          "('01', 12, '2025/12/01', '2025/12/31')");
    f.session().gUserCode = "USR01";
    f.session().gAP = 12;
    // The four November tasks add up to 1.5 + 2.25 + 8 + 0.5 = 12.25 hours, which is the total
    // several tests expect.
    f.addTimeSheet("ACC001", "2025/11/03", 1.5, "install");
    f.addTimeSheet("ACC001", "2025/11/04", 2.25, "follow-up");
    f.addTimeSheet("ACC002", "2025/11/05", 8, "server move");
    f.addTimeSheet("ABC010", "2025/11/20", 0.5, "call", "T02");
    // This December task falls outside "last month" and must never be counted in those reports.
    f.addTimeSheet("ACC001", "2025/12/02", 4, "not last month");
  }
  // Every test calls this after changing the session, because the window reads its access rules
  // and its technician default when it is built.
  void open() {
    w = std::make_unique<TfrmTSH300>(f.ctx());
    w->resize(1280, 760);
    test::showActive(*w);
  }
  // Replaces every access rule with rule TSH 6 alone; "Y" allows the report outright, while the
  // override test passes "S", which needs a supervisor's answer.
  void allowAll(const char* value = "Y") {
    f.session().gAccessRules.clear();
    f.session().gAccessRules.append({"TSH", 6, value, "Report other technicians' hours"});
  }
  // Runs the report on the window and waits for it (the job answers through the event loop).
  bool run() {
    // runReport returns false when the report is refused before any job starts, and in that case
    // there is nothing to wait for.
    if (!w->runReport()) return false;
    return wait();
  }
  bool wait() {
    // Gives the job about ten seconds (2000 passes of 5 ms) to answer through the event loop.
    for (int i = 0; i < 2000 && w->reportRunning(); ++i) {
      QApplication::processEvents();
      QThread::msleep(5);
    }
    // One last pass runs any events still pending before the result is checked.
    QApplication::processEvents();
    return !w->reportRunning();
  }
  // With the server date of 2025/12/10, LastMonth resolves to 2025/11/01 to 2025/11/30.
  ReportChoice lastMonth(Grouping first, Grouping second = Grouping::None) {
    ReportChoice c;
    c.period.kind = PeriodKind::LastMonth;  // the fixture's server date is 2025/12/10
    c.first = first;
    c.second = second;
    return c;
  }
  QString cell(int row, int column) const {
    QTableWidgetItem* it = w->table()->item(row, column);
    return it ? it->text() : "<none>";
  }
  // What the status bar's panels show now, joined.
  std::string slot1() const {
    // Each panel's text ends with "|", so one failure message shows all the panels.
    std::string shown;
    for (int i = 0; i < w->statusBar()->panelCount(); ++i) shown += w->statusBar()->shownText(i).toStdString() + "|";
    return shown;
  }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmTSH300> w;
};

TEST_F(TimeReportsWindowTest, LastMonthByCustomerShowsTableChartAndTotals) {
  allowAll();
  open();
  w->setChoice(lastMonth(Grouping::Customer));
  ASSERT_TRUE(run());
  // ACC001, ACC002 and ABC010 each get a row, and the total adds a fourth.
  ASSERT_EQ(w->table()->rowCount(), 4);  // three customers and the total
  // The rows run from most hours to fewest: ACC002 with 8, ACC001 with 1.5 + 2.25 = 3.75, then
  // ABC010 with 0.5.
  EXPECT_EQ(cell(0, 0), "ACC002 - Logged Name");
  EXPECT_EQ(cell(0, 2), "8.00");
  EXPECT_EQ(cell(3, 0), "Total");
  // Column 1 holds the task count and column 2 holds the hours, so the total row reads 4 tasks and
  // 12.25 hours.
  EXPECT_EQ(cell(3, 1), "4");
  EXPECT_EQ(cell(3, 2), "12.25");
  EXPECT_TRUE(cell(3, 0) != "" && w->table()->item(3, 0)->font().bold());
  EXPECT_TRUE(w->summaryLabel()->text().contains("12.25 hours"));
  QChart* chart = w->chartView()->chart();
  ASSERT_EQ(chart->series().size(), 1);
  auto* bars = qobject_cast<QAbstractBarSeries*>(chart->series()[0]);
  ASSERT_NE(bars, nullptr);
  double sum = 0;
  // The sum covers every value in every bar set, so the chart must carry the same 12.25 hours as
  // the table.
  for (QBarSet* set : bars->barSets())
    for (int i = 0; i < set->count(); ++i) sum += set->at(i);
  EXPECT_DOUBLE_EQ(sum, 12.25);
  EXPECT_FALSE(w->progress()->isVisible());
}

TEST_F(TimeReportsWindowTest, BadPeriodsAndEmptyReportsSayWhy) {
  allowAll();
  open();
  ReportChoice c = lastMonth(Grouping::Customer);
  // The from date comes after the to date, so the window must refuse the period without starting a
  // job.
  c.period = {PeriodKind::Custom, "2025/11/30", "2025/11/01", 0};
  w->setChoice(c);
  EXPECT_FALSE(w->runReport());
  EXPECT_FALSE(w->reportRunning());
  EXPECT_NE(slot1().find("before its first date"), std::string::npos) << slot1();
  // A ten-year range must be refused.
  c.period = {PeriodKind::Custom, "2015/01/01", "2025/01/01", 0};
  w->setChoice(c);
  EXPECT_FALSE(w->runReport());
  EXPECT_NE(slot1().find("longer than five years"), std::string::npos) << slot1();
  // A technician without tasks: the report runs and says it is empty.
  c.period = {PeriodKind::AccountingPeriod, "", "", 11};
  c.filter.techCodes = {"T09"};
  w->setChoice(c);
  ASSERT_TRUE(run());
  EXPECT_TRUE(w->report().empty());
  EXPECT_TRUE(w->summaryLabel()->text().startsWith("No hours were logged")) << w->summaryLabel()->text().toStdString();
  // Even an empty report keeps its total row.
  EXPECT_EQ(w->table()->rowCount(), 1);  // the total, 0
}

TEST_F(TimeReportsWindowTest, OwnHoursFreelyOthersOnlyWithTheRule) {
  open();  // no rule TSH 6
  // With no rule, the technicians field starts filled with the user's own code.
  EXPECT_EQ(w->techniciansField()->text(), "T01");
  w->setChoice(lastMonth(Grouping::Technician));
  w->techniciansField()->setText("T01");
  ASSERT_TRUE(run());
  // T01's three November tasks are counted; T02's task is not.
  EXPECT_EQ(w->report().total.tasks, 3);
  EXPECT_TRUE(f.dialogs().callsOf("access").empty());
  // The week-by-day chart of the one technician.
  EXPECT_TRUE(w->chartBox()->isEnabled());
  w->chartBox()->setCurrentIndex(1);
  EXPECT_TRUE(w->chartView()->chart()->title().contains("by day of the week"));

  // An empty field asks for every technician, which needs rule TSH 6 and raises one access dialog.
  w->techniciansField()->clear();
  EXPECT_FALSE(w->runReport());
  EXPECT_EQ(f.dialogs().callsOf("access").size(), 1u);
  // A refused run leaves the previous report in place.
  EXPECT_EQ(w->report().total.tasks, 3);  // the report shown stays as it was
  // With a supervisor's over-ride the whole office shows, and the over-ride is audited.
  allowAll("S");
  // With the supervisor agreeing, the run covers all four tasks and writes one audit row.
  f.dialogs().supervisorAnswers = {true};
  ASSERT_TRUE(run());
  EXPECT_EQ(w->report().total.tasks, 4);
  EXPECT_EQ(f.count("SYSAudit", "Description1 = 'Time Report Over-Ride'"), 1);
}

TEST_F(TimeReportsWindowTest, ACancelledReportIsDroppedAndTheWindowStaysUsable) {
  allowAll();
  open();
  w->setChoice(lastMonth(Grouping::Customer));
  // runReport returns as soon as the job starts, so the report is still running when the next
  // checks happen.
  ASSERT_TRUE(w->runReport());
  EXPECT_TRUE(w->reportRunning());
  EXPECT_TRUE(w->progress()->isVisibleTo(w.get()));
  w->cancelReport();
  EXPECT_FALSE(w->reportRunning());
  EXPECT_NE(slot1().find("cancelled"), std::string::npos);
  // The cancelled job's answer never reaches the table.
  for (int i = 0; i < 100; ++i) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_EQ(w->table()->rowCount(), 0);
  ASSERT_TRUE(run());
  EXPECT_EQ(w->table()->rowCount(), 4);
}

TEST_F(TimeReportsWindowTest, SavedReportsComeBackPerUser) {
  open();
  ReportChoice c = lastMonth(Grouping::Technician, Grouping::Month);
  c.filter.billCodes = {"STD"};
  c.rounding = {RoundingScope::PerGroup, RoundingMode::Nearest, 30};
  w->setChoice(c);
  // Saved choices are stored for the session's user, so a second window of the same user can read
  // them back.
  ASSERT_TRUE(w->saveChoicesAs("Office monthly"));
  w->setChoice(lastMonth(Grouping::Customer));
  // Another window of the same user finds it.
  TfrmTSH300 other(f.ctx());
  test::showActive(other);
  ASSERT_TRUE(other.openSaved("Office monthly"));
  const ReportChoice back = other.choice();
  EXPECT_EQ(back.period.kind, PeriodKind::LastMonth);
  EXPECT_EQ(back.first, Grouping::Technician);
  EXPECT_EQ(back.second, Grouping::Month);
  EXPECT_EQ(back.filter.billCodes, std::vector<std::string>{"STD"});
  // No technicians were chosen, and the saved choice keeps the list empty.
  EXPECT_TRUE(back.filter.techCodes.empty());
  EXPECT_EQ(back.rounding.scope, RoundingScope::PerGroup);
  EXPECT_EQ(back.rounding.mode, RoundingMode::Nearest);
  EXPECT_EQ(back.rounding.minutes, 30);
  // An unknown name returns false.
  EXPECT_FALSE(other.openSaved("Nothing saved"));
}

TEST_F(TimeReportsWindowTest, ARowsTasksOpenInTheGrid) {
  allowAll();
  open();
  w->setChoice(lastMonth(Grouping::Customer));
  ASSERT_TRUE(run());
  // Row 1 is ACC001, whose 3.75 hours come from two tasks.
  std::unique_ptr<QDialog> tasks(w->openRowTasks(1));  // ACC001: two tasks
  ASSERT_NE(tasks, nullptr);
  auto* grid = static_cast<ReportTasksWindow*>(tasks.get())->grid();
  EXPECT_EQ(grid->model()->rowCount(), 2);
  // Row 3 is the total row, so its grid lists all four tasks.
  std::unique_ptr<QDialog> all(w->openRowTasks(3));  // the total
  EXPECT_EQ(static_cast<ReportTasksWindow*>(all.get())->grid()->model()->rowCount(), 4);
  // Row 4 lies past the last row and gives no dialog.
  EXPECT_EQ(w->openRowTasks(4), nullptr);
}

TEST_F(TimeReportsWindowTest, DaysNotFullyLoggedMarksShortDays) {
  allowAll();
  open();
  ReportChoice c;
  // Monday 2025/11/03 to Friday 2025/11/07.
  c.period = {PeriodKind::Custom, "2025/11/03", "2025/11/07", 0};
  c.view = ReportView::DaysNotFullyLogged;
  w->setChoice(c);
  ASSERT_TRUE(run());
  EXPECT_TRUE(w->showingDays());
  // T02 logged nothing that week but still gets a row.
  ASSERT_EQ(w->table()->rowCount(), 2);  // T01 and T02 of the branch
  EXPECT_EQ(cell(0, 0), "T01 - Anna Tech");
  // An asterisk marks a day with fewer than 8 hours.
  EXPECT_EQ(cell(0, 1), "1.50 *");  // Monday, short of 8
  EXPECT_EQ(cell(0, 3), "8.00");    // Wednesday, full
  // Column 6 counts the short days: Monday 1.5, Tuesday 2.25, and Thursday and Friday with
  // nothing, which makes 4; Wednesday's 8 is full.
  EXPECT_EQ(cell(0, 6), "4");       // short days
}

// Runs a command and returns all of its standard output, or an empty string when popen fails.
std::string shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The PDF carries the chart's page and the head on every page; the workbook the totals.
TEST_F(TimeReportsWindowTest, PrintedAndExportedReportsReadBack) {
  // Seventy customers, C100 to C169, force the PDF onto more than one page; their hours cycle from
  // 0.25 to 2 in steps of 0.25, eight full cycles of 9 plus 0.25 × (1+…+6) = 5.25, which makes
  // 77.25.
  for (int i = 0; i < 70; ++i)
    f.addTimeSheet("C" + std::to_string(100 + i), "2025/11/10", 0.25 * (i % 8 + 1), "many customers");
  allowAll();
  open();
  w->setChoice(lastMonth(Grouping::Customer));
  ASSERT_TRUE(run());
  test::TempDir dir;
  const QString pdf = QString::fromStdString(dir.file("report.pdf"));
  ASSERT_EQ(w->printToPdf(pdf), "");
  const std::string text = shell("pdftotext -layout '" + pdf.toStdString() + "' - 2>&1");
  int pages = 0, periods = 0, companies = 0;
  // Each "Page " counts as one page, so the period and company heads must appear exactly once per
  // page.
  for (std::size_t at = 0; (at = text.find("Page ", at)) != std::string::npos; ++at) ++pages;
  for (std::size_t at = 0; (at = text.find("Period: Last month, 2025/11/01 to 2025/11/30", at)) != std::string::npos; ++at)
    ++periods;
  for (std::size_t at = 0; (at = text.find("Company: 01", at)) != std::string::npos; ++at) ++companies;
  EXPECT_GE(pages, 2) << text;
  EXPECT_EQ(periods, pages);
  EXPECT_EQ(companies, pages);
  EXPECT_NE(text.find("Date: 2025/12/10"), std::string::npos);
  // The chart is on the first page, as a picture.
  const std::string images = shell("pdfimages -list -f 1 -l 1 '" + pdf.toStdString() + "' - 2>&1");
  EXPECT_NE(images.find("image"), std::string::npos) << images;
  EXPECT_NE(text.find("Total"), std::string::npos);

  const QString xlsx = QString::fromStdString(dir.file("report.xlsx"));
  ASSERT_EQ(w->exportTo(xlsx), "");
  // The script finds the sheet row whose first cell is "Total" and prints its task and hour cells;
  // 4 + 70 = 74 tasks and 12.25 + 77.25 = 89.5 hours.
  const std::string total = shell("/usr/bin/python3 -c 'import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1])[\"Time Report\"]\n"
                                "print([r for r in ws.iter_rows(values_only=True) if r[0] == \"Total\"][0][1:3])' '" +
                                xlsx.toStdString() + "'");
  // 12.25 of the fixture and 70 tasks of a quarter to two hours: 77.25.
  EXPECT_EQ(total, "(74, 89.5)\n");
}

// The window as it looks, at 100% and 150%: saved for a look, and nothing cut off.
TEST_F(TimeReportsWindowTest, Screenshots) {
  allowAll();
  open();
  ReportChoice c = lastMonth(Grouping::Customer);
  w->setChoice(c);
  ASSERT_TRUE(run());
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  // The file name carries the scale factor, so the 100% and 150% runs do not overwrite each other.
  const std::string name = std::string("time-reports-") + (scale ? scale : "1") + ".png";
  const auto folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(w->grab().save(QString::fromStdString((folder / name).string())));
  // A chart narrower than 320 would count as cut off.
  EXPECT_GE(w->chartView()->width(), 320);
  // Only the unscaled run starts the 1.5 run of this same test, so the scaled run does not start
  // another.
  if (!test::runningScaled()) {
    std::string output;
    EXPECT_TRUE(test::scaledRun("TimeReportsWindowTest.Screenshots", "1.5", output)) << output;
  }
}

}  // namespace
}  // namespace qrv
