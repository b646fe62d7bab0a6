/*
 * Tests TfrmTSH203 against the shared register fixture, after SetUp gives the first database of
 * customer 10 a known user, password, location, counts and service flags, and adds a second
 * company, A01. Each test builds the window, calls setRecord and then show, and checks widgets by
 * object name, DatabaseMst columns after Save, or the TfrmTSH204 windows that the company actions
 * open. ModalWatch acts on those modal windows while the caller waits in their exec(). Each
 * watched action therefore ends with Save or reject, so the test can go on. Read failures are
 * caused by dropping tables and are checked through the fixture's recorded dialog calls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "register/windows/company_window.h"
#include "register/windows/database_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

using test::gridColumn;
using test::ModalWatch;
using V = std::vector<std::string>;

class DatabaseWindow : public test::RegisterWindowFixture {
 protected:
  void SetUp() override {
    RegisterWindowFixture::SetUp();
    // The row of customer 10, server 1, database 1 is the one the fixture created as QRV-HQ with
    // port 1434. Every test here opens it unless it picks its own row.
    recId = f.recIdOf("DatabaseMst", "CustID = 10 AND ServerID = 1 AND DBID = 1");
    // The values are stored as text and must come back in the read-only fields and the service
    // check boxes. Y and N map to checked and unchecked.
    f.exec(f.ctx().cfgData,
           "UPDATE DatabaseMst SET [DBUser] = 'sa', [DBPswd] = 'Db#Pass9', [DBLocation] = 'CLOUD SERVER (VPN)', "
           "[RegLocation] = 'Durban', [QrvChatUsers] = '4', [YellowfinUsers] = '1', [CompanyCnt] = '3', "
           "[SvrHQBranch] = 'Y', [SvrICHQServer] = 'N', [SvrICStoreSvr] = 'Y', [SvrECommerce] = 'N' "
           "WHERE [RecID] = " + std::to_string(recId));
    // With A01 beside the fixture's C01, the company grid has two rows, so order and default flags
    // can be checked.
    f.addCompany(10, 1, 1, "A01", "BR1");
  }
  QLineEdit* edit(TfrmTSH203& w, const char* name) { return w.findChild<QLineEdit*>(name); }
  QComboBox* location(TfrmTSH203& w) { return w.findChild<QComboBox*>("cmbDBLocation"); }
  QSpinBox* port(TfrmTSH203& w) { return w.findChild<QSpinBox*>("edSQLPort"); }
  QCheckBox* box(TfrmTSH203& w, const char* name) { return w.findChild<QCheckBox*>(name); }
  std::string column(int id, const char* name) { return f.columnOf("DatabaseMst", id, name); }
  // setRecord must come before show, so the window has loaded the row by the time any widget is
  // read.
  void show(TfrmTSH203& w, int id) {
    w.setRecord(10, "Coastal Foods", id);
    w.show();
  }

  // Filled by SetUp; it keys every column() read in this fixture.
  int recId = 0;
};

TEST_F(DatabaseWindow, ShowsTheDatabaseItsServicesAndCompanies) {
  TfrmTSH203 w(f.ctx());
  show(w, recId);
  EXPECT_EQ(w.windowTitle(), "Database Information");
  const struct {
    const char* field;
    const char* text;
  } shown[] = {{"edCustID", "10"},         {"edCustName", "Coastal Foods"}, {"edServerID", "1"},
               {"edDBID", "1"},            {"edDBName", "QRV-HQ"},          {"edCustNo", "C10"},
               {"edFixedUsers", "10"},     {"edAppUsers", "2"},             {"edOfflineTills", "1"},
               {"edQrvChatUsers", "4"},    {"edYellowfinUsers", "1"},       {"edCompanyCnt", "3"},
               {"edRegName", "Reg QRV-HQ"}, {"edRegLocation", "Durban"},    {"edDBUser", "sa"}};
  // Every listed field must show the stored value and refuse typing. The streamed field name says
  // which entry failed.
  for (const auto& s : shown) {
    EXPECT_EQ(edit(w, s.field)->text().toStdString(), s.text) << s.field;
    EXPECT_TRUE(edit(w, s.field)->isReadOnly()) << s.field;
  }
  QLineEdit* password = edit(w, "edDBPswd");
  EXPECT_EQ(password->text(), "Db#Pass9");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The show button beside the password switches it to plain display. The fixture's access rule
  // "Y" lets this pass without asking.
  w.findChild<QToolButton*>("edDBPswdShow")->click();
  EXPECT_EQ(password->displayText(), "Db#Pass9");
  EXPECT_EQ(location(w)->currentText(), "CLOUD SERVER (VPN)");
  EXPECT_EQ(port(w)->value(), 1434);
  EXPECT_TRUE(box(w, "chkSvrHQBranch")->isChecked());
  EXPECT_FALSE(box(w, "chkSvrICHQServer")->isChecked());
  EXPECT_TRUE(box(w, "chkSvrICStoreSvr")->isChecked());
  EXPECT_FALSE(box(w, "chkSvrECommerce")->isChecked());
  EXPECT_EQ(box(w, "chkSvrHQBranch")->text(), " Single Company HQ/Branch Services (HQSvr/BranchSvr)");
  // A01 comes before C01 although C01 was added first, so the grid is not in insertion order. The
  // Default column reads N, Y to match.
  EXPECT_EQ(gridColumn(w.companyGrid(), "CO"), (V{"A01", "C01"}));
  EXPECT_EQ(gridColumn(w.companyGrid(), "Default"), (V{"N", "Y"}));
  test::expectAccessibleNames(&w);
}

TEST_F(DatabaseWindow, SaveWritesLocationPortAndServicesOnly) {
  TfrmTSH203 w(f.ctx());
  show(w, recId);
  // Index 2 of the location list is the entry saved as AZURE SERVER, as checked below.
  location(w)->setCurrentIndex(2);
  box(w, "chkSvrHQBranch")->setChecked(false);
  box(w, "chkSvrECommerce")->setChecked(true);
  // This edit is in a read-only field and must not reach the table. RegName below still holds the
  // stored value.
  edit(w, "edRegName")->setText("Changed in the window");
  w.Save();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(column(recId, "DBLocation"), "AZURE SERVER");
  EXPECT_EQ(column(recId, "SQLPort"), "1434");  // untouched, so kept
  // HQBranch unchecked gives N, ICHQServer stays N from SetUp, ICStoreSvr stays Y and ECommerce
  // checked gives Y. The four read in a row as "NNYY".
  EXPECT_EQ(column(recId, "SvrHQBranch") + column(recId, "SvrICHQServer") + column(recId, "SvrICStoreSvr") +
                column(recId, "SvrECommerce"),
            "NNYY");
  EXPECT_EQ(column(recId, "RegName"), "Reg QRV-HQ");
  // After Save the window also keeps the saved values in its public members.
  EXPECT_EQ(w.sDBLocation, "AZURE SERVER");
  EXPECT_EQ(w.sSvrECommerce, "Y");
}

TEST_F(DatabaseWindow, PortIsTheRowsOrTheDefaultAndAnUnlistedLocationIsKept) {
  // Database 2 of the fixture was added with port 0.
  const int second = f.recIdOf("DatabaseMst", "CustID = 10 AND ServerID = 1 AND DBID = 2");
  // A location that is not in the list leaves the combo box with no current entry.
  f.exec(f.ctx().cfgData, "UPDATE DatabaseMst SET DBLocation = 'Head office rack' WHERE RecID = " + std::to_string(second));
  TfrmTSH203 w(f.ctx());
  show(w, second);
  // A stored 0 is shown as 1433, and Save then writes that 1433 back.
  EXPECT_EQ(port(w)->value(), 1433);  // stored 0: no port recorded
  EXPECT_EQ(location(w)->currentIndex(), -1);
  w.Save();
  EXPECT_EQ(column(second, "SQLPort"), "1433");
  // The unlisted text is saved again unchanged, because nothing in the combo box was chosen.
  EXPECT_EQ(column(second, "DBLocation"), "Head office rack");
}

TEST_F(DatabaseWindow, AddUpdateDeleteOpenTheCompanyWindowAndRebuildTheList) {
  TfrmTSH203 w(f.ctx());
  show(w, recId);
  const int a01 = f.recIdOf("DatabaseCO", "CO = 'A01'");
  struct Opened {
    int function = 0, custId = 0, serverId = 0, dbId = 0, recId = -1;
  } opened;
  // The handler records how the company window was opened and then rejects it. The caller's exec()
  // returns without a save.
  auto capture = [&](TfrmTSH204* c) {
    opened = {c->xFunction, c->xCustID, c->xServerID, c->xDBID, c->xRecID};
    c->reject();
  };

  {
    // The add case fills the company window and saves it, so the list must be rebuilt with B02 in
    // it.
    ModalWatch<TfrmTSH204> watch([&](TfrmTSH204* c) {
      opened = {c->xFunction, c->xCustID, c->xServerID, c->xDBID, c->xRecID};
      c->findChild<QLineEdit*>("edCO")->setText("B02");
      c->findChild<QLineEdit*>("edCOName")->setText("BETA");
      c->findChild<QLineEdit*>("edBranch")->setText("HQ");
      c->findChild<QLineEdit*>("edBRName")->setText("HEAD OFFICE");
      c->Save();
    });
    w.AddCompany();
    ASSERT_TRUE(watch.seen());
  }
  // The four values are packed into one number. Function 1, customer 10, server 1 and database 1
  // give 1*10000 + 10*100 + 1*10 + 1 = 11011.
  EXPECT_EQ(opened.function * 10000 + opened.custId * 100 + opened.serverId * 10 + opened.dbId, 11011);
  // An added company has no record yet, so RecID is 0.
  EXPECT_EQ(opened.recId, 0);
  EXPECT_EQ(gridColumn(w.companyGrid(), "CO"), (V{"A01", "B02", "C01"}));  // rebuilt

  // Row 0 is A01. Return on the grid's table opens that row for a change.
  w.companyGrid()->setCurrentRow(0);
  {
    ModalWatch<TfrmTSH204> watch(capture);
    QTest::keyClick(w.companyGrid()->table(), Qt::Key_Return);
    ASSERT_TRUE(watch.seen());
  }
  EXPECT_EQ(opened.function, kFunctionChange);
  EXPECT_EQ(opened.recId, a01);

  // The outer watch is left alive to the end of the test. DeleteCompany opens its window while the
  // watch polls.
  w.companyGrid()->setCurrentRow(0);
  ModalWatch<TfrmTSH204> watch(capture);
  w.DeleteCompany();
  ASSERT_TRUE(watch.seen());
  EXPECT_EQ(opened.function, kFunctionDelete);
  EXPECT_EQ(opened.recId, a01);
}

TEST_F(DatabaseWindow, UpdateAndDeleteNeedACompanyRow) {
  // With every company removed, the grid is empty.
  f.exec(f.ctx().cfgData, "DELETE FROM DatabaseCO");
  TfrmTSH203 w(f.ctx());
  show(w, recId);
  ASSERT_EQ(w.companyGrid()->model()->rowCount(), 0);
  ModalWatch<TfrmTSH204> watch([](TfrmTSH204* c) { c->reject(); });
  w.UpdateCompany();
  w.DeleteCompany();
  // The wait is far longer than the watch's 5 ms poll, so a window opened by either call would
  // have been seen.
  QTest::qWait(100);
  EXPECT_FALSE(watch.seen());
}

// The fixture's dialog log spans both blocks, so the second table error is entry 1 of 2.
TEST_F(DatabaseWindow, ReadFailuresAreShown) {
  {
    f.exec(f.ctx().cfgData, "DROP TABLE DatabaseCO");
    TfrmTSH203 w(f.ctx());
    show(w, recId);
    auto boxes = f.dialogs().callsOf("errorBox");
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with start 0 returns 0 only when the text begins with the prefix, so this is a
    // starts-with test.
    EXPECT_EQ(boxes[0].text.rfind("SQL Error on Table: DatabaseCO :-\r", 0), 0u);
    EXPECT_EQ(w.companyGrid()->model()->rowCount(), 0);
    // The last cursor call must be RESET, so the busy cursor is not left on after the failure.
    EXPECT_EQ(f.dialogs().callsOf("cursor").back().text, "RESET");
  }
  f.exec(f.ctx().cfgData, "DROP TABLE DatabaseMst");
  TfrmTSH203 w(f.ctx());
  show(w, recId);
  auto boxes = f.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text.rfind("SQL Error on Table: DatabaseMst :-\r", 0), 0u);
  // With DatabaseMst gone nothing loads, and Save is disabled.
  EXPECT_FALSE(w.loaded());
  EXPECT_FALSE(w.findChild<QPushButton*>("btnSave")->isEnabled());
}

}  // namespace
}  // namespace qrv
