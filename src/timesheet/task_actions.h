// The time logging grid's "Close Task" and "Delete Task": completing a logged task (its completion
// date and time, which the open-task list reads) and removing one with an audit trail of what it
// held. Both read the row afresh by its key, so that a grid shown a while ago cannot close or delete
// on values it no longer has, and both write through the time sheet's own executor: one
// transaction, rolled back with its statements in the error file when the database refuses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/context.h"
#include "timesheet/time_sheet.h"

namespace qrv {

// The access rule that lets a user delete a task of another technician: module "TSH", rule 3.
// Its values work as every rule's do ("Y" allows, "S"/"F"/"G" and "D"/"W"/"V" ask supervisors).
inline constexpr const char* kTimeSheetRightsModule = "TSH";
inline constexpr int kDeleteOtherTechniciansTaskRule = 3;

// The question asked before a task is deleted.
inline constexpr const char* kDeleteTaskQuestion = "Delete this task ?";

enum class TaskActionOutcome {
  Done,             // stored
  AlreadyComplete,  // Close Task on a completed task: nothing written
  Missing,          // the task is no longer in the database (deleted elsewhere)
  Refused,          // the access check refused (its window has been shown)
  Declined,         // the user answered No
  Failed,           // the database refused or could not be read (shown); nothing changed
};

// One task of the session's company by its key; empty when there is none. Throws sql::SqlError.
std::optional<TimeSheetRow> readTask(AppContext& ctx, std::int64_t recID);

// The completion of a task, with the record stamp of an update.
std::string closeTaskStatement(AppContext& ctx, std::int64_t recID, const std::string& dateComplete,
                               const std::string& timeComplete);
// The removal of a task.
std::string deleteTaskStatement(std::int64_t recID);

// What the time logging window needs to know after Close Task: the outcome and, when done, the
// completion written.
struct TaskCompletion {
  TaskActionOutcome outcome = TaskActionOutcome::Failed;
  std::string dateComplete, timeComplete;
};

// Completes an open task: DateComplete the server's date, TimeComplete the workstation's time.
// A task already complete is left as it is; one dated before the lock date needs its access rule.
TaskCompletion closeTask(AppContext& ctx, std::int64_t recID);

// Deletes a task after the question. A task of another technician than `signedInTechCode` (the
// signed-in user's technician; a user without one owns no task) needs the access rule above,
// checked before the question, as is the lock date's rule for a task dated before it. The task's
// values go to the audit trail in the same transaction.
TaskActionOutcome deleteTask(AppContext& ctx, std::int64_t recID, const std::string& signedInTechCode);

// The audit rows of a deleted task, ready for the statement buffer: one per column of the row,
// the text in OldText (a description longer than the audit's text column in consecutive pieces),
// numbers also in OldValue. False, with the reason in saud_ReturnMsg, when the writer refused one.
bool queueDeletedTaskAudit(AppContext& ctx, const TimeSheetRow& row);

}  // namespace qrv
