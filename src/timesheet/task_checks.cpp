#include "timesheet/task_checks.h"

#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "timesheet/debtor_lookup.h"

namespace qrv {
namespace {

bool fail(AppContext& ctx, StatusBar& bar, const std::string& message, TaskField field, TaskField& focus) {
  sfg_DisplayBar(ctx, "Error", message, bar, 1);
  focus = field;
  return false;
}

}  // namespace

bool Validation(AppContext& ctx, StatusBar& bar, TaskForm& form, TaskState& st, TaskField& focus) {
  focus = TaskField::None;
  sfg_ResetStatusBar(bar, 1);

  st.sTechCode = sfg_StripCode(form.techEntry, '-', "Y");
  st.sLOB = sfg_StripCode(form.lobEntry, '-', "Y");
  st.sProjCode = sfg_StripCode(form.projEntry, '-', "Y");
  st.sBillCode = trimText(form.billCode);
  st.sCategory = trimText(form.category);
  st.sJobType.clear();

  if (st.sDateLogged.empty()) {
    st.sDateLogged = sfg_Date(ctx, 0);
    st.sTimeLogged = sfg_Time(ctx.clock);
  }

  if (isBlank(form.account)) return fail(ctx, bar, "Please enter Customer Account", TaskField::Account, focus);
  const DebtorAccount debtor = GetDebtorAccount(ctx, form.account);
  if (debtor.outcome == LookupOutcome::NotFound)
    return fail(ctx, bar, "Please enter a VALID Customer Account", TaskField::Account, focus);
  if (debtor.outcome == LookupOutcome::Found) {
    form.account = debtor.account;
    form.name = debtor.name;
  }

  if (isBlank(form.dateStarted)) return fail(ctx, bar, "Please enter Date Started", TaskField::DateStarted, focus);
  // The date field checks its text when the focus leaves it; a save straight from the field (F10)
  // must not store a date the day totals can never find.
  if (!sfg_Validate_DateFormat(ctx.session, form.dateStarted))
    return fail(ctx, bar, "Date format is INVALID", TaskField::DateStarted, focus);

  if (form.jobNo != 0 && !Validate_JobNo(ctx, bar, form.account, form.jobNo)) return false;

  bool timeComplete = false;
  st.sHours = taskHoursFromLists(form.hoursEntry, form.minutesEntry, timeComplete);

  if (isBlank(st.sBillCode)) return fail(ctx, bar, "Please Select Billing Code", TaskField::BillCode, focus);
  if (isBlank(st.sCategory))
    return fail(ctx, bar, "Please Select Time Sheet Category", TaskField::Category, focus);
  if (form.notes.empty()) return fail(ctx, bar, "Please enter Job/Task Description", TaskField::Notes, focus);
  // A list left without a selection (a loaded row whose hours are no whole quarter hour) must be
  // chosen again rather than counted as nothing.
  if (st.sHours == 0 || !timeComplete) {
    const TaskField field = isBlank(form.hoursEntry) || !isBlank(form.minutesEntry) ? TaskField::Hours
                                                                                     : TaskField::Minutes;
    return fail(ctx, bar, "Enter the Hours Spend on this task", field, focus);
  }
  return true;
}

std::string jobCheckStatement(const Session& s, std::int64_t jobNo) {
  return "SELECT [RecID], [Account] FROM SVMJobHeader WITH (NOLOCK) WHERE [CO] = " + QuotedStr(s.gCO) +
         "   AND [Branch] = " + QuotedStr(s.gBranch) + "   AND [JobNo] = " + QuotedStr(std::to_string(jobNo));
}

bool Validate_JobNo(AppContext& ctx, StatusBar& bar, const std::string& account, std::int64_t jobNo) {
  try {
    auto rs = ctx.gData.query(jobCheckStatement(ctx.session, jobNo));
    if (!rs->next()) {
      // The job was removed since it was linked (or never existed): the save cannot go on, and the
      // user is told what to do, as the link is no field one can type into.
      sfg_DisplayBar(ctx, "Error",
                     "Linked Job " + std::to_string(jobNo) +
                         " does not exist : press [F5] to link another job, or Exit there to unlink it",
                     bar, 1);
      return false;
    }
    if (rs->text("Account") != account) {
      sfg_ResetStatusBar(bar, 1);
      sfg_DisplayBar(ctx, "Warn", "The Account No. on your Task is not the same as the Job Account", bar, 1);
    }
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMJobHeader :-\r") + e.what(), kTimeLoggingModule,
                 "Validate_JobNo");
    return true;
  }
}

std::string defaultTechStatement(const Session& s) {
  return "SELECT * FROM SVMTechMaster WITH (NOLOCK) \n WHERE CO = " + QuotedStr(s.gCO) + "\n AND Branch = " +
         QuotedStr(s.gBranch) + "\n AND QuorvelUserCode = " + QuotedStr(s.gUserCode);
}

std::string Get_Default_Tech(AppContext& ctx) {
  try {
    auto rs = ctx.gData.query(defaultTechStatement(ctx.session));
    return rs->next() ? rs->text("TechCode") : std::string();
  } catch (const sql::SqlError& e) {
    // The suite's routine names itself by this text.
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTechMaster :-\r") + e.what(), kTimeLoggingModule,
                 "RoutineName");
    return {};
  }
}

}  // namespace qrv
