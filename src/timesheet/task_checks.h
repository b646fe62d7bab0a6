// The checks a task passes before it is saved, the job link check and the technician of the
// signed-in user.
#pragma once

#include <cstdint>
#include <string>

#include "session/context.h"
#include "common/status_slots.h"
#include "timesheet/time_sheet.h"

namespace qrv {

// The field a failed check puts the focus on.
enum class TaskField { None, Account, DateStarted, BillCode, Category, Notes, Hours, Minutes };

// Runs the checks in their fixed order and stops at the first failure, which shows "Error" and its
// message in message slot 1 of `bar` and names the field to focus. Fills the codes of the lists,
// the hours and (when empty) the logged date and time into the state; the account look-up rewrites
// the account and name of the form. True when the task may be saved.
bool Validation(AppContext& ctx, StatusBar& bar, TaskForm& form, TaskState& state, TaskField& focus);

// The job link check for a job number other than 0. False only when the job does not exist: the save
// is refused and slot 1 says so and how to link another job or none; a job of another account shows
// a warning in slot 1 and passes; a database failure shows the error window and passes.
bool Validate_JobNo(AppContext& ctx, StatusBar& bar, const std::string& account, std::int64_t jobNo);
std::string jobCheckStatement(const Session& s, std::int64_t jobNo);

// The technician code of the signed-in user in the session's company and branch; empty when the user
// has none. A failure shows the error window and gives empty.
std::string Get_Default_Tech(AppContext& ctx);
std::string defaultTechStatement(const Session& s);

}  // namespace qrv
