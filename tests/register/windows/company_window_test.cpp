/*
 * Drives the company dialog TfrmTSH204, which adds, changes or deletes a DatabaseCO row. setRecord
 * takes the function, the customer, server and database IDs and, for change or delete, the row's
 * RecID; each test calls it before show(). Save() checks the four fields in order, reports a
 * refusal in the session's status message and focuses that field, and on success stores the row
 * and accepts the dialog. The fixture starts with one company, C01, the default for database 1.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "common/windows/status_bar_widget.h"
#include "register/windows/company_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

class CompanyWindow : public test::RegisterWindowFixture {
 protected:
  QLineEdit* edit(TfrmTSH204& w, const char* name) { return w.findChild<QLineEdit*>(name); }
  // Each field is cleared and then typed into rather than set, so the text goes through the
  // field's own input handling: upper-casing and the length limit.
  void fill(TfrmTSH204& w, const char* co, const char* coName, const char* branch, const char* brName) {
    for (auto [field, text] : {std::pair{"edCO", co}, {"edCOName", coName}, {"edBranch", branch}, {"edBRName", brName}}) {
      edit(w, field)->clear();
      test::typeText(edit(w, field), QString::fromUtf8(text));
    }
  }
  int companies() { return std::stoi(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM DatabaseCO")); }
};

// Each refused row blanks one field, with spaces counting as blank, and expects that field's
// message with type Error and the focus on that field.
TEST_F(CompanyWindow, AddChecksEachFieldThenInserts) {
  const struct {
    const char* co;
    const char* coName;
    const char* branch;
    const char* brName;
    const char* message;
    const char* focus;
  } refused[] = {
      {"  ", "ALPHA", "HQ", "HEAD", "Enter the Company Code", "edCO"},
      {"C02", " ", "HQ", "HEAD", "Enter the Company Name", "edCOName"},
      {"C02", "ALPHA", "", "HEAD", "Enter the Branch Code", "edBranch"},
      {"C02", "ALPHA", "HQ", "   ", "Enter the Branch Name", "edBRName"},
  };
  for (const auto& c : refused) {
    TfrmTSH204 w(f.ctx());
    w.setRecord(kFunctionAdd, 10, 1, 2, 0);
    w.show();
    fill(w, c.co, c.coName, c.branch, c.brName);
    w.Save();
    EXPECT_NE(w.result(), QDialog::Accepted) << c.message;
    EXPECT_EQ(f.session().gStatusType[0], "Error");
    EXPECT_EQ(f.session().gStatusMsg[0], c.message);
    EXPECT_EQ(w.focusWidget()->objectName().toStdString(), c.focus);
  }
  // None of the refused saves stored anything; the one row is the fixture's.
  EXPECT_EQ(companies(), 1);

  TfrmTSH204 w(f.ctx());
  w.setRecord(kFunctionAdd, 10, 1, 2, 0);
  w.show();
  EXPECT_EQ(w.windowTitle(), "Database Listed Companies");
  // The quote in "c'02" must reach the column intact, and "école alpha" tests upper-casing of an
  // accented letter.
  fill(w, "c'02", "école alpha", "hq", "head office");
  EXPECT_EQ(edit(w, "edCO")->text(), "C'02");  // typed text becomes upper case
  w.findChild<QCheckBox*>("chkDefault")->setChecked(true);
  w.Save();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(w.sDefault, "Y");
  // The new row is found by DBID 2, the database passed to setRecord, and each of its columns is
  // read back.
  const int id = f.recIdOf("DatabaseCO", "DBID = 2");
  ASSERT_GT(id, 0);
  for (auto [column, value] : {std::pair{"CustID", "10"}, {"ServerID", "1"}, {"DBID", "2"}, {"Default", "Y"},
                               {"CO", "C'02"}, {"COName", "ÉCOLE ALPHA"}, {"Branch", "HQ"}, {"BRName", "HEAD OFFICE"}})
    EXPECT_EQ(f.columnOf("DatabaseCO", id, column), value) << column;
  test::expectAccessibleNames(&w);
}

TEST_F(CompanyWindow, FieldsTakeTheirLengthsAndAnotherDefaultIsAllowed) {
  TfrmTSH204 w(f.ctx());
  w.setRecord(kFunctionAdd, 10, 1, 1, 0);
  w.show();
  for (auto [field, length] : {std::pair{"edCO", 10}, {"edCOName", 50}, {"edBranch", 10}, {"edBRName", 50}})
    EXPECT_EQ(edit(w, field)->maxLength(), length) << field;
  const std::string longName(60, 'N');
  // Lengths are counted in characters: the twelve-character branch keeps its first ten, "Ñ'" and
  // eight more Ñ, and the 60 N become 50.
  fill(w, "ABCDEFGHIJKL", longName.c_str(), "Ñ'ÑÑÑÑÑÑÑÑÑÑ", longName.c_str());
  w.findChild<QCheckBox*>("chkDefault")->setChecked(true);
  w.Save();
  ASSERT_EQ(w.result(), QDialog::Accepted);
  const int id = f.recIdOf("DatabaseCO", "CO = 'ABCDEFGHIJ'");
  ASSERT_GT(id, 0);
  EXPECT_EQ(f.columnOf("DatabaseCO", id, "COName"), std::string(50, 'N'));
  EXPECT_EQ(f.columnOf("DatabaseCO", id, "Branch"), "Ñ'ÑÑÑÑÑÑÑÑ");
  // With C01 already the default for database 1, a second default is stored as well, giving two.
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM DatabaseCO WHERE DBID = 1 AND [Default] = 'Y'"), "2");
}

TEST_F(CompanyWindow, ChangeLoadsTheRowAndUpdatesIt) {
  const int id = f.recIdOf("DatabaseCO", "CO = 'C01'");
  TfrmTSH204 w(f.ctx());
  w.setRecord(kFunctionChange, 10, 1, 1, id);
  w.show();
  EXPECT_EQ(edit(w, "edCO")->text(), "C01");
  EXPECT_EQ(edit(w, "edCOName")->text(), "C01 NAME");
  EXPECT_EQ(edit(w, "edBranch")->text(), "HQ");
  EXPECT_TRUE(w.findChild<QCheckBox*>("chkDefault")->isChecked());
  edit(w, "edCOName")->setText("COASTAL FOODS (PTY) LTD");
  w.findChild<QCheckBox*>("chkDefault")->setChecked(false);
  w.Save();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(f.columnOf("DatabaseCO", id, "COName"), "COASTAL FOODS (PTY) LTD");
  EXPECT_EQ(f.columnOf("DatabaseCO", id, "Default"), "N");
  // An update, not an insert: the count stays at the fixture's one row.
  EXPECT_EQ(companies(), 1);
}

TEST_F(CompanyWindow, DeleteModeLocksTheFieldsAndF10Deletes) {
  const int id = f.recIdOf("DatabaseCO", "CO = 'C01'");
  TfrmTSH204 w(f.ctx());
  w.setRecord(kFunctionDelete, 10, 1, 1, id);
  w.show();
  w.activateWindow();
  // The window must be active before F10 is sent, or the key would not reach it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (const char* field : {"edCO", "edCOName", "edBranch", "edBRName"}) EXPECT_FALSE(edit(w, field)->isEnabled());
  EXPECT_FALSE(w.findChild<QCheckBox*>("chkDefault")->isEnabled());
  EXPECT_EQ(w.saveButton()->text(), "DELETE");
  EXPECT_EQ(w.saveButton()->accessibleName(), "DELETE");
  // In delete mode the prompt is written as an Error status and also shown in the status bar's
  // second panel.
  EXPECT_EQ(f.session().gStatusType[0], "Error");
  EXPECT_EQ(f.session().gStatusMsg[0], "Press [F10] to Delete");
  EXPECT_EQ(w.statusBar()->shownText(1), "Press [F10] to Delete");
  QTest::keyClick(&w, Qt::Key_F10);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(companies(), 0);
  // F10 deletes straight away, without asking a question.
  EXPECT_TRUE(f.dialogs().callsOf("question").empty());
}

TEST_F(CompanyWindow, AFailedStoreIsToldAndTheWindowStays) {
  TfrmTSH204 w(f.ctx());
  w.setRecord(kFunctionAdd, 10, 1, 1, 0);
  w.show();
  fill(w, "C09", "NINE", "HQ", "HEAD");
  // Dropping the table after the fields are filled makes the INSERT fail at Save.
  f.exec(f.ctx().cfgData, "DROP TABLE DatabaseCO");
  w.Save();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.xReturn, "CANCEL");
  ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
  // The stamped INSERT and the history rows that went with it, one batch.
  const std::string file = test::readFile(f.session().gSQLPath + "SQLError-Config.TXT");
  // The file must start with the INSERT, its DTO columns stamped from the fixture's clock, user
  // and workstation; rfind at position 0 tests the start.
  EXPECT_EQ(file.rfind("INSERT INTO DatabaseCO ( [CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], "
                       "[BRName], [DTODate], [DTOTime], [DTOUser], [DTOMacID]    ) "
                       "VALUES ( '10','1','1','N','C09','NINE','HQ','HEAD','2025/12/10','14:05:09','USR01','WS07') ;\n",
                       0),
            0u);
  // The history insert was sent in the same batch, so it appears in the same error file.
  EXPECT_NE(file.find("INSERT INTO RegisterHistory"), std::string::npos);
}

}  // namespace
}  // namespace qrv
