/*
 * Tests the weekly timesheet view. It covers how hour entries are parsed into quarter hours and
 * how a date gives the Monday-to-Sunday dates of its week. It also covers how a technician's tasks
 * are grouped into rows with day sums, the per-user day targets kept in the session file, and how
 * shortfalls and missing days are found over recent working days. The rest covers saving a cell
 * through the time logging checks and the lock date with its access rule, supervisor over-rides
 * and audit rows. WeekTest adds an audit table to TimesheetFixture and builds tasks through it,
 * and WeekLockTest also sets the period, branch, user and workstation that the lock checks read.
 * Hours are held as whole quarters, so 1.5 hours is 6 quarters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "schema/catalogue.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/task_actions.h"
#include "timesheet/task_checks.h"
#include "timesheet/week.h"
#include "timesheet/week_lock.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

// Each case pairs input text with the quarters expected, or -1 for a refusal. A point, a comma, a
// colon or an "h" may separate the parts, and minutes must make whole quarters. The largest
// accepted value is 99 quarters (24.75 hours), so "25" is refused.
TEST(WeekHours, AcceptedFormsAndRefusals) {
  const struct {
    const char* text;
    int quarters;  // -1: refused
  } cases[] = {
      {"1.5", 6},    {"1,5", 6},    {"1:30", 6},   {"1h30", 6},   {"2", 8},       {"0", 0},
      {" 2 ", 8},    {"0.25", 1},   {"0,75", 3},   {".5", 2},     {"1.50", 6},    {"2h", 8},
      {"2H15", 9},   {"0:45", 3},   {"1:00", 4},   {"24.75", 99}, {"24:45", 99},  {"24h45", 99},
      // not a whole number of quarter hours
      {"1.2", -1},   {"1,1", -1},   {"1:20", -1},  {"1h10", -1},  {"0.125", -1},  {"1:5", -1},
      // more than one task may hold
      {"25", -1},    {"24.8", -1},  {"25:00", -1}, {"99999", -1}, {"1:60", -1},   {"1h75", -1},
      // negative and garbage
      {"-1", -1},    {"-0.5", -1},  {"", -1},      {"   ", -1},   {"abc", -1},    {"1.5h", -1},
      {"1.", -1},    {"1..5", -1},  {"1,5,0", -1}, {"1e1", -1},   {"h30", -1},    {":30", -1},
      {"1h30m", -1}, {"+1", -1},    {"1 5", -1},   {"0x10", -1},  {"1:3", -1},    {"1:300", -1},
  };
  for (const auto& c : cases) {
    // The trace names the input in any failure, since one test runs dozens of cases.
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const HoursEntry e = parseWeekHours(c.text);
    EXPECT_EQ(e.accepted, c.quarters >= 0);
    // Every refusal carries the same prompt for the hours, and an accepted entry carries an empty
    // message.
    if (c.quarters >= 0) {
      EXPECT_EQ(e.quarters, c.quarters);
      EXPECT_EQ(e.message, "");
    } else {
      EXPECT_EQ(e.message, "Enter the Hours Spend on this task");
    }
  }
}

// quarterHoursText writes the shortest decimal form, so 6 quarters gives "1.5" and 32 gives "8".
// The loop checks that every count from zero to kMaxTaskQuarters reads back unchanged through
// parseWeekHours.
TEST(WeekHours, DecimalTextOfQuarters) {
  EXPECT_EQ(quarterHoursText(6), "1.5");
  EXPECT_EQ(quarterHoursText(1), "0.25");
  EXPECT_EQ(quarterHoursText(32), "8");
  EXPECT_EQ(quarterHoursText(0), "0");
  for (int quarters = 0; quarters <= kMaxTaskQuarters; ++quarters)
    EXPECT_EQ(parseWeekHours(quarterHoursText(quarters)).quarters, quarters);
}

// weekDates returns the seven dates from Monday to Sunday of the week holding the given day,
// including weeks that cross a month or year end or hold a leap day.
TEST(WeekDays, MondayToSundayAcrossMonthYearAndLeapDay) {
  EXPECT_EQ(weekDates("2025/12/10"), (WeekDates{"2025/12/08", "2025/12/09", "2025/12/10", "2025/12/11",
                                                "2025/12/12", "2025/12/13", "2025/12/14"}));
  EXPECT_EQ(weekDates("2026/01/01"), (WeekDates{"2025/12/29", "2025/12/30", "2025/12/31", "2026/01/01",
                                                "2026/01/02", "2026/01/03", "2026/01/04"}));
  EXPECT_EQ(weekDates("2024/03/03")[0], "2024/02/26");
  EXPECT_EQ(weekDates("2024/03/03")[3], "2024/02/29");
  // The week of a change to summer time in Europe has its seven days as any other.
  EXPECT_EQ(weekDates("2026/03/29")[0], "2026/03/23");
  // weekdayOfDate counts from Monday as 0, so a Sunday gives 6, and a day missing from the
  // calendar gives -1.
  EXPECT_EQ(weekdayOfDate("2025/12/14"), 6);
  EXPECT_EQ(weekdayOfDate("2025/02/30"), -1);
  // Text that is not a date yields empty strings in place of dates.
  EXPECT_EQ(weekDates("not a date")[0], "");
}

class WeekTest : public ::testing::Test {
 protected:
  // Creates the audit table from its catalogue columns so that the lock tests can count and read
  // the audit rows the checks write.
  WeekTest() { f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns)); }

  // Adds a task for one technician, T01 by default, with notes of "work on" plus the date. If a
  // SET clause is given, an UPDATE on that one RecID applies it, which lets tests vary columns the
  // fixture helper does not take. Returns the new RecID.
  std::int64_t task(const std::string& account, const std::string& date, double hours,
                    const std::string& set = "", const std::string& tech = "T01") {
    const auto id = f.addTimeSheet(account, date, hours, "work on " + date, tech);
    if (!set.empty()) f.run("UPDATE SVMTimeSheet SET " + set + " WHERE RecID = " + std::to_string(id));
    return id;
  }

  // Columns of one row joined by "|".
  std::string columns(const std::string& table, const std::vector<std::string>& names, const std::string& where) {
    // Runs one query per column against the same WHERE clause, so the clause should select a
    // single row.
    std::string joined;
    for (const auto& name : names)
      joined += (joined.empty() ? "" : "|") + f.value("SELECT " + name + " FROM " + table + " WHERE " + where);
    return joined;
  }

  TimesheetFixture f;
};

// Seven of the technician's tasks fall in the week. Another five differ in only one key: they lie
// outside the week, belong to another technician, or are on another branch or company, and all
// five must be left out.
TEST_F(WeekTest, RowsGroupTheWeeksTasksWithDaySumsCountsAndKeys) {
  // Week of Wed 2025/12/10: Monday 12/08 .. Sunday 12/14.
  const auto a1 = task("ACC001", "2025/12/08", 1.5);
  const auto a2 = task("ACC001", "2025/12/08", 0.75);
  const auto a3 = task("acc001", "2025/12/09", 2);  // same row whatever the case
  const auto b1 = task("ACC001", "2025/12/14", 1, "BillCode = 'AH'");
  const auto c1 = task("ACC001", "2025/12/10", 3, "JobNo = 1001");
  const auto d1 = task("ACC002", "2025/12/12", 4, "LOB = 'DEV', Category = 'CODE', ProjCode = 'P001'");
  const auto n1 = task("NOTDEB", "2025/12/11", 0.25);
  task("ACC001", "2025/12/07", 5);                         // Sunday before
  task("ACC001", "2025/12/15", 5);                         // Monday after
  task("ACC001", "2025/12/09", 5, "", "T02");              // another technician
  task("ACC001", "2025/12/09", 5, "Branch = '002'");       // another stock branch
  task("ACC001", "2025/12/09", 5, "CO = '02'");            // another company

  // Any date inside the week selects it, here the Wednesday.
  const Week w = readWeek(f.ctx(), "T01", "2025/12/10");
  EXPECT_EQ(w.dates[0], "2025/12/08");
  EXPECT_EQ(w.dates[6], "2025/12/14");
  // Five rows: the after-hours billing row, the standard row, the row with a job number, the
  // second account's row and the row of an account with no debtor.
  ASSERT_EQ(w.rows.size(), 5u);

  // Ordered by account, billing code ("AH" before "STD"), category, LOB, project and job.
  const WeekRow& afterHours = w.rows[0];
  EXPECT_EQ(afterHours.billCode, "AH");
  // recIDs holds the task ids for each day index, and index 6 is Sunday.
  EXPECT_EQ(afterHours.recIDs[6], (std::vector<std::int64_t>{b1}));
  const WeekRow& std = w.rows[1];
  EXPECT_EQ(std.account, "ACC001");
  EXPECT_EQ(std.name, "Acme Trading");  // the debtor's name, not the task's
  EXPECT_EQ(std.billCode + std.category + std.lob + std.projCode, "STDCALLSUP");
  EXPECT_EQ(std.jobNo, 0);
  // The two Monday tasks of 1.5 and 0.75 hours add to 2.25, and taskCount(0) counts both.
  EXPECT_DOUBLE_EQ(std.hours[0], 2.25);
  EXPECT_EQ(std.taskCount(0), 2);
  EXPECT_EQ(std.recIDs[0], (std::vector<std::int64_t>{a1, a2}));
  EXPECT_DOUBLE_EQ(std.hours[1], 2);
  EXPECT_EQ(std.recIDs[1], (std::vector<std::int64_t>{a3}));
  EXPECT_EQ(std.taskCount(2), 0);
  // The row total is 2.25 + 2 = 4.25; tasks placed in other rows by their codes add nothing to it.
  EXPECT_DOUBLE_EQ(std.total, 4.25);

  const WeekRow& job = w.rows[2];
  EXPECT_EQ(job.jobNo, 1001);
  EXPECT_EQ(job.recIDs[2], (std::vector<std::int64_t>{c1}));
  const WeekRow& dev = w.rows[3];
  EXPECT_EQ(dev.account + " " + dev.name + " " + dev.lob + " " + dev.category + " " + dev.projCode,
            "ACC002 Beta Motors DEV CODE P001");
  EXPECT_EQ(dev.recIDs[4], (std::vector<std::int64_t>{d1}));
  const WeekRow& unknown = w.rows[4];
  EXPECT_EQ(unknown.name, "Logged Name");  // no debtor: the task's own name
  EXPECT_EQ(unknown.recIDs[3], (std::vector<std::int64_t>{n1}));

  // Day totals cover all rows: Monday 1.5 + 0.75, Tuesday 2, Wednesday 3 from the job row,
  // Thursday 0.25, Friday 4, nothing on Saturday and 1 on Sunday, for a week of 12.5.
  const std::array<double, 7> dayTotals{2.25, 2, 3, 0.25, 4, 0, 1};
  for (std::size_t d = 0; d < 7; ++d) EXPECT_DOUBLE_EQ(w.dayTotals[d], dayTotals[d]) << d;
  EXPECT_DOUBLE_EQ(w.total, 12.5);
  EXPECT_DOUBLE_EQ(w.total, Sum_WeekHours(f.ctx(), "T01", "2025/12/10"));  // as the time logging window sums
}

// A week that crosses into a new year still keeps both tasks in one row by weekday index: the
// Wednesday task lands at 2 and the Friday task at 4.
TEST_F(WeekTest, RowsOfAWeekAcrossTheYearAndAnEmptyWeek) {
  task("ACC001", "2025/12/31", 2);
  task("ACC001", "2026/01/02", 3);
  const Week w = readWeek(f.ctx(), "T01", "2026/01/01");
  ASSERT_EQ(w.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(w.rows[0].hours[2], 2);
  EXPECT_DOUBLE_EQ(w.rows[0].hours[4], 3);
  EXPECT_DOUBLE_EQ(w.total, 5);
  // A week with no tasks gives no rows rather than failing.
  EXPECT_TRUE(readWeek(f.ctx(), "T01", "2026/02/01").rows.empty());
}

// Seven day targets separated by semicolons, in any form parseWeekHours accepts. Empty text gives
// 8 hours (32 quarters) Monday to Friday and 0 at the weekend. A bad or missing value falls back
// to that day's default, and values past the seventh are ignored. In "6;x;-1;30;1.1;;" only the 6
// holds: "30" is over the limit and "1.1" is not a whole quarter.
TEST(WeekTargetsText, ParsedWithAFallbackPerBadValue) {
  const struct {
    const char* text;
    std::array<int, 7> quarters;
  } cases[] = {
      {"", {32, 32, 32, 32, 32, 0, 0}},
      {"8;8;8;8;8;0;0", {32, 32, 32, 32, 32, 0, 0}},
      {"7.5;7,5;7:30;7h30;4;2;0", {30, 30, 30, 30, 16, 8, 0}},
      {"6;x;-1;30;1.1;;", {24, 32, 32, 32, 32, 0, 0}},
      {"6;6", {24, 24, 32, 32, 32, 0, 0}},
      {"1;2;3;4;5;6;7;8", {4, 8, 12, 16, 20, 24, 28}},
      {"garbage", {32, 32, 32, 32, 32, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseWeekTargets(c.text).quarters, c.quarters) << c.text;
  // weekTargetsText writes each day in decimal text joined by semicolons, and parsing that text
  // gives the same quarters back.
  WeekTargets t;
  t.quarters = {30, 30, 30, 30, 26, 0, 2};
  EXPECT_EQ(weekTargetsText(t), "7.5;7.5;7.5;7.5;6.5;0;0.5");
  EXPECT_EQ(parseWeekTargets(weekTargetsText(t)).quarters, t.quarters);
}

// The targets key depends on gUserCode, so each user reads only what was stored for that user, and
// a user with nothing stored gets the defaults.
TEST_F(WeekTest, TargetsArePerUserInTheSessionFile) {
  Session& s = f.session();
  auto read = [&](const std::string& key) { return sfg_ReadSession_INIFile(s, key); };
  auto write = [&](const std::string& key, const std::string& value) { sfg_WriteSession_INIFile(s, key, value); };
  s.gUserCode = "USR01";
  EXPECT_EQ(readWeekTargets(s, read).quarters, WeekTargets().quarters);  // nothing stored yet
  WeekTargets mine;
  mine.quarters = {36, 36, 36, 36, 16, 0, 0};
  writeWeekTargets(s, mine, write);
  s.gUserCode = "USR02";
  EXPECT_EQ(readWeekTargets(s, read).quarters, WeekTargets().quarters);
  s.gUserCode = "USR01";
  EXPECT_EQ(readWeekTargets(s, read).quarters, mine.quarters);
  sfg_WriteSession_INIFile(s, weekTargetsKey(s), "9;nine;9;9;4;0;0");  // edited by hand
  // Only the unreadable second day falls back to its default of 32 quarters.
  EXPECT_EQ(readWeekTargets(s, read).quarters, (std::array<int, 7>{36, 32, 36, 36, 16, 0, 0}));
}

// A day's shortfall is its target less the hours logged, never below zero, so extra hours on one
// day do not cover another. Tuesday is short by 8 - 6.5 = 1.5, Thursday and Friday by 8 each,
// Saturday's target is 0, and the week adds to 17.5.
TEST_F(WeekTest, ShortfallPerDayAndWeek) {
  task("ACC001", "2025/12/08", 8);
  task("ACC001", "2025/12/09", 6.5);
  task("ACC001", "2025/12/10", 9);  // more than the target makes up for no other day
  task("ACC001", "2025/12/13", 2);  // Saturday, no target
  const Week w = readWeek(f.ctx(), "T01", "2025/12/10");
  const WeekShortfall s = weekShortfall(w, WeekTargets());
  const std::array<double, 7> days{0, 1.5, 0, 8, 8, 0, 0};
  for (std::size_t d = 0; d < 7; ++d) EXPECT_DOUBLE_EQ(s.days[d], days[d]) << d;
  EXPECT_DOUBLE_EQ(s.week, 17.5);
}

// The count takes "day" in the singular for 1. The first date is shown as a short weekday, the day
// without a leading zero and a short month name, and a count of zero gives empty text.
TEST(MissingDaysText, CountDayAndMonth) {
  EXPECT_EQ(missingDaysText(3, "2020/11/30"), "3 days not fully logged since Mon 30 Nov");
  EXPECT_EQ(missingDaysText(1, "2025/12/01"), "1 day not fully logged since Mon 1 Dec");
  EXPECT_EQ(missingDaysText(10, "2025/11/26"), "10 days not fully logged since Wed 26 Nov");
  EXPECT_EQ(missingDaysText(0, "2025/11/26"), "");
}

// Returns the given number of working days, ten by default, before the date, oldest first.
// Weekends and the date itself are skipped.
TEST(MissingDaysRange, TenWorkingDaysBeforeToday) {
  EXPECT_EQ(lastWorkingDays("2025/12/10"),
            (std::vector<std::string>{"2025/11/26", "2025/11/27", "2025/11/28", "2025/12/01", "2025/12/02",
                                      "2025/12/03", "2025/12/04", "2025/12/05", "2025/12/08", "2025/12/09"}));
  // From a Sunday and a Monday the last working day is the Friday before.
  EXPECT_EQ(lastWorkingDays("2025/12/14", 1), (std::vector<std::string>{"2025/12/12"}));
  EXPECT_EQ(lastWorkingDays("2025/12/15", 1), (std::vector<std::string>{"2025/12/12"}));
  // With a count of two, the days come from the previous year.
  EXPECT_EQ(lastWorkingDays("2026/01/01", 2), (std::vector<std::string>{"2025/12/30", "2025/12/31"}));
}

// Every one of the ten working days first gets 8 hours, and the cases below then alter single
// days.
TEST_F(WeekTest, MissingDaysOfTenWorkingDays) {
  // Today is Wed 2025/12/10; the ten working days are 11/26 .. 12/09.
  for (const char* day : {"2025/11/26", "2025/11/27", "2025/11/28", "2025/12/01", "2025/12/02", "2025/12/03",
                          "2025/12/04", "2025/12/05", "2025/12/08", "2025/12/09"})
    task("ACC001", day, 8);
  f.run("DELETE FROM SVMTimeSheet WHERE DateStarted = '2025/11/27'");                // nothing logged
  f.run("UPDATE SVMTimeSheet SET Hours = 7.75 WHERE DateStarted = '2025/12/02'");  // a quarter short
  // With the 8 hours already there, the -3 task leaves the day at 5.
  task("ACC001", "2025/12/04", -3);                                                  // a correction below 8
  task("ACC001", "2025/12/08", 3, "", "T02");             // another technician's hours count for nothing
  // This UPDATE also sets the other technician's task that day to 4. The technician under test
  // then has 4 + 4 = 8.
  f.run("UPDATE SVMTimeSheet SET Hours = 4 WHERE DateStarted = '2025/12/08'");
  task("ACC001", "2025/12/08", 4);                        // two tasks make the day
  task("ACC001", "2025/11/25", 0);                        // before the ten days: not looked at
  task("ACC001", "2025/12/06", 0.5);                      // Saturday: not a working day
  task("ACC001", "2025/12/10", 0.5);                      // today: not yet over

  WeekTargets targets;
  // findMissingDays compares each working day's total with that weekday's target. The dates are
  // the short days, the text counts them from the first, and firstWeek is the Monday of the first
  // short day's week.
  MissingDays m = findMissingDays(f.ctx(), "T01", "2025/12/10", targets);
  EXPECT_EQ(m.dates, (std::vector<std::string>{"2025/11/27", "2025/12/02", "2025/12/04"}));
  EXPECT_EQ(m.text, "3 days not fully logged since Thu 27 Nov");
  EXPECT_EQ(m.firstWeek, "2025/11/24");

  // With Thursdays at 0 hours and Tuesdays at 7.75 only Thursday's correction is short.
  targets.quarters[3] = 0;
  targets.quarters[1] = 31;
  m = findMissingDays(f.ctx(), "T01", "2025/12/10", targets);
  // With these targets, both Thursdays (empty and at 5 hours) meet a target of zero, and the
  // Tuesday at 7.75 meets 31 quarters. Nothing is short, so the text and firstWeek are empty too.
  EXPECT_EQ(m.dates, std::vector<std::string>{});
  EXPECT_EQ(m.text, "");
  EXPECT_EQ(m.firstWeek, "");

  // Putting Thursday back at 8 hours makes both Thursdays short again, so two days are counted.
  targets.quarters[3] = 32;
  m = findMissingDays(f.ctx(), "T01", "2025/12/10", targets);
  EXPECT_EQ(m.text, "2 days not fully logged since Thu 27 Nov");
  // The other technician's only task is at 4 hours, so every one of the ten days is short for that
  // technician.
  m = findMissingDays(f.ctx(), "T02", "2025/12/10", targets);
  EXPECT_EQ(m.text, "10 days not fully logged since Wed 26 Nov");
}

// A cell hands the time logging checks and save what the window's form would: a change keeps the
// task's other values, a new task takes the row's codes.
TEST_F(WeekTest, CellsSaveThroughTheTimeLoggingChecksAndStatements) {
  // The job, ticket and completion date are set so that the change below can be shown to keep
  // them.
  const auto id = task("ACC001", "2025/12/09", 1.5, "JobNo = 1001, TicketNo = 7, DateComplete = '2025/12/09'");
  const Week before = readWeek(f.ctx(), "T01", "2025/12/10");
  ASSERT_EQ(before.rows.size(), 1u);
  auto row = readTask(f.ctx(), id);
  ASSERT_TRUE(row);

  RecordingStatusBar bar;
  TaskField focus = TaskField::None;
  // "2:45" is 11 quarters, which is stored as 2.75 hours.
  CellTask changed = changedCellTask(*row, parseWeekHours("2:45").quarters);
  // On failure, Validation writes the field to focus into focus, and storeTask writes the form
  // through the same statements as the time logging window.
  ASSERT_TRUE(Validation(f.ctx(), bar, changed.form, changed.state, focus));
  ASSERT_TRUE(storeTask(f.ctx(), changed.form, changed.state));
  EXPECT_EQ(f.value("SELECT Hours FROM SVMTimeSheet WHERE RecID = " + std::to_string(id)), "2.75");
  EXPECT_EQ(columns("SVMTimeSheet", {"JobNo", "TicketNo", "DateComplete", "Notes", "DateLogged"},
                    "RecID = " + std::to_string(id)),
            "1001|7|2025/12/09|work on 2025/12/09|2025/12/01");
  // A change updates the task in place and adds no row.
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);

  // "1h15" is 5 quarters (1.25 hours) on Thursday, day index 3. The row's codes are copied, so the
  // task joins the same row.
  CellTask added = newCellTask(before.rows[0], "T01", "2025/12/11", parseWeekHours("1h15").quarters, "follow-up");
  ASSERT_TRUE(Validation(f.ctx(), bar, added.form, added.state, focus));
  ASSERT_TRUE(storeTask(f.ctx(), added.form, added.state));
  const Week after = readWeek(f.ctx(), "T01", "2025/12/10");
  ASSERT_EQ(after.rows.size(), 1u);  // the new task is on the same row
  EXPECT_DOUBLE_EQ(after.rows[0].hours[3], 1.25);
  // The week total is the changed 2.75 plus the new 1.25.
  EXPECT_DOUBLE_EQ(after.total, 4);
  const std::string newId = std::to_string(after.rows[0].recIDs[3].at(0));
  // The new task takes its name and codes from the row, its branch from the session and the
  // server's date as logged date, with no completion date.
  EXPECT_EQ(columns("SVMTimeSheet", {"Notes", "Name", "TechCode", "BillCode", "Category", "LOB", "JobNo", "DateLogged",
                                     "DateComplete", "Branch"},
                    "RecID = " + newId),
            "follow-up|Acme Trading|T01|STD|CALL|SUP|1001|2025/12/10||001");

  // The checks of the time logging window refuse what they refuse there.
  CellTask none = newCellTask(before.rows[0], "T01", "2025/12/11", 0, "nothing");
  // Zero hours is refused with the focus on Hours, and empty notes with the focus on Notes.
  EXPECT_FALSE(Validation(f.ctx(), bar, none.form, none.state, focus));
  EXPECT_EQ(focus, TaskField::Hours);
  CellTask blank = newCellTask(before.rows[0], "T01", "2025/12/11", 4, "");
  EXPECT_FALSE(Validation(f.ctx(), bar, blank.form, blank.state, focus));
  EXPECT_EQ(focus, TaskField::Notes);
  // Neither refused task was stored.
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);
}

class WeekLockTest : public WeekTest {
 protected:
  // The period start is the lock date unless a days parameter is set. The user and workstation set
  // here appear in the audit rows.
  WeekLockTest() {
    Session& s = f.session();
    s.gAPFrom = "2025/12/01";
    s.gAPTo = "2025/12/31";
    s.gBranch = "001";
    s.gUserCode = "USR01";
    s.gPCName = "WS01";
  }
  void setDays(const std::string& value) {
    // Replaces every parameter with the single lock-days parameter.
    f.session().gParameters.clear();
    f.session().gParameters.append({"TSH", kTaskLockDaysParam, "Lock days", value});
  }
  // Counts only the audit rows for DateStarted, the field the lock check audits.
  int audits() { return f.count("SYSAudit", "FieldName = 'DateStarted'"); }
};

// Without a usable days parameter the lock date is gAPFrom. With a whole number of days, spaces
// allowed, it is the server's date less those days, so 0 means today. A negative, fractional or
// unreadable value falls back to the period start. A period start not written as yyyy/mm/dd gives
// an empty lock date, but a days parameter still applies without a period.
TEST_F(WeekLockTest, LockDateIsThePeriodStartUnlessDaysAreSet) {
  const struct {
    const char* days;  // nullptr: no parameter
    const char* apFrom;
    const char* lock;
  } cases[] = {
      {nullptr, "2025/12/01", "2025/12/01"}, {"", "2025/12/01", "2025/12/01"},
      {"7", "2025/12/01", "2025/12/03"},     {" 40 ", "2025/12/01", "2025/10/31"},
      {"0", "2025/12/01", "2025/12/10"},     {"-3", "2025/12/01", "2025/12/01"},
      {"abc", "2025/12/01", "2025/12/01"},   {"1.5", "2025/12/01", "2025/12/01"},
      {nullptr, "", ""},                     {nullptr, "12/01/2025", ""},
      {"10", "", "2025/11/30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.days ? c.days : "<none>") + " / " + c.apFrom);
    f.session().gParameters.clear();
    if (c.days) setDays(c.days);
    f.session().gAPFrom = c.apFrom;
    // "<failed>" would show if lockDate returned no value, which no case expects.
    EXPECT_EQ(lockDate(f.ctx()).value_or("<failed>"), c.lock);  // the server's date is 2025/12/10
  }
}

// With rule Y a locked date passes, and with rule N or no rule it is refused and the access window
// opens once. Rules S and G prompt one supervisor and V and D two, and the scripted answer
// decides. A date that is not ten characters is not treated as locked.
TEST_F(WeekLockTest, LockedDatesNeedTheRuleAndAreAudited) {
  const struct {
    const char* name;
    const char* date;
    const char* rule;  // nullptr: no rule loaded
    std::vector<bool> supervisor, doubleSupervisor;
    bool allowed, accessWindow;
  } cases[] = {
      {"open date", "2025/12/01", nullptr, {}, {}, true, false},
      {"open date, rule N", "2025/12/09", "N", {}, {}, true, false},
      {"locked, no rule", "2025/11/30", nullptr, {}, {}, false, true},
      {"locked, rule N", "2025/11/30", "N", {}, {}, false, true},
      {"locked, rule Y", "2025/11/30", "Y", {}, {}, true, false},
      {"locked, over-ride granted", "2025/11/28", "S", {true}, {}, true, false},
      {"locked, over-ride refused", "2025/11/28", "G", {false}, {}, false, true},
      {"locked, double over-ride granted", "2024/06/30", "V", {}, {true}, true, false},
      {"locked, double over-ride refused", "2024/06/30", "D", {}, {false}, false, true},
      {"no task date at all", "2025/11/3", nullptr, {}, {}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session& s = f.session();
    RecordingDialogPort& dialogs = f.dialogs();
    s.gAccessRules.clear();
    // Each case loads at most this one access rule, so earlier cases leave nothing behind.
    if (c.rule) s.gAccessRules.append({"TSH", kLockedTaskDateRule, c.rule, "Locked tasks"});
    dialogs.calls.clear();
    dialogs.supervisorAnswers = c.supervisor;
    dialogs.doubleSupervisorAnswers = c.doubleSupervisor;
    const int auditsBefore = audits();

    EXPECT_EQ(checkTaskDateUnlocked(f.ctx(), c.date, {LockedTaskChange::Change, 42, "ACC001"}), c.allowed);
    const auto access = dialogs.callsOf("access");
    ASSERT_EQ(access.size(), c.accessWindow ? 1u : 0u);
    if (!access.empty()) {
      EXPECT_EQ(access[0].text, "TSH [4]");
    }
    EXPECT_EQ(dialogs.callsOf("supervisor").size(), c.supervisor.size());
    EXPECT_EQ(dialogs.callsOf("doubleSupervisor").size(), c.doubleSupervisor.size());
    // The test's own reading of a locked date is a well-formed date before the period start. Only
    // a locked date that is let through writes one audit row.
    const bool locked = std::string(c.date) < "2025/12/01" && std::string(c.date).size() == 10;
    EXPECT_EQ(audits() - auditsBefore, locked && c.allowed ? 1 : 0);
    // The check leaves no statement pending in gSQL.
    EXPECT_TRUE(s.gSQL.empty());
  }
  // The audit row holds the account, the task id as link code, the action and the old date. It
  // also holds the lock date and the session's user and workstation.
  EXPECT_EQ(columns("SYSAudit", {"Account", "LinkCode", "FormCode", "Description1", "FieldDesc", "OldText", "NewText",
                                 "DTOUser", "DTOMacID"},
                    "OldText = '2025/11/30'"),
            "ACC001|42|TSH000|Locked Task Date Over-Ride|Task Changed before the lock date|2025/11/30|"
            "Lock date 2025/12/01|USR01|WS01");
}

TEST_F(WeekLockTest, DaysOfTheParameterMoveTheLockAndEachActionIsNamed) {
  // With three days, the lock date is three days before the server's date.
  setDays("3");  // tasks from 2025/12/07 are open
  f.session().gAccessRules.append({"TSH", kLockedTaskDateRule, "Y", "Locked tasks"});
  // A date on the lock date itself is open and writes no audit.
  EXPECT_TRUE(checkTaskDateUnlocked(f.ctx(), "2025/12/07", {LockedTaskChange::Create, 0, "ACC001"}));
  EXPECT_EQ(audits(), 0);
  EXPECT_TRUE(checkTaskDateUnlocked(f.ctx(), "2025/12/06", {LockedTaskChange::Create, 0, "ACC001"}));
  EXPECT_TRUE(checkTaskDateUnlocked(f.ctx(), "2025/12/05", {LockedTaskChange::Delete, 9, "ACC002"}));
  // A create carries task id 0, which is stored as an empty link code.
  EXPECT_EQ(columns("SYSAudit", {"FieldDesc", "LinkCode", "NewText"}, "OldText = '2025/12/06'"),
            "Task Created before the lock date||Lock date 2025/12/07");
  EXPECT_EQ(columns("SYSAudit", {"FieldDesc", "LinkCode"}, "OldText = '2025/12/05'"),
            "Task Deleted before the lock date|9");
}

// If the audit row cannot be stored, the change is refused even with rule Y.
TEST_F(WeekLockTest, AnAuditThatCannotBeStoredRefuses) {
  f.session().gAccessRules.append({"TSH", kLockedTaskDateRule, "Y", "Locked tasks"});
  f.session().gBranch = "";  // the audit writer refuses an entry without a branch
  // A blank branch is reported in an error window and no audit row is written.
  EXPECT_FALSE(checkTaskDateUnlocked(f.ctx(), "2025/11/30"));
  const auto errors = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find("Branch Code Blank"), std::string::npos);
  EXPECT_EQ(audits(), 0);

  f.session().gBranch = "001";
  // A database failure rolls back, and the refused insert is written to the SQL error file.
  f.run("DROP TABLE SYSAudit");  // the database refuses the row: rolled back, in the error file
  EXPECT_FALSE(checkTaskDateUnlocked(f.ctx(), "2025/11/30"));
  EXPECT_NE(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("INSERT INTO SYSAUDIT"),
            std::string::npos);
}

}  // namespace
}  // namespace qrv
