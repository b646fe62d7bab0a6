/*
 * Drives SingleSupervisorOverride and DoubleSupervisorOverride through tables of cases. Each case
 * starts from a fresh SecurityWorkspace seeded with users and rights rows, then checks the
 * returned OverrideStep, xReturn, the session's gSParam slots and the error windows recorded by
 * the dialog port. Every case runs in the same order: set up rows, construct the override for
 * module TSH rule 5, call formShow, then proceed or checkSupervisor. Read failures are produced by
 * dropping a table through w.main before the override runs. A last test calls readSupervisorRight
 * directly to pin how group and user rows combine and which rows are filtered out.
 */
#include <gtest/gtest.h>

#include <functional>

#include "security/security_workspace.h"
#include "security/supervisor_override.h"

namespace qrv {
namespace {

using test::SecurityWorkspace;

// The rule every case guards: module TSH, number 5, for company 01 and branch 001.
constexpr const char* kMod = "TSH";
// Cases derive neighbouring rules from this value, such as kNo + 1; the number itself shows up
// only in the logged text "Access No. [5]".
constexpr int kNo = 5;

// Keeps only errorWindow calls, in call order, so other dialog calls never affect a comparison; an
// empty vector means no error window opened.
std::vector<std::string> errorNumbers(const RecordingDialogPort& port) {
  std::vector<std::string> numbers;
  for (const auto& c : port.callsOf("errorWindow")) numbers.push_back(c.error.errorNumber);
  return numbers;
}

// ---- the single over-ride

struct SingleCase {
  const char* name;
  // Runs on a fresh workspace before the override is built, so a case sees only the rows it adds
  // itself.
  std::function<void(SecurityWorkspace&)> setUp;
  const char* code;
  const char* password;
  // One of "OK", "ERROR" or "START"; the loop derives the expected step.passed from it, so only
  // "OK" counts as passing.
  const char* xReturn;
  // Empty when the case passes or ends through an error window instead.
  const char* message;  // status-bar text
  OverrideField focus;
  // Compared whole, so an extra or missing window fails the case.
  std::vector<std::string> errors;  // error windows, in order
};

// G and Y grant, while V, S and a missing row end in ERROR with one window. A bad code, a bad
// password or a non-supervisor keeps START and reports through the status text and focus field
// instead of a window.
TEST(SingleOverride, RulesInTheirOrder) {
  // Adds SUP1 flagged as supervisor (third argument "Y") in group MGR, and gives MGR the value for
  // TSH 5 in company 01 and branch 001.
  auto supervisor = [](const std::string& value) {
    return [value](SecurityWorkspace& w) {
      w.addUser("SUP1", "PW1", "Y", "MGR");
      w.groupRight("MGR", kMod, kNo, value);
    };
  };
  const SingleCase cases[] = {
      {"group G grants", supervisor("G"), "SUP1", "PW1", "OK", "", OverrideField::None, {}},
      {"group Y grants", supervisor("Y"), "SUP1", "PW1", "OK", "", OverrideField::None, {}},
      {"V is for two supervisors", supervisor("V"), "SUP1", "PW1", "ERROR", "", OverrideField::None, {"100414"}},
      {"S asks, does not grant", supervisor("S"), "SUP1", "PW1", "ERROR", "", OverrideField::None, {"100414"}},
      {"no rights row is N", [](SecurityWorkspace& w) { w.addUser("SUP1", "PW1", "Y", "MGR"); }, "SUP1", "PW1",
       "ERROR", "", OverrideField::None, {"100414"}},
      {"user N in the branch refuses",
       [&](SecurityWorkspace& w) {
         // The user's N row for the default branch beats the group's G.
         supervisor("G")(w);
         w.userRight("SUP1", kMod, kNo, "N");
       },
       "SUP1", "PW1", "ERROR", "", OverrideField::None, {"100414"}},
      {"user N of another branch does not count",
       [&](SecurityWorkspace& w) {
         supervisor("G")(w);
         // The fifth argument is the branch: an N stored for 002 is ignored, so the group's G
         // still grants.
         w.userRight("SUP1", kMod, kNo, "N", "002");
       },
       "SUP1", "PW1", "OK", "", OverrideField::None, {}},
      {"user Y grants over group N",
       [](SecurityWorkspace& w) {
         w.addUser("SUP1", "PW1", "Y", "MGR");
         w.groupRight("MGR", kMod, kNo, "N");
         // Paired with the previous case, this shows that a user row wins over the group row
         // whichever value each holds.
         w.userRight("SUP1", kMod, kNo, "Y");
       },
       "SUP1", "PW1", "OK", "", OverrideField::None, {}},
      {"group value of another company does not count",
       [](SecurityWorkspace& w) {
         w.addUser("SUP1", "PW1", "Y", "MGR");
         // The fifth argument of groupRight is the company; a Y stored for company 02 is not read
         // for company 01.
         w.groupRight("MGR", kMod, kNo, "Y", "02");
       },
       "SUP1", "PW1", "ERROR", "", OverrideField::None, {"100414"}},
      {"another rule's value does not count",
       [](SecurityWorkspace& w) {
         w.addUser("SUP1", "PW1", "Y", "MGR");
         // A neighbouring number and another module with the same number must both be ignored, so
         // the lookup has to match module and number together.
         w.groupRight("MGR", kMod, kNo + 1, "Y");
         w.groupRight("MGR", "DEB", kNo, "Y");
       },
       "SUP1", "PW1", "ERROR", "", OverrideField::None, {"100414"}},
      {"unknown code", supervisor("Y"), "NOBODY", "PW1", "START", "The Supervisor Code entered is INVALID",
       OverrideField::Code1, {}},
      {"wrong password", supervisor("Y"), "SUP1", "PW2", "START", "The password entered is INVALID",
       OverrideField::Password1, {}},
      {"password case matters", supervisor("Y"), "SUP1", "pw1", "START", "The password entered is INVALID",
       OverrideField::Password1, {}},
      {"typed password is trimmed", supervisor("Y"), "SUP1", " PW1  ", "OK", "", OverrideField::None, {}},
      {"stored password is trimmed",
       [](SecurityWorkspace& w) {
         // The stored password carries a trailing space yet matches. Together with the
         // typed-password case, both sides are trimmed before the case-sensitive compare.
         w.addUser("SUP1", "PW1 ", "Y", "MGR");
         w.groupRight("MGR", kMod, kNo, "Y");
       },
       "SUP1", "PW1", "OK", "", OverrideField::None, {}},
      {"password is checked before the supervisor flag",
       [](SecurityWorkspace& w) { w.addUser("USR9", "PW9", "N", "MGR"); }, "USR9", "BAD", "START",
       "The password entered is INVALID", OverrideField::Password1, {}},
      {"not a supervisor although Y",
       [](SecurityWorkspace& w) {
         // With the right password the check reaches the supervisor flag N. It refuses even though
         // the group holds Y, and puts focus back on the code field.
         w.addUser("USR9", "PW9", "N", "MGR");
         w.groupRight("MGR", kMod, kNo, "Y");
       },
       "USR9", "PW9", "START", "The code entered is NOT a Supervisor", OverrideField::Code1, {}},
      {"quote in the code reads as text",
       [](SecurityWorkspace& w) {
         // Apostrophes in the user code and the group must reach the queries as literal text for
         // the grant to succeed.
         w.addUser("O'NEIL", "PW1", "Y", "M'G");
         w.groupRight("M'G", kMod, kNo, "Y");
       },
       "O'NEIL", "PW1", "OK", "", OverrideField::None, {}},
  };
  // Each case gets its own workspace, so rows and recorded dialogs never leak from one case into
  // the next.
  for (const auto& c : cases) {
    SecurityWorkspace w;
    c.setUp(w);
    SingleSupervisorOverride o(w.ctx(), kMod, kNo);
    o.formShow();
    OverrideStep step = o.proceed(c.code, c.password);
    EXPECT_EQ(o.xReturn(), c.xReturn) << c.name;
    // passed must agree with xReturn: true exactly when xReturn is "OK".
    EXPECT_EQ(step.passed, std::string(c.xReturn) == "OK") << c.name;
    EXPECT_EQ(step.message, c.message) << c.name;
    EXPECT_EQ(step.focus, c.focus) << c.name;
    EXPECT_EQ(errorNumbers(w.dialogs()), c.errors) << c.name;
  }
}

// CLERK holds no rights row, so SUP1's value is N. The ERROR does not end the form, though: a
// second supervisor with G then grants through the same object.
TEST(SingleOverride, LackOfRightsNamesTheRuleAndAnotherSupervisorMayStillGrant) {
  SecurityWorkspace w;
  w.addUser("SUP1", "PW1", "Y", "CLERK");
  w.addUser("SUP2", "PW2", "Y", "MGR");
  w.groupRight("MGR", kMod, kNo, "G");
  // Seeded so the test can show that formShow clears gSParam[0].
  w.session().gSParam[0] = "left over";
  SingleSupervisorOverride o(w.ctx(), kMod, kNo);
  o.formShow();
  EXPECT_EQ(o.xReturn(), "START");
  EXPECT_EQ(w.session().gSParam[0], "");

  EXPECT_FALSE(o.proceed("SUP1", "PW1").passed);
  EXPECT_EQ(o.xReturn(), "ERROR");
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.message,
            "\rThe Supervisor User Code DOES NOT have sufficient rights to grant access for this Security Request");
  EXPECT_EQ(errors[0].error.programName, "CMN900");
  EXPECT_EQ(errors[0].error.routine, "btnProceed");
  // The module and number are formatted into the log text: TSH and 5 give exactly this string.
  EXPECT_EQ(errors[0].error.logMessage, "Module [TSH] Access No. [5]");
  EXPECT_EQ(w.session().gErrorLogMsg, "");  // the error window took it

  // ERROR is not final: a later successful proceed moves xReturn to OK.
  EXPECT_TRUE(o.proceed("SUP2", "PW2").passed);
  EXPECT_EQ(o.xReturn(), "OK");
}

// A failing SysUser read leaves START with one window. A failing read of either rights table shows
// its own window, followed by the usual refusal window, and ends in ERROR.
TEST(SingleOverride, ReadFailuresAreShownAndNeverGrant) {
  struct Case {
    const char* dropped;
    std::vector<std::string> errors;
    const char* firstText;
    const char* firstProgram;
    const char* firstRoutine;
    const char* xReturn;
  } cases[] = {
      {"SysUser", {"100099"}, "\rError Reading SYSUSER\r", "VTILL992", "btnProceedClick", "START"},
      {"SYSGrpAccess", {"100102", "100414"}, "\rSQL Error on Table: SYSGrpAccess\r", "VTILL900", "LoadSuperAccess", "ERROR"},
      {"SYSUserAccess", {"100102", "100414"}, "\rSQL Error on Table: SYSUserAccess\r", "VTILL900", "LoadSuperAccess",
       "ERROR"},
  };
  for (const auto& c : cases) {
    SecurityWorkspace w;
    w.addUser("SUP1", "PW1", "Y", "MGR");
    w.groupRight("MGR", kMod, kNo, "Y");
    // Dropping the table after the rows are seeded makes the override's next read of it fail.
    w.main(std::string("DROP TABLE ") + c.dropped);
    SingleSupervisorOverride o(w.ctx(), kMod, kNo);
    o.formShow();
    OverrideStep step = o.proceed("SUP1", "PW1");
    EXPECT_FALSE(step.passed) << c.dropped;
    EXPECT_EQ(step.message, "") << c.dropped;
    EXPECT_EQ(o.xReturn(), c.xReturn) << c.dropped;
    EXPECT_EQ(errorNumbers(w.dialogs()), c.errors) << c.dropped;
    auto first = w.dialogs().callsOf("errorWindow").at(0).error;
    // rfind with position 0 only looks at the start of the string, so it returns 0 exactly when
    // the message begins with firstText.
    EXPECT_EQ(first.message.rfind(c.firstText, 0), 0u) << c.dropped << ": " << first.message;
    EXPECT_GT(first.message.size(), std::string(c.firstText).size()) << "the database's message follows";
    EXPECT_EQ(first.programName, c.firstProgram);
    EXPECT_EQ(first.routine, c.firstRoutine);
  }
}

// ---- the double over-ride

struct DoubleCase {
  const char* name;
  std::function<void(SecurityWorkspace&)> setUp;
  // Brace-initialised in the order code 1, password 1, code 2, password 2.
  DoubleOverrideEntries entries;
  const char* message;
  OverrideField focus;
};

// Two users who may confirm together: NOT flagged as supervisors, each with "Y" or "V".
void twoConfirmers(SecurityWorkspace& w) {
  w.addUser("USRA", "PWA", "N", "CLERK");
  w.addUser("USRB", "PWB", "N", "MGR");
  // CLERK has no rights row, so USRA's right comes only from this user row, which withRight
  // rewrites in place.
  w.userRight("USRA", kMod, kNo, "Y");
  w.groupRight("MGR", kMod, kNo, "V");
}

// formShow returns true and clears both gSParam slots. A grant records the two codes in
// xAuthUser1/xAuthUser2 and in gSParam[0]/[1], and opens no dialog.
TEST(DoubleOverride, GrantsTwoDifferentAllowedUsersWhateverTheirSupervisorFlag) {
  SecurityWorkspace w;
  twoConfirmers(w);
  w.session().gSParam[0] = "x";
  w.session().gSParam[1] = "y";
  DoubleSupervisorOverride o(w.ctx(), kMod, kNo);
  ASSERT_TRUE(o.formShow());
  EXPECT_EQ(w.session().gSParam[0], "");
  EXPECT_EQ(w.session().gSParam[1], "");
  EXPECT_EQ(o.xReturn(), "START");
  OverrideStep step = o.proceed({"USRA", "PWA", "USRB", "PWB"});
  EXPECT_TRUE(step.passed) << step.message;
  EXPECT_EQ(o.xReturn(), "OK");
  EXPECT_EQ(o.xAuthUser1(), "USRA");
  EXPECT_EQ(o.xAuthUser2(), "USRB");
  EXPECT_EQ(w.session().gSParam[0], "USRA");
  EXPECT_EQ(w.session().gSParam[1], "USRB");
  // calls holds every dialog, not only error windows.
  EXPECT_TRUE(w.dialogs().calls.empty());
}

TEST(DoubleOverride, RefusalsInTheirOrder) {
  auto withRight = [](const std::string& value) {
    return [value](SecurityWorkspace& w) {
      twoConfirmers(w);
      // Overwrites USRA's user value; QuotedStr turns the value into a quoted SQL literal. G,
      // which grants in the single override, refuses here.
      w.main("UPDATE SYSUserAccess SET [Options] = " + QuotedStr(value) + " WHERE [UserCode] = 'USRA'");
    };
  };
  // Each case breaks one condition and leaves the rest valid. Codes are compared after trimming,
  // but passwords are compared exactly, unlike the single override where "PW1 " still matches.
  const DoubleCase cases[] = {
      {"unknown first", twoConfirmers, {"NOBODY", "PWA", "USRB", "PWB"}, "Supervisor 1 Code entered is Invalid",
       OverrideField::Code1},
      {"unknown second", twoConfirmers, {"USRA", "PWA", "NOBODY", "PWB"}, "Supervisor 2 Code entered is Invalid",
       OverrideField::Code2},
      {"same code twice", twoConfirmers, {"USRA", "PWA", "USRA", "PWA"}, "Both Supervisor Codes cannot be the same",
       OverrideField::Code2},
      {"same code after trimming", twoConfirmers, {"USRA", "PWA", " USRA ", "PWA"},
       "Both Supervisor Codes cannot be the same", OverrideField::Code2},
      {"first password wrong", twoConfirmers, {"USRA", "PWX", "USRB", "PWB"}, "Password for Supervisor 1 is INVALID",
       OverrideField::Code1},
      {"passwords are compared exactly", twoConfirmers, {"USRA", "PWA ", "USRB", "PWB"},
       "Password for Supervisor 1 is INVALID", OverrideField::Code1},
      {"second password wrong", twoConfirmers, {"USRA", "PWA", "USRB", "pwb"}, "Password for Supervisor 2 is INVALID",
       OverrideField::Code2},
      {"G is for one supervisor", withRight("G"), {"USRA", "PWA", "USRB", "PWB"},
       "Supervisor 1 is NOT ALLOWED to Grant Access here", OverrideField::Code1},
      {"user N over group V",
       [](SecurityWorkspace& w) {
         twoConfirmers(w);
         // USRB's own N row beats the V that MGR gives it.
         w.userRight("USRB", kMod, kNo, "N");
       },
       {"USRA", "PWA", "USRB", "PWB"}, "Supervisor 2 is NOT ALLOWED to Grant Access Here", OverrideField::Code2},
      {"no value is N",
       [](SecurityWorkspace& w) {
         twoConfirmers(w);
         // USRC is flagged as a supervisor, but group OTHER has no row, so its value is N and the
         // flag does not help.
         w.addUser("USRC", "PWC", "Y", "OTHER");
       },
       {"USRA", "PWA", "USRC", "PWC"}, "Supervisor 2 is NOT ALLOWED to Grant Access Here", OverrideField::Code2},
  };
  for (const auto& c : cases) {
    SecurityWorkspace w;
    c.setUp(w);
    DoubleSupervisorOverride o(w.ctx(), kMod, kNo);
    ASSERT_TRUE(o.formShow());
    OverrideStep step = o.proceed(c.entries);
    EXPECT_FALSE(step.passed) << c.name;
    EXPECT_EQ(step.message, c.message) << c.name;
    EXPECT_EQ(step.focus, c.focus) << c.name;
    // A refusal keeps START instead of moving to ERROR as the single override's rights refusal
    // does.
    EXPECT_EQ(o.xReturn(), "START") << c.name;
    EXPECT_EQ(o.xAuthUser1(), "") << c.name;
    EXPECT_EQ(w.session().gSParam[0], "") << c.name;
    EXPECT_TRUE(w.dialogs().callsOf("errorWindow").empty()) << c.name;
  }
}

// checkSupervisor(2, ...) checks the second entry. "USRA " equals "USRA" after trimming and is
// refused before SysUser is read, so no window appears even though the table is gone.
TEST(DoubleOverride, SameCodeTwiceIsRefusedBeforeAnyRead) {
  SecurityWorkspace w;
  twoConfirmers(w);
  DoubleSupervisorOverride o(w.ctx(), kMod, kNo);
  ASSERT_TRUE(o.formShow());
  w.main("DROP TABLE SysUser");  // any read now fails with an error window
  OverrideStep step = o.checkSupervisor(2, {"USRA", "PWA", "USRA ", "PWA"});
  EXPECT_EQ(step.message, "Both Supervisor Codes cannot be the same");
  EXPECT_TRUE(w.dialogs().calls.empty());
  // A different code does read, and the failed read is shown.
  step = o.checkSupervisor(2, {"USRA", "PWA", "USRB", "PWB"});
  EXPECT_FALSE(step.passed);
  // A distinct code reaches the read, which fails and records exactly one window.
  EXPECT_EQ(errorNumbers(w.dialogs()), std::vector<std::string>{"100411"});
}

// Rule number 0 makes formShow itself return false and open one window. The test only requires
// that xReturn is not OK.
TEST(DoubleOverride, RuleZeroClosesAtOnce) {
  SecurityWorkspace w;
  twoConfirmers(w);
  DoubleSupervisorOverride o(w.ctx(), kMod, 0);
  EXPECT_FALSE(o.formShow());
  EXPECT_NE(o.xReturn(), "OK");
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "100412");
  EXPECT_EQ(errors[0].error.message, "\rNo Access ID was passed for Verification");
  EXPECT_EQ(errors[0].error.programName, "VST995");
  EXPECT_EQ(errors[0].error.routine, "FormShow");
}

// Unlike the single override, a failed read here keeps START, leaves the status text empty and
// puts focus on Code1; only the window reports it.
TEST(DoubleOverride, ReadFailuresFailTheCheck) {
  struct Case {
    const char* dropped;
    const char* number;
    const char* text;
    const char* program;
    const char* routine;
  } cases[] = {
      {"SysUser", "100411", "\rSQL Error on Table: SYSUSER\r", "VTILL995", "btnOKClick"},
      {"SYSGrpAccess", "100413", "\rSQL Error on Table: SYSGrpAccess\r", "VTILL905", "Allowed_To_OverRide"},
      {"SYSUserAccess", "100414", "\rSQL Error on Table: SYSUSERACCESS\r", "VTILL905", "Allowed_To_OverRide"},
  };
  // Expected table names keep the casing each message uses, which can differ from the dropped
  // name, and each text is checked as an exact prefix.
  for (const auto& c : cases) {
    SecurityWorkspace w;
    twoConfirmers(w);
    w.main(std::string("DROP TABLE ") + c.dropped);
    DoubleSupervisorOverride o(w.ctx(), kMod, kNo);
    ASSERT_TRUE(o.formShow());
    OverrideStep step = o.proceed({"USRA", "PWA", "USRB", "PWB"});
    EXPECT_FALSE(step.passed) << c.dropped;
    EXPECT_EQ(step.message, "") << c.dropped;
    EXPECT_EQ(step.focus, OverrideField::Code1) << c.dropped;
    EXPECT_EQ(o.xReturn(), "START") << c.dropped;
    auto errors = w.dialogs().callsOf("errorWindow");
    ASSERT_EQ(errors.size(), 1u) << c.dropped;  // the second supervisor is not checked
    EXPECT_EQ(errors[0].error.errorNumber, c.number);
    EXPECT_EQ(errors[0].error.message.rfind(c.text, 0), 0u) << errors[0].error.message;
    EXPECT_EQ(errors[0].error.programName, c.program);
    EXPECT_EQ(errors[0].error.routine, c.routine);
  }
}

// ---- the rights look-up itself

TEST(SupervisorRight, GroupThenUserOfTheSignedInCompanyAndBranch) {
  // All cases use group MGR and user SUP1. No SysUser row is needed, because readSupervisorRight
  // takes the group and code as arguments.
  struct Case {
    const char* name;
    std::function<void(SecurityWorkspace&)> setUp;
    const char* value;
  } cases[] = {
      {"nothing", [](SecurityWorkspace&) {}, "N"},
      {"group", [](SecurityWorkspace& w) { w.groupRight("MGR", kMod, kNo, "G"); }, "G"},
      {"user over group",
       [](SecurityWorkspace& w) {
         w.groupRight("MGR", kMod, kNo, "G");
         w.userRight("SUP1", kMod, kNo, "V");
       },
       "V"},
      {"user without group", [](SecurityWorkspace& w) { w.userRight("SUP1", kMod, kNo, "Y"); }, "Y"},
      {"other group, branch, company, module, number",
       [](SecurityWorkspace& w) {
         // Each row misses exactly one of group, company, branch, module, number or user code, so
         // none of them may count and the value stays N.
         w.groupRight("OTHER", kMod, kNo, "Y");
         w.groupRight("MGR", kMod, kNo, "Y", "02");
         w.userRight("SUP1", kMod, kNo, "Y", "002");
         w.userRight("SUP1", kMod, kNo, "Y", "001", "02");
         w.userRight("SUP1", "DEB", kNo, "Y");
         w.userRight("SUP1", kMod, 50, "Y");
         w.userRight("SUP2", kMod, kNo, "Y");
       },
       "N"},
  };
  for (const auto& c : cases) {
    SecurityWorkspace w;
    c.setUp(w);
    // Checked with both "*" and "[Options]" as the column list, so the value must not depend on
    // which columns the query returns.
    for (const char* columns : {"*", "[Options]"}) {
      SupervisorRight r = readSupervisorRight(w.ctx(), columns, "MGR", "SUP1", kMod, kNo);
      EXPECT_EQ(r.value, c.value) << c.name << " " << columns;
      // Done even for "nothing": a missing row is a completed read giving N, not a failure.
      EXPECT_EQ(r.read, RightsRead::Done);
    }
  }
}

}  // namespace
}  // namespace qrv
