/*
 * Tests the sign-in window against a prepared test site. The SignInWindow fixture owns the site, a
 * SysLogIn on its context and the window, which is handed a forced-change callback. Each test
 * types into the fields through QTest so the edits' own key handling applies, then presses OK, the
 * keys or the buttons. It then reads the status-bar text, the window's xReturn ("START" until a
 * sign-in succeeds, "OK" or "CANCEL" after), session fields and the dialog calls the site
 * recorded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/signin.h"
#include "app/startup.h"
#include "app/windows/database_select_window.h"
#include "app/windows/signin_window.h"
#include "app/windows/upper_case_edit.h"
#include "common/windows/status_bar_widget.h"
#include "support/suite_site.h"

namespace qrv {
namespace {

using test::SuiteSite;

// A shown sign-in window on the standard site, with a forced-change window that answers from
// `forcedAnswer` and counts its calls.
struct SignInWindow {
  // Members are built in declaration order, so the site must come first: login and window both
  // take its context.
  SuiteSite site;
  SysLogIn login{site.ctx()};
  int forcedCalls = 0;
  bool forcedAnswer = false;
  // The callback reads forcedAnswer when it is called, not when the window is built, so a test may
  // change the answer between attempts. Its arguments are ignored.
  TfrmCMN999 window{site.ctx(), login, [this](const std::string&, QWidget*) {
                      ++forcedCalls;
                      return forcedAnswer;
                    }};

  // `tillCurrent`: this computer's till database already has the program's level, so OK does not
  // upgrade it.
  explicit SignInWindow(bool tillCurrent = true) {
    site.session().gSessionKEY = "01-001";
    // With tillCurrent false the till database is left untouched, so the first OK has to bring it
    // to the program's level (see the upgrade test).
    if (!tillCurrent) return;
    site.connectTill();
    // The control table holds one row at level 14.47.41, the value the first test expects in
    // gTillDBVersion after the window is shown.
    site.exec(site.ctx().tData,
              "CREATE TABLE SYSTillControl ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50), [MacID] "
              "nvarchar(20), [DBVersion] nvarchar(20), [LastMaint] nvarchar(10), [LastUpgrade] nvarchar(10))");
    site.exec(site.ctx().tData, "INSERT INTO SYSTillControl ([PCName], [DBVersion]) VALUES ('WS07', '14.47.41')");
  }
  void show() {
    window.show();
    // Lets the show and layout events run before any check reads the widgets.
    QApplication::processEvents();
  }
  void type(const char* user, const char* password) {
    // Clearing first makes each call replace the earlier attempt's text instead of adding to it.
    window.edUserCode()->clear();
    window.edUserPswd()->clear();
    QTest::keyClicks(window.edUserCode(), user);
    QTest::keyClicks(window.edUserPswd(), password);
  }
  // The window reports refusals in section 1 of its status bar.
  std::string message() { return window.statusBar()->shownText(1).toStdString(); }
};

TEST(SignInWindow, ListsTheEntriesAndForcesUpperCase) {
  SignInWindow w;
  w.show();
  EXPECT_EQ(w.window.cmbDatabase()->count(), 1);
  EXPECT_EQ(w.window.cmbDatabase()->currentText(), "Demo Site");
  // Thirteen characters typed: each is upper-cased and only the first ten are kept.
  QTest::keyClicks(w.window.edUserCode(), "tech-12345678");
  EXPECT_EQ(w.window.edUserCode()->text(), "TECH-12345");  // upper case, at most 10 characters
  EXPECT_EQ(w.window.edUserPswd()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(w.window.xReturn, "START");
  EXPECT_EQ(w.site.session().gTillDBVersion, "14.47.41");
}

// The field with the focus is drawn in the sign-in highlight, the others in the window's colour;
// a password shows "#" for each character.
TEST(SignInWindow, TheFocusedFieldTakesTheHighlight) {
  SignInWindow w;
  w.show();
  // Focus changes repaint the fields only in an active window, so the test waits until this one is
  // active.
  QApplication::setActiveWindow(&w.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
  const QColor highlight(255, 236, 168);
  const QColor normal = w.window.palette().color(QPalette::Base);
  // Guards against a pass that proves nothing because both colours are the same.
  ASSERT_NE(normal, highlight);
  // The colour inside the field, as painted.
  auto shown = [](QWidget* field) { return field->grab().toImage().pixelColor(field->width() - 6, field->height() / 2); };
  UpperCaseEdit* user = w.window.edUserCode();
  UpperCaseEdit* password = w.window.edUserPswd();
  // Ending on the user field again checks that the highlight also leaves the password field.
  for (UpperCaseEdit* focused : {user, password, user}) {
    focused->setFocus();
    QApplication::processEvents();
    UpperCaseEdit* other = focused == user ? password : user;
    EXPECT_EQ(shown(focused), highlight) << focused->accessibleName().toStdString();
    EXPECT_EQ(shown(other), normal) << other->accessibleName().toStdString();
  }
  // The password field is empty here, so the mask character is read from the style hint rather
  // than from paint.
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), '#');
}

// F1 and a click on "Select Company" both open the database selection over the sign-in window.
TEST(SignInWindow, F1AndTheSelectCompanyLinkOpenTheDatabaseSelection) {
  SignInWindow w;
  w.show();
  QLabel* link = nullptr;
  // Matched on the visible text; if several labels matched, the last one found would be used.
  for (QLabel* label : w.window.findChildren<QLabel*>())
    if (label->text() == "Select Company") link = label;
  ASSERT_TRUE(link);
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "F1" : "click");
    bool opened = false;
    // A fresh timer for each pass. Opening the selection runs a modal loop, and the key or click
    // returns only after it ends. The timer fires inside that loop, records the window and rejects
    // it so the loop can end.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (auto* select = qobject_cast<TfrmCMN999E*>(QApplication::activeModalWidget())) {
        opened = true;
        probe.stop();
        select->reject();
      }
    });
    probe.start(5);
    if (byKey) QTest::keyClick(&w.window, Qt::Key_F1);
    else QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(opened);
  }
}

TEST(SignInWindow, RefusesInTheOrderOfItsChecks) {
  struct Case {
    const char* user;
    const char* password;
    const char* message;
    const char* focus;  // object name of the field that gets the focus
  };
  // The cases run in order on one window, each attempt replacing the last one's text. "SYSTEM" and
  // "SYSTEMADM" are refused as reserved, but "SYST" is not.
  const Case cases[] = {
      {"", "", "User Code Cannot be Blank", "edUserCode"},
      {"  ", "SECRET", "User Code Cannot be Blank", "edUserCode"},
      {"TECH", " ", "Please enter your Password", "edUserPswd"},
      {"SYSTEM", "X", "The SYSTEM user code is RESERVED", "edUserCode"},
      {"SYSTEMADM", "X", "The SYSTEM user code is RESERVED", "edUserCode"},
      {"SYST", "X", "The User Code is INVALID", "edUserCode"},  // shorter than six: not reserved
      {"TECH", "WRONG", "Password INVALID", "edUserCode"},
  };
  SignInWindow w;
  w.show();
  for (const Case& c : cases) {
    w.type(c.user, c.password);
    w.window.btnOKClick();
    EXPECT_EQ(w.message(), c.message) << c.user;
    EXPECT_EQ(w.site.session().gStatusType[0], "Error");
    // When the application has no focus widget, the window's own focus widget is used.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : w.window.focusWidget()->objectName().toStdString(), c.focus) << c.user;
    EXPECT_EQ(w.window.xReturn, "START");
  }
  // Of the seven refusals only the wrong password also opens an error box, and its text differs
  // from the status-bar text.
  auto boxes = w.site.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Password is INVALID");
}

TEST(SignInWindow, RemovedEntryAndMissingBranchRight) {
  SignInWindow w;
  w.show();
  // With the default branch set to 003, the user's rights do not cover it. The message names
  // company 01 and branch 003, split by "\r".
  w.site.exec(w.site.ctx().cData, "UPDATE vcSettings SET [DefBranch] = '003'");
  w.type("TECH", "SECRET");
  w.window.btnOKClick();
  EXPECT_EQ(w.message(), "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : 003");
  // With every settings row gone, the same filled-in attempt now fails on the settings check
  // instead.
  w.site.exec(w.site.ctx().cData, "DELETE FROM vcSettings");
  w.window.btnOKClick();
  EXPECT_EQ(w.message(), "Selected Database has NOT Settings Defined");
  EXPECT_EQ(w.window.xReturn, "START");
}

TEST(SignInWindow, InactiveUserIsToldInABox) {
  SignInWindow w;
  w.site.connectMain();
  // The main database is connected before the update, which marks every user inactive.
  w.site.exec(w.site.ctx().gData, "UPDATE SysUser SET [Status] = 'I'");
  w.show();
  w.type("TECH", "SECRET");
  w.window.btnOKClick();
  auto boxes = w.site.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The User as marked as INACTIVE");
  EXPECT_EQ(w.window.xReturn, "START");
}

TEST(SignInWindow, EnterInThePasswordSignsIn) {
  SignInWindow w;
  w.show();
  w.type("tech", "secret");
  // Return in the password field acts as OK. The lower-case input is stored upper-cased.
  QTest::keyClick(w.window.edUserPswd(), Qt::Key_Return);
  EXPECT_EQ(w.window.xReturn, "OK");
  EXPECT_EQ(w.site.session().gUserCode, "TECH");
  // The password is not the one that forces a change, so the callback is never asked.
  EXPECT_EQ(w.forcedCalls, 0);
}

TEST(SignInWindow, DefaultPasswordForcesAChange) {
  // A new fixture for each answer. Declining leaves the window at START, accepting signs in; both
  // ask exactly once.
  for (bool answer : {false, true}) {
    SignInWindow w;
    w.site.connectMain();
    w.site.exec(w.site.ctx().gData, "UPDATE SysUser SET [UserPswd] = 'WXN582'");
    w.forcedAnswer = answer;
    w.show();
    w.type("TECH", "WXN582");
    w.window.btnOKClick();
    EXPECT_EQ(w.forcedCalls, 1);
    EXPECT_EQ(w.window.xReturn, answer ? "OK" : "START");
  }
}

// With the password both expired and the one that forces a change, the callback is asked twice,
// once for each reason.
TEST(SignInWindow, ExpiredPasswordForcesAChangeAndTheDefaultOneTwice) {
  SignInWindow w;
  w.site.connectMain();
  // Changed 2025/10/01 with 30 days to run: expired on 2025/10/31, before the clock's 2025/12/10.
  w.site.exec(w.site.ctx().gData, "UPDATE SysUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = 30");
  w.site.exec(w.site.ctx().gData, "UPDATE SysUser SET [UserPswd] = 'WXN582', [PswdDate] = '2025/10/01'");
  w.forcedAnswer = true;
  w.show();
  w.type("TECH", "WXN582");
  w.window.btnOKClick();
  EXPECT_EQ(w.forcedCalls, 2);
  EXPECT_EQ(w.window.xReturn, "OK");
}

// A password date that is blank or no date locked the user out ("'' is not a valid date", the busy
// cursor left on, every retry the same): it counts as expired and the forced change follows.
TEST(SignInWindow, APasswordDateThatIsNoDateAsksForAChange) {
  // Empty, blanks, words, an impossible month and day, and NULL must all count as expired.
  for (const char* date : {"''", "'  '", "'never'", "'2025/13/45'", "NULL"}) {
    SCOPED_TRACE(date);
    SignInWindow w;
    w.site.connectMain();
    w.site.exec(w.site.ctx().gData, "UPDATE SysUserGroup SET [PswdExp] = 'Y', [PswdExpDays] = 30");
    w.site.exec(w.site.ctx().gData, std::string("UPDATE SysUser SET [PswdDate] = ") + date);
    w.show();
    w.type("TECH", "SECRET");
    // Declined first: the attempt is refused and the last cursor call must be RESET, so the busy
    // cursor is not left on.
    w.forcedAnswer = false;
    EXPECT_NO_THROW(w.window.btnOKClick());
    EXPECT_EQ(w.forcedCalls, 1);
    EXPECT_EQ(w.window.xReturn, "START");
    EXPECT_EQ(w.site.dialogs().callsOf("cursor").back().text, "RESET");
    w.forcedAnswer = true;  // changed this time
    w.window.btnOKClick();
    EXPECT_EQ(w.forcedCalls, 2);
    EXPECT_EQ(w.window.xReturn, "OK");
  }
}

// Whatever fails inside an attempt, the window says so, the cursor comes back and OK works again.
TEST(SignInWindow, NoFailureEscapesAnAttempt) {
  // A second window whose callback throws; btnOKClick must catch the exception, show its text in
  // the status bar and leave xReturn at START.
  SignInWindow w;
  w.site.connectMain();
  w.site.exec(w.site.ctx().gData, "UPDATE SysUser SET [UserPswd] = 'WXN582'");
  TfrmCMN999 window(w.site.ctx(), w.login, [](const std::string&, QWidget*) -> bool {
    throw std::runtime_error("The password window could not be opened");
  });
  window.show();
  QApplication::processEvents();
  QTest::keyClicks(window.edUserCode(), "TECH");
  QTest::keyClicks(window.edUserPswd(), "WXN582");
  EXPECT_NO_THROW(window.btnOKClick());
  EXPECT_EQ(window.xReturn, "START");
  EXPECT_EQ(window.statusBar()->shownText(1).toStdString(), "The password window could not be opened");
  EXPECT_EQ(w.site.dialogs().callsOf("cursor").back().text, "RESET");
}

TEST(SignInWindow, UpgradesTheTillDatabaseOnTheFirstSignInOfAComputerOnly) {
  // No till table and no level yet, so this OK must create the till data and record level 14.47.41
  // for WS07.
  SignInWindow w(false);
  w.show();
  w.type("TECH", "SECRET");
  w.window.btnOKClick();
  ASSERT_EQ(w.window.xReturn, "OK") << w.message();
  EXPECT_EQ(w.site.scalar(w.site.ctx().tData, "SELECT [DBVersion] FROM SYSTillControl WHERE [PCName] = 'WS07'"),
            "14.47.41");
  // A second sign-in on this computer finds the level and changes nothing: a table dropped in
  // between stays missing.
  w.site.exec(w.site.ctx().tData, "DROP TABLE SVMTimeSheet");
  SysLogIn again(w.site.ctx());
  // An empty callback is enough: this user's password neither expires nor forces a change here.
  TfrmCMN999 second(w.site.ctx(), again, {});
  second.show();
  QApplication::processEvents();
  QTest::keyClicks(second.edUserCode(), "TECH");
  QTest::keyClicks(second.edUserPswd(), "SECRET");
  second.btnOKClick();
  EXPECT_EQ(second.xReturn, "OK");
  // A count of 0 shows the second sign-in ran no upgrade, since the dropped table was not
  // recreated.
  EXPECT_EQ(w.site.scalar(w.site.ctx().tData,
                          "SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'SVMTimeSheet'"),
            "0");
}

TEST(SignInWindow, CancelLeavesWithCancel) {
  SignInWindow w;
  w.show();
  QTest::keyClick(&w.window, Qt::Key_Escape);  // Esc does not leave
  EXPECT_TRUE(w.window.isVisible());
  // Looked up by object name; click() runs the same slot a mouse press would.
  w.window.findChild<QPushButton*>("btnCancel")->click();
  EXPECT_EQ(w.window.xReturn, "CANCEL");
  EXPECT_FALSE(w.window.isVisible());
}

TEST(SignInWindow, PreselectsTheEntryOfTheLastSignIn) {
  SignInWindow w;
  w.site.exec(w.site.ctx().cData,
              "INSERT INTO vcSettings ([Suite], [DisplaySeq], [DisplayName], [DBConnector], [DBDBase], [DefCO], "
              "[DefBranch]) VALUES ('QUORVEL', 2, 'Second Site', 'SQLite', 'main.db', '01', '001')");
  // The last-used entry is written to the session INI file, which the window reads to choose the
  // preselected database entry.
  sfg_WriteSession_INIFile(w.site.session(), "DBDisplayName", "Second Site");
  w.show();
  EXPECT_EQ(w.window.cmbDatabase()->currentText(), "Second Site");
}

}  // namespace
}  // namespace qrv
