/*
 * Checks a supervisor's code and password against SysUser, and whether that supervisor may grant
 * one guarded action identified by module and access number. readSupervisorRight reads the grant
 * from the group table and then the user table, with the user row winning.
 * SingleSupervisorOverride accepts one supervisor whose grant is "Y" or "G";
 * DoubleSupervisorOverride needs two different supervisors, each granted "Y" or "V". Each class
 * reports in xReturn_, which formShow sets to "START" before proceed runs. Success sets "OK", and
 * the double form also leaves both codes in gSParam[0] and gSParam[1].
 */
#include "security/supervisor_override.h"

#include <memory>
#include <optional>

#include "data/modules.h"
#include "session/context.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

// The lines of a statement as the suite adds them to a query, one per line.
std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const auto& p : parts) {
    // A newline goes only between parts, so the text neither starts nor ends with one.
    if (!text.empty()) text += '\n';
    text += p;
  }
  return text;
}

// The first row's Options, or nothing without a row. Throws sql::SqlError.
std::optional<std::string> firstOptions(AppContext& ctx, const std::string& statement) {
  auto rs = ctx.gData.query(statement);
  // Only the first row is read; with no row the caller keeps its earlier value.
  if (!rs->next()) return std::nullopt;
  return rs->text("Options");
}

}  // namespace

SupervisorRight readSupervisorRight(AppContext& ctx, const std::string& columns, const std::string& userGroup,
                                    const std::string& userCode, const std::string& modCode, int accessNo) {
  const Session& s = ctx.session;
  // The access number is compared as quoted text, e.g. 12 becomes '12'.
  const std::string rule = lines({" AND [ModCode] = " + QuotedStr(modCode), " AND [AccessNo] = " + QuotedStr(std::to_string(accessNo))});
  SupervisorRight right;
  try {
    // The group's grant is read first and stays the value when the user has no row of their own.
    if (auto v = firstOptions(ctx, lines({"SELECT " + columns + " FROM SYSGrpAccess WITH (NOLOCK)",
                                          " WHERE [CO] = " + QuotedStr(s.gCO), " AND [UserGroup] = " + QuotedStr(userGroup),
                                          rule})))
      right.value = *v;
  } catch (const sql::SqlError& e) {
    // A failed group read returns at once; the user table is not read and the value stays empty.
    right.read = RightsRead::GroupFailed;
    right.failure = e.what();
    return right;
  }
  try {
    // The user table is also narrowed by the session's branch, and a row here replaces the group's
    // value. With neither row the value is empty, which no caller accepts.
    if (auto v = firstOptions(ctx, lines({"SELECT " + columns + " FROM SYSUserAccess WITH (NOLOCK)",
                                          " WHERE [CO] = " + QuotedStr(s.gCO), " AND [Branch] = " + QuotedStr(s.gBranch),
                                          " AND [UserCode] = " + QuotedStr(userCode), rule})))
      right.value = *v;
  } catch (const sql::SqlError& e) {
    // The group's value is kept, but read marks the failure, so callers refuse the request anyway.
    right.read = RightsRead::UserFailed;
    right.failure = e.what();
  }
  return right;
}

// ---- single over-ride

SingleSupervisorOverride::SingleSupervisorOverride(AppContext& ctx, std::string modCode, int accessNo)
    : ctx_(ctx), xModCode_(std::move(modCode)), xAccessNo_(accessNo) {}

void SingleSupervisorOverride::formShow() {
  xReturn_ = "START";
  // Clears the first shared slot; proceed in this class writes nothing into it.
  ctx_.session.gSParam[0].clear();
}

OverrideStep SingleSupervisorOverride::proceed(const std::string& code, const std::string& password) {
  Session& s = ctx_.session;
  std::string storedPassword;
  bool found = false;
  try {
    auto rs = ctx_.gData.query(lines({"SELECT * FROM SysUser WITH (NOLOCK) ", " WHERE [UserCode] = " + QuotedStr(code)}));
    // Every row is read; the last one counts (a user code is unique in a sound table).
    while (rs->next()) {
      found = true;
      sUserCode_ = rs->text("UserCode");
      storedPassword = rs->text("UserPswd");
      sSupervisor_ = rs->text("Supervisor");
      sSuperGroupCode_ = rs->text("UserGroup");
    }
  } catch (const sql::SqlError& e) {
    // A failed read leaves xReturn_ as it was and gives an empty message, because the dialog has
    // already shown the error.
    sfg_ErrorDlg(ctx_, "100099", std::string("Error Reading SYSUSER\r") + e.what(), "VTILL992", "btnProceedClick");
    return {false, "", OverrideField::None};
  }
  if (!found) return {false, "The Supervisor Code entered is INVALID", OverrideField::Code1};
  // Both sides are stripped of surrounding blanks here, unlike the exact compare of the double
  // form.
  if (trimText(storedPassword) != trimText(password))
    return {false, "The password entered is INVALID", OverrideField::Password1};
  // The Supervisor flag is checked only after the password, so a wrong password for a
  // non-supervisor is reported as a bad password.
  if (sSupervisor_ != "Y") return {false, "The code entered is NOT a Supervisor", OverrideField::Code1};

  // With columns "*", the Options column is read from whole rows.
  const SupervisorRight right = readSupervisorRight(ctx_, "*", sSuperGroupCode_, code, xModCode_, xAccessNo_);
  if (right.read != RightsRead::Done) {
    const std::string table = right.read == RightsRead::GroupFailed ? "SYSGrpAccess" : "SYSUserAccess";
    // After a failed read the dialog is shown and control falls through to the refusal below, so
    // the request still ends with "ERROR".
    sfg_ErrorDlg(ctx_, "100102", "SQL Error on Table: " + table + "\r" + right.failure, "VTILL900", "LoadSuperAccess");
  } else if (right.value == "Y" || right.value == "G") {
    xReturn_ = "OK";
    return {true, "", OverrideField::None};
  }
  // Left for the error log with the refusal, e.g. "Module [POS] Access No. [12]".
  s.gErrorLogMsg = "Module [" + xModCode_ + "] Access No. [" + std::to_string(xAccessNo_) + "]";
  sfg_ErrorDlg(ctx_, "100414",
               "The Supervisor User Code DOES NOT have sufficient rights to grant access for this Security Request",
               "CMN900", "btnProceed");
  // A refusal for lack of rights sets "ERROR", while a bad code or password leaves xReturn_
  // unchanged.
  xReturn_ = "ERROR";
  return {false, "", OverrideField::None};
}

// ---- double over-ride

DoubleSupervisorOverride::DoubleSupervisorOverride(AppContext& ctx, std::string modCode, int accessNo)
    : ctx_(ctx), xModCode_(std::move(modCode)), xAccessNo_(accessNo) {}

bool DoubleSupervisorOverride::formShow() {
  Session& s = ctx_.session;
  xReturn_ = "START";
  // Everything from an earlier use is reset before the access number is checked.
  xAuthUser1_.clear();
  xAuthUser2_.clear();
  s.gSParam[0].clear();
  s.gSParam[1].clear();
  super_[0] = {};
  super_[1] = {};
  // Access number 0 is refused before any entry can be made; xReturn_ stays "START".
  if (xAccessNo_ == 0) {
    sfg_ErrorDlg(ctx_, "100412", "No Access ID was passed for Verification", "VST995", "FormShow");
    return false;
  }
  return true;
}

OverrideStep DoubleSupervisorOverride::checkSupervisor(int n, const DoubleOverrideEntries& e) {
  // Any n other than 2 checks the first supervisor.
  const bool second = n == 2;
  const OverrideField codeField = second ? OverrideField::Code2 : OverrideField::Code1;
  const OverrideField passwordField = second ? OverrideField::Password2 : OverrideField::Password1;
  const std::string& code = second ? e.code2 : e.code1;
  const std::string& password = second ? e.password2 : e.password1;
  const std::string number = second ? "2" : "1";

  // The duplicate test ignores surrounding blanks, e.g. "SUP1" and " SUP1" count as the same, and
  // it runs before the second user is read.
  if (second && trimText(e.code1) == trimText(e.code2))
    return {false, "Both Supervisor Codes cannot be the same", codeField};

  // The slot is filled as soon as the row is read, even if the password then fails.
  Supervisor& sup = super_[second ? 1 : 0];
  std::string storedPassword;
  try {
    auto rs = ctx_.gData.query(lines({"SELECT UserCode, UserPswd, UserGroup ", " FROM SysUser ",
                                      " WHERE UserCode = " + QuotedStr(code)}));
    // Only the first row of SysUser is used here.
    if (!rs->next()) return {false, "Supervisor " + number + " Code entered is Invalid", codeField};
    sup.userCode = rs->text("UserCode");
    storedPassword = rs->text("UserPswd");
    sup.userGroup = rs->text("UserGroup");
  } catch (const sql::SqlError& err) {
    sfg_ErrorDlg(ctx_, "100411", std::string("SQL Error on Table: SYSUSER\r") + err.what(), "VTILL995", "btnOKClick");
    return {false, "", codeField};
  }
  // The compare is exact: a password typed with an extra blank is refused.
  if (storedPassword != password) return {false, "Password for Supervisor " + number + " is INVALID", passwordField};

  const SupervisorRight right = readSupervisorRight(ctx_, "[Options]", sup.userGroup, sup.userCode, xModCode_, xAccessNo_);
  if (right.read == RightsRead::GroupFailed) {
    sfg_ErrorDlg(ctx_, "100413", "SQL Error on Table: SYSGrpAccess\r" + right.failure, "VTILL905", "Allowed_To_OverRide");
    return {false, "", codeField};
  }
  if (right.read == RightsRead::UserFailed) {
    sfg_ErrorDlg(ctx_, "100414", "SQL Error on Table: SYSUSERACCESS\r" + right.failure, "VTILL905", "Allowed_To_OverRide");
    return {false, "", codeField};
  }
  // The double form accepts "Y" or "V"; "G", which the single form accepts, is refused here.
  if (right.value != "Y" && right.value != "V")
    return {false, "Supervisor " + number + (second ? " is NOT ALLOWED to Grant Access Here" : " is NOT ALLOWED to Grant Access here"),
            codeField};
  return {true, "", OverrideField::None};
}

OverrideStep DoubleSupervisorOverride::proceed(const DoubleOverrideEntries& e) {
  OverrideStep step = checkSupervisor(1, e);
  if (!step.passed) {
    // Every refusal is sent back to the code field of its supervisor, replacing the password field
    // that checkSupervisor chose.
    step.focus = OverrideField::Code1;
    return step;
  }
  // The second supervisor is checked only after the first passes.
  step = checkSupervisor(2, e);
  if (!step.passed) {
    step.focus = OverrideField::Code2;
    return step;
  }
  Session& s = ctx_.session;
  xReturn_ = "OK";
  // The codes are stored as typed, blanks included, both in the shared slots and in xAuthUser1_
  // and xAuthUser2_.
  xAuthUser1_ = s.gSParam[0] = e.code1;
  xAuthUser2_ = s.gSParam[1] = e.code2;
  return step;
}

}  // namespace qrv
