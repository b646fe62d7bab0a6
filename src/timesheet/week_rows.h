// Rows of a technician's week that are not (or not yet) the week's own tasks: starred rows that
// show in every week, rows added by hand or taken from last week, the rows of the last four weeks
// offered to add, and last week's tasks copied into this week. A copied task is a new task of the
// time logging window: it passes Validation and is written by taskInsertStatement.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "session/context.h"
#include "timesheet/time_sheet.h"
#include "timesheet/week.h"

namespace qrv {

// The row of the week with the key of `row`; -1 when the week has none.
int findWeekRow(const Week& week, const WeekRow& row);
// Adds the rows the week does not hold yet, without hours, and keeps the week's order. Returns
// how many it added.
int addWeekRows(Week& week, const std::vector<WeekRow>& rows);
// The codes of a row for a caption: "CONSULT / SUPPORT / SOFT / PRJ1 / Job 12" (empty ones left out).
std::string weekRowCodes(const WeekRow& row);

// ---- starred rows, per user in the session file

std::string weekFavouritesKey(const Session& s);
// Rows as one line of the session file: fields separated by "|", rows by ";" ("%", "|" and ";"
// inside a field written as %25, %7C and %3B). A row that does not read back is left out.
std::string weekRowsText(const std::vector<WeekRow>& rows);
std::vector<WeekRow> parseWeekRows(const std::string& text);
std::vector<WeekRow> readWeekFavourites(const Session& s, const std::function<std::string(const std::string&)>& read);
void writeWeekFavourites(const Session& s, const std::vector<WeekRow>& rows,
                         const std::function<void(const std::string&, const std::string&)>& write);

// ---- rows of the last weeks

// The distinct rows of the technician's tasks from one date to another (both included), with the
// debtor's name, in the week's order.
std::string weekRowsStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                              const std::string& toDate);
// The rows of the technician's tasks from one date to another. Throws sql::SqlError.
std::vector<WeekRow> readWeekRows(AppContext& ctx, const std::string& techCode, const std::string& fromDate,
                                  const std::string& toDate);
// The rows of the four weeks before the week of `monday`, and of the week before it.
std::vector<WeekRow> readRecentRows(AppContext& ctx, const std::string& techCode, const std::string& monday);
std::vector<WeekRow> readLastWeekRows(AppContext& ctx, const std::string& techCode, const std::string& monday);

// The description of the technician's latest task of a row (by date, then key), in any week; what
// a new task of the row is offered. Empty when the row has none. Throws sql::SqlError.
std::string lastRowDescriptionStatement(const Session& s, const std::string& techCode, const WeekRow& row);
std::string lastRowDescription(AppContext& ctx, const std::string& techCode, const WeekRow& row);

// ---- last week's tasks

// Every column of the technician's tasks from one date to another, by date and key.
std::string periodTasksStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                                 const std::string& toDate);
// Throws sql::SqlError.
std::vector<TimeSheetRow> readPeriodTasks(AppContext& ctx, const std::string& techCode, const std::string& fromDate,
                                          const std::string& toDate);
// A stored task as a new task of the technician on another date: its account, codes, project,
// job, ticket, contact, description and hours kept; no completion.
CellTask copiedCellTask(const TimeSheetRow& task, const std::string& techCode, const std::string& date);

}  // namespace qrv
