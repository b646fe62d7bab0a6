// The time sheet of the time logging window: one SVMTimeSheet row per task, the window's state
// around a save, the statements that list, sum, insert and update rows, and the conversion between
// the hours and minutes lists and decimal hours.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "session/context.h"
#include "platform/sql/connection.h"

namespace qrv {

// The module name the time logging window gives its error windows.
inline constexpr const char* kTimeLoggingModule = "TSH000";

// The entries of the hours list ("00 - hours" ... "24 -hours", written as the suite writes them)
// and of the minutes list ("00 - Mins" ... "45 - Mins").
const std::vector<std::string>& hoursListEntries();
const std::vector<std::string>& minutesListEntries();

// One SVMTimeSheet row as the window reads it: the keys and numbers as integers, Hours as a double,
// everything else as text.
struct TimeSheetRow {
  std::int64_t RecID = 0;
  std::string CO, Branch, Notes, DateLogged, TimeLogged, Account, Name, Contact, Cellphone, TechCode, BillCode,
      Category, DateStarted, TimeStarted, DateComplete, TimeComplete;
  std::int64_t JobNo = 0;
  std::string TotalHours;
  double Hours = 0;
  std::string LOB, JobType;
  std::int64_t TicketNo = 0, MondayTaskID = 0;
  std::string ProjCode;
};

// The current row of a result set over SVMTimeSheet (SELECT *).
TimeSheetRow readTimeSheetRow(const sql::ResultSet& rs);

// What the entry form holds when a task is checked and saved: the texts of its fields and, for the
// lists, the entry shown (single-column lists) or the first column of the selected row (two-column
// lists); an empty text where a list has no selection.
struct TaskForm {
  std::string account, name;  // the account look-up rewrites both with the stored spelling
  std::string techEntry, lobEntry, projEntry;
  std::string billCode, category;
  std::string dateStarted;
  std::int64_t ticketNo = 0, mondayTaskID = 0, jobNo = 0;
  std::string hoursEntry, minutesEntry;
  std::string contact, contactPhone;
  std::string notes;
};

// The state of the time logging window (TfrmTSH000's fields) that checks fill and saves write.
struct TaskState {
  std::string sDefaultTechCode;
  std::string sTechCode;
  std::string sBillCode, sCategory, sLOB, sProjCode;
  std::string sJobType;
  std::string sUpdateMode = "N";
  // "N" lists open rows only; "Y" or empty lists every row (empty until the user chooses).
  std::string sShowAll;
  std::string sDateLogged, sTimeLogged;
  std::string sDateComplete, sTimeComplete;
  std::string sTaskTime;
  std::string sHH, sMM;
  std::string sEmailAddress;
  std::int64_t sRecID = 0;
  double sHours = 0;
  bool sCanExit = false;
};

// Decimal hours of a task from the two list entries: the code parts make a time text H:M:00 whose
// seconds / 3600 give the hours. A list without a selection counts as 0 and makes `complete` false.
double taskHoursFromLists(const std::string& hoursEntry, const std::string& minutesEntry, bool& complete);

// The list codes ("02", "45") that show decimal hours again: the truncated seconds as HH:MM:SS,
// its first two characters and characters 4 and 5.
std::pair<std::string, std::string> listCodesOfHours(double hours);

// Takes a loaded row into the state (Update_Task, step 1 and the hours conversion of step 3).
void takeRowIntoState(const TimeSheetRow& row, TaskState& state);

// The grid's query: the technician's rows of the session's company and stock-sharing branch (the
// branch a task is stored under), newest first; with showAll "N" only open rows (empty DateComplete).
std::string timeSheetListStatement(const Session& s, const std::string& techCode, const std::string& showAll);

// SUM(Hours) of the technician on one task date (company and stock-sharing branch, as the list).
std::string sumHoursStatement(const Session& s, const std::string& techCode, const std::string& date);

// SUM(Hours) of the technician from one task date to another, both included.
std::string periodHoursStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                                 const std::string& toDate);

// The hours of the technician on a date; 0 when none. A database failure is shown in the error
// window (routine "Sum_Hours") and gives 0.
double Sum_Hours(AppContext& ctx, const std::string& techCode, const std::string& date);

// The weekday of a civil date, 0 for Monday to 6 for Sunday.
int weekdayOfCivil(int y, int m, int d);

// Monday and Sunday of the calendar week of a yyyy/mm/dd date.
std::pair<std::string, std::string> weekOfDate(const std::string& date);

// The hours of the technician in the week (Monday to Sunday) of a date; 0 when none. A database
// failure is shown as for Sum_Hours (routine "Sum_WeekHours") and gives 0.
double Sum_WeekHours(AppContext& ctx, const std::string& techCode, const std::string& date);

// The INSERT of a new task and the UPDATE of a loaded one, with the record stamp. Both run after
// Validation, which fills the codes and the hours in the state.
std::string taskInsertStatement(AppContext& ctx, const TaskForm& form, const TaskState& state);
std::string taskUpdateStatement(AppContext& ctx, const TaskForm& form, const TaskState& state);

// Runs statement buffer 1 on the main database in one transaction (qrv_ExecSQL). False when the
// database refused it: the executor has then rolled back, written the batch to its error file and
// shown "SQL Error"; a transaction that cannot start at all is shown the same way.
bool execMainBuffer(AppContext& ctx);

// Builds the INSERT (sUpdateMode other than "Y") or the UPDATE into a fresh statement buffer and
// runs it with execMainBuffer; false when it was not stored.
bool storeTask(AppContext& ctx, const TaskForm& form, const TaskState& state);

}  // namespace qrv
