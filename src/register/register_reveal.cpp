#include "register/register_reveal.h"

#include "common/audit.h"
#include "data/modules.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "security/access.h"

namespace qrv {
namespace {

const char* whatText(RevealAction action, bool allowed) {
  if (action == RevealAction::Show) return allowed ? "Password shown" : "Show refused";
  return allowed ? "Password copied" : "Copy refused";
}

// Stores the audit row of one reveal or refusal on the main database. False when it could not be
// stored; the reason has been shown.
bool storeRevealAudit(AppContext& ctx, const RevealTarget& target, RevealAction action, bool allowed,
                      const std::string& overRide) {
  Session& s = ctx.session;
  saud_InitAuditFields(s);
  s.saud_Branch = s.gBranch;
  s.saud_FormCode = target.formCode;
  s.saud_Account = std::to_string(target.custId);
  s.saud_LinkCode = revealLinkCode(target.table, target.recId);
  s.saud_Description1 = kRevealAuditDescription;
  s.saud_FieldName = target.column;
  s.saud_FieldDesc = whatText(action, allowed);
  s.saud_NewText = overRide;
  sfg_ClearSQL(s);
  try {
    if (!saud_Write_Audit(ctx)) {
      sfg_ErrorDlg(ctx, "999999", "The password was NOT shown: the audit entry was refused\r" + s.saud_ReturnMsg,
                   target.formCode, "RevealPassword");
      return false;
    }
  } catch (const sql::SqlError&) {
    return false;  // the server's date for the stamp could not be read; that was shown
  }
  sfg_AddSQL(s, s.saud_ReturnSQL, "");
  try {
    return ctx.gData.qrv_ExecSQL(1);  // a failure is rolled back, kept in the error file and shown
  } catch (const sql::SqlError& e) {
    sfg_ClearSQL(s);
    ctx.dialogs.errorBox(std::string("SQL Error\r") + e.what());
    return false;
  }
}

// The access value is one of `letters`.
bool letterOf(const std::string& value, std::string_view letters) {
  return value.size() == 1 && letters.find(value[0]) != std::string_view::npos;
}

}  // namespace

std::string revealLinkCode(const std::string& table, int recId) { return table + " " + std::to_string(recId); }

RevealOutcome authorizeReveal(AppContext& ctx, const RevealTarget& target, RevealAction action) {
  Session& s = ctx.session;
  const std::string value = sfqrv_GetAccess(s, kRegisterRightsModule, kRevealPasswordsRule);
  if (!sfqrv_CheckUserAccess(ctx, kRegisterRightsModule, kRevealPasswordsRule, "Y")) {
    storeRevealAudit(ctx, target, action, false, {});
    return RevealOutcome::Refused;
  }
  // The row says when a supervisor allowed it; the double over-ride leaves who did.
  std::string overRide;
  if (letterOf(value, "SFG")) overRide = "Supervisor over-ride";
  if (letterOf(value, "DWV")) overRide = "Over-ride " + s.gSParam[0] + " " + s.gSParam[1];
  return storeRevealAudit(ctx, target, action, true, overRide) ? RevealOutcome::Allowed : RevealOutcome::AuditFailed;
}

std::vector<RevealEntry> readReveals(AppContext& ctx, const std::string& table, int recId) {
  auto rs = ctx.gData.query(
      "SELECT [DTODate], [DTOTime], [DTOUser], [DTOMacID], [FieldName], [Fielddesc] FROM SYSAudit WITH (NOLOCK) "
      "WHERE [CO] = :CO AND [ModCode] = :ModCode AND [Description1] = :Description AND [LinkCode] = :LinkCode "
      "ORDER BY [DTODate] DESC, [DTOTime] DESC, [RecID] DESC",
      {{"CO", ctx.session.gCO},
       {"ModCode", kRegisterRightsModule},
       {"Description", kRevealAuditDescription},
       {"LinkCode", revealLinkCode(table, recId)}});
  std::vector<RevealEntry> entries;
  while (rs->next())
    entries.push_back({rs->text("DTODate"), rs->text("DTOTime"), rs->text("DTOUser"), rs->text("DTOMacID"),
                       rs->text("FieldName"), rs->text("Fielddesc")});
  return entries;
}

}  // namespace qrv
