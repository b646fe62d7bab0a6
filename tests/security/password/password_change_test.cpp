/*
 * Tests the forced and voluntary password-change logic with no window involved: the exact UPDATE
 * texts, the order of the validation checks, which field each refusal sends focus to, and what
 * ends up in SysUser and SYSAudit. Each test builds its own PasswordWorkspace, so rows, session
 * values and recorded dialog calls start the same every time. Each test calls formShow first,
 * which reads the user; a false answer stands for a window that closes at once. Failure tests drop
 * a table before or after formShow to make either the read or the store fail. They then check that
 * the error dialogs and the SQL error file show only a masked placeholder, never a typed password.
 */
#include <gtest/gtest.h>

#include "security/password_change.h"
#include "security/security_workspace.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

using test::SecurityWorkspace;

// A signed-in USR01 whose stored password is OLD1 and who typed it at sign-in.
class PasswordWorkspace : public SecurityWorkspace {
 public:
  // USR02 exists so the store tests can prove that the WHERE clause touches only USR01's row.
  // gUserPswd is the password the forced change treats as current.
  PasswordWorkspace() {
    addUser("USR01", "OLD1", "N", "STAFF", "Una User");
    addUser("USR02", "OTHER", "N", "STAFF");
    session().gUserPswd = "OLD1";
  }
  // Reads the SQL error log that the failed-store tests search. Its path is the session's SQL
  // folder plus a fixed file name.
  std::string errorFile() { return test::readFile(session().gSQLPath + "SQLError-Quorvel.TXT"); }
};

// The forced statement is keyed by RecID and the voluntary one by UserCode. The voluntary builder
// doubles an embedded quote, so A'B becomes 'A''B' inside the literal.
TEST(PasswordStatements, ExactTexts) {
  EXPECT_EQ(forcedPasswordStatement("NEW1", "2025/12/10", "7"),
            "UPDATE SYSUSER SET  USERPSWD = 'NEW1', PSWDDATE = '2025/12/10' WHERE RecID = '7'");
  EXPECT_EQ(voluntaryPasswordStatement("A'B", "2025/12/10", "USR01"),
            "UPDATE SysUser SET  UserPswd = 'A''B', PswdDate = '2025/12/10' WHERE UserCode = 'USR01'");
}

// ---- forced change

TEST(ForcedPasswordChange, ChecksInTheirOrder) {
  // An empty message marks a case that should pass.
  struct Case {
    const char* newPassword;
    const char* confirmation;
    const char* signInPassword;
    const char* message;  // "" passes
  } cases[] = {
      {"", "NEW1", "OLD1", "Passwords cannot be Blank"},
      {"NEW1", "  ", "OLD1", "Passwords cannot be Blank"},
      {"  ", "  ", "OLD1", "Passwords cannot be Blank"},
      {"NEW1", "NEW2", "OLD1", "The Two Passwords DONT Match"},
      {"NEW1", "new1", "OLD1", "The Two Passwords DONT Match"},
      {"WXN582", "WXN582", "OLD1", "Password cannot be the Default Password"},
      // Even when the default is what the user signed in with: the default check comes first.
      {" WXN582", "WXN582 ", "WXN582", "Password cannot be the Default Password"},
      {"OLD1", "OLD1", "OLD1", "New Password cannot be the same as the Current Password"},
      {" OLD1 ", "OLD1", "OLD1", "New Password cannot be the same as the Current Password"},
      {" NEW1", "NEW1  ", "OLD1", ""},
      {"WXN5821", "WXN5821", "OLD1", ""},
  };
  // The cases pin the rules. Leading and trailing blanks are trimmed, so " NEW1" and "NEW1  "
  // match. Blank-only input counts as blank. Matching is case-sensitive, so NEW1 and new1 differ.
  // The default check is exact, so WXN5821 passes. Blank, match, default and same-as-current are
  // checked in that order.
  for (const auto& c : cases) {
    PasswordWorkspace w;
    // Each case sets its own sign-in password, which is what the same-as-current check compares
    // against.
    w.session().gUserPswd = c.signInPassword;
    ForcedPasswordChange change(w.ctx(), "USR01");
    ASSERT_TRUE(change.formShow());
    PasswordStep step = change.validate(c.newPassword, c.confirmation);
    EXPECT_EQ(step.message, c.message) << "[" << c.newPassword << "|" << c.confirmation << "]";
    // A step passes exactly when its message is empty.
    EXPECT_EQ(step.passed, std::string(c.message).empty());
    // In the forced change every refusal sends focus to the new-password field; a pass leaves no
    // field to focus.
    EXPECT_EQ(step.focus, step.passed ? PasswordField::None : PasswordField::New);
  }
}

// The default comes from the session's gDefaultPassword. Once that is START1, WXN582 is an
// ordinary password and passes.
TEST(ForcedPasswordChange, DefaultPasswordIsASetting) {
  PasswordWorkspace w;
  w.session().gDefaultPassword = "START1";
  ForcedPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_EQ(change.validate("START1", "START1").message, "Password cannot be the Default Password");
  EXPECT_TRUE(change.validate("WXN582", "WXN582").passed);
}

// xReturn stays START until a change is stored.
TEST(ForcedPasswordChange, StoresTheNewPasswordWithTodayAndAnswersOK) {
  PasswordWorkspace w;
  ForcedPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_EQ(change.xReturn(), "START");
  EXPECT_EQ(change.userText(), "USR01 - Una User");
  // The quote in NEW'1 survives the store, and the leading blank is trimmed before the value is
  // written.
  PasswordStep step = change.ok(" NEW'1", "NEW'1");
  EXPECT_TRUE(step.passed) << step.message;
  EXPECT_EQ(change.xReturn(), "OK");
  // Stored without the blank the sign-in would strip from what the user types.
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "NEW'1");
  // PswdDate comes from the date the common connection reports.
  EXPECT_EQ(w.userColumn("USR01", "PswdDate"), "2025/12/10");  // the server's date
  EXPECT_EQ(w.userColumn("USR02", "UserPswd"), "OTHER");
  EXPECT_EQ(w.userColumn("USR02", "PswdDate"), "2020/01/01");
  auto messages = w.dialogs().callsOf("message");
  ASSERT_EQ(messages.size(), 1u);
  // Exactly one message dialog is shown, and it confirms the update.
  EXPECT_EQ(messages[0].text, "\rNew Password Updated");
  // The session keeps the password of the sign-in.
  EXPECT_EQ(w.session().gUserPswd, "OLD1");
  // After the store the session still holds the sign-in password, and no statement is left behind
  // in gSQL.
  EXPECT_TRUE(w.session().gSQL.empty());
}

// A refusal from ok carries only the validation message. It writes nothing, opens no dialog and
// leaves xReturn at START; only cancel moves it to CANCEL.
TEST(ForcedPasswordChange, RefusalChangesNothing) {
  PasswordWorkspace w;
  ForcedPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_EQ(change.ok("NEW1", "NEW2").message, "The Two Passwords DONT Match");
  EXPECT_EQ(change.xReturn(), "START");
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
  EXPECT_TRUE(w.dialogs().calls.empty());
  change.cancel();
  EXPECT_EQ(change.xReturn(), "CANCEL");
}

// An unknown user makes formShow return false without any dialog, and xReturn stays START.
TEST(ForcedPasswordChange, MissingUserClosesAtOnce) {
  PasswordWorkspace w;
  ForcedPasswordChange change(w.ctx(), "GONE");
  EXPECT_FALSE(change.formShow());
  EXPECT_EQ(change.xReturn(), "START");
  EXPECT_TRUE(w.dialogs().calls.empty());
}

// Dropping SysUser before formShow makes the user read fail. That produces exactly one errorWindow
// naming the program and routine of the forced change.
TEST(ForcedPasswordChange, FailedUserReadIsShownAndCloses) {
  PasswordWorkspace w;
  w.main("DROP TABLE SysUser");
  ForcedPasswordChange change(w.ctx(), "USR01");
  EXPECT_FALSE(change.formShow());
  EXPECT_NE(change.xReturn(), "OK");
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "900001");
  // rfind(prefix, 0) == 0 is a starts-with check.
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: SYSUSER :-\r", 0), 0u);
  EXPECT_EQ(errors[0].error.programName, "CMN999A");
  EXPECT_EQ(errors[0].error.routine, "GetUser");
}

// The table is dropped after formShow, so the read succeeds and only the update fails. The step is
// refused with focus on the new password, and the window stays open at START.
TEST(ForcedPasswordChange, FailedStoreKeepsTheWindowOpenAndNeverWritesThePassword) {
  PasswordWorkspace w;
  ForcedPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  w.main("DROP TABLE SysUser");
  PasswordStep step = change.ok("SECRET9", "SECRET9");
  EXPECT_FALSE(step.passed);
  EXPECT_EQ(step.focus, PasswordField::New);
  EXPECT_EQ(change.xReturn(), "START");
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("SQL Error\r", 0), 0u);
  EXPECT_EQ(boxes[0].text.find("SECRET9"), std::string::npos);
  const std::string file = w.errorFile();
  // RecID is 1 because USR01 is the first row inserted into the identity column. The password in
  // the logged statement is replaced by a fixed mask.
  EXPECT_NE(file.find("UPDATE SYSUSER SET  USERPSWD = '########', PSWDDATE = '2025/12/10' WHERE RecID = '1' ;"),
            std::string::npos)
      << file;
  EXPECT_EQ(file.find("SECRET9"), std::string::npos);
  // No "New Password Updated" message follows a failed store.
  EXPECT_TRUE(w.dialogs().callsOf("message").empty());
}

// ---- voluntary change

TEST(VoluntaryPasswordChange, ShowsOnlyForAnExistingUser) {
  // A blank code and an unknown code both give false, and neither opens a dialog.
  struct Case {
    const char* code;
    bool shown;
  } cases[] = {{"USR01", true}, {"  ", false}, {"GONE", false}};
  for (const auto& c : cases) {
    PasswordWorkspace w;
    VoluntaryPasswordChange change(w.ctx(), c.code);
    EXPECT_EQ(change.formShow(), c.shown) << c.code;
    EXPECT_TRUE(w.dialogs().calls.empty());
    if (c.shown) EXPECT_EQ(change.userText(), "USR01 - Una User");
  }
}

// The voluntary read reports through a different error number, program and routine than the forced
// one. It also spells the table name in mixed case.
TEST(VoluntaryPasswordChange, FailedUserReadIsShownAndCloses) {
  PasswordWorkspace w;
  w.main("DROP TABLE SysUser");
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  EXPECT_FALSE(change.formShow());
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "999999");
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: SysUser :-\r", 0), 0u);
  EXPECT_EQ(errors[0].error.programName, "dmQuorvel");
  EXPECT_EQ(errors[0].error.routine, "Get_User");
}

// checkCurrent runs when focus leaves the current-password field. A blank value passes here
// because OK asks for it later. Any other value must match the sign-in password exactly: no
// trimming and no case folding.
TEST(VoluntaryPasswordChange, LeavingTheCurrentPasswordChecksIt) {
  PasswordWorkspace w;
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_TRUE(change.checkCurrent("").passed);  // blank: left for OK to ask for
  EXPECT_TRUE(change.checkCurrent("OLD1").passed);
  for (const char* wrong : {"OLD2", "OLD1 ", "old1"}) {
    PasswordStep step = change.checkCurrent(wrong);
    EXPECT_EQ(step.message, "Current Password is INVALID") << wrong;
    EXPECT_EQ(step.focus, PasswordField::Current);
  }
}

// The current password is checked first, and " " counts as blank. Then come blank new entries,
// mismatch, default and same-as-current. The new entries are trimmed ("NEW1 " and " NEW1" pass)
// but the current one is not, so "OLD1 " is refused.
TEST(VoluntaryPasswordChange, ChecksInTheirOrder) {
  struct Case {
    const char* current;
    const char* newPassword;
    const char* confirmation;
    const char* message;
    PasswordField focus;
  } cases[] = {
      {" ", "", "", "Enter the Current Password", PasswordField::Current},
      {"OLD2", "", "", "Current Password is INVALID", PasswordField::Current},
      // The sign-in would forgive the trailing blank; this window does not.
      {"OLD1 ", "NEW1", "NEW1", "Current Password is INVALID", PasswordField::Current},
      {"OLD1", "", "NEW1", "NEW Passwords cannot be Blank", PasswordField::New},
      {"OLD1", "NEW1", " ", "NEW Passwords cannot be Blank", PasswordField::New},
      {"OLD1", "NEW1", "NEW2", "The Two NEW Passwords DONT Match", PasswordField::New},
      {"OLD1", "WXN582", "WXN582", "Password cannot be the Default Password", PasswordField::New},
      {"OLD1", "OLD1", " OLD1", "New Password cannot be the same as the Current Password", PasswordField::New},
      {"OLD1", "NEW1 ", " NEW1", "", PasswordField::None},
  };
  for (const auto& c : cases) {
    PasswordWorkspace w;
    VoluntaryPasswordChange change(w.ctx(), "USR01");
    ASSERT_TRUE(change.formShow());
    PasswordStep step = change.validate(c.current, c.newPassword, c.confirmation);
    EXPECT_EQ(step.message, c.message) << c.current << "|" << c.newPassword << "|" << c.confirmation;
    EXPECT_EQ(step.focus, c.focus) << c.message;
    EXPECT_EQ(step.passed, std::string(c.message).empty());
  }
}

// The stored and sign-in passwords are both the default here. The default check runs before
// same-as-current, and nothing is stored.
TEST(VoluntaryPasswordChange, DefaultRefusedEvenWhenItIsTheCurrentPassword) {
  PasswordWorkspace w;
  w.main("UPDATE SysUser SET [UserPswd] = 'WXN582' WHERE [UserCode] = 'USR01'");
  w.session().gUserPswd = "WXN582";
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_EQ(change.ok("WXN582", "WXN582", "WXN582").message, "Password cannot be the Default Password");
  EXPECT_FALSE(change.stored());
}

TEST(VoluntaryPasswordChange, StoresTheChangeWithAnAuditRowHoldingNeitherPassword) {
  PasswordWorkspace w;
  // gModCode supplies the audit row's ModCode.
  w.session().gModCode = "TSH";
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  PasswordStep step = change.ok("OLD1", "NEWPW7", "NEWPW7");
  EXPECT_TRUE(step.passed) << step.message;
  EXPECT_TRUE(change.stored());
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "NEWPW7");
  EXPECT_EQ(w.userColumn("USR01", "PswdDate"), "2025/12/10");
  EXPECT_EQ(w.userColumn("USR02", "UserPswd"), "OTHER");
  EXPECT_EQ(w.session().gUserPswd, "OLD1");

  // COUNT confirms exactly one audit row, so each mainScalar below reads that row.
  ASSERT_EQ(w.mainScalar("SELECT COUNT(*) FROM SYSAudit"), "1");
  const std::pair<const char*, const char*> expected[] = {
      {"CO", "01"},
      {"Branch", "001"},
      {"ModCode", "TSH"},
      {"FormCode", "UTL912"},
      {"Account", "USR01"},
      {"Description1", "User Requested Password Change"},
      {"FieldName", "USERPSWD"},
      {"FieldDesc", "User - Update User Password"},
      {"OldText", "User - Update User Password"},
      {"NewText", ""},
      {"DTOUser", "USR01"},
      {"DTOMacID", "WS07"},
  };
  // OldText repeats the field description and NewText is blank. This is how the row avoids holding
  // either password.
  for (auto [column, value] : expected)
    EXPECT_EQ(w.mainScalar(std::string("SELECT [") + column + "] FROM SYSAudit"), value) << column;
  // No column of the row carries either password.
  auto rs = w.ctx().gData.query("SELECT * FROM SYSAudit");
  ASSERT_TRUE(rs->next());
  // Every column of the audit row is scanned for the old and new passwords, not only the text
  // columns.
  for (int i = 0; i < rs->columnCount(); ++i) {
    EXPECT_EQ(rs->text(i).find("OLD1"), std::string::npos) << i;
    EXPECT_EQ(rs->text(i).find("NEWPW7"), std::string::npos) << i;
  }
  // A successful change shows no dialog at all.
  EXPECT_TRUE(w.dialogs().calls.empty());
}

// The update and the audit insert run in one batch. With SYSAudit gone the insert fails, and the
// update is rolled back as well, so both SysUser columns keep their old values.
TEST(VoluntaryPasswordChange, FailedBatchRollsBothBackAndNeverWritesThePassword) {
  PasswordWorkspace w;
  w.main("DROP TABLE SYSAudit");  // the audit row fails after the update ran
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  PasswordStep step = change.ok("OLD1", "NEWPW7", "NEWPW7");
  // ok still passes because the window closes once the failure has been shown. stored() reports
  // false.
  EXPECT_TRUE(step.passed);  // the window closes; the failure was shown
  EXPECT_FALSE(change.stored());
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
  EXPECT_EQ(w.userColumn("USR01", "PswdDate"), "2020/01/01");
  auto boxes = w.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.find("NEWPW7"), std::string::npos);
  const std::string file = w.errorFile();
  EXPECT_NE(file.find("UPDATE SysUser SET  UserPswd = '########', PswdDate = '2025/12/10' WHERE UserCode = 'USR01' ;"),
            std::string::npos)
      << file;
  // The error file holds the masked update and the audit insert, but neither password.
  EXPECT_NE(file.find("INSERT INTO SYSAUDIT"), std::string::npos);
  EXPECT_EQ(file.find("NEWPW7"), std::string::npos);
  EXPECT_EQ(file.find("OLD1"), std::string::npos);
}

// A blank branch makes the audit writer refuse. The stale saud_ReturnSQL proves that a refused
// entry does not fall back to SQL left over from an earlier audited change.
TEST(VoluntaryPasswordChange, RefusedAuditEntryStopsTheChangeAndNeverRunsAnEarlierEntry) {
  PasswordWorkspace w;
  w.session().gBranch = " ";  // the audit writer refuses a blank branch
  // What an earlier audited change left behind: it must not be sent again.
  w.session().saud_ReturnSQL = "INSERT INTO SYSAudit ([CO]) VALUES ('stale')";
  VoluntaryPasswordChange change(w.ctx(), "USR01");
  ASSERT_TRUE(change.formShow());
  EXPECT_TRUE(change.ok("OLD1", "NEWPW7", "NEWPW7").passed);
  EXPECT_FALSE(change.stored());
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
  // The stale insert never ran, the password is unchanged and gSQL is empty.
  EXPECT_EQ(w.mainScalar("SELECT COUNT(*) FROM SYSAudit"), "0");
  EXPECT_TRUE(w.session().gSQL.empty());
  auto errors = w.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  // The single errorWindow names the blank branch without echoing the new password.
  EXPECT_NE(errors[0].error.message.find("Branch Code Blank"), std::string::npos);
  EXPECT_EQ(errors[0].error.message.find("NEWPW7"), std::string::npos);
}

}  // namespace
}  // namespace qrv
