/*
 * Tests TfrmTSH202 on the fixture's first server of customer 10, after SetUp has filled every
 * column with known text, numbers and four distinct passwords. The tests cover showing the fields
 * with masked passwords, saving every field, field lengths taken from ServerRecord, the checks
 * that stop a save, an unlisted server type, failed reads and saves, and the F10 and Esc keys.
 * Each test builds the window, calls setRecord then show, and reads ServerMst back through
 * column().
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "common/windows/status_bar_widget.h"
#include "register/register_records.h"
#include "register/windows/server_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

class ServerWindow : public test::RegisterWindowFixture {
 protected:
  void SetUp() override {
    RegisterWindowFixture::SetUp();
    recId = f.recIdOf("ServerMst", "CustID = 10 AND ServerID = 1");
    // Each password differs, so the failed-save test can search the error log for every one of
    // them.
    f.exec(f.ctx().cfgData,
           "UPDATE ServerMst SET [OperatingSystem] = 'WINDOWS SERVER 2022', [Memory] = '64', [SQLVersion] = '2019', "
           "[SQLPort] = '1500', [DBCount] = '2', [SvrUserCode] = 'admin', [SvrPassword] = 'Svr#Pass1', "
           "[TeamViewerID] = '123 456 789', [TeamViewerPswd] = 'Tv#Pass2', [AnyDeskID] = 'coastal@ad', "
           "[AnyDeskPswd] = 'Ad#Pass3', [RDPUserCode] = 'rdpuser', [RDPPswd] = 'Rdp#Pass4', "
           "[NinjaSvrName] = 'NINJA-01', [NinjaName] = 'coastal' WHERE [RecID] = " + std::to_string(recId));
  }
  QLineEdit* edit(TfrmTSH202& w, const char* name) { return w.findChild<QLineEdit*>(name); }
  QComboBox* type(TfrmTSH202& w) { return w.findChild<QComboBox*>("cmbServerType"); }
  std::string column(const char* name) { return f.columnOf("ServerMst", recId, name); }
  void show(TfrmTSH202& w) {
    w.setRecord(10, "Coastal Foods", recId);
    w.show();
  }

  int recId = 0;
};

TEST_F(ServerWindow, ShowsEveryFieldWithPasswordsMaskedUntilAsked) {
  TfrmTSH202 w(f.ctx());
  show(w);
  EXPECT_EQ(w.windowTitle(), "Server Information");
  EXPECT_EQ(edit(w, "edCustID")->text(), "10");
  EXPECT_EQ(edit(w, "edCustName")->text(), "Coastal Foods");
  EXPECT_EQ(edit(w, "edServerID")->text(), "1");
  EXPECT_TRUE(edit(w, "edServerID")->isReadOnly());
  EXPECT_EQ(edit(w, "edDescription")->text(), "Head office");
  // The stored type L is shown with its description, and sServerType keeps the bare code.
  EXPECT_EQ(type(w)->currentText(), "L - Local Server");
  EXPECT_EQ(w.sServerType, "L");
  EXPECT_EQ(edit(w, "edOperatingSystem")->text(), "WINDOWS SERVER 2022");
  EXPECT_EQ(w.findChild<QSpinBox*>("edMemory")->value(), 64);
  EXPECT_EQ(edit(w, "edSQLVersion")->text(), "2019");
  EXPECT_EQ(w.findChild<QSpinBox*>("edSQLPort")->value(), 1500);
  EXPECT_EQ(w.findChild<QSpinBox*>("edDBCount")->value(), 2);
  EXPECT_EQ(edit(w, "edSvrUserCode")->text(), "admin");
  EXPECT_EQ(edit(w, "edTeamViewerID")->text(), "123 456 789");
  EXPECT_EQ(edit(w, "edAnyDeskID")->text(), "coastal@ad");
  EXPECT_EQ(edit(w, "edRDPUserCode")->text(), "rdpuser");
  EXPECT_EQ(edit(w, "edNinjaSvrName")->text(), "NINJA-01");
  EXPECT_EQ(edit(w, "edNinjaName")->text(), "coastal");
  const struct {
    const char* field;
    const char* value;
    const char* label;
  } passwords[] = {{"edSvrPassword", "Svr#Pass1", "Password"},
                   {"edTeamViewerPswd", "Tv#Pass2", "Unattended Password"},
                   {"edAnyDeskPswd", "Ad#Pass3", "Password"},
                   {"edRDPPswd", "Rdp#Pass4", "Password"}};
  for (const auto& p : passwords) {
    QLineEdit* e = edit(w, p.field);
    EXPECT_EQ(e->text(), p.value);
    EXPECT_EQ(e->echoMode(), QLineEdit::Password) << p.field;
    EXPECT_NE(e->displayText(), p.value);
    EXPECT_EQ(e->accessibleName(), p.label);
    // Each password's show button is named after its field with "Show" added, and a second click
    // masks the field again.
    QToolButton* showButton = w.findChild<QToolButton*>(QString(p.field) + "Show");
    ASSERT_NE(showButton, nullptr);
    showButton->click();
    EXPECT_EQ(e->displayText(), p.value) << p.field;
    showButton->click();
    EXPECT_EQ(e->echoMode(), QLineEdit::Password) << p.field;
  }
  test::expectAccessibleNames(&w);
}

TEST_F(ServerWindow, SaveStoresEveryFieldAndCloses) {
  TfrmTSH202 w(f.ctx());
  show(w);
  edit(w, "edDescription")->setText("Main 'HQ' server – Ünïcode");
  // Index 2 of the type list is saved as A.
  type(w)->setCurrentIndex(2);
  // Typed keys go in after the loaded text and come out upper-case, so the column holds "WINDOWS
  // SERVER 2022UBUNTU".
  test::typeText(edit(w, "edOperatingSystem"), "ubuntu");
  w.findChild<QSpinBox*>("edMemory")->setValue(128);
  w.findChild<QSpinBox*>("edSQLPort")->setValue(1433);
  // A quote in a password is stored intact.
  edit(w, "edSvrPassword")->setText("new'pass");
  edit(w, "edNinjaName")->setText("");
  w.Save();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.xReturn, "OK");
  EXPECT_EQ(column("Description"), "Main 'HQ' server – Ünïcode");
  EXPECT_EQ(column("ServerType"), "A");
  EXPECT_EQ(column("OperatingSystem"), "WINDOWS SERVER 2022UBUNTU");
  EXPECT_EQ(column("Memory"), "128");
  EXPECT_EQ(column("SQLPort"), "1433");
  EXPECT_EQ(column("SvrPassword"), "new'pass");
  // An untouched password keeps its stored value.
  EXPECT_EQ(column("TeamViewerPswd"), "Tv#Pass2");
  EXPECT_EQ(column("NinjaName"), "");
  EXPECT_EQ(column("CustID"), "10");
}

TEST_F(ServerWindow, FieldsHoldTheTablesLengthsAndStoreThemIntact) {
  TfrmTSH202 w(f.ctx());
  show(w);
  const struct {
    const char* field;
    const char* column;
    int length;
  } fields[] = {
      {"edDescription", "Description", ServerRecord::kDescription},
      {"edSQLVersion", "SQLVersion", ServerRecord::kSQLVersion},
      {"edSvrUserCode", "SvrUserCode", ServerRecord::kSvrUserCode},
      {"edSvrPassword", "SvrPassword", ServerRecord::kSvrPassword},
      {"edTeamViewerID", "TeamViewerID", ServerRecord::kTeamViewerID},
      {"edTeamViewerPswd", "TeamViewerPswd", ServerRecord::kTeamViewerPswd},
      {"edAnyDeskID", "AnyDeskID", ServerRecord::kAnyDeskID},
      {"edAnyDeskPswd", "AnyDeskPswd", ServerRecord::kAnyDeskPswd},
      {"edRDPUserCode", "RDPUserCode", ServerRecord::kRDPUserCode},
      {"edRDPPswd", "RDPPswd", ServerRecord::kRDPPswd},
      {"edNinjaSvrName", "NinjaSvrName", ServerRecord::kNinjaSvrName},
      {"edNinjaName", "NinjaName", ServerRecord::kNinjaName},
      {"edOperatingSystem", "OperatingSystem", ServerRecord::kOperatingSystem},
  };
  for (const auto& c : fields) {
    QLineEdit* e = edit(w, c.field);
    EXPECT_EQ(e->maxLength(), c.length) << c.field;
    // Typed past the limit: quotes and letters outside ASCII, one character too many.
    QString text;
    // Length + 1 characters cycle through a quote, É and ж. For length 3 that is "'Éж'", and the
    // field must keep only the first 3.
    for (int i = 0; i <= c.length; ++i) text += QString::fromUtf8(i % 3 == 0 ? "'" : (i % 3 == 1 ? "É" : "ж"));
    e->clear();
    test::typeText(e, text);
    EXPECT_EQ(e->text().size(), c.length) << c.field;
  }
  std::vector<std::string> typed;
  for (const auto& c : fields) typed.push_back(edit(w, c.field)->text().toStdString());
  w.Save();
  // On failure the count of dialog calls is printed to help find why the save stopped.
  ASSERT_EQ(w.result(), QDialog::Accepted) << f.dialogs().calls.size();
  // Every truncated value, with its quotes and non-ASCII letters, must come back unchanged from
  // the table.
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(column(fields[i].column), typed[i]) << fields[i].column;
}

TEST_F(ServerWindow, ChecksStopTheSaveWithTheirMessage) {
  const struct {
    const char* description;
    int typeIndex;
    const char* message;  // "" when the save goes through
    const char* focus;
  } cases[] = {
      {"", 0, "Enter the Server Description", "edDescription"},
      {"   ", 0, "", ""},  // blanks pass
      {"Main", -1, "Select the Server Type", "cmbServerType"},
  };
  for (const auto& c : cases) {
    TfrmTSH202 w(f.ctx());
    show(w);
    edit(w, "edDescription")->setText(c.description);
    type(w)->setCurrentIndex(c.typeIndex);
    const std::string before = column("Description");
    w.Save();
    if (*c.message) {
      EXPECT_NE(w.result(), QDialog::Accepted) << c.message;
      // The error goes into slot 0 of the session status, and the status bar shows it in its
      // second section. Focus moves to the field that failed.
      EXPECT_EQ(f.session().gStatusType[0], "Error");
      EXPECT_EQ(f.session().gStatusMsg[0], c.message);
      EXPECT_EQ(w.statusBar()->shownText(1).toStdString(), c.message);
      ASSERT_NE(w.focusWidget(), nullptr);
      EXPECT_EQ(w.focusWidget()->objectName().toStdString(), c.focus);
      EXPECT_EQ(column("Description"), before);
    } else {
      EXPECT_EQ(w.result(), QDialog::Accepted);
      EXPECT_EQ(column("Description"), c.description);
    }
  }
}

TEST_F(ServerWindow, AStoredTypeOutsideTheListLeavesNoSelectionAndIsRefused) {
  // X is not one of the list's three codes.
  f.exec(f.ctx().cfgData, "UPDATE ServerMst SET ServerType = 'X' WHERE RecID = " + std::to_string(recId));
  TfrmTSH202 w(f.ctx());
  show(w);
  // No entry is selected, but the window keeps X. Save then refuses it and the column is left
  // unchanged.
  EXPECT_EQ(type(w)->currentIndex(), -1);
  EXPECT_EQ(w.sServerType, "X");
  w.Save();
  EXPECT_EQ(f.session().gStatusMsg[0], "Select the Server Type");
  EXPECT_EQ(column("ServerType"), "X");
  // The list holds its three entries and nothing can be typed in.
  EXPECT_EQ(type(w)->count(), 3);
  EXPECT_FALSE(type(w)->isEditable());
}

TEST_F(ServerWindow, AFailedSaveIsToldKeepsTheWindowAndLogsNoPassword) {
  TfrmTSH202 w(f.ctx());
  show(w);
  edit(w, "edDescription")->setText("Changed");
  // The window has loaded already, so only the save meets the missing table.
  f.exec(f.ctx().cfgData, "DROP TABLE ServerMst");  // the save cannot succeed now
  w.Save();
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_TRUE(w.isVisible());
  auto boxes = f.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  // The message starts with the SQL error and says the change was not saved. The window stays open
  // for another try.
  EXPECT_EQ(boxes[0].text.rfind("SQL Error\rThe change was not saved.\r", 0), 0u) << boxes[0].text;
  // The failed statement goes to the config SQL error file. It must name the changed description
  // and none of the four passwords.
  const std::string file = test::readFile(f.session().gSQLPath + "SQLError-Config.TXT");
  EXPECT_NE(file.find("UPDATE ServerMst SET [Description] = 'Changed'"), std::string::npos) << file;
  for (const char* secret : {"Svr#Pass1", "Tv#Pass2", "Ad#Pass3", "Rdp#Pass4"})
    EXPECT_EQ(file.find(secret), std::string::npos) << secret;
}

TEST_F(ServerWindow, AReadFailureIsShownAndTheWindowCannotSave) {
  f.exec(f.ctx().cfgData, "DROP TABLE ServerMst");
  TfrmTSH202 w(f.ctx());
  show(w);
  auto boxes = f.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("SQL Error on Table: ServerMst :-\r", 0), 0u);
  // With nothing loaded, the fields stay empty and Save is disabled. A Save call still leaves the
  // window open.
  EXPECT_TRUE(edit(w, "edDescription")->text().isEmpty());
  EXPECT_FALSE(w.loaded());
  EXPECT_FALSE(w.findChild<QPushButton*>("btnSave")->isEnabled());
  w.Save();
  EXPECT_TRUE(w.isVisible());
}

TEST_F(ServerWindow, F10SavesAndEscLeaves) {
  {
    TfrmTSH202 w(f.ctx());
    show(w);
    w.activateWindow();
    // Key shortcuts reach the window only once it is active, so the test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    edit(w, "edDescription")->setText("By F10");
    QTest::keyClick(edit(w, "edDescription"), Qt::Key_F10);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(column("Description"), "By F10");
  }
  TfrmTSH202 w(f.ctx());
  show(w);
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  edit(w, "edDescription")->setText("Not saved");
  QTest::keyClick(edit(w, "edDescription"), Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  // Esc closes the window with CANCEL and saves nothing. The column keeps the value saved by F10.
  EXPECT_EQ(w.xReturn, "CANCEL");
  EXPECT_EQ(column("Description"), "By F10");
}

}  // namespace
}  // namespace qrv
