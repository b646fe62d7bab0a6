#include "security/password_change.h"

#include "data/modules.h"
#include "session/context.h"
#include "common/audit.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

// The new password as it is stored: without surrounding blanks. The sign-in compares the stored
// text with the typed password stripped of them, so a stored blank at either end could never be
// typed again and would lock the user out.
std::string storedForm(const std::string& newPassword) { return trimText(newPassword); }

// The checks both windows make of a new password and its confirmation, after their own ones.
PasswordStep checkNewPassword(const Session& s, const std::string& newPassword, const std::string& confirmation,
                              const char* blankText, const char* mismatchText) {
  if (isBlank(newPassword) || isBlank(confirmation)) return {false, blankText, PasswordField::New};
  const std::string trimmed = trimText(newPassword);
  if (trimmed != trimText(confirmation)) return {false, mismatchText, PasswordField::New};
  if (trimmed == s.gDefaultPassword) return {false, "Password cannot be the Default Password", PasswordField::New};
  if (trimmed == s.gUserPswd)
    return {false, "New Password cannot be the same as the Current Password", PasswordField::New};
  return {true, "", PasswordField::None};
}

}  // namespace

std::string forcedPasswordStatement(const std::string& newPassword, const std::string& today, const std::string& recId) {
  return "UPDATE SYSUSER SET " + std::string(" USERPSWD = ") + QuotedStr(newPassword) + "," + " PSWDDATE = " +
         QuotedStr(today) + " WHERE RecID = " + QuotedStr(recId);
}

std::string voluntaryPasswordStatement(const std::string& newPassword, const std::string& today,
                                       const std::string& userCode) {
  return "UPDATE SysUser SET " + std::string(" UserPswd = ") + QuotedStr(newPassword) + "," + " PswdDate = " +
         QuotedStr(today) + " WHERE UserCode = " + QuotedStr(userCode);
}

// ---- forced change

ForcedPasswordChange::ForcedPasswordChange(AppContext& ctx, std::string userCode)
    : ctx_(ctx), xUserCode_(std::move(userCode)) {}

bool ForcedPasswordChange::formShow() {
  xReturn_ = "START";
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SYSUser WITH (NOLOCK) \n WHERE [UserCode] = " + QuotedStr(xUserCode_));
    if (!rs->next()) return false;
    sUserName_ = rs->text("UserName");
    recId_ = rs->text("RecID");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "900001", std::string("SQL Error on Table: SYSUSER :-\r") + e.what(), "CMN999A", "GetUser");
    return false;
  }
}

PasswordStep ForcedPasswordChange::validate(const std::string& newPassword, const std::string& confirmation) const {
  return checkNewPassword(ctx_.session, newPassword, confirmation, "Passwords cannot be Blank",
                          "The Two Passwords DONT Match");
}

PasswordStep ForcedPasswordChange::ok(const std::string& newPassword, const std::string& confirmation) {
  PasswordStep step = validate(newPassword, confirmation);
  if (!step.passed) return step;
  const std::string password = storedForm(newPassword);
  try {
    sfg_AddSQL(ctx_.session, forcedPasswordStatement(password, sfg_Date(ctx_, 0), recId_), "NEW");
  } catch (const sql::SqlError&) {
    return {false, "", PasswordField::New};  // the server date could not be read; that was shown
  }
  if (!ctx_.gData.qrv_ExecSQL(1, {password})) return {false, "", PasswordField::New};
  sfg_MessageDlg(ctx_, "New Password Updated", 0);
  xReturn_ = "OK";
  return step;
}

// ---- voluntary change

VoluntaryPasswordChange::VoluntaryPasswordChange(AppContext& ctx, std::string userCode)
    : ctx_(ctx), xUserCode_(std::move(userCode)) {}

bool VoluntaryPasswordChange::formShow() {
  if (isBlank(xUserCode_)) return false;
  try {
    auto rs = ctx_.gData.query("SELECT * FROM SysUser WITH (NOLOCK)\n WHERE UserCode = " + QuotedStr(xUserCode_));
    if (!rs->next()) return false;
    sUserCode_ = rs->text("UserCode");
    sUserName_ = rs->text("UserName");
    sCurrPswd_ = rs->text("UserPswd");
    return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SysUser :-\r") + e.what(), kMainUnit, "Get_User");
    return false;
  }
}

PasswordStep VoluntaryPasswordChange::checkCurrent(const std::string& current) const {
  if (!isBlank(current) && current != sCurrPswd_) return {false, "Current Password is INVALID", PasswordField::Current};
  return {true, "", PasswordField::None};
}

PasswordStep VoluntaryPasswordChange::validate(const std::string& current, const std::string& newPassword,
                                               const std::string& confirmation) const {
  if (isBlank(current)) return {false, "Enter the Current Password", PasswordField::Current};
  // Exact: a current password typed with a blank the sign-in would forgive is refused here.
  if (current != sCurrPswd_) return {false, "Current Password is INVALID", PasswordField::Current};
  return checkNewPassword(ctx_.session, newPassword, confirmation, "NEW Passwords cannot be Blank",
                          "The Two NEW Passwords DONT Match");
}

PasswordStep VoluntaryPasswordChange::ok(const std::string& current, const std::string& newPassword,
                                         const std::string& confirmation) {
  PasswordStep step = validate(current, newPassword, confirmation);
  if (!step.passed) return step;
  try {
    stored_ = store(storedForm(newPassword));
  } catch (const sql::SqlError&) {
    stored_ = false;  // the server date could not be read; that was shown
  }
  return step;
}

bool VoluntaryPasswordChange::store(const std::string& password) {
  Session& s = ctx_.session;
  saud_InitAuditFields(s);
  s.saud_Branch = s.gBranch;
  s.saud_FormCode = "UTL912";
  s.saud_Account = sUserCode_;
  s.saud_Description1 = "User Requested Password Change";
  s.saud_FieldName = "USERPSWD";
  s.saud_FieldDesc = "User - Update User Password";
  // Neither password goes into the audit trail.
  s.saud_OldText = "User - Update User Password";
  sfg_AddSQL(s, voluntaryPasswordStatement(password, sfg_Date(ctx_, 0), sUserCode_), "NEW");
  if (!saud_Write_Audit(ctx_)) {
    // The entry keeps the statement of an earlier audit; never send that one along. Without its
    // audit row the change does not go ahead.
    s.gSQL.clear();
    sfg_ErrorDlg(ctx_, "UTL912", "The Password was NOT changed: the audit entry was refused\r" + s.saud_ReturnMsg,
                 "CMN999B", "btnOKClick");
    return false;
  }
  sfg_AddSQL(s, s.saud_ReturnSQL, "");
  return ctx_.gData.qrv_ExecSQL(1, {password});
}

}  // namespace qrv
