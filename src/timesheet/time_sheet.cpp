/*
 * Reads, sums and writes the SVMTimeSheet rows of the time logging window. Hours move between the
 * two pick lists and decimal hours through seconds: taskHoursFromLists builds an H:M:00 time text,
 * and listCodesOfHours goes the other way for a loaded row, which takeRowIntoState copies into the
 * window state. The list, the sum statements and the INSERT all use the company and the
 * stock-sharing branch, so a saved task shows up in the list and in the sums. storeTask clears
 * statement buffer 1, adds one INSERT or UPDATE and runs it with execMainBuffer.
 */
#include "timesheet/time_sheet.h"

#include <cmath>
#include <cstdio>

#include "common/grid_columns.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

using sqltext::q;

// The sum of a one-row SUM(Hours) query; a NULL sum (no rows) is 0.
double singleSum(AppContext& ctx, const std::string& statement) {
  // The query may throw sql::SqlError; Sum_Hours and Sum_WeekHours catch it, so this helper does
  // not.
  auto rs = ctx.gData.query(statement);
  // Only the first row is read. A SUM over no matching rows still returns one row with a NULL
  // value, which becomes 0 here.
  if (!rs->next() || rs->isNull("Hours")) return 0;
  return rs->real("Hours");
}

}  // namespace

// The position in the list is the number of whole hours, from 0 to 24. setHours in week.cpp relies
// on this when it picks entry quarters / 4.
const std::vector<std::string>& hoursListEntries() {
  // The entries as the suite has always shown them, spacing included.
  static const std::vector<std::string> entries = {
      "00 - hours", "01 - hour",  "02 - hours", "03 - hours", "04 - hours", "05 - hours", "06 - hours",
      "07  -hours", "08 - hours", "09 - hours", "10 -hours",  "11 -hours",  "12 -hours",  "13 -hours",
      "14 -hours",  "15 -hours",  "16 -hours",  "17 -hours",  "18 -hours",  "19 -hours",  "20 -hours",
      "21 -hours",  "22 -hours",  "23 -hours",  "24 -hours"};
  return entries;
}

// The position in the list is the number of quarter hours past the hour. setHours picks entry
// quarters % 4.
const std::vector<std::string>& minutesListEntries() {
  static const std::vector<std::string> entries = {"00 - Mins", "15 - Mins", "30 - Mins", "45 - Mins"};
  return entries;
}

// Reads the current row, so the caller must already have moved the result set onto a row with
// next().
TimeSheetRow readTimeSheetRow(const sql::ResultSet& rs) {
  TimeSheetRow r;
  r.RecID = rs.integer("RecID");
  r.CO = rs.text("CO");
  r.Branch = rs.text("Branch");
  r.Notes = rs.text("Notes");
  r.DateLogged = rs.text("DateLogged");
  r.TimeLogged = rs.text("TimeLogged");
  r.Account = rs.text("Account");
  r.Name = rs.text("Name");
  r.Contact = rs.text("Contact");
  r.Cellphone = rs.text("Cellphone");
  r.TechCode = rs.text("TechCode");
  r.BillCode = rs.text("BillCode");
  r.Category = rs.text("Category");
  r.DateStarted = rs.text("DateStarted");
  r.TimeStarted = rs.text("TimeStarted");
  r.DateComplete = rs.text("DateComplete");
  r.TimeComplete = rs.text("TimeComplete");
  r.JobNo = rs.integer("JobNo");
  r.TotalHours = rs.text("TotalHours");
  r.Hours = rs.real("Hours");
  r.LOB = rs.text("LOB");
  r.JobType = rs.text("JobType");
  r.TicketNo = rs.integer("TicketNo");
  r.MondayTaskID = rs.integer("MondayTaskID");
  r.ProjCode = rs.text("ProjCode");
  return r;
}

// Example: if the code parts are "02" and "45", the time text is "02:45:00", which is 9900
// seconds, and 9900 / 3600 gives 2.75 hours.
double taskHoursFromLists(const std::string& hoursEntry, const std::string& minutesEntry, bool& complete) {
  complete = !isBlank(hoursEntry) && !isBlank(minutesEntry);
  std::string hours = sfg_StripCode(hoursEntry, '-', "Y");
  std::string minutes = sfg_StripCode(minutesEntry, '-', "Y");
  // A blank list still falls back to a number here, so the time text stays well formed; the blank
  // is reported through `complete` only.
  if (hours.empty()) hours = "0";
  if (minutes.empty()) minutes = "00";
  const std::int64_t seconds = sfg_TimeToSec(hours + ":" + minutes + ":00");
  return static_cast<double>(seconds) / 3600.0;
}

// Example: 2.75 hours is 9900 seconds, shown as "02:45:00", which gives the codes "02" and "45".
// 1.1 hours is 3960 seconds, "01:06:00", which gives the minutes code "06"; no minutes entry
// matches it. Fractions of a second are dropped by the trunc call.
std::pair<std::string, std::string> listCodesOfHours(double hours) {
  const auto seconds = static_cast<std::int64_t>(std::trunc(hours * 3600.0));
  const std::string text = sfg_SecToTime(seconds);
  // If the time text is shorter than five characters, the minutes code is empty.
  return {text.substr(0, 2), text.size() >= 5 ? text.substr(3, 2) : std::string()};
}

// Only the state is filled: the form is left alone and sUpdateMode is not set. changedCellTask
// sets sUpdateMode to "Y" itself after calling this.
void takeRowIntoState(const TimeSheetRow& row, TaskState& st) {
  st.sRecID = row.RecID;
  st.sDateLogged = row.DateLogged;
  st.sTimeLogged = row.TimeLogged;
  st.sTechCode = row.TechCode;
  st.sBillCode = row.BillCode;
  st.sCategory = row.Category;
  st.sLOB = row.LOB;
  st.sDateComplete = row.DateComplete;
  st.sTimeComplete = row.TimeComplete;
  st.sTaskTime = row.TotalHours;
  st.sProjCode = row.ProjCode;
  st.sHours = row.Hours;
  std::tie(st.sHH, st.sMM) = listCodesOfHours(row.Hours);
}

// Tasks are stored under the stock-sharing branch (the suite's programs write them so); the list
// and the sums select on the same branch, so that a site whose stock branch is not the session's
// branch sees what it saved.
std::string timeSheetListStatement(const Session& s, const std::string& techCode, const std::string& showAll) {
  std::string sql = "SELECT * FROM SVMTimeSheet WITH (NOLOCK)";
  sql += "\n WHERE CO = " + q(s.gCO);
  sql += "\n AND Branch = " + q(s.gStkBranch);
  sql += "\n AND TechCode = " + q(techCode);
  // Only the exact value "N" limits the list to open rows, meaning rows whose DateComplete is
  // empty. Any other value lists every row.
  if (showAll == "N") sql += "\n AND DateComplete = " + q("");
  sql += "\n ORDER BY DateStarted DESC, TimeStarted DESC";
  return sql;
}

// The date is matched as exact text, so a row whose DateStarted is written another way is not
// counted.
std::string sumHoursStatement(const Session& s, const std::string& techCode, const std::string& date) {
  return "SELECT SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = " + q(s.gCO) +
         " AND Branch = " + q(s.gStkBranch) + " AND TechCode = " + q(techCode) + " AND DateStarted = " + q(date);
}

std::string periodHoursStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                                 const std::string& toDate) {
  return "SELECT SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = " + q(s.gCO) +
         " AND Branch = " + q(s.gStkBranch) + " AND TechCode = " + q(techCode) + " AND DateStarted >= " +
         q(fromDate) + " AND DateStarted <= " + q(toDate);
}

double Sum_Hours(AppContext& ctx, const std::string& techCode, const std::string& date) {
  try {
    return singleSum(ctx, sumHoursStatement(ctx.session, techCode, date));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "Sum_Hours");
    return 0;
  }
}

// Counts days from 1970/01/01 with the month shifted so that the year starts in March, which puts
// any leap day at the end of the year. Check: for 1970/01/01, y becomes 1969, era is 4, yoe is
// 369, doy is 306 and doe is 135080. That gives days = 584388 + 135080 - 719468 = 0, and the
// result is 3, which is Thursday.
int weekdayOfCivil(int y, int m, int d) {
  // Days since 1970/01/01 (proleptic Gregorian calendar), which was a Thursday.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097 + doe - 719468;
  // The + 7 turns the negative remainders of dates before 1970 into positive ones. The + 3 is
  // there because day 0 is a Thursday and Monday counts as 0.
  return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

std::pair<std::string, std::string> weekOfDate(const std::string& date) {
  int y = 0, m = 0, d = 0;
  // A date that does not read as three numbers gives the text itself as both ends, so the sum
  // covers only that exact date text.
  if (std::sscanf(date.c_str(), "%d/%d/%d", &y, &m, &d) != 3) return {date, date};
  const int weekday = weekdayOfCivil(y, m, d);
  // Example: for a Wednesday (weekday 2), the week runs from the date minus 2 days to the date
  // plus 4 days.
  return {addDaysToDateText(date, -weekday), addDaysToDateText(date, 6 - weekday)};
}

double Sum_WeekHours(AppContext& ctx, const std::string& techCode, const std::string& date) {
  const auto [monday, sunday] = weekOfDate(date);
  try {
    return singleSum(ctx, periodHoursStatement(ctx.session, techCode, monday, sunday));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "Sum_WeekHours");
    return 0;
  }
}

// Adds 24 values in the same order as the first 24 columns of the list. Numbers are quoted like
// the texts, the branch is always the stock-sharing branch and TimeStarted is always empty. Every
// value is followed by a comma, so the text from sfg_AddDTO comes straight after the ProjCode
// value.
std::string taskInsertStatement(AppContext& ctx, const TaskForm& f, const TaskState& st) {
  const Session& s = ctx.session;
  // Column list and value order as every program of the suite writes SVMTimeSheet.
  std::string sql = "INSERT INTO SVMTimeSheet ( ";
  sql += "[CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], ";
  sql += "[Contact], [Cellphone], [TechCode], [BillCode], [Category], [DateStarted], ";
  sql += "[TimeStarted], [DateComplete], [TimeComplete], [JobNo], [TotalHours], [Hours], ";
  sql += "[LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode], ";
  sql += "[DTODate], [DTOTime], [DTOUser], [DTOMacID] ";
  sql += " ) VALUES ( ";
  for (const std::string& value :
       {s.gCO, s.gStkBranch, f.notes, st.sDateLogged, st.sTimeLogged, f.account, f.name, f.contact, f.contactPhone,
        st.sTechCode, st.sBillCode, st.sCategory, f.dateStarted, std::string(), st.sDateComplete, st.sTimeComplete,
        std::to_string(f.jobNo), st.sTaskTime, shortestNumberText(st.sHours), st.sLOB, st.sJobType,
        std::to_string(f.ticketNo), std::to_string(f.mondayTaskID), st.sProjCode})
    sql += q(value) + ",";
  sql += sfg_AddDTO(ctx);
  return sql;
}

// CO and Branch are not in the SET list, so an update never moves a task to another company or
// branch.
std::string taskUpdateStatement(AppContext& ctx, const TaskForm& f, const TaskState& st) {
  std::string sql = "UPDATE SVMTimeSheet SET ";
  const std::pair<const char*, std::string> assignments[] = {
      {" [Account] = ", f.account},
      {" [Name] = ", f.name},
      {" [DateLogged] = ", st.sDateLogged},
      {" [TimeLogged] = ", st.sTimeLogged},
      {" [Contact] = ", f.contact},
      {" [Cellphone] = ", f.contactPhone},
      {" [TechCode] = ", st.sTechCode},
      {" [BillCode] = ", st.sBillCode},
      {" [Category] = ", st.sCategory},
      {" [JobNo] = ", std::to_string(f.jobNo)},
      {" [DateStarted] = ", f.dateStarted},
      {" [TimeStarted] = ", std::string()},
      {" [DateComplete] = ", st.sDateComplete},
      {" [TimeComplete] = ", st.sTimeComplete},
      {" [Notes] = ", f.notes},
      {" [TotalHours] = ", st.sTaskTime},
      {" [Hours] = ", shortestNumberText(st.sHours)},
      {" [TicketNo] = ", std::to_string(f.ticketNo)},
      {" [MondayTaskID] = ", std::to_string(f.mondayTaskID)},
      {" [LOB] = ", st.sLOB},
      {" [ProjCode] = ", st.sProjCode},
      {" [JobType] = ", st.sJobType},
  };
  // Each assignment ends with a comma, and the stamp text from sfg_UpdateDTO comes straight after
  // the last one.
  for (const auto& [column, value] : assignments) sql += column + q(value) + ",";
  sql += sfg_UpdateDTO(ctx);
  // sRecID is set by takeRowIntoState when a row is loaded; a state that was never loaded still
  // holds 0.
  sql += " WHERE [RecID] = " + q(st.sRecID);
  return sql;
}

bool execMainBuffer(AppContext& ctx) {
  try {
    // Runs buffer 1, which storeTask has just filled through sfg_AddSQL.
    return ctx.gData.qrv_ExecSQL(1);
  } catch (const sql::SqlError& e) {
    // The transaction could not even start (another program kept the database busy past the wait):
    // nothing ran, and the caller keeps what the user typed.
    ctx.dialogs.errorBox(std::string("SQL Error\r") + e.what());
    return false;
  }
}

bool storeTask(AppContext& ctx, const TaskForm& form, const TaskState& state) {
  Session& s = ctx.session;
  // The buffer is cleared first so that it holds only the statement of this save.
  sfg_ClearSQL(s);
  const std::string statement =
      state.sUpdateMode == "Y" ? taskUpdateStatement(ctx, form, state) : taskInsertStatement(ctx, form, state);
  sfg_AddSQL(s, statement, "");
  return execMainBuffer(ctx);
}

}  // namespace qrv
