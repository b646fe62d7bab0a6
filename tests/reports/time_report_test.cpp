/*
 * Checks the time report against the timesheet table it summarises. The fixture inserts twelve
 * tasks, among them some outside November and one of branch 002. The tests compare runTimeReport's
 * lines, subtotals and totals with sums queried straight from SVMTimeSheet, using conditions
 * written by hand here. Further tests cover rounding to minute steps, agreement between totals
 * grouped by the database and by the program, cancelling a read, keeping filter values out of the
 * statement text, the query behind each line, chart data, a technician's weeks and the resolving
 * of named periods.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/sql_builder.h"
#include "platform/text.h"
#include "reports/report_period.h"
#include "reports/time_report.h"
#include "support/timesheet_fixture.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

// A small company's month of tasks: three technicians (one of another branch), four customers,
// three billing codes, two categories and lines of business, jobs and projects, over a month end.
class TimeReportTest : public ::testing::Test {
 protected:
  TimeReportTest() {
    // A task's branch defaults to 001, so only the one task that names 002 belongs to another
    // branch.
    struct Task {
      const char *tech, *account, *name, *bill, *cat, *lob, *proj, *date;
      int job;
      double hours;
      const char* branch = "001";
    };
    const Task tasks[] = {
        {"T01", "ACC001", "Acme Trading", "STD", "CALL", "SUP", "", "2025/11/03", 0, 1.5},
        {"T01", "ACC001", "Acme Trading", "STD", "CALL", "SUP", "", "2025/11/03", 1001, 0.25},
        {"T01", "ACC001", "Acme Trading", "AH", "INST", "SUP", "P001", "2025/11/09", 1001, 2.75},
        {"T01", "ACC002", "Beta Motors", "STD", "CODE", "DEV", "P001", "2025/11/10", 1002, 7.75},
        {"T02", "ACC002", "Beta Motors", "NC", "CALL", "SUP", "", "2025/11/10", 0, 0.5},
        {"T02", "ABC010", "Cape Foods", "STD", "CODE", "DEV", "P001", "2025/11/17", 0, 3},
        {"T02", "ACC001", "Acme Trading", "AH", "CALL", "SUP", "", "2025/11/30", 0, 1.25},
        {"T02", "ACC001", "Acme Trading", "STD", "CALL", "SUP", "", "2025/12/01", 0, 4},  // after the month
        {"T01", "ACC002", "Beta Motors", "STD", "CALL", "SUP", "", "2025/10/31", 0, 6},   // before it
        {"T02", "GONE01", "Gone Away", "", "CALL", "SUP", "", "2025/11/20", 0, 0.75},
        {"T09", "ACC001", "Acme Trading", "STD", "CALL", "SUP", "", "2025/11/04", 0, 5, "002"},  // other branch
        {"T01", "ACC001", "O'Brien & Sons", "STD", "CALL", "SUP", "", "2025/11/28", 0, 0.25},
    };
    // QuotedStr quotes each text value; the apostrophe in one customer name must survive it,
    // because a later test reads that name back in a label.
    for (const Task& t : tasks)
      f.run(std::string("INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [Account], [Name], [TechCode], [BillCode], "
                        "[Category], [LOB], [ProjCode], [DateStarted], [JobNo], [Hours], [DateComplete]) VALUES ('01', ") +
            QuotedStr(t.branch) + ", 'work', " + QuotedStr(t.account) + ", " + QuotedStr(t.name) + ", " +
            QuotedStr(t.tech) + ", " + QuotedStr(t.bill) + ", " + QuotedStr(t.cat) + ", " + QuotedStr(t.lob) + ", " +
            QuotedStr(t.proj) + ", " + QuotedStr(t.date) + ", " + std::to_string(t.job) + ", " +
            std::to_string(t.hours) + ", '')");
  }

  // November 2025 for company 01, branch 001; the filter is taken by value and moved into the
  // request.
  ReportRequest request(Grouping first, Grouping second = Grouping::None, ReportFilter filter = {}) {
    ReportRequest r;
    r.co = "01";
    r.branch = "001";
    r.from = "2025/11/01";
    r.to = "2025/11/30";
    r.first = first;
    r.second = second;
    r.filter = std::move(filter);
    return r;
  }

  // The condition a line's group stands for, written here by hand (not by the report's code).
  static std::string groupCondition(Grouping g, const std::string& key) {
    const std::string k = QuotedStr(key);
    switch (g) {
      case Grouping::Customer: return "[Account] = " + k;
      // An empty job key is matched as JobNo 0, which the fixture stores for tasks without a job.
      case Grouping::Job: return "[JobNo] = " + (key.empty() ? std::string("0") : key);
      case Grouping::Project: return "[ProjCode] = " + k;
      case Grouping::Technician: return "[TechCode] = " + k;
      case Grouping::BillCode: return "[BillCode] = " + k;
      case Grouping::Category: return "[Category] = " + k;
      case Grouping::LineOfBusiness: return "[LOB] = " + k;
      case Grouping::Day: return "[DateStarted] = " + k;
      // A week key is its Monday, and the week covers that day and the six days after it.
      case Grouping::Week: return "[DateStarted] >= " + k + " AND [DateStarted] <= " + QuotedStr(addDaysToDateText(key, 6));
      // A month key runs up to the month, so LIKE with "/%" matches every day of that month.
      case Grouping::Month: return "[DateStarted] LIKE " + QuotedStr(key + "/%");
      case Grouping::None: break;
    }
    // Grouping::None adds a condition that is always true.
    return "1 = 1";
  }

  static std::string filterCondition(const ReportFilter& filter) {
    // Uses the same company, branch and dates as request(), so a direct sum covers exactly the
    // report's tasks before grouping.
    std::string where = "[CO] = '01' AND [Branch] = '001' AND [DateStarted] >= '2025/11/01' AND [DateStarted] <= '2025/11/30'";
    const auto in = [&](const char* column, const std::vector<std::string>& values) {
      // An empty list means no filter on that column, not a match on nothing.
      if (values.empty()) return;
      where += std::string(" AND ") + column + " IN (" + QuotedStrArray(values) + ")";
    };
    in("[TechCode]", filter.techCodes);
    in("[Account]", filter.accounts);
    in("[BillCode]", filter.billCodes);
    return where;
  }

  // SUM(Hours) and COUNT(*) straight from the table.
  std::pair<double, int> direct(const std::string& where) {
    auto rs = f.ctx().gData.query("SELECT SUM(Hours), COUNT(*) FROM SVMTimeSheet WHERE " + where);
    // An aggregate without GROUP BY always returns one row, even when nothing matches, so next()
    // needs no check.
    rs->next();
    return {rs->real(0), static_cast<int>(rs->integer(1))};
  }

  TimesheetFixture f;
};

// Every grouping alone and with a second one, under each filter: each line's hours and task count
// are those of a direct sum over its group, subtotals add up their lines, and the total is the
// filter's direct sum.
TEST_F(TimeReportTest, EveryGroupingAndFilterMatchesTheDirectSums) {
  // Each entry lists technicians, accounts and billing codes.
  const ReportFilter filters[] = {
      {},
      {{"T01"}, {}, {}},
      {{}, {"ACC001"}, {}},
      {{}, {}, {"STD", "AH"}},
      {{"T01", "T02"}, {"ACC001", "ACC002"}, {"STD"}},
      {{"T99"}, {}, {}},  // a technician without tasks: an empty report
  };
  // Each grouping is tried alone and then with Technician second, or with Week when Technician is
  // first, so a grouping is never paired with itself; two more pairs put Month second and Month
  // first.
  std::vector<std::pair<Grouping, Grouping>> pairs;
  for (const auto& g : groupings()) {
    pairs.emplace_back(g.grouping, Grouping::None);
    pairs.emplace_back(g.grouping, g.grouping == Grouping::Technician ? Grouping::Week : Grouping::Technician);
  }
  pairs.emplace_back(Grouping::Customer, Grouping::Month);
  pairs.emplace_back(Grouping::Month, Grouping::BillCode);
  for (const auto& filter : filters) {
    const std::string where = filterCondition(filter);
    // The filter's direct sum is both the expected total and the amount the detail lines must add
    // up to.
    const auto [total, count] = direct(where);
    for (const auto& [first, second] : pairs) {
      const ReportRequest r = request(first, second, filter);
      SCOPED_TRACE(groupingText(r) + " / " + filterText(filter));
      const TimeReport report = runTimeReport(f.ctx().gData.connection(), r);
      EXPECT_DOUBLE_EQ(report.total.hours, total);
      EXPECT_EQ(report.total.tasks, count);
      EXPECT_EQ(report.empty(), count == 0);
      double detailSum = 0;
      double subtotal = 0;
      for (const ReportLine& l : report.lines) {
        // Every line is limited by its first-level key; only detail lines are also limited by
        // key2, because a subtotal covers all its details.
        std::string cond = where + " AND " + groupCondition(first, l.key1);
        if (l.kind == LineKind::Detail && second != Grouping::None) cond += " AND " + groupCondition(second, l.key2);
        const auto [hours, tasks] = direct(cond);
        EXPECT_DOUBLE_EQ(l.hours, hours) << l.key1 << " / " << l.key2;
        EXPECT_EQ(l.tasks, tasks) << l.key1 << " / " << l.key2;
        // No rounding is asked for, so the rounded hours equal the raw hours.
        EXPECT_DOUBLE_EQ(l.rounded, l.hours);
        if (l.kind == LineKind::Detail) {
          detailSum += l.hours;
          subtotal += l.hours;
        } else {
          EXPECT_DOUBLE_EQ(l.hours, subtotal);
          subtotal = 0;
        }
      }
      EXPECT_DOUBLE_EQ(detailSum, total);
    }
  }
}

TEST_F(TimeReportTest, LinesSortByHoursAndCarryNamesDatesAndStacks) {
  // Grouped by customer over November: ACC002 has 7.75 + 0.5 = 8.25, ACC001 has 1.5 + 0.25 + 2.75
  // + 1.25 + 0.25 = 6.0, ABC010 has 3 and GONE01 has 0.75; the October task, the December task and
  // branch 002 are left out.
  const TimeReport report = runTimeReport(f.ctx().gData.connection(), request(Grouping::Customer));
  ASSERT_EQ(report.lines.size(), 4u);
  EXPECT_EQ(report.lines[0].label1, "ACC002 - Beta Motors");  // 8.25
  EXPECT_EQ(report.lines[1].key1, "ACC001");                    // 6.0
  // The name its tasks carry (the largest, as MAX gives it), not a second row per spelling.
  EXPECT_EQ(report.lines[1].label1, "ACC001 - O'Brien & Sons");
  EXPECT_EQ(report.lines[1].firstDate, "2025/11/03");
  EXPECT_EQ(report.lines[1].lastDate, "2025/11/30");
  // AH is 2.75 + 1.25, and STD is 1.5 + 0.25 + 0.25.
  EXPECT_DOUBLE_EQ(report.lines[1].byBillCode.at("AH"), 4.0);
  EXPECT_DOUBLE_EQ(report.lines[1].byBillCode.at("STD"), 2.0);
  // The billing codes come in sorted order and include the empty code of the GONE01 task.
  EXPECT_EQ(report.billCodes, (std::vector<std::string>{"", "AH", "NC", "STD"}));
  for (std::size_t i = 1; i < report.lines.size(); ++i) EXPECT_GE(report.lines[i - 1].hours, report.lines[i].hours);

  const TimeReport techs = runTimeReport(f.ctx().gData.connection(), request(Grouping::Technician, Grouping::Week));
  ASSERT_FALSE(techs.lines.empty());
  // With a second grouping, each first-level group ends in a subtotal, so the last line is one.
  EXPECT_EQ(techs.lines.back().kind, LineKind::Subtotal);
  EXPECT_EQ(techs.lines[0].label1, "T01 - Anna Tech");
  // 2025/11/09 is a Sunday: its task belongs to the week of Monday 2025/11/03.
  double week3 = 0;
  for (const auto& l : techs.lines)
    if (l.kind == LineKind::Detail && l.key1 == "T01" && l.key2 == "2025/11/03") week3 = l.hours;
  // 1.5 and 0.25 on Monday 11/03 plus 2.75 on Sunday 11/09 give 4.5.
  EXPECT_DOUBLE_EQ(week3, 4.5);
}

TEST(TimeReportRounding, RoundsToWholeStepsOfMinutes) {
  const struct {
    double hours;
    RoundingMode mode;
    int minutes;
    double expected;
  } cases[] = {
      {0.25, RoundingMode::Up, 30, 0.5},      {0.25, RoundingMode::Down, 30, 0},     {0.25, RoundingMode::Nearest, 30, 0.5},
      {0.2, RoundingMode::Nearest, 30, 0},    {0.75, RoundingMode::Up, 15, 0.75},    {0.1, RoundingMode::Up, 6, 0.1},
      {0.11, RoundingMode::Up, 6, 0.2},       {0.11, RoundingMode::Nearest, 6, 0.1}, {0.15, RoundingMode::Nearest, 6, 0.2},
      {0.15, RoundingMode::Down, 6, 0.1},     {1.0, RoundingMode::Up, 30, 1.0},      {1.01, RoundingMode::Up, 30, 1.5},
      {7.75, RoundingMode::Nearest, 30, 8.0}, {7.7, RoundingMode::Down, 15, 7.5},    {0, RoundingMode::Up, 15, 0},
      {24.75, RoundingMode::Up, 30, 25.0},    {1.0 / 3, RoundingMode::Up, 15, 0.5},  {1.0 / 3, RoundingMode::Nearest, 15, 0.25},
  };
  // Each case lists hours, mode, step in minutes and the expected hours; for example, 1/3 hour is
  // 20 minutes, which rounds up to 30 minutes with a 15-minute step and to 15 minutes with
  // nearest.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + " to " + std::to_string(c.minutes) + " mode " + std::to_string(int(c.mode)));
    // The 1e-12 tolerance absorbs binary error in results such as 0.1, where 6 minutes is already
    // a whole step and must not be rounded up to 12.
    EXPECT_NEAR(roundHours(c.hours, c.mode, c.minutes), c.expected, 1e-12);
  }
}

// Rounded lines add up to the rounded subtotals and total, whatever the scope; the raw total stays
// the direct sum. Per task rounds every task; per group rounds the finest group once.
TEST_F(TimeReportTest, RoundedLinesReconcileWithTheRoundedTotal) {
  const struct {
    RoundingScope scope;
    RoundingMode mode;
    int minutes;
    Grouping second;
    double total;  // rounded grand total
  } cases[] = {
      // per task, up to 30: 1.5 .5 3 8 .5 3 1.5 .5(.25) 1 (.75) = 19.5
      {RoundingScope::PerTask, RoundingMode::Up, 30, Grouping::None, 19.5},
      // per task, down to 30: 1.5 0 2.5 7.5 .5 3 1 0 .5 = 16.5
      {RoundingScope::PerTask, RoundingMode::Down, 30, Grouping::None, 16.5},
      // per customer, up to 30: ACC001 6.0 -> 6, ACC002 8.25 -> 8.5, ABC010 3 -> 3, GONE01 .75 -> 1 = 18.5
      {RoundingScope::PerGroup, RoundingMode::Up, 30, Grouping::None, 18.5},
      // per customer and technician, nearest 30: ACC001/T01 4.75->5, ACC001/T02 1.25->1.5,
      // ACC002/T01 7.75->8, ACC002/T02 .5, ABC010/T02 3, GONE01/T02 .75->1 = 19
      {RoundingScope::PerGroup, RoundingMode::Nearest, 30, Grouping::Technician, 19.0},
      // per task, nearest 6 (half up): .25 -> .3, .75 -> .8, 1.25 -> 1.3, 2.75 -> 2.8, 7.75 -> 7.8
      {RoundingScope::PerTask, RoundingMode::Nearest, 6, Grouping::Technician, 18.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(roundingText({c.scope, c.mode, c.minutes}));
    ReportRequest r = request(Grouping::Customer, c.second);
    r.rounding = {c.scope, c.mode, c.minutes};
    const TimeReport report = runTimeReport(f.ctx().gData.connection(), r);
    // The raw total stays 6.0 + 8.25 + 3 + 0.75 = 18.0 whatever the rounding.
    EXPECT_DOUBLE_EQ(report.total.hours, 18.0);
    EXPECT_NEAR(report.total.rounded, c.total, 1e-9);
    // The rounded details must add up to each rounded subtotal and to the rounded total, so those
    // totals are sums of rounded lines, not a rounding of the sums.
    double details = 0, group = 0;
    for (const auto& l : report.lines) {
      if (l.kind == LineKind::Detail) {
        details += l.rounded;
        group += l.rounded;
      } else {
        EXPECT_NEAR(l.rounded, group, 1e-9);
        group = 0;
      }
    }
    EXPECT_NEAR(details, report.total.rounded, 1e-9);
  }
}

// The groups totalled here from the tasks are the database's GROUP BY: every grouping, with each
// rounding, over codes that differ only in case or trailing blanks (one group to the database)
// and in accents or hyphens (two groups), NULL codes and names, and hours that need exact sums.
TEST_F(TimeReportTest, TotalsOfTheTasksAreTheDatabasesGroups) {
  // Each string holds TechCode, Account, Name, BillCode, Category, LOB, ProjCode, DateStarted,
  // JobNo and Hours, in the column order of the INSERT below.
  const char* const more[] = {
      "'t01', 'acc001', 'ACME TRADING', 'std', 'call', 'sup', '', '2025/11/05', 0, 0.1",
      "'T01 ', 'ACC001 ', 'acme trading', 'STD ', 'CALL ', 'Sup', 'p001', '2025/11/06', 1001, 0.2",
      "'T02', 'ACC002', 'Beta Motors', 'STD', 'Café', 'SUP', '', '2025/11/07', 0, 0.3",
      "'T02', 'ACC-002', 'Beta-Motors', 'STD', 'Cafe', 'SUP', '', '2025/11/07', 0, 1.1",
      "NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2025/11/08', 0, 2.35",
      "'T02', 'ACC002', NULL, 'AH', 'CALL', 'SUP', '', '2025/11/29', 0, -0.25",
  };
  for (const char* values : more)
    f.run(std::string("INSERT INTO SVMTimeSheet ([CO], [Branch], [Notes], [TechCode], [Account], [Name], [BillCode], "
                      "[Category], [LOB], [ProjCode], [DateStarted], [JobNo], [Hours], [DateComplete]) VALUES "
                      "('01', '001', 'work', ") + values + ", '')");
  // A key as the test compares it: one spelling of a group may stand for the others.
  const auto same = [](const std::string& a, const std::string& b) { return upperAscii(trimText(a)) == upperAscii(trimText(b)); };
  // Three roundings are tried: none, per task up to 15, and per group to the nearest 30, so the
  // two ways of totalling must also agree on rounded values.
  const Rounding roundings[] = {{}, {RoundingScope::PerTask, RoundingMode::Up, 15}, {RoundingScope::PerGroup, RoundingMode::Nearest, 30}};
  sql::Connection& db = f.ctx().gData.connection();
  for (const auto& g1 : groupings())
    for (Grouping second : {Grouping::None, Grouping::Technician, Grouping::Category, Grouping::Month})
      for (const Rounding& rounding : roundings) {
        // A second grouping equal to the first is dropped to None.
        ReportRequest r = request(g1.grouping, second == g1.grouping ? Grouping::None : second);
        r.rounding = rounding;
        SCOPED_TRACE(groupingText(r) + " / " + roundingText(rounding));
        // The same request is totalled once by the database and once by the program from the
        // tasks; foldReport turns both into reports the same way, so any difference comes from the
        // group totals.
        const TimeReport byDb = foldReport(r, readReportGroups(db, r, GroupTotals::ByDatabase));
        const TimeReport here = foldReport(r, readReportGroups(db, r, GroupTotals::ByProgram));
        ASSERT_EQ(here.lines.size(), byDb.lines.size());
        // One line per group however its tasks spell the codes.
        for (std::size_t i = 0; i < byDb.lines.size(); ++i)
          for (std::size_t j = i + 1; j < byDb.lines.size(); ++j) {
            const ReportLine &a = byDb.lines[i], &b = byDb.lines[j];
            // No two lines of one kind may have keys that are equal after trimming and
            // upper-casing; codes that differ by a hyphen or an accent still count as different
            // for same().
            EXPECT_FALSE(a.kind == b.kind && same(a.key1, b.key1) && same(a.key2, b.key2)) << a.key1 << " / " << a.key2;
          }
        EXPECT_EQ(here.total.tasks, byDb.total.tasks);
        EXPECT_DOUBLE_EQ(here.total.hours, byDb.total.hours);
        EXPECT_DOUBLE_EQ(here.total.rounded, byDb.total.rounded);
        // Lines of equal hours may come in either order when their keys are spelled differently.
        for (const ReportLine& want : byDb.lines) {
          const auto it = std::find_if(here.lines.begin(), here.lines.end(), [&](const ReportLine& l) {
            return l.kind == want.kind && same(l.key1, want.key1) && same(l.key2, want.key2);
          });
          // Lines are matched by kind and keys, not by position.
          ASSERT_NE(it, here.lines.end()) << want.key1 << " / " << want.key2;
          EXPECT_EQ(it->tasks, want.tasks) << want.key1 << " / " << want.key2;
          EXPECT_DOUBLE_EQ(it->hours, want.hours) << want.key1 << " / " << want.key2;
          EXPECT_DOUBLE_EQ(it->rounded, want.rounded) << want.key1 << " / " << want.key2;
          EXPECT_EQ(it->firstDate, want.firstDate);
          EXPECT_EQ(it->lastDate, want.lastDate);
          EXPECT_TRUE(same(it->label1, want.label1)) << it->label1 << " / " << want.label1;
          EXPECT_EQ(it->byBillCode.size(), want.byBillCode.size());
        }
      }
  // What the program uses on the embedded database.
  EXPECT_EQ(groupTotalsFor(db), GroupTotals::ByProgram);
}

// Setting the cancel flag stops a report read either way.
TEST_F(TimeReportTest, ACancelledReadReturnsNoGroups) {
  // The flag is set before each call, so each way of reading stops, returns no groups and sets the
  // out-parameter; runTimeReport given the same flag returns a report marked cancelled.
  std::atomic<bool> cancel{true};
  for (GroupTotals how : {GroupTotals::ByDatabase, GroupTotals::ByProgram}) {
    bool cancelled = false;
    EXPECT_TRUE(readReportGroups(f.ctx().gData.connection(), request(Grouping::Customer), how, &cancel, &cancelled).empty());
    EXPECT_TRUE(cancelled);
  }
  EXPECT_TRUE(runTimeReport(f.ctx().gData.connection(), request(Grouping::Customer), &cancel).cancelled);
}

TEST_F(TimeReportTest, TheFilterReachesTheDatabaseOnlyAsParameters) {
  // Each filter value holds a quote followed by SQL text.
  ReportFilter hostile{{"T01' OR '1'='1"}, {"ACC001'); DROP TABLE SVMTimeSheet; --"}, {}};
  const ReportRequest r = request(Grouping::Customer, Grouping::None, hostile);
  const ReportStatement st = reportStatement(r);
  // Neither value appears in the statement text, so the values must reach the database as
  // parameters.
  EXPECT_EQ(st.text.find("OR '1'"), std::string::npos);
  EXPECT_EQ(st.text.find("DROP"), std::string::npos);
  const TimeReport report = runTimeReport(f.ctx().gData.connection(), r);
  // No task has those codes, so the report is empty, and the table still holds the fixture's
  // twelve rows.
  EXPECT_TRUE(report.empty());
  EXPECT_EQ(f.count("SVMTimeSheet"), 12);
}

TEST_F(TimeReportTest, ALinesTasksAreTheTasksItCounts) {
  // Technician then week, limited to STD tasks, so every task a line returns must be STD.
  const ReportRequest r = request(Grouping::Technician, Grouping::Week, {{}, {}, {"STD"}});
  const TimeReport report = runTimeReport(f.ctx().gData.connection(), r);
  for (const ReportLine& l : report.lines) {
    // lineTasksStatement gives the query for the tasks behind one line; counting its rows and
    // adding their hours must reproduce the line's figures.
    const ReportStatement st = lineTasksStatement(r, l);
    auto rs = f.ctx().gData.connection().query(st.text, st.params);
    int tasks = 0;
    double hours = 0;
    while (rs->next()) {
      ++tasks;
      hours += rs->real("Hours");
      EXPECT_EQ(rs->text("BillCode"), "STD");
    }
    EXPECT_EQ(tasks, l.tasks) << l.key1 << "/" << l.key2;
    EXPECT_DOUBLE_EQ(hours, l.hours);
  }
  // Given the total line, the statement returns every task in the report.
  const ReportStatement all = lineTasksStatement(r, report.total);
  auto rs = f.ctx().gData.connection().query(all.text, all.params);
  int tasks = 0;
  while (rs->next()) ++tasks;
  EXPECT_EQ(tasks, report.total.tasks);
}

TEST_F(TimeReportTest, ChartStacksByBillingCodeAndGathersTheRest) {
  const TimeReport report = runTimeReport(f.ctx().gData.connection(), request(Grouping::Customer));
  // With two categories kept, the two largest customers get their own bars and the rest join
  // Others, so the bar values still add up to the total hours.
  const ChartData chart = reportChartData(report, 2);
  EXPECT_TRUE(chart.stacked);
  ASSERT_EQ(chart.categories.size(), 3u);
  EXPECT_EQ(chart.categories[2], "Others");
  double sum = 0;
  for (const auto& s : chart.series)
    for (double v : s.values) sum += v;
  EXPECT_DOUBLE_EQ(sum, report.total.hours);
  const ChartData byBill = reportChartData(runTimeReport(f.ctx().gData.connection(), request(Grouping::BillCode)));
  // When the grouping is billing code itself, the chart has a single, unstacked series.
  EXPECT_FALSE(byBill.stacked);
  ASSERT_EQ(byBill.series.size(), 1u);
}

TEST_F(TimeReportTest, ATechniciansWeeksDayByDay) {
  // Weeks run Monday to Sunday; the week of 10/27 is included because Saturday 11/01, the first
  // day of the period, falls in it.
  const auto weeks = readTechnicianWeeks(f.ctx().gData.connection(), request(Grouping::Technician), "T01");
  ASSERT_EQ(weeks.size(), 5u);  // Mondays 10/27, 11/03, 11/10, 11/17, 11/24
  EXPECT_EQ(weeks[0].monday, "2025/10/27");
  EXPECT_DOUBLE_EQ(weeks[0].hours[4], 0);  // 10/31 is before the period
  // Monday 11/03 holds 1.5 + 0.25, and hours[6] is Sunday 11/09.
  EXPECT_DOUBLE_EQ(weeks[1].hours[0], 1.75);
  EXPECT_DOUBLE_EQ(weeks[1].hours[6], 2.75);
  EXPECT_DOUBLE_EQ(weeks[2].hours[0], 7.75);
  // Friday 11/28 holds the 0.25-hour task.
  EXPECT_DOUBLE_EQ(weeks[4].hours[4], 0.25);
}

TEST(ReportPeriod, NamedRangesAndBadInput) {
  const std::vector<AccountingPeriodRow> aps = {{11, "2025/11/01", "2025/11/30"}, {12, "2025/12/01", "2025/12/31"}};
  // Each case gives a choice, the date taken as today, and the expected dates or error; 2025/12/10
  // is a Wednesday, last month from 2025/03/31 must end on February 28, and 2020/01/01 to
  // 2024/12/31 is exactly five years and accepted, unlike a start in 2015.
  const struct {
    PeriodChoice choice;
    const char* today;
    const char *from, *to, *error;
  } cases[] = {
      {{PeriodKind::ThisWeek}, "2025/12/10", "2025/12/08", "2025/12/14", ""},
      {{PeriodKind::LastWeek}, "2025/12/10", "2025/12/01", "2025/12/07", ""},
      {{PeriodKind::ThisMonth}, "2024/02/10", "2024/02/01", "2024/02/29", ""},
      {{PeriodKind::LastMonth}, "2026/01/15", "2025/12/01", "2025/12/31", ""},
      {{PeriodKind::LastMonth}, "2025/03/31", "2025/02/01", "2025/02/28", ""},
      {{PeriodKind::ThisYear}, "2025/12/10", "2025/01/01", "2025/12/31", ""},
      {{PeriodKind::Custom, "2025/11/05", "2025/11/05"}, "2025/12/10", "2025/11/05", "2025/11/05", ""},
      {{PeriodKind::AccountingPeriod, "", "", 12}, "2025/12/10", "2025/12/01", "2025/12/31", ""},
      {{PeriodKind::Custom, "2025/11/30", "2025/11/01"}, "2025/12/10", "", "", "The last date of the period is before its first date"},
      {{PeriodKind::Custom, "2015/01/01", "2024/12/31"}, "2025/12/10", "", "", "The period is longer than five years: choose a shorter one"},
      {{PeriodKind::Custom, "2020/01/01", "2024/12/31"}, "2025/12/10", "2020/01/01", "2024/12/31", ""},  // five years
      {{PeriodKind::Custom, "", ""}, "2025/12/10", "", "", "Enter the first and the last date of the period"},
      {{PeriodKind::Custom, "2025/02/30", "2025/03/01"}, "2025/12/10", "", "", "Date format is INVALID"},
      {{PeriodKind::AccountingPeriod, "", "", 99}, "2025/12/10", "", "", "Accounting period 99 is not defined for the company"},
      {{PeriodKind::ThisMonth}, "", "", "", "The server's date could not be read"},
  };
  // Counts two days across 2024's leap day; the result is negative when the second date comes
  // first.
  EXPECT_EQ(daysBetween("2024/02/28", "2024/03/01"), 2);
  EXPECT_EQ(daysBetween("2025/12/31", "2025/01/01"), -364);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(periodKindKey(c.choice.kind)) + " " + c.choice.from + " " + c.choice.to);
    // Accounting periods are looked up by number in the list passed in, and 99 is not in that
    // list.
    const ResolvedPeriod p = resolvePeriod(c.choice, c.today, aps);
    EXPECT_EQ(p.error, c.error);
    // Dates are checked only when the expected error is empty, which means success.
    if (!*c.error) {
      EXPECT_EQ(p.from, c.from);
      EXPECT_EQ(p.to, c.to);
    }
  }
}

}  // namespace
}  // namespace qrv
