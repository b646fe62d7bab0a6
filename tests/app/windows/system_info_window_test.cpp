// The "Machine & System Information" window: its fields and the keys of its commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/support/switch_workspace.h"
#include "app/windows/parameter_viewer_window.h"
#include "app/windows/system_info_window.h"
#include "common/windows/status_bar_widget.h"

namespace qrv {
namespace {

// Each test starts from a workspace whose session holds fixed machine and database values, which
// the window reads when it is built.
class SystemInfoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session& s = w.session();
    s.gPCName = "WS07";
    s.gMACAddress = "00-11-22-33-44-55";
    s.gIPAddress = "10.0.0.7";
    s.gWindowsUser = "jo";
    s.gDBHost = "sql01";
    s.gDBDBase = "QRVMAIN";
    s.gLocHost = "localhost";
    s.gLocDBName = "till.db";
    s.gVersion = "14.47.41.0";
  }
  test::SwitchWorkspace w;
};

TEST_F(SystemInfoWindowTest, ShowsEveryValueUnderItsLabel) {
  // Appended straight to the session's list: parameter 184 set to "Y" ticks Keep Alive, and
  // parameter 185 gives the minutes in its text.
  w.session().gParameters.append({"SYS", 184, "Keep alive", "Y"});
  w.session().gParameters.append({"SYS", 185, "Minutes", "15"});
  SystemInformationWindow window(w.ctx());
  EXPECT_EQ(window.windowTitle(), "Machine & System Information");
  // The user and group values are not set in SetUp; they come from the workspace itself.
  const std::pair<const char*, const char*> fields[] = {
      {"edPCName", "WS07"},          {"edUser", "USR01 - User One"}, {"edMACAddress", "00-11-22-33-44-55"},
      {"edUserGroup", "STAFF"},      {"edIPAddress", "10.0.0.7"},    {"edWindowsUser", "jo"},
      {"edDBHost", "sql01"},         {"edDBName", "QRVMAIN"},        {"edTillHost", "localhost"},
      {"edTillName", "till.db"}};
  for (const auto& [name, text] : fields) {
    ASSERT_NE(window.field(name), nullptr) << name;
    EXPECT_EQ(window.field(name)->text().toStdString(), text) << name;
    EXPECT_TRUE(window.field(name)->isReadOnly()) << name;
  }
  EXPECT_EQ(window.field("edUserGroup")->accessibleName(), "User  Group");
  EXPECT_TRUE(window.keepAlive()->isChecked());
  // Built from parameter 185: "15" becomes "( 15 Minutes )" after three leading spaces.
  EXPECT_EQ(window.keepAlive()->text(), "   Keep Alive ( 15 Minutes )");
  // The caption doubles "&" so Qt shows one literal ampersand instead of a shortcut; the
  // accessible name holds the single one.
  EXPECT_EQ(window.findChild<QPushButton*>("btnViewParams")->text(), "View Params && Access Settngs");
  EXPECT_EQ(window.findChild<QPushButton*>("btnViewParams")->accessibleName(), "View Params & Access Settngs");
}

TEST_F(SystemInfoWindowTest, F5RefreshesAndShowsTheNewSettings) {
  // Stored at the "M" level with "N", so Keep Alive starts unticked.
  w.parameter("M", "SYS", 184, "N");
  w.parameter("M", "SYS", 185, "30");
  SystemInformationWindow window(w.ctx());
  window.show();
  EXPECT_FALSE(window.keepAlive()->isChecked());
  // Written after the window was built, so the tick changes only once F5 reloads. The test expects
  // this branch value to win.
  w.branchValue("01", "001", "SYS", 184, "Y");
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(window.keepAlive()->isChecked());
  EXPECT_EQ(window.keepAlive()->text(), "   Keep Alive ( 30 Minutes )");
  // F5 confirms the refresh with exactly one message, and the window stays open.
  ASSERT_EQ(w.dialogs().callsOf("message").size(), 1u);
  EXPECT_EQ(w.dialogs().callsOf("message")[0].text, "\rParameters and Settings have been refreshed");
  EXPECT_TRUE(window.isVisible());
}

TEST_F(SystemInfoWindowTest, F7AnsweredNoStaysOpenAndAnsweredYesClosesAfterTheRun) {
  SystemInformationWindow window(w.ctx());
  window.show();
  // The recorded dialogs answer questions from this list in order, so the F7 question is declined.
  w.dialogs().answers = {false};
  QTest::keyClick(&window, Qt::Key_F7);
  EXPECT_TRUE(window.isVisible());

  w.session().gLocDBName = "no-such-folder/till.db";  // the run stops at once; the window closes all the same
  w.dialogs().answers = {true};
  QTest::keyClick(&window, Qt::Key_F7);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(window.statusBar()->shownText(1), "Upgrading Local Database. FAILED");
}

TEST_F(SystemInfoWindowTest, Alt5OpensTheViewerAndF9ThePasswordChange) {
  SystemInformationWindow window(w.ctx());
  window.show();
  QString viewer;
  // Runs inside the modal loop that the key press starts; closing the window ends that loop so
  // keyClick returns.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      viewer = modal->windowTitle();
      modal->close();
    }
  });
  QTest::keyClick(&window, Qt::Key_5, Qt::AltModifier);
  EXPECT_EQ(viewer, "System Parameter & Access Codes");
  EXPECT_TRUE(window.isVisible());

  QString password;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      password = modal->windowTitle();
      modal->close();
    }
  });
  QTest::keyClick(&window, Qt::Key_F9);
  EXPECT_EQ(password, "Password Change");
  // Esc closes the information window itself once no modal window is open.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace qrv
