// The lock date of time sheet tasks: a task dated before it cannot be created, changed or deleted
// unless access rule TSH 4 allows it (its over-ride values ask supervisors as every rule's do), and
// every such change let through is written to the audit trail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/context.h"
#include "timesheet/time_sheet.h"

namespace qrv {

// Access rule "TSH" 4: create, change or delete a task dated before the lock date.
inline constexpr int kLockedTaskDateRule = 4;
// Parameter "TSH" 21: the number of days before today from which tasks are open. Blank or not a
// whole number of days: tasks are open from the start of the session's accounting period (gAPFrom).
inline constexpr int kTaskLockDaysParam = 21;

// The lock date, yyyy/mm/dd, from the session's period start and the parameter and `today`; empty
// when there is none (no period known and no days set).
std::string lockDateOn(const Session& s, const std::string& today);

// The lock date of the session; with the parameter set, counted back from the server's date. Empty
// optional when the server's date could not be read (that was shown).
std::optional<std::string> lockDate(AppContext& ctx);

// What a change of a locked task did, for the audit trail.
enum class LockedTaskChange { Create, Change, Delete };
struct LockedTaskAction {
  LockedTaskChange change = LockedTaskChange::Change;
  std::int64_t recID = 0;  // 0 for a task being created
  std::string account;
};

// True when a task dated `date` may be written: a date on or after the lock date at once; a date
// before it only when the rule allows it (after the supervisor over-ride where the rule asks for
// one), and then only once the audit row of the permission is stored (its own transaction). A
// denial has shown the "Security Access" window; an audit that cannot be stored refuses and shows
// why. Uses statement buffer 1: call it before the write's statements are built.
bool checkTaskDateUnlocked(AppContext& ctx, const std::string& date, const LockedTaskAction& action = {});

// Before a question that comes ahead of the write (a delete's): false, with the access window,
// only when the date is locked and the user's rule allows neither the change nor an over-ride. The
// over-ride itself, and its audit row, are left to checkTaskDateUnlocked after the question.
bool taskDateMayUnlock(AppContext& ctx, const std::string& date);

// The check of a checked task form before its save: a new task (sUpdateMode other than "Y") by its
// date as Create; a change by the date stored in its row (read afresh) and, when the form moves it
// to another date, by that date too, both as Change. False when refused (shown). Statement buffer 1.
bool checkTaskSaveUnlocked(AppContext& ctx, const TaskForm& form, const TaskState& state);

// What a form says of a task date before the lock date: "Tasks dated before 2025/12/01 are locked
// (accounting period)", or "(open for the last 30 days)" where the parameter sets the days; empty
// for a date on or after it, a date in another form, or no lock date.
std::string lockedDateNote(AppContext& ctx, const std::string& date);

}  // namespace qrv
