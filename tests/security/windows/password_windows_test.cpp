/*
 * Drives the two password windows, forced TfrmCMN999A and voluntary TfrmCMN999B, through real Qt
 * widgets. The window_driver helpers type, press Enter, Tab, Esc and click. The tests then read
 * the status bar, the focused widget and the SysUser row. The entry points
 * showForcedPasswordChange and showPasswordChange run their windows modally. Each test therefore
 * registers a whenModal script before calling them, and closeAnyModal counts modal windows to
 * prove none appeared. The layout tests also check accessible names, masking, field length and
 * status-bar fit, and save screenshots.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "security/security_workspace.h"
#include "security/windows/forced_password_window.h"
#include "security/windows/password_change_window.h"
#include "security/windows/password_windows.h"
#include "security/windows/window_driver.h"

namespace qrv {
namespace {

using namespace test;

// USR01 (stored password OLD1, typed at sign-in) and another user.
class PasswordWorkspace : public SecurityWorkspace {
 public:
  // Same starting rows as the logic tests, so the windows see the sign-in password OLD1.
  PasswordWorkspace() {
    addUser("USR01", "OLD1", "N", "STAFF", "Una User");
    addUser("USR02", "OTHER", "N", "STAFF");
    session().gUserPswd = "OLD1";
  }
};

// Each control is found by object name and its accessible name is compared. A missing control
// fails fatally, which in gtest ends only this helper, not the calling test.
void checkAccessibleNames(const QWidget& window, const std::vector<std::pair<const char*, const char*>>& controls) {
  for (auto [object, name] : controls) {
    auto* widget = child<QWidget>(window, object);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->accessibleName().toStdString(), name) << object;
  }
}

// ---- TfrmCMN999A

TEST(ForcedPasswordWindow, ControlsCaptionsAndTheShowButton) {
  useProgramLook();
  PasswordWorkspace w;
  TfrmCMN999A window(w.ctx(), "USR01");
  activate(window);
  EXPECT_EQ(window.windowTitle(), "Change System Password");
  EXPECT_TRUE(isCentred(window));
  checkAccessibleNames(window, {{"edUser", "User"},
                                {"edPswd1", "New Password"},
                                {"edPswd2", "Confirm Password"},
                                {"btnShowPswd", "Show Password"},
                                {"btnOK", "OK"},
                                {"btnCancel", "Cancel"},
                                {"StatusBar1", "StatusBar1"}});
  EXPECT_EQ(child<QPushButton>(window, "btnCancel")->text(), "&Cancel");
  EXPECT_EQ(child<QLabel>(window, "lblNote")->text(),
            "You password must be changed.\nPlease enter and Confirm your New Password");
  auto* user = child<QLineEdit>(window, "edUser");
  EXPECT_EQ(user->text(), "USR01 - Una User");
  EXPECT_TRUE(user->isReadOnly());
  auto* newPassword = child<QLineEdit>(window, "edPswd1");
  auto* confirmation = child<QLineEdit>(window, "edPswd2");
  EXPECT_EQ(window.focusWidget(), newPassword);
  for (QLineEdit* f : {newPassword, confirmation}) {
    EXPECT_EQ(f->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->maxLength(), 10);
    EXPECT_EQ(f->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, f), '#');
  }
  // Typed text is upper-cased and cut at 10 characters: "new pass word" has 13 characters and
  // becomes "NEW PASS W".
  typeInto(newPassword, "new pass word");
  EXPECT_EQ(newPassword->text(), "NEW PASS W");
  typeInto(confirmation, "new pass");
  auto* show = child<QToolButton>(window, "btnShowPswd");
  // Each click of the show button toggles both password fields between Normal and Password.
  show->click();
  EXPECT_EQ(newPassword->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(confirmation->echoMode(), QLineEdit::Normal);
  show->click();
  EXPECT_EQ(newPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);
  // OK with "NEW PASS W" and "NEW PASS" refuses with the mismatch message on the status bar.
  child<QPushButton>(window, "btnOK")->click();
  EXPECT_EQ(shownMessage(window.statusBar()), "The Two Passwords DONT Match");
  // Puts the longest message straight into panel 1 to check that it fits the bar.
  window.statusBar()->display("Error", "New Password cannot be the same as the Current Password", 1);
  EXPECT_TRUE(messageFits(window.statusBar()));
  saveScreenshots(window, "TfrmCMN999A");
}

// The cases are typed in lower case and the fields upper-case them, so "wxn582" hits the default
// and "old1" equals the sign-in OLD1.
TEST(ForcedPasswordWindow, RefusalsByKeyKeepTheWindowOpenOnTheNewPassword) {
  PasswordWorkspace w;
  TfrmCMN999A window(w.ctx(), "USR01");
  activate(window);
  auto* newPassword = child<QLineEdit>(window, "edPswd1");
  auto* confirmation = child<QLineEdit>(window, "edPswd2");
  const struct {
    const char* newPassword;
    const char* confirmation;
    const char* message;
  } cases[] = {
      {"", "", "Passwords cannot be Blank"},
      {"NEW1", "NEW2", "The Two Passwords DONT Match"},
      {"wxn582", "WXN582", "Password cannot be the Default Password"},
      {"old1", "old1", "New Password cannot be the same as the Current Password"},
  };
  for (const auto& c : cases) {
    typeInto(newPassword, c.newPassword);
    // Enter in the new password only moves focus on to the confirmation.
    pressEnter(newPassword);
    EXPECT_EQ(window.focusWidget(), confirmation);
    typeInto(confirmation, c.confirmation);
    pressEnter(confirmation);  // Enter in the confirmation presses OK
    EXPECT_EQ(shownMessage(window.statusBar()), c.message);
    // gStatusType[0] records the kind of message shown, here Error.
    EXPECT_EQ(w.session().gStatusType[0], "Error");
    // Each refusal sends focus back to the new password and leaves the window open at START.
    EXPECT_EQ(window.focusWidget(), newPassword) << c.message;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.xReturn(), "START");
  }
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
}

// The entry point answers true only after a stored change. Esc, or a close after a refusal,
// answers false. An unknown user gets no window at all.
TEST(ForcedPasswordWindow, EntryPoint) {
  {  // a stored change answers true
    PasswordWorkspace w;
    whenModal([](QWidget* modal) {
      typeInto(child<QLineEdit>(*modal, "edPswd1"), "new1");
      typeInto(child<QLineEdit>(*modal, "edPswd2"), "new1");
      pressEnter(child<QLineEdit>(*modal, "edPswd2"));
    });
    EXPECT_TRUE(showForcedPasswordChange(w.ctx(), "USR01", nullptr));
    // The typed "new1" is stored as NEW1 because the field upper-cases input.
    EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "NEW1");
    EXPECT_EQ(w.userColumn("USR01", "PswdDate"), "2025/12/10");
    ASSERT_EQ(w.dialogs().callsOf("message").size(), 1u);
    EXPECT_EQ(w.dialogs().callsOf("message")[0].text, "\rNew Password Updated");
  }
  {  // Esc leaves the sign-in refused
    PasswordWorkspace w;
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(showForcedPasswordChange(w.ctx(), "USR01", nullptr));
    EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
  }
  {  // closed after a refusal
    PasswordWorkspace w;
    whenModal([](QWidget* modal) {
      child<QPushButton>(*modal, "btnOK")->click();
      modal->close();
    });
    EXPECT_FALSE(showForcedPasswordChange(w.ctx(), "USR01", nullptr));
  }
  {  // a user that no longer exists: no window at all
    PasswordWorkspace w;
    // shown counts modal windows that appear. The wait afterwards gives one the chance to appear
    // before the count is read.
    auto shown = closeAnyModal(200);
    EXPECT_FALSE(showForcedPasswordChange(w.ctx(), "GONE", nullptr));
    QTest::qWait(250);
    EXPECT_EQ(*shown, 0);
    EXPECT_TRUE(w.dialogs().calls.empty());
  }
}

// ---- TfrmCMN999B

TEST(PasswordChangeWindow, ControlsCaptionsAndTheHoldButton) {
  useProgramLook();
  PasswordWorkspace w;
  TfrmCMN999B window(w.ctx(), "USR01");
  activate(window);
  EXPECT_EQ(window.windowTitle(), "Password Change");
  EXPECT_TRUE(isCentred(window));
  checkAccessibleNames(window, {{"edUser", "User"},
                                {"edCurrPswd", "Current Password"},
                                {"edPswd1", "New Password"},
                                {"edPswd2", "Confirm Password"},
                                {"btnShowPswd", "Show Password"},
                                {"btnOK", "OK"},
                                {"btnCancel", "Cancel"},
                                {"StatusBar1", "StatusBar1"}});
  EXPECT_EQ(child<QLabel>(window, "lblHeading")->text(), "Password Change");
  EXPECT_EQ(child<QLineEdit>(window, "edUser")->text(), "USR01 - Una User");
  auto* current = child<QLineEdit>(window, "edCurrPswd");
  auto* newPassword = child<QLineEdit>(window, "edPswd1");
  auto* confirmation = child<QLineEdit>(window, "edPswd2");
  // Focus starts on the current password, unlike the forced window.
  EXPECT_EQ(window.focusWidget(), current);
  for (QLineEdit* f : {current, newPassword, confirmation}) {
    EXPECT_EQ(f->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->maxLength(), 10);
  }
  auto* show = child<QToolButton>(window, "btnShowPswd");
  // The show button works only while held. Pressing reveals the two new-password fields; releasing
  // hides them. The current password is never revealed.
  QTest::mousePress(show, Qt::LeftButton);
  EXPECT_EQ(newPassword->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(confirmation->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(current->echoMode(), QLineEdit::Password);  // the current password stays hidden
  QTest::mouseRelease(show, Qt::LeftButton);
  EXPECT_EQ(newPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(confirmation->echoMode(), QLineEdit::Password);

  typeInto(current, "old1");
  typeInto(newPassword, "new1");
  typeInto(confirmation, "new2");
  child<QPushButton>(window, "btnOK")->click();
  EXPECT_EQ(shownMessage(window.statusBar()), "The Two NEW Passwords DONT Match");
  window.statusBar()->display("Error", "New Password cannot be the same as the Current Password", 1);
  EXPECT_TRUE(messageFits(window.statusBar()));
  saveScreenshots(window, "TfrmCMN999B");
}

// Leaving the current-password field checks it.
TEST(PasswordChangeWindow, LeavingAWrongCurrentPasswordBringsTheUserBack) {
  PasswordWorkspace w;
  TfrmCMN999B window(w.ctx(), "USR01");
  activate(window);
  auto* current = child<QLineEdit>(window, "edCurrPswd");
  auto* newPassword = child<QLineEdit>(window, "edPswd1");
  // The trailing blank is kept here, so "OLD1 " is refused.
  typeInto(current, "OLD1 ");  // the trailing blank the sign-in would forgive
  pressEnter(current);
  // Lets the event loop run the check that follows leaving the field before the focus is read.
  QTest::qWait(20);
  EXPECT_EQ(shownMessage(window.statusBar()), "Current Password is INVALID");
  EXPECT_EQ(window.focusWidget(), current);

  typeInto(current, "OLD1");
  // A correct password lets Tab move on and clears the message; panel 1 falls back to the window
  // caption.
  QTest::keyClick(current, Qt::Key_Tab);
  QTest::qWait(20);
  EXPECT_EQ(window.focusWidget(), newPassword);
  EXPECT_EQ(window.statusBar()->shownText(1), "Password Change");  // the message was cleared

  typeInto(current, "");
  current->setFocus();
  // A blank current password is not refused on leaving the field, so focus stays on the new
  // password.
  newPassword->setFocus();  // a blank current password is left for OK to ask for
  QTest::qWait(20);
  EXPECT_EQ(window.focusWidget(), newPassword);
  EXPECT_EQ(window.statusBar()->shownText(1), "Password Change");
}

// Enter on the focused OK button presses it. Current-password problems focus edCurrPswd and all
// others focus edPswd1. The window stays open, and nothing is stored across the cases.
TEST(PasswordChangeWindow, OkChecksInOrderAndFocusesTheFieldToFix) {
  PasswordWorkspace w;
  TfrmCMN999B window(w.ctx(), "USR01");
  activate(window);
  const struct {
    const char *current, *newPassword, *confirmation, *message, *focus;
  } cases[] = {
      {"", "NEW1", "NEW1", "Enter the Current Password", "edCurrPswd"},
      {"OLD9", "NEW1", "NEW1", "Current Password is INVALID", "edCurrPswd"},
      {"OLD1", "", "NEW1", "NEW Passwords cannot be Blank", "edPswd1"},
      {"OLD1", "NEW1", "NEW2", "The Two NEW Passwords DONT Match", "edPswd1"},
      {"OLD1", "WXN582", "WXN582", "Password cannot be the Default Password", "edPswd1"},
      {"OLD1", "OLD1", "OLD1", "New Password cannot be the same as the Current Password", "edPswd1"},
  };
  for (const auto& c : cases) {
    typeInto(child<QLineEdit>(window, "edCurrPswd"), c.current);
    typeInto(child<QLineEdit>(window, "edPswd1"), c.newPassword);
    typeInto(child<QLineEdit>(window, "edPswd2"), c.confirmation);
    child<QPushButton>(window, "btnOK")->setFocus();
    pressEnter(child<QPushButton>(window, "btnOK"));
    QTest::qWait(20);
    EXPECT_EQ(shownMessage(window.statusBar()), c.message);
    EXPECT_EQ(window.focusWidget(), child<QLineEdit>(window, c.focus)) << c.message;
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_FALSE(window.stored());
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
}

// Enter moves field to field here. In the confirmation, Enter only moves to OK, while in the
// forced window it presses OK.
TEST(PasswordChangeWindow, EntryPointStoresTheChangeWithItsAuditRow) {
  PasswordWorkspace w;
  whenModal([](QWidget* modal) {
    auto* current = child<QLineEdit>(*modal, "edCurrPswd");
    typeInto(current, "old1");
    pressEnter(current);
    auto* newPassword = child<QLineEdit>(*modal, "edPswd1");
    typeInto(newPassword, "new1");
    pressEnter(newPassword);
    auto* confirmation = child<QLineEdit>(*modal, "edPswd2");
    typeInto(confirmation, "new1");
    pressEnter(confirmation);  // moves on to OK
    EXPECT_EQ(modal->focusWidget(), child<QPushButton>(*modal, "btnOK"));
    pressEnter(modal->focusWidget());
  });
  showPasswordChange(w.ctx(), "USR01", nullptr);
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "NEW1");
  EXPECT_EQ(w.mainScalar("SELECT [FormCode] FROM SYSAudit"), "UTL912");
  // The audit row holds neither the old nor the new password, checked with a LIKE search over both
  // text columns.
  EXPECT_EQ(w.mainScalar("SELECT COUNT(*) FROM SYSAudit WHERE [OldText] LIKE '%OLD1%' OR [NewText] LIKE '%NEW1%'"), "0");
}

// A blank or unknown code shows no window at all. Esc after typing a current password stores
// nothing and writes no audit row.
TEST(PasswordChangeWindow, EntryPointShowsNothingForABlankOrUnknownUserAndEscChangesNothing) {
  for (const char* code : {" ", "GONE"}) {
    PasswordWorkspace w;
    auto shown = closeAnyModal(200);
    showPasswordChange(w.ctx(), code, nullptr);
    QTest::qWait(250);
    EXPECT_EQ(*shown, 0) << code;
  }
  PasswordWorkspace w;
  whenModal([](QWidget* modal) {
    typeInto(child<QLineEdit>(*modal, "edCurrPswd"), "OLD1");
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  showPasswordChange(w.ctx(), "USR01", nullptr);
  EXPECT_EQ(w.userColumn("USR01", "UserPswd"), "OLD1");
  EXPECT_EQ(w.mainScalar("SELECT COUNT(*) FROM SYSAudit"), "0");
}

}  // namespace
}  // namespace qrv
