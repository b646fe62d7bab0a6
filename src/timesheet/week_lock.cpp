/*
 * Works out the date before which time sheet tasks are locked, and gates writes of tasks dated
 * earlier than it. The lock date is the server's date minus the parameter's days when that
 * parameter is set, else the session's accounting period start; lockDate wraps lockDateOn with the
 * server date read. checkTaskDateUnlocked compares a task date with the lock, asks the access rule
 * for older dates and stores an audit row before letting the write go on. checkTaskSaveUnlocked
 * applies it to a form's stored and new dates, taskDateMayUnlock pre-checks before a question, and
 * lockedDateNote gives the form's text. Dates are compared as text, which is why only yyyy/mm/dd
 * counts as a date.
 */
#include "timesheet/week_lock.h"

#include <cctype>

#include "common/audit.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "security/access.h"
#include "security/parameters.h"
#include "timesheet/task_actions.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

// yyyy/mm/dd exactly, the only form whose text order is the order of the days.
bool fullDate(const std::string& text) {
  // "2025/12/01" passes; "2025/1/5" or "2025-12-01" fails, and the callers then treat that text as
  // no task date.
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// The days of the parameter; -1 when it sets none (blank, or not a whole number of days).
int lockDays(const Session& s) {
  const std::string value = trimText(sfqrv_GetParam(s, kTimeSheetRightsModule, kTaskLockDaysParam));
  // More than five characters is refused before the loop, so days stays at most 99999 and days *
  // 10 cannot overflow an int.
  if (value.empty() || value.size() > 5) return -1;
  int days = 0;
  for (char c : value) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    days = days * 10 + (c - '0');
  }
  return days;
}

// Change falls through to the shared return after the switch, which also covers any value outside
// the three cases.
const char* changeText(LockedTaskChange change) {
  switch (change) {
    case LockedTaskChange::Create: return "Task Created before the lock date";
    case LockedTaskChange::Delete: return "Task Deleted before the lock date";
    case LockedTaskChange::Change: break;
  }
  return "Task Changed before the lock date";
}

// Stores the audit row of a permitted change of a locked task.
bool auditLockedChange(AppContext& ctx, const std::string& date, const std::string& lock,
                       const LockedTaskAction& action) {
  Session& s = ctx.session;
  // The audit fields live on the session, so they are reset and then filled before the audit is
  // written.
  saud_InitAuditFields(s);
  s.saud_Branch = s.gBranch;
  s.saud_FormCode = kTimeLoggingModule;
  s.saud_Account = action.account;
  // A task being created has recID 0 and keeps whatever link code the reset left.
  if (action.recID != 0) s.saud_LinkCode = std::to_string(action.recID);
  s.saud_Description1 = "Locked Task Date Over-Ride";
  s.saud_FieldName = "DateStarted";
  s.saud_FieldDesc = changeText(action.change);
  s.saud_OldText = date;
  s.saud_NewText = "Lock date " + lock;
  // The session's statement buffer is cleared so that only the audit's statement, added after the
  // write, is run by execMainBuffer.
  sfg_ClearSQL(s);
  try {
    if (!saud_Write_Audit(ctx)) {
      sfg_ErrorDlg(ctx, "999999", "The task was NOT changed: the audit entry was refused\r" + s.saud_ReturnMsg,
                   kTimeLoggingModule, "CheckTaskDate");
      return false;
    }
  } catch (const sql::SqlError&) {
    // The server's date for the audit's stamp could not be read; that was shown.
    return false;
  }
  // The audit row counts as stored only once execMainBuffer runs it; its result is the function's
  // result, so a failed run refuses the task change.
  sfg_AddSQL(s, s.saud_ReturnSQL, "");
  return execMainBuffer(ctx);
}

}  // namespace

std::string lockDateOn(const Session& s, const std::string& today) {
  const int days = lockDays(s);
  // With days set and a full today, e.g. 2025/12/31 and 30 days, the lock is 2025/12/01; 0 days
  // makes today the lock. Otherwise a well-formed gAPFrom, else empty, which means no lock.
  if (days >= 0 && fullDate(today)) return addDaysToDateText(today, -days);
  return fullDate(s.gAPFrom) ? s.gAPFrom : std::string();
}

std::optional<std::string> lockDate(AppContext& ctx) {
  // Without the days parameter the server's date is not needed, so no query is made and no
  // SqlError can arise.
  if (lockDays(ctx.session) < 0) return lockDateOn(ctx.session, "");
  try {
    return lockDateOn(ctx.session, sfg_Date(ctx, 0));
  } catch (const sql::SqlError&) {
    return std::nullopt;  // shown by the server date's reader
  }
}

bool checkTaskDateUnlocked(AppContext& ctx, const std::string& date, const LockedTaskAction& action) {
  const std::optional<std::string> lock = lockDate(ctx);
  if (!lock) return false;
  // A date in another form is no task date at all: the task's own checks refuse it.
  if (lock->empty() || !fullDate(date) || date >= *lock) return true;
  // The rule is checked before the audit, so a denied user leaves no audit row.
  if (!sfqrv_CheckUserAccess(ctx, kTimeSheetRightsModule, kLockedTaskDateRule, "Y")) return false;
  return auditLockedChange(ctx, date, *lock, action);
}

bool taskDateMayUnlock(AppContext& ctx, const std::string& date) {
  const std::optional<std::string> lock = lockDate(ctx);
  if (!lock) return false;
  if (lock->empty() || !fullDate(date) || date >= *lock) return true;
  const std::string value = sfqrv_GetAccess(ctx.session, kTimeSheetRightsModule, kLockedTaskDateRule);
  // Any of these single-letter values lets the pre-check pass without asking now; the asking and
  // the audit come later in checkTaskDateUnlocked.
  if (value.size() == 1 && std::string("YSFGDWV").find(value) != std::string::npos) return true;
  return sfqrv_CheckUserAccess(ctx, kTimeSheetRightsModule, kLockedTaskDateRule, "Y");
}

bool checkTaskSaveUnlocked(AppContext& ctx, const TaskForm& form, const TaskState& state) {
  // Only "Y" counts as an update; any other mode is checked as a Create with recID 0.
  if (state.sUpdateMode != "Y")
    return checkTaskDateUnlocked(ctx, form.dateStarted, {LockedTaskChange::Create, 0, form.account});
  std::optional<TimeSheetRow> stored;
  try {
    // The stored date is read afresh because the form's date may already hold the user's new date.
    stored = readTask(ctx, state.sRecID);
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "CheckTaskDate");
    return false;
  }
  // The stored date is checked first, so moving a locked task to an open date still needs the
  // permission. When no row is found, only the form's date is checked.
  if (stored && !checkTaskDateUnlocked(ctx, stored->DateStarted,
                                       {LockedTaskChange::Change, state.sRecID, stored->Account}))
    return false;
  // An unchanged date needs just the one check above, so only one audit row is written.
  if (stored && stored->DateStarted == form.dateStarted) return true;
  return checkTaskDateUnlocked(ctx, form.dateStarted, {LockedTaskChange::Change, state.sRecID, form.account});
}

std::string lockedDateNote(AppContext& ctx, const std::string& date) {
  const std::optional<std::string> lock = lockDate(ctx);
  // The open cases of checkTaskDateUnlocked, and a failed server date read, all give an empty
  // note.
  if (!lock || lock->empty() || !fullDate(date) || date >= *lock) return {};
  const int days = lockDays(ctx.session);
  // The days are read again to name the lock's source: 30 days gives "open for the last 30 days".
  const std::string why = days >= 0 ? "open for the last " + std::to_string(days) + " days" : "accounting period";
  return "Tasks dated before " + *lock + " are locked (" + why + ")";
}

}  // namespace qrv
