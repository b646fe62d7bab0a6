#include "timesheet/task_actions.h"

#include <cstdio>
#include <vector>

#include "common/audit.h"
#include "common/grid_columns.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "security/access.h"
#include "timesheet/week_lock.h"

namespace qrv {
namespace {

// The audit's text columns hold 50 characters.
constexpr std::size_t kAuditTextWidth = 50;

using sqltext::q;

void showReadFailure(AppContext& ctx, const sql::SqlError& e, const char* routine) {
  sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
               routine);
}

// The task as it is now; `readFailed` tells a missing task from a failed read (shown).
std::optional<TimeSheetRow> currentTask(AppContext& ctx, std::int64_t recID, const char* routine, bool& readFailed) {
  readFailed = false;
  try {
    return readTask(ctx, recID);
  } catch (const sql::SqlError& e) {
    showReadFailure(ctx, e, routine);
    readFailed = true;
    return std::nullopt;
  }
}

// The task a question names: account, name, date and hours, so that a user sees which row it is.
std::string taskSummary(const TimeSheetRow& row) {
  char hours[32];
  std::snprintf(hours, sizeof hours, "%.2f", row.Hours);
  return trimText(row.Account) + "  " + trimText(row.Name) + "\r" + row.DateStarted + "  " + hours + " hours";
}

bool ownsTask(const std::string& signedInTechCode, const TimeSheetRow& row) {
  return !isBlank(signedInTechCode) && trimText(signedInTechCode) == trimText(row.TechCode);
}

// Queues one audit row for a column of the deleted task.
bool queueColumn(AppContext& ctx, const TimeSheetRow& row, const std::string& column, const std::string& text,
                 double value, const std::string& fieldDesc) {
  Session& s = ctx.session;
  saud_InitAuditFields(s);
  s.saud_Branch = s.gBranch;
  s.saud_FormCode = kTimeLoggingModule;
  s.saud_Account = row.Account;
  s.saud_LinkCode = std::to_string(row.RecID);
  s.saud_Description1 = "Time Sheet Task Deleted";
  s.saud_FieldName = column;
  s.saud_FieldDesc = fieldDesc;
  s.saud_OldText = text;
  s.saud_OldValue = value;
  if (!saud_Write_Audit(ctx)) return false;
  sfg_AddSQL(s, s.saud_ReturnSQL, "");
  return true;
}

}  // namespace

std::optional<TimeSheetRow> readTask(AppContext& ctx, std::int64_t recID) {
  auto rs = ctx.gData.query("SELECT * FROM SVMTimeSheet WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.session.gCO) +
                            " AND [RecID] = " + q(recID));
  if (!rs->next()) return std::nullopt;
  return readTimeSheetRow(*rs);
}

std::string closeTaskStatement(AppContext& ctx, std::int64_t recID, const std::string& dateComplete,
                               const std::string& timeComplete) {
  return "UPDATE SVMTimeSheet SET  [DateComplete] = " + QuotedStr(dateComplete) +
         ", [TimeComplete] = " + QuotedStr(timeComplete) + "," + sfg_UpdateDTO(ctx) + " WHERE [RecID] = " + q(recID);
}

std::string deleteTaskStatement(std::int64_t recID) { return "DELETE FROM SVMTimeSheet WHERE [RecID] = " + q(recID); }

TaskCompletion closeTask(AppContext& ctx, std::int64_t recID) {
  TaskCompletion result;
  bool readFailed = false;
  const auto row = currentTask(ctx, recID, "CloseTask", readFailed);
  if (readFailed) return result;
  if (!row) {
    result.outcome = TaskActionOutcome::Missing;
    return result;
  }
  if (!isBlank(row->DateComplete)) {
    result.outcome = TaskActionOutcome::AlreadyComplete;
    result.dateComplete = row->DateComplete;
    result.timeComplete = row->TimeComplete;
    return result;
  }
  if (!checkTaskDateUnlocked(ctx, row->DateStarted, {LockedTaskChange::Change, recID, row->Account})) {
    result.outcome = TaskActionOutcome::Refused;
    return result;
  }
  Session& s = ctx.session;
  try {
    const std::string date = sfg_Date(ctx, 0);
    const std::string time = sfg_Time(ctx.clock);
    sfg_ClearSQL(s);
    sfg_AddSQL(s, closeTaskStatement(ctx, recID, date, time), "");
    if (!execMainBuffer(ctx)) return result;
    result.outcome = TaskActionOutcome::Done;
    result.dateComplete = date;
    result.timeComplete = time;
  } catch (const sql::SqlError&) {
    // The server's date could not be read; that was shown, and nothing was sent.
    sfg_ClearSQL(s);
  }
  return result;
}

bool queueDeletedTaskAudit(AppContext& ctx, const TimeSheetRow& row) {
  const std::string deleted = "Task Deleted";
  const struct {
    const char* column;
    const std::string& text;
  } texts[] = {
      {"Branch", row.Branch},         {"DateLogged", row.DateLogged},     {"TimeLogged", row.TimeLogged},
      {"Account", row.Account},       {"Name", row.Name},                 {"Contact", row.Contact},
      {"Cellphone", row.Cellphone},   {"TechCode", row.TechCode},         {"BillCode", row.BillCode},
      {"Category", row.Category},     {"DateStarted", row.DateStarted},   {"TimeStarted", row.TimeStarted},
      {"DateComplete", row.DateComplete}, {"TimeComplete", row.TimeComplete}, {"TotalHours", row.TotalHours},
      {"LOB", row.LOB},               {"JobType", row.JobType},           {"ProjCode", row.ProjCode},
  };
  for (const auto& t : texts)
    if (!queueColumn(ctx, row, t.column, t.text, 0, deleted)) return false;

  const struct {
    const char* column;
    std::string text;
    double value;
  } numbers[] = {
      {"Hours", shortestNumberText(row.Hours), row.Hours},
      {"JobNo", std::to_string(row.JobNo), static_cast<double>(row.JobNo)},
      {"TicketNo", std::to_string(row.TicketNo), static_cast<double>(row.TicketNo)},
      {"MondayTaskID", std::to_string(row.MondayTaskID), static_cast<double>(row.MondayTaskID)},
  };
  for (const auto& n : numbers)
    if (!queueColumn(ctx, row, n.column, n.text, n.value, deleted)) return false;

  // The description in pieces of the audit's width, numbered, so that none of it is lost.
  std::vector<std::string> pieces;
  std::string_view rest = row.Notes;
  do {
    std::string piece = leftCharacters(rest, kAuditTextWidth);
    rest.remove_prefix(piece.size());
    pieces.push_back(std::move(piece));
  } while (!rest.empty());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string desc = deleted + " - Notes " + std::to_string(i + 1) + " of " + std::to_string(pieces.size());
    if (!queueColumn(ctx, row, "Notes", pieces[i], 0, desc)) return false;
  }
  return true;
}

TaskActionOutcome deleteTask(AppContext& ctx, std::int64_t recID, const std::string& signedInTechCode) {
  bool readFailed = false;
  const auto row = currentTask(ctx, recID, "DeleteTask", readFailed);
  if (readFailed) return TaskActionOutcome::Failed;
  if (!row) return TaskActionOutcome::Missing;
  if (!ownsTask(signedInTechCode, *row) &&
      !sfqrv_CheckUserAccess(ctx, kTimeSheetRightsModule, kDeleteOtherTechniciansTaskRule, "Y"))
    return TaskActionOutcome::Refused;
  // A task that cannot go is refused before the question; a supervisor's over-ride of the lock date
  // is asked after it, so that a declined delete leaves no over-ride in the audit trail.
  if (!taskDateMayUnlock(ctx, row->DateStarted)) return TaskActionOutcome::Refused;
  if (!sfg_QuestionDlg(ctx, "Delete Task", std::string(kDeleteTaskQuestion) + "\r\r" + taskSummary(*row)))
    return TaskActionOutcome::Declined;
  if (!checkTaskDateUnlocked(ctx, row->DateStarted, {LockedTaskChange::Delete, recID, row->Account}))
    return TaskActionOutcome::Refused;

  Session& s = ctx.session;
  sfg_ClearSQL(s);
  sfg_AddSQL(s, deleteTaskStatement(recID), "");
  bool audited = false;
  try {
    audited = queueDeletedTaskAudit(ctx, *row);
  } catch (const sql::SqlError&) {
    // The server's date for the audit's stamp could not be read; that was shown.
    sfg_ClearSQL(s);
    return TaskActionOutcome::Failed;
  }
  if (!audited) {
    // Without its audit rows the task is not deleted; the entry's last statement is never sent.
    sfg_ClearSQL(s);
    sfg_ErrorDlg(ctx, "999999", "The task was NOT deleted: the audit entry was refused\r" + s.saud_ReturnMsg,
                 kTimeLoggingModule, "DeleteTask");
    return TaskActionOutcome::Failed;
  }
  return execMainBuffer(ctx) ? TaskActionOutcome::Done : TaskActionOutcome::Failed;
}

}  // namespace qrv
