/*
 * Tests the supervisor over-ride windows TfrmCMN900 (one supervisor) and TfrmCMN901 (two), their
 * entry points sfqrv_SupervisorCheck and sfqrv_DoubleSuperCheck, and QtDialogPort. The port hands
 * over-ride requests to the window functions it was given. OverrideWorkspace grants rights for
 * module TSH, number 5, through the group and user access tables. A refusal shows on the status
 * bar, sets gStatusType[0] to Error and keeps the window open with xReturn at START. Only a
 * granted Proceed sets OK and closes the window. The last test runs sfqrv_CheckUserAccess through
 * connectSupervisorWindows to show the whole chain opening the single-supervisor window.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/windows/qt_dialog_port.h"
#include "data/app_context.h"
#include "security/access.h"
#include "security/security_workspace.h"
#include "security/windows/double_supervisor_window.h"
#include "security/windows/supervisor_window.h"
#include "security/windows/supervisor_windows.h"
#include "security/windows/window_driver.h"

namespace qrv {
namespace {

using namespace test;

// A supervisor who may grant TSH 5 alone (group value "G"), a plain user who may confirm with a
// second one (value "Y"), and a second confirmer (value "V").
class OverrideWorkspace : public SecurityWorkspace {
 public:
  // SUP2 is a supervisor whose group CLERK has no TSH 5 right, which gives the lack-of-rights
  // path. USRA and USRB are not supervisors: the single window refuses them, while the double
  // window accepts them through their user rights.
  OverrideWorkspace() {
    addUser("SUP1", "PW1", "Y", "MGR");
    addUser("SUP2", "PW2", "Y", "CLERK");
    addUser("USRA", "PWA", "N", "CLERK");
    addUser("USRB", "PWB", "N", "CLERK");
    groupRight("MGR", "TSH", 5, "G");
    userRight("USRA", "TSH", 5, "Y");
    userRight("USRB", "TSH", 5, "V");
  }
  // Collects the error number of every errorWindow call in order, so a test can compare the whole
  // list at once.
  std::vector<std::string> errorNumbers() {
    std::vector<std::string> numbers;
    for (const auto& c : dialogs().callsOf("errorWindow")) numbers.push_back(c.error.errorNumber);
    return numbers;
  }
};

// ---- TfrmCMN900

TEST(SupervisorWindow, ControlsCaptionsAndMasking) {
  useProgramLook();
  OverrideWorkspace w;
  TfrmCMN900 window(w.ctx(), "TSH", 5);
  activate(window);
  EXPECT_EQ(window.windowTitle(), "Supervisor Over-Ride Code Required");
  EXPECT_TRUE(isCentred(window));
  const struct {
    const char* object;
    const char* accessible;
  } controls[] = {{"edSuperCode", "Supervisor Code"}, {"edSuperPswd", "Password"}, {"btnProceed", "Proceed"},
                  {"btnCancel", "Cancel"}, {"StatusBar1", "StatusBar1"}};
  for (const auto& c : controls) {
    auto* widget = child<QWidget>(window, c.object);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->accessibleName().toStdString(), c.accessible) << c.object;
  }
  // The leading spaces in the button captions are part of the expected text.
  EXPECT_EQ(child<QPushButton>(window, "btnProceed")->text(), "   &Proceed");
  EXPECT_EQ(child<QPushButton>(window, "btnCancel")->text(), "   &Cancel");
  auto* code = child<QLineEdit>(window, "edSuperCode");
  auto* password = child<QLineEdit>(window, "edSuperPswd");
  EXPECT_EQ(code->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), '#');
  // Labels sit right-aligned beside their fields, each naming its field.
  auto forms = window.findChildren<QFormLayout*>();
  ASSERT_EQ(forms.size(), 1);
  EXPECT_TRUE(forms[0]->labelAlignment() & Qt::AlignRight);
  EXPECT_EQ(qobject_cast<QLabel*>(forms[0]->itemAt(0, QFormLayout::LabelRole)->widget())->buddy(), code);
  EXPECT_EQ(qobject_cast<QLabel*>(forms[0]->itemAt(1, QFormLayout::LabelRole)->widget())->buddy(), password);
  EXPECT_EQ(window.focusWidget(), code);
  typeInto(code, "sup1 with more");
  // The code field upper-cases and keeps at most 10 characters, so "sup1 with more" becomes "SUP1
  // WITH ".
  EXPECT_EQ(code->text(), "SUP1 WITH ");  // upper case, at most 10 characters
  typeInto(password, "pw1");
  EXPECT_EQ(password->text(), "PW1");
  EXPECT_EQ(window.statusBar()->shownText(0), "CMN900");
  // F10 acts as Proceed. "SUP1 WITH " is not a known code, so it is refused.
  QTest::keyClick(&window, Qt::Key_F10);
  EXPECT_EQ(shownMessage(window.statusBar()), "The Supervisor Code entered is INVALID");
  EXPECT_TRUE(messageFits(window.statusBar()));
  saveScreenshots(window, "TfrmCMN900");
}

TEST(SupervisorWindow, EnterMovesOnAndProceedGrants) {
  OverrideWorkspace w;
  // Building the window clears gSParam[0], so an earlier value cannot leak into this over-ride.
  w.session().gSParam[0] = "left over";
  TfrmCMN900 window(w.ctx(), "TSH", 5);
  activate(window);
  EXPECT_EQ(window.xReturn(), "START");
  EXPECT_EQ(w.session().gSParam[0], "");
  auto* code = child<QLineEdit>(window, "edSuperCode");
  auto* password = child<QLineEdit>(window, "edSuperPswd");
  typeInto(code, "sup1");
  pressEnter(code);
  EXPECT_EQ(window.focusWidget(), password);
  typeInto(password, "pw1");
  pressEnter(password);
  EXPECT_EQ(window.focusWidget(), child<QPushButton>(window, "btnProceed"));
  // Enter in the password only moves focus to Proceed. Enter on Proceed grants, hides the window
  // and accepts the dialog.
  EXPECT_TRUE(window.isVisible());  // Enter in the password only moves to Proceed
  pressEnter(window.focusWidget());
  EXPECT_EQ(window.xReturn(), "OK");
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(SupervisorWindow, RefusalsShowOnTheStatusBarAndKeepTheWindowOpen) {
  OverrideWorkspace w;
  TfrmCMN900 window(w.ctx(), "TSH", 5);
  activate(window);
  auto* code = child<QLineEdit>(window, "edSuperCode");
  auto* password = child<QLineEdit>(window, "edSuperPswd");
  const struct {
    const char* code;
    const char* password;
    const char* message;
    // The field to refocus differs per refusal. An unknown code or a non-supervisor goes back to
    // the code field; a wrong password goes to the password field.
    QLineEdit* focus;
  } cases[] = {
      {"NOBODY", "PW1", "The Supervisor Code entered is INVALID", code},
      {"SUP1", "PW9", "The password entered is INVALID", password},
      {"USRA", "PWA", "The code entered is NOT a Supervisor", code},
  };
  for (const auto& c : cases) {
    typeInto(code, c.code);
    typeInto(password, c.password);
    password->setFocus();
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(shownMessage(window.statusBar()), c.message);
    EXPECT_EQ(w.session().gStatusType[0], "Error");
    EXPECT_EQ(window.focusWidget(), c.focus) << c.message;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.xReturn(), "START");
  }
  // The next Proceed clears the message first.
  typeInto(code, "SUP1");
  typeInto(password, "PW1");
  child<QPushButton>(window, "btnProceed")->click();
  EXPECT_EQ(window.statusBar()->shownText(1), "Supervisor Over-ride");
  EXPECT_EQ(window.xReturn(), "OK");
}

// SUP2 passes the code, password and supervisor checks but lacks the right. xReturn becomes ERROR
// and one errorWindow is shown, yet the window stays open for another supervisor to try.
TEST(SupervisorWindow, LackOfRightsThenAnotherSupervisorGrants) {
  OverrideWorkspace w;
  TfrmCMN900 window(w.ctx(), "TSH", 5);
  activate(window);
  typeInto(child<QLineEdit>(window, "edSuperCode"), "SUP2");
  typeInto(child<QLineEdit>(window, "edSuperPswd"), "PW2");
  QTest::keyClick(&window, Qt::Key_F10);
  EXPECT_EQ(window.xReturn(), "ERROR");
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(w.errorNumbers(), std::vector<std::string>{"100414"});
  typeInto(child<QLineEdit>(window, "edSuperCode"), "SUP1");
  typeInto(child<QLineEdit>(window, "edSuperPswd"), "PW1");
  QTest::keyClick(&window, Qt::Key_F10);
  EXPECT_EQ(window.xReturn(), "OK");
  EXPECT_FALSE(window.isVisible());
}

// Only a grant makes the entry point answer true. Cancel or a close after an ERROR refusal still
// answers false.
TEST(SupervisorWindow, EntryPointAnswersTrueOnlyForAGrant) {
  const struct {
    const char* name;
    std::function<void(QWidget*)> drive;
    bool granted;
  } cases[] = {
      {"grant by F10",
       [](QWidget* modal) {
         typeInto(child<QLineEdit>(*modal, "edSuperCode"), "SUP1");
         typeInto(child<QLineEdit>(*modal, "edSuperPswd"), "PW1");
         QTest::keyClick(modal, Qt::Key_F10);
       },
       true},
      {"Esc", [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }, false},
      {"Cancel after a refusal for lack of rights",
       [](QWidget* modal) {
         typeInto(child<QLineEdit>(*modal, "edSuperCode"), "SUP2");
         typeInto(child<QLineEdit>(*modal, "edSuperPswd"), "PW2");
         QTest::keyClick(modal, Qt::Key_F10);
         child<QPushButton>(*modal, "btnCancel")->click();
       },
       false},
      {"closed after a refusal for lack of rights",
       [](QWidget* modal) {
         typeInto(child<QLineEdit>(*modal, "edSuperCode"), "SUP2");
         typeInto(child<QLineEdit>(*modal, "edSuperPswd"), "PW2");
         QTest::keyClick(modal, Qt::Key_F10);
         modal->close();
       },
       false},
  };
  for (const auto& c : cases) {
    OverrideWorkspace w;
    whenModal(c.drive);
    EXPECT_EQ(sfqrv_SupervisorCheck(w.ctx(), "TSH", 5, nullptr), c.granted) << c.name;
  }
}

// ---- TfrmCMN901

TEST(DoubleSupervisorWindow, ControlsCaptionsAndMasking) {
  useProgramLook();
  OverrideWorkspace w;
  TfrmCMN901 window(w.ctx(), "TSH", 5);
  activate(window);
  EXPECT_EQ(window.windowTitle(), "Double Supervisor Over-Ride Required");
  EXPECT_TRUE(isCentred(window));
  const struct {
    const char* object;
    const char* accessible;
    bool password;
  } fields[] = {{"edSuper1", "User Code", false}, {"edPswd1", "Password", true},
                {"edSuper2", "User Code", false}, {"edPswd2", "Password", true}};
  for (const auto& f : fields) {
    auto* field = child<QLineEdit>(window, f.object);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->accessibleName().toStdString(), f.accessible);
    EXPECT_EQ(field->maxLength(), 10);
    EXPECT_EQ(field->echoMode(), f.password ? QLineEdit::Password : QLineEdit::Normal) << f.object;
  }
  QStringList groups;
  // The group boxes are expected in this order: first, then second supervisor.
  for (auto* g : window.findChildren<QGroupBox*>()) groups << g->accessibleName();
  EXPECT_EQ(groups, QStringList({"First Supervisor", "Second Supervisor"}));
  EXPECT_EQ(child<QPushButton>(window, "btnOK")->text(), " Proceed");
  EXPECT_EQ(child<QPushButton>(window, "btnOK")->accessibleName(), "Proceed");
  EXPECT_EQ(child<QPushButton>(window, "btnCancel")->accessibleName(), "Cancel");
  EXPECT_EQ(window.statusBar()->shownText(0), "CMN901");
  EXPECT_EQ(window.statusBar()->shownText(1), "Supervisor Over-ride");
  EXPECT_EQ(window.focusWidget(), child<QLineEdit>(window, "edSuper1"));
  typeInto(child<QLineEdit>(window, "edSuper1"), "usra");
  typeInto(child<QLineEdit>(window, "edPswd1"), "pwa");
  typeInto(child<QLineEdit>(window, "edSuper2"), "usra");
  typeInto(child<QLineEdit>(window, "edPswd2"), "pwa");
  // F10 with the same code in both groups is refused before any rights are checked.
  QTest::keyClick(&window, Qt::Key_F10);
  EXPECT_EQ(shownMessage(window.statusBar()), "Both Supervisor Codes cannot be the same");
  saveScreenshots(window, "TfrmCMN901");
  // The two longest messages of this window must fit the status bar.
  for (const char* longest : {"Supervisor 2 is NOT ALLOWED to Grant Access Here", "Password for Supervisor 2 is INVALID"}) {
    window.statusBar()->display("Error", longest, 1);
    EXPECT_TRUE(messageFits(window.statusBar())) << longest;
  }
}

TEST(DoubleSupervisorWindow, EnterChecksEachSupervisorAndMovesOnOnlyWhenItPasses) {
  OverrideWorkspace w;
  TfrmCMN901 window(w.ctx(), "TSH", 5);
  activate(window);
  auto* code1 = child<QLineEdit>(window, "edSuper1");
  auto* pswd1 = child<QLineEdit>(window, "edPswd1");
  auto* code2 = child<QLineEdit>(window, "edSuper2");
  auto* pswd2 = child<QLineEdit>(window, "edPswd2");
  auto* proceed = child<QPushButton>(window, "btnOK");

  // Enter checks one supervisor at a time. A blank code or a blank password keeps focus and shows
  // nothing. A wrong password shows the numbered message and keeps focus. Only a passing entry
  // moves on and clears the message.
  typeInto(code1, "   ");
  pressEnter(code1);
  EXPECT_EQ(window.focusWidget(), code1);  // a blank code stays
  typeInto(code1, "USRA");
  pressEnter(code1);
  EXPECT_EQ(window.focusWidget(), pswd1);
  pressEnter(pswd1);
  EXPECT_EQ(window.focusWidget(), pswd1);  // a blank password stays, unchecked
  EXPECT_EQ(window.statusBar()->shownText(1), "Supervisor Over-ride");
  typeInto(pswd1, "PWB");
  pressEnter(pswd1);
  EXPECT_EQ(shownMessage(window.statusBar()), "Password for Supervisor 1 is INVALID");
  EXPECT_EQ(window.focusWidget(), pswd1);
  typeInto(pswd1, "PWA");
  pressEnter(pswd1);
  EXPECT_EQ(window.focusWidget(), code2);
  EXPECT_EQ(window.statusBar()->shownText(1), "Supervisor Over-ride");  // the message was cleared

  // "USRA " with a trailing blank is still treated as USRA, so Enter on the second password
  // refuses it as the same code.
  typeInto(code2, "USRA ");
  pressEnter(code2);
  EXPECT_EQ(window.focusWidget(), pswd2);
  typeInto(pswd2, "PWA");
  pressEnter(pswd2);
  EXPECT_EQ(shownMessage(window.statusBar()), "Both Supervisor Codes cannot be the same");
  EXPECT_EQ(window.focusWidget(), pswd2);
  typeInto(code2, "USRB");
  typeInto(pswd2, "PWB");
  pressEnter(pswd2);
  EXPECT_EQ(window.focusWidget(), proceed);
  // Passing both checks by Enter only moves focus to Proceed; the grant happens on Proceed.
  EXPECT_EQ(window.xReturn(), "START");  // only Proceed grants
  pressEnter(proceed);
  EXPECT_EQ(window.xReturn(), "OK");
  // After the grant both codes are available from the window and from gSParam[0] and gSParam[1].
  EXPECT_EQ(window.xAuthUser1(), "USRA");
  EXPECT_EQ(window.xAuthUser2(), "USRB");
  EXPECT_EQ(w.session().gSParam[0], "USRA");
  EXPECT_EQ(w.session().gSParam[1], "USRB");
  EXPECT_FALSE(window.isVisible());
}

// Proceed re-checks both supervisors. Any failure focuses the failing supervisor's code field,
// even when the password was at fault, as with "PWA " and its kept trailing blank.
TEST(DoubleSupervisorWindow, ProceedFocusesTheSupervisorThatFailed) {
  OverrideWorkspace w;
  TfrmCMN901 window(w.ctx(), "TSH", 5);
  activate(window);
  const struct {
    const char *code1, *pswd1, *code2, *pswd2, *message, *focus;
  } cases[] = {
      {"SUP1", "PW1", "USRB", "PWB", "Supervisor 1 is NOT ALLOWED to Grant Access here", "edSuper1"},
      {"USRA", "PWA", "SUP2", "PW2", "Supervisor 2 is NOT ALLOWED to Grant Access Here", "edSuper2"},
      {"USRA", "PWA ", "USRB", "PWB", "Password for Supervisor 1 is INVALID", "edSuper1"},
      {"USRA", "PWA", "NOBODY", "PWB", "Supervisor 2 Code entered is Invalid", "edSuper2"},
  };
  for (const auto& c : cases) {
    typeInto(child<QLineEdit>(window, "edSuper1"), c.code1);
    typeInto(child<QLineEdit>(window, "edPswd1"), c.pswd1);
    typeInto(child<QLineEdit>(window, "edSuper2"), c.code2);
    typeInto(child<QLineEdit>(window, "edPswd2"), c.pswd2);
    child<QPushButton>(window, "btnOK")->click();
    EXPECT_EQ(shownMessage(window.statusBar()), c.message);
    EXPECT_EQ(w.session().gStatusType[0], "Error");
    EXPECT_EQ(window.focusWidget(), child<QLineEdit>(window, c.focus)) << c.message;
    EXPECT_EQ(window.xReturn(), "START");
    EXPECT_TRUE(window.isVisible());
  }
}

// Proceed with only the first supervisor filled in is refused, and closing then answers false.
// Access number 0 closes the window before it is ever shown and reports exactly one errorWindow.
TEST(DoubleSupervisorWindow, EntryPointRefusesCancelFailedProceedAndRuleZero) {
  {
    OverrideWorkspace w;
    whenModal([](QWidget* modal) {
      typeInto(child<QLineEdit>(*modal, "edSuper1"), "USRA");
      typeInto(child<QLineEdit>(*modal, "edPswd1"), "PWA");
      typeInto(child<QLineEdit>(*modal, "edSuper2"), "USRB");
      typeInto(child<QLineEdit>(*modal, "edPswd2"), "PWB");
      QTest::keyClick(modal, Qt::Key_F10);
    });
    EXPECT_TRUE(sfqrv_DoubleSuperCheck(w.ctx(), "TSH", 5, nullptr));
  }
  {
    OverrideWorkspace w;
    whenModal([](QWidget* modal) {
      typeInto(child<QLineEdit>(*modal, "edSuper1"), "USRA");
      typeInto(child<QLineEdit>(*modal, "edPswd1"), "PWA");
      child<QPushButton>(*modal, "btnOK")->click();  // no second supervisor: refused
      modal->close();
    });
    EXPECT_FALSE(sfqrv_DoubleSuperCheck(w.ctx(), "TSH", 5, nullptr));
  }
  {
    OverrideWorkspace w;
    whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(sfqrv_DoubleSuperCheck(w.ctx(), "TSH", 5, nullptr));
  }
  {
    OverrideWorkspace w;
    auto shown = closeAnyModal(200);
    EXPECT_FALSE(sfqrv_DoubleSuperCheck(w.ctx(), "TSH", 0, nullptr));
    QTest::qWait(250);
    EXPECT_EQ(*shown, 0);  // closed at once, never shown
    EXPECT_EQ(w.errorNumbers(), std::vector<std::string>{"100412"});
  }
}

// ---- the dialog port

TEST(QtDialogPortOverrides, HandsTheRuleAndParentToTheWindowsItWasGiven) {
  // The port passes module, number and its own parent to the functions it was given, and returns
  // their answers unchanged: true for single and false for double.
  QtDialogPort port;
  QWidget owner;
  port.setParent(&owner);
  std::vector<std::string> asked;
  port.setSupervisorWindows(
      [&](const std::string& module, int no, QWidget* parent) {
        asked.push_back("single " + module + " " + std::to_string(no) + (parent == &owner ? " owner" : ""));
        return true;
      },
      [&](const std::string& module, int no, QWidget* parent) {
        asked.push_back("double " + module + " " + std::to_string(no) + (parent == &owner ? " owner" : ""));
        return false;
      });
  EXPECT_TRUE(port.supervisorCheck("DEB", 44));
  EXPECT_FALSE(port.doubleSupervisorCheck("TSH", 7));
  EXPECT_EQ(asked, (std::vector<std::string>{"single DEB 44 owner", "double TSH 7 owner"}));
}

// Before the main window is first shown (the sign-in), the window in front owns the port's
// windows, so that they come up over it.
TEST(QtDialogPortOverrides, AnOwnerNotShownYetGivesWayToTheWindowInFront) {
  QtDialogPort port;
  QWidget owner;
  port.setParent(&owner);
  QWidget* given = nullptr;
  auto window = [&](const std::string&, int, QWidget* parent) {
    given = parent;
    return true;
  };
  port.setSupervisorWindows(window, window);
  // With the owner not yet shown and nothing modal in front, the owner is still the parent.
  port.supervisorCheck("DEB", 44);
  EXPECT_EQ(given, &owner) << "nothing in front";
  QDialog front;
  front.setModal(true);
  front.show();
  // A shown modal dialog in front becomes the parent while the owner is hidden.
  port.supervisorCheck("DEB", 44);
  EXPECT_EQ(given, &front);
  owner.show();
  // Once the owner has been shown it is the parent again, even with the modal dialog still open.
  port.doubleSupervisorCheck("TSH", 7);
  EXPECT_EQ(given, &owner);
}

// With no window functions registered, the over-ride is refused and exactly one modal notice
// appears.
TEST(QtDialogPortOverrides, WithoutWindowsTheOverrideIsRefusedWithANotice) {
  QtDialogPort port;
  auto shown = closeAnyModal(50);
  EXPECT_FALSE(port.supervisorCheck("DEB", 44));
  EXPECT_EQ(*shown, 1);
}

// The whole way: an access value "S" asks one supervisor through the Qt port.
TEST(QtDialogPortOverrides, AccessCheckOpensTheSupervisorWindow) {
  // Builds its own context so that QtDialogPort is the port in use. The database is a SQLite file
  // in a temporary folder, and the tables carry only the columns the access check reads.
  QtDialogPort port;
  FixedClock clock(LocalTime{2025, 12, 10, 14, 5, 9, 0});
  OwningAppContext ctx(port, clock);
  TempDir dir;
  ctx.session.gEXEPath = dir.path().string() + "/";
  ctx.session.gSQLPath = ctx.session.gEXEPath;
  ctx.session.gCO = "01";
  ctx.session.gBranch = "001";
  ctx.gData.ConnectDB_QRV("SQLite", "", "main.db", "", "", "N");
  auto exec = [&](const std::string& sql) { ctx.gData.connection().execute(sql); };
  exec("CREATE TABLE SysUser ([UserCode] nvarchar(10), [UserPswd] nvarchar(50), [Supervisor] nvarchar(1), "
       "[UserGroup] nvarchar(10))");
  exec("CREATE TABLE SYSGrpAccess ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
       "[AccessNo] int, [Options] nvarchar(1))");
  exec("CREATE TABLE SYSUserAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
       "[ModCode] nvarchar(10), [AccessNo] int, [Options] nvarchar(1))");
  exec("INSERT INTO SysUser VALUES ('SUP1', 'PW1', 'Y', 'MGR')");
  exec("INSERT INTO SYSGrpAccess VALUES ('01', 'MGR', 'DEB', 44, 'Y')");
  // The access rule for DEB 44 carries value "S", which routes the check through the
  // single-supervisor window.
  ctx.session.gAccessRules.append({"DEB", 44, "S", "Contacts"});
  // Registers the real Qt windows on the port; without this the port would refuse with a notice.
  connectSupervisorWindows(port, ctx);

  for (bool grant : {true, false}) {
    whenModal([grant](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), "Supervisor Over-Ride Code Required");
      if (!grant) return child<QPushButton>(*modal, "btnCancel")->click();
      typeInto(child<QLineEdit>(*modal, "edSuperCode"), "SUP1");
      typeInto(child<QLineEdit>(*modal, "edSuperPswd"), "PW1");
      QTest::keyClick(modal, Qt::Key_F10);
    });
    // The access check answers true for the grant and false for the Cancel.
    EXPECT_EQ(sfqrv_CheckUserAccess(ctx, "DEB", 44, "N"), grant);
  }
}

}  // namespace
}  // namespace qrv
