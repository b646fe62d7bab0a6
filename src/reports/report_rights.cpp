/*
 * Decides which technicians a time report may cover. A choice of nothing but the user's own code
 * passes with no rights check. Any other choice, including all technicians, goes through rule TSH
 * 6, and a pass for a user whose rule value is not plainly "Y" is written to the audit trail
 * before the report may run.
 */
#include "reports/report_rights.h"

#include "common/audit.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "security/access.h"
#include "timesheet/task_actions.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

// Stores the audit row of a report that an over-ride let through (its own transaction).
bool auditReportOverRide(AppContext& ctx, const std::vector<std::string>& chosen) {
  Session& s = ctx.session;
  saud_InitAuditFields(s);
  s.saud_Branch = s.gBranch;
  s.saud_FormCode = kTimeReportsForm;
  s.saud_Description1 = "Time Report Over-Ride";
  s.saud_FieldName = "TechCode";
  s.saud_FieldDesc = "Other technicians' hours reported";
  std::string techs;
  // The chosen codes are joined, trimmed, with commas: {" T01", "T02"} is stored as "T01,T02", and
  // an empty choice is stored as all technicians.
  for (const auto& t : chosen) techs += (techs.empty() ? "" : ",") + trimText(t);
  s.saud_NewText = techs.empty() ? "All technicians" : techs;
  // The SQL buffer is emptied first, so execMainBuffer runs only the audit row's statement.
  sfg_ClearSQL(s);
  try {
    if (!saud_Write_Audit(ctx)) {
      sfg_ErrorDlg(ctx, "999999", "The report was NOT run: the audit entry was refused\r" + s.saud_ReturnMsg,
                   kTimeReportsForm, "CheckReportScope");
      return false;
    }
  } catch (const sql::SqlError&) {
    return false;  // the server's date for the audit's stamp could not be read; that was shown
  }
  sfg_AddSQL(s, s.saud_ReturnSQL, "");
  return execMainBuffer(ctx);
}

}  // namespace

bool seesAllTechniciansFreely(const Session& s) {
  return sfqrv_GetAccess(s, kTimeSheetRightsModule, kReportOtherTechniciansRule) == "Y";
}

ReportScope checkReportScope(AppContext& ctx, const std::string& ownTechCode, const std::vector<std::string>& chosen) {
  ReportScope scope;
  const std::string own = trimText(ownTechCode);
  // An empty choice means every technician, and a user without a code owns no hours, so both go on
  // to the rule check; repeats of the own code still count as only the user's own.
  bool onlyOwn = !chosen.empty() && !own.empty();
  for (const auto& t : chosen)
    if (trimText(t) != own) onlyOwn = false;
  if (onlyOwn) {
    scope.allowed = true;
    scope.techCodes = {own};
    return scope;
  }
  // Read before the check, so that any pass of the check without a plain "Y" gets recorded as an
  // over-ride.
  const bool free = seesAllTechniciansFreely(ctx.session);
  if (!sfqrv_CheckUserAccess(ctx, kTimeSheetRightsModule, kReportOtherTechniciansRule, "Y")) {
    scope.message = own.empty() ? "You have no technician code: other technicians' hours need access rule TSH 6"
                                : "Other technicians' hours need access rule TSH 6";
    return scope;
  }
  if (!free && !auditReportOverRide(ctx, chosen)) {
    scope.message = "The over-ride could not be recorded: the report was not run";
    return scope;
  }
  scope.allowed = true;
  // The choice goes on as picked, untrimmed; an empty choice keeps meaning every technician.
  scope.techCodes = chosen;
  return scope;
}

}  // namespace qrv
