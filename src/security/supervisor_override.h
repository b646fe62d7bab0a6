// Supervisor over-rides: an action that the signed-in user's access value allows only with a
// supervisor's confirmation asks one supervisor (TfrmCMN900) or two different ones (TfrmCMN901)
// for user code and password. Each supervisor is checked against the user table and against that
// supervisor's own access value for the same rule, read live from the main database. Nothing is
// remembered between checks. The windows only lay the fields out; the checks live here.
#pragma once

#include <string>

namespace qrv {

struct AppContext;

// The field a refusal sends the user back to. The single window has only the first pair.
enum class OverrideField { None, Code1, Password1, Code2, Password2 };

// The answer of one check: passed, or the refusal's status-bar text (kind "Error"; empty when the
// refusal was shown in an error window instead) and the field to focus.
struct OverrideStep {
  bool passed = false;
  std::string message;
  OverrideField focus = OverrideField::None;
};

// Where reading a supervisor's access value stopped.
enum class RightsRead { Done, GroupFailed, UserFailed };

// A supervisor's own access value for a rule: "N", replaced by the SYSGrpAccess row of the
// signed-in company and the supervisor's group, replaced again by the SYSUserAccess row of the
// signed-in company and branch and the supervisor's code. The control table's defaults and the
// loaded access list play no part.
struct SupervisorRight {
  std::string value = "N";
  RightsRead read = RightsRead::Done;
  std::string failure;  // the database's message when a read failed
};

// The two windows read the rights with different column lists ("*" or "[Options]"); a failed read
// stops the look-up with the value found so far.
SupervisorRight readSupervisorRight(AppContext& ctx, const std::string& columns, const std::string& userGroup,
                                    const std::string& userCode, const std::string& modCode, int accessNo);

// The single over-ride (TfrmCMN900): a user flagged as supervisor whose value is "Y" or "G".
class SingleSupervisorOverride {
 public:
  SingleSupervisorOverride(AppContext& ctx, std::string modCode, int accessNo);

  // xReturn "START"; clears gSParam1.
  void formShow();
  // Checks the supervisor and grants (xReturn "OK"). A refusal for lack of rights shows error
  // 100414 and sets xReturn "ERROR"; the window stays open for another supervisor.
  OverrideStep proceed(const std::string& code, const std::string& password);
  // Cancel: xReturn "CANCEL".
  void cancel() { xReturn_ = "CANCEL"; }

  const std::string& xReturn() const { return xReturn_; }
  bool granted() const { return xReturn_ == "OK"; }
  const std::string& modCode() const { return xModCode_; }
  int accessNo() const { return xAccessNo_; }

 private:
  AppContext& ctx_;
  std::string xModCode_;
  int xAccessNo_;
  std::string xReturn_ = "START";
  // The supervisor's row: code, supervisor flag and group (the password is compared, not kept).
  std::string sUserCode_, sSupervisor_, sSuperGroupCode_;
};

// What the double window's four fields hold, as typed.
struct DoubleOverrideEntries {
  std::string code1, password1, code2, password2;
};

// The double over-ride (TfrmCMN901): two different users whose own values are "Y" or "V"; the
// supervisor flag plays no part.
class DoubleSupervisorOverride {
 public:
  DoubleSupervisorOverride(AppContext& ctx, std::string modCode, int accessNo);

  // xReturn "START"; clears both authorising codes, gSParam1, gSParam2 and the row values. Rule
  // number 0 shows error 100412 and answers false: the window closes at once.
  bool formShow();
  // Checks supervisor n (1 or 2). Supervisor 2 whose code equals the first (both trimmed) is
  // refused before anything is read.
  OverrideStep checkSupervisor(int n, const DoubleOverrideEntries& entries);
  // Both checks in order; both passed: xReturn "OK", the codes (as typed) in xAuthUser1, gSParam1,
  // xAuthUser2 and gSParam2.
  OverrideStep proceed(const DoubleOverrideEntries& entries);
  void cancel() { xReturn_ = "CANCEL"; }

  const std::string& xReturn() const { return xReturn_; }
  bool granted() const { return xReturn_ == "OK"; }
  const std::string& xAuthUser1() const { return xAuthUser1_; }
  const std::string& xAuthUser2() const { return xAuthUser2_; }

 private:
  struct Supervisor {
    std::string userCode, userGroup;
  };

  AppContext& ctx_;
  std::string xModCode_;
  int xAccessNo_;
  std::string xReturn_ = "START";
  std::string xAuthUser1_, xAuthUser2_;
  Supervisor super_[2];
};

}  // namespace qrv
