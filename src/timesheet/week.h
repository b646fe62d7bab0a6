// A technician's week of tasks: hours typed into a cell of the week, the week's rows and sums, the
// hours a user means to log per weekday, the working days not yet fully logged, and the task form a
// cell hands to the time logging checks and save. Writes go through Validation and storeTask of the
// time logging window; nothing here builds an INSERT or UPDATE of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/context.h"
#include "timesheet/time_sheet.h"

namespace qrv {

// The message of the time logging window for hours it cannot take.
inline constexpr const char* kTaskHoursMessage = "Enter the Hours Spend on this task";

// The most one task may hold: what the hours and minutes lists can give (24 hours 45 minutes).
inline constexpr int kMaxTaskQuarters = 24 * 4 + 3;

// Hours typed into a cell. `1.5`, `1,5`, `1:30`, `1h30`, `2` and `0` are accepted when they are a
// whole number of quarter hours from 0 to 24 hours 45; everything else is refused with the task
// window's hours message.
struct HoursEntry {
  bool accepted = false;
  int quarters = 0;
  std::string message;  // kTaskHoursMessage when refused
};
HoursEntry parseWeekHours(const std::string& text);

// Quarter hours as decimal hours text: 6 -> "1.5", 1 -> "0.25", 32 -> "8".
std::string quarterHoursText(int quarters);

// Seven dates from Monday to Sunday.
using WeekDates = std::array<std::string, 7>;
// The week (Monday to Sunday) of a yyyy/mm/dd date.
WeekDates weekDates(const std::string& date);
// 0 for Monday ... 6 for Sunday; -1 for a text that is no date.
int weekdayOfDate(const std::string& date);

// One row of the week: the tasks of one account, billing code, category, line of business,
// project and job.
struct WeekRow {
  std::string account, name;  // name: the debtor's, else that of the row's first task
  std::string billCode, category, lob, projCode;
  std::int64_t jobNo = 0;
  std::array<double, 7> hours{};                      // per day, Monday first
  std::array<std::vector<std::int64_t>, 7> recIDs{};  // the tasks of each day, oldest key first
  double total = 0;

  int taskCount(int day) const { return static_cast<int>(recIDs[static_cast<std::size_t>(day)].size()); }
};

// The key of a row: account, billing code, category, line of business, project and job, compared
// as the database compares them (without regard to case or trailing blanks).
std::string weekRowKey(const WeekRow& row);

struct Week {
  WeekDates dates;
  std::vector<WeekRow> rows;  // in order of account, billing code, category, LOB, project, job
  std::array<double, 7> dayTotals{};
  double total = 0;
};

// " FROM ... WHERE ...": the tasks (T) of a technician in the session's company and stock-sharing
// branch from one date to another (both included), joined to their debtor (D) of the session's
// debtor branch.
std::string technicianTasksSource(const Session& s, const std::string& techCode, const std::string& fromDate,
                                  const std::string& toDate);

// The tasks of a technician in the session's company and stock-sharing branch from one date to
// another (both included), with the debtor's name of the session's debtor branch.
std::string weekTasksStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                               const std::string& toDate);

// The week of a date for the technician: one query. Throws sql::SqlError.
Week readWeek(AppContext& ctx, const std::string& techCode, const std::string& date);

// The hours a user means to log on each weekday (Monday first), in quarter hours.
struct WeekTargets {
  std::array<int, 7> quarters{32, 32, 32, 32, 32, 0, 0};
};
// The session file's key of the user's targets.
std::string weekTargetsKey(const Session& s);
// Seven hours separated by ";" ("8;8;8;8;8;0;0"); a missing or bad value takes its day's default.
WeekTargets parseWeekTargets(const std::string& text);
std::string weekTargetsText(const WeekTargets& targets);
// Read and write through the session file's reader and writer (sfg_ReadSession_INIFile and
// sfg_WriteSession_INIFile, which live above this layer).
WeekTargets readWeekTargets(const Session& s, const std::function<std::string(const std::string& key)>& read);
void writeWeekTargets(const Session& s, const WeekTargets& targets,
                      const std::function<void(const std::string& key, const std::string& value)>& write);

// The hours short of the target on each day (0 where the day reaches it) and in the week.
struct WeekShortfall {
  std::array<double, 7> days{};
  double week = 0;
};
WeekShortfall weekShortfall(const Week& week, const WeekTargets& targets);

// The working days (Monday to Friday) among the last ten before `today` that hold less than their
// target, oldest first.
struct MissingDays {
  std::vector<std::string> dates;
  std::string text;       // "3 days not fully logged since Mon 30 Nov"; empty when none
  std::string firstWeek;  // Monday of the first such day's week; empty when none
};
// The ten working days before `today`, oldest first.
std::vector<std::string> lastWorkingDays(const std::string& today, int count = 10);
// The hours per day of the technician from one date to another, one query.
std::string dayHoursStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                              const std::string& toDate);
// "3 days not fully logged since Mon 30 Nov" for a count and the first day.
std::string missingDaysText(int count, const std::string& firstDate);
// Throws sql::SqlError.
MissingDays findMissingDays(AppContext& ctx, const std::string& techCode, const std::string& today,
                            const WeekTargets& targets);

// What a cell hands to Validation and storeTask.
struct CellTask {
  TaskForm form;
  TaskState state;
};
// A changed cell: the stored task with new hours, as an update (the codes, dates, completion and
// total text of the task kept, as when the time logging window loads it).
CellTask changedCellTask(const TimeSheetRow& task, int quarters);
// A new task on a row and day: the row's account, codes, project and job, the technician and the
// description given; a new task of the time logging window.
CellTask newCellTask(const WeekRow& row, const std::string& techCode, const std::string& date, int quarters,
                     const std::string& notes);

}  // namespace qrv
