// Password changes in SysUser: the forced change that the sign-in asks for when the default
// password was typed or the password has expired (TfrmCMN999A), and the voluntary change of the
// signed-in user (TfrmCMN999B), which asks for the current password first and writes an audit row
// with the change. Both store today's date as the password date, which restarts the expiry period.
// The running session keeps gUserPswd as it was: a second change in the same session is compared
// with the password of the sign-in. The windows only lay the fields out; the checks live here.
#pragma once

#include <string>

namespace qrv {

struct AppContext;

// The field a refusal sends the user back to.
enum class PasswordField { None, Current, New };

// The answer of a check or of OK: passed, or the refusal's status-bar text (kind "Error"; empty
// when the failure was shown in a window) and the field to focus.
struct PasswordStep {
  bool passed = false;
  std::string message;
  PasswordField focus = PasswordField::None;
};

// The statements that store a change. Other programs of the suite read these columns; the texts
// stay byte for byte as the suite writes them.
std::string forcedPasswordStatement(const std::string& newPassword, const std::string& today, const std::string& recId);
std::string voluntaryPasswordStatement(const std::string& newPassword, const std::string& today,
                                       const std::string& userCode);

// The forced change (TfrmCMN999A). The sign-in counts it as done only when xReturn is "OK".
class ForcedPasswordChange {
 public:
  ForcedPasswordChange(AppContext& ctx, std::string userCode);

  // xReturn "START" and the user's row. False: close at once (no such user, or a failed read,
  // shown as error 900001); xReturn stays "START", so the sign-in stays refused.
  bool formShow();
  // "code - name" for the User field.
  std::string userText() const { return xUserCode_ + " - " + sUserName_; }

  // The checks of OK in their order; every refusal focuses the new password.
  PasswordStep validate(const std::string& newPassword, const std::string& confirmation) const;
  // Validates and stores. Passed: "New Password Updated" was shown and xReturn is "OK" (close).
  // A failed statement was shown by the executor; the window stays open.
  PasswordStep ok(const std::string& newPassword, const std::string& confirmation);
  void cancel() { xReturn_ = "CANCEL"; }

  const std::string& xReturn() const { return xReturn_; }

 private:
  AppContext& ctx_;
  std::string xUserCode_;
  std::string xReturn_ = "START";
  std::string sUserName_;
  std::string recId_;
};

// The voluntary change (TfrmCMN999B) of the signed-in user.
class VoluntaryPasswordChange {
 public:
  VoluntaryPasswordChange(AppContext& ctx, std::string userCode);

  // Reads the user. False: close at once (blank code, no such user, or a failed read shown as
  // error 999999).
  bool formShow();
  std::string userText() const { return sUserCode_ + " - " + sUserName_; }

  // Leaving the current password field: a non-blank entry that differs from the stored password.
  PasswordStep checkCurrent(const std::string& current) const;
  // The checks of OK in their order.
  PasswordStep validate(const std::string& current, const std::string& newPassword,
                        const std::string& confirmation) const;
  // Validates; when that passes, stores the change and its audit row as one batch and answers
  // passed (the window closes whether or not the batch ran: a failure was shown).
  PasswordStep ok(const std::string& current, const std::string& newPassword, const std::string& confirmation);

  // True after a change was stored.
  bool stored() const { return stored_; }

 private:
  bool store(const std::string& newPassword);

  AppContext& ctx_;
  std::string xUserCode_;
  std::string sUserCode_, sUserName_, sCurrPswd_;
  bool stored_ = false;
};

}  // namespace qrv
