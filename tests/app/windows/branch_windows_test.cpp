// The branch change window, the shared branches window and the module switch window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/signin.h"
#include "app/support/switch_workspace.h"
#include "app/windows/branch_change_window.h"
#include "app/windows/module_switch_window.h"
#include "app/windows/shared_branches_window.h"

namespace qrv {
namespace {

// Returns the texts of all entries in list order. An empty combo box gives an empty list.
QStringList itemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// `login` is built after `w`, so it can take the workspace's context, and the window then takes
// both.
class BranchChangeWindowTest : public ::testing::Test {
 protected:
  test::SwitchWorkspace w;
  SysLogIn login{w.ctx()};
  TfrmCMN997 window{w.ctx(), login};
};

// FormShow is called directly. The read-only fields carry long branch names ("001 - Head Office"),
// while the list carries short ones ("001 - HO"). sCO and sBranch hold the codes of the current
// choice.
TEST_F(BranchChangeWindowTest, ShowsTheSessionsCompanyAndBranchAndSelectsThemInTheLists) {
  window.FormShow();
  EXPECT_EQ(window.windowTitle(), "Change Default Branch");
  EXPECT_EQ(window.companyField()->text(), "01 - First Company");
  EXPECT_EQ(window.branchField()->text(), "001 - Head Office");
  EXPECT_TRUE(window.companyField()->isReadOnly());
  EXPECT_EQ(itemsOf(window.companyList()), (QStringList{"01 - First Company", "02 - Second Company"}));
  EXPECT_EQ(window.companyList()->currentText(), "01 - First Company");
  EXPECT_EQ(itemsOf(window.branchList()), (QStringList{"001 - HO", "002 - DBN"}));  // trading branches only
  EXPECT_EQ(window.branchList()->currentText(), "001 - HO");
  EXPECT_EQ(window.sCO, "01");
  EXPECT_EQ(window.sBranch, "001");
  EXPECT_EQ(window.companyList()->accessibleName(), "Select Company");
  EXPECT_EQ(window.branchList()->accessibleName(), "Select Branch");
}

TEST_F(BranchChangeWindowTest, ChoosingACompanyListsItsTradingBranchesWithNoneSelected) {
  window.FormShow();
  // setCurrentIndex does not emit `activated` in Qt, so the test emits it itself to run the
  // window's company handler.
  window.companyList()->setCurrentIndex(1);
  emit window.companyList()->activated(1);
  EXPECT_EQ(window.sCO, "02");
  EXPECT_EQ(itemsOf(window.branchList()), (QStringList{"100 - CPT"}));
  // After a company change, no branch is selected until the user picks one.
  EXPECT_EQ(window.branchList()->currentIndex(), -1);
}

TEST_F(BranchChangeWindowTest, TheSessionsOwnChoiceClosesWithoutTouchingTheDatabase) {
  window.FormShow();
  w.ctx().gData.CloseDB_QRV();  // any read now would fail and show an error window
  // The branch already in the session is accepted as chosen, no dialog is shown, and gBranch stays
  // "001".
  window.selectBranchClick();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_TRUE(w.dialogs().calls.empty());
  EXPECT_EQ(w.session().gBranch, "001");
}

TEST_F(BranchChangeWindowTest, AnotherBranchMovesTheSessionAndCloses) {
  window.FormShow();
  // selectBranch returns true when the code is found in the branch list.
  ASSERT_TRUE(window.selectBranch("002"));
  window.selectBranchClick();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(w.session().gBranch, "002");
  // The session also takes the branch's long name.
  EXPECT_EQ(w.session().gBRName, "Durban");
}

TEST_F(BranchChangeWindowTest, ARefusedBranchKeepsTheWindowOpenWithTheReason) {
  // Removing the user's rows for branch 002 from SysUserComp makes the move be refused.
  w.main("DELETE FROM SysUserComp WHERE [Branch] = '002'");
  window.show();  // FormShow runs on the first showing
  ASSERT_TRUE(window.selectBranch("002"));
  window.selectBranchClick();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(w.dialogs().callsOf("errorWindow").size(), 1u);
  EXPECT_EQ(w.session().gBranch, "001");
}

TEST_F(BranchChangeWindowTest, KeysSelectCancelAndShowTheSharedBranches) {
  // The arguments are company, branch, then the shared branches for stock, creditors, debtors,
  // ledger, purchases and loyalty, in the order the shared-window test reads them back.
  w.share("01", "001", "001", "001", "001", "001", "001", "001");
  window.show();
  QString shared;
  // F2 opens the shared window modally. This zero-delay timer runs inside that window's event
  // loop, reads the stock field and rejects the window, so keyClick can return.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<TfrmCMN997A*>(QApplication::activeModalWidget())) {
      shared = dialog->field("edSHSTK")->text();
      dialog->reject();
    }
  });
  QTest::keyClick(&window, Qt::Key_F2);
  EXPECT_EQ(shared, "001 - Head Office");
  EXPECT_TRUE(window.isVisible());
  window.selectBranch("002");
  // Return on the company list selects the chosen branch and accepts, just as the select button
  // does.
  QTest::keyClick(window.companyList(), Qt::Key_Return);
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(w.session().gBranch, "002");

  // The first window has already closed, so Escape is tried on a second one. Escape rejects and
  // hides it.
  TfrmCMN997 other(w.ctx(), login);
  other.show();
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(other.result(), QDialog::Rejected);
  EXPECT_FALSE(other.isVisible());
}

TEST(SharedBranchesWindow, ShowsTheSessionAndItsSharingBranches) {
  test::SwitchWorkspace w;
  // "XX" matches no branch, so the debtors field below stays empty.
  w.share("01", "001", "002", "001", "XX", "002", "001", "002");
  TfrmCMN997A window(w.ctx());
  ASSERT_TRUE(window.FormShow());
  EXPECT_EQ(window.windowTitle(), "Shard Branches ");
  EXPECT_EQ(window.field("edCompany")->text(), "01 - First Company");
  EXPECT_EQ(window.field("edBranch")->text(), "001 - Head Office");
  // Each field shows "code - long name" of its shared branch and is read-only.
  const std::pair<const char*, const char*> fields[] = {{"edSHSTK", "002 - Durban"},     {"edSHCRD", "001 - Head Office"},
                                                        {"edSHDEB", ""},                 {"edSHGLG", "002 - Durban"},
                                                        {"edSHPUR", "001 - Head Office"}, {"edSHVIP", "002 - Durban"}};
  for (const auto& [name, text] : fields) {
    EXPECT_EQ(window.field(name)->text().toStdString(), text) << name;
    EXPECT_TRUE(window.field(name)->isReadOnly()) << name;
  }
  EXPECT_EQ(window.field("edSHVIP")->accessibleName(), "Loyalty Cards Branch");
}

TEST(SharedBranchesWindow, WithoutASharingRowItIsNotShown) {
  test::SwitchWorkspace w;
  bool shown = false;
  // If a window did show wrongly, the timer would close it so the test cannot hang.
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = true;
      modal->close();
    }
  });
  // With no sharing row, showSharedBranches reports error 900001 instead of opening the window.
  showSharedBranches(w.ctx(), nullptr);
  EXPECT_FALSE(shown);
  ASSERT_EQ(w.dialogs().callsOf("errorWindow").size(), 1u);
  EXPECT_EQ(w.dialogs().callsOf("errorWindow")[0].error.errorNumber, "900001");
}

class ModuleSwitchWindowTest : public ::testing::Test {
 protected:
  // The password and database record id set here appear in the started module's arguments. The
  // desktop port gets three callables: one lists top-level windows, one records and activates a
  // handle, and one records the program and arguments it is asked to start. Each reports success.
  void SetUp() override {
    w.session().gUserPswd = "PW";
    w.session().gDBaseRecID = 3;
    desktop = {[this] { return windows; },
               [this](unsigned long h) {
                 activated.push_back(h);
                 return true;
               },
               [this](const std::string& program, const std::vector<std::string>& args) {
                 started.push_back(program);
                 startedArgs = args;
                 return true;
               }};
  }
  test::SwitchWorkspace w;
  DesktopPort desktop;
  std::vector<TopLevelWindow> windows;
  std::vector<unsigned long> activated;
  std::vector<std::string> started;
  std::vector<std::string> startedArgs;
};

// Rows come out ordered by code: DEB first, although STK was inserted earlier. Columns 2 and 3
// hold the program and the "QUORVEL : name" window title and are hidden. The height is 25 per row
// plus 100, so 3 rows give 175.
TEST_F(ModuleSwitchWindowTest, ListsTheModulesWithHiddenProgramAndTitleAndSizesToThem) {
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'STK', 'Stock', 'qrvSTK', 'Y')");
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'DEB', 'Debtors', 'qrvDEB', 'Y')");
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'TSH', 'Time Sheets', 'qrvTSH', 'Y')");
  TfrmCMN998 window(w.ctx(), desktop);
  QTableWidget* grid = window.grid();
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(0, 0)->text(), "DEB");
  EXPECT_EQ(grid->item(0, 1)->text(), "Debtors");
  EXPECT_EQ(grid->item(2, 3)->text(), "QUORVEL : Time Sheets");
  EXPECT_FALSE(grid->isColumnHidden(0));
  EXPECT_FALSE(grid->isColumnHidden(1));
  EXPECT_TRUE(grid->isColumnHidden(2));
  EXPECT_TRUE(grid->isColumnHidden(3));
  EXPECT_EQ(window.height(), 3 * 25 + 100);
}

TEST_F(ModuleSwitchWindowTest, EnterStartsTheSelectedModuleAndCloses) {
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'DEB', 'Debtors', 'qrvDEB', 'Y')");
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'STK', 'Stock', 'qrvSTK', 'Y')");
  TfrmCMN998 window(w.ctx(), desktop);
  window.show();
  window.grid()->setCurrentCell(1, 0);
  QTest::keyClick(window.grid(), Qt::Key_Return);
  EXPECT_EQ(started, (std::vector<std::string>{"qrvSTK"}));
  // The arguments are user code, password, database record id, company and branch.
  EXPECT_EQ(startedArgs, (std::vector<std::string>{"USR01", "PW", "3", "01", "001"}));
  EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ModuleSwitchWindowTest, ARunningModuleComesToTheFrontAndAnEmptyGridDoesNothing) {
  w.common("INSERT INTO vcModules VALUES ('QUORVEL', 'TSH', 'Time Sheets', 'qrvTSH', 'Y')");
  // A top-level window with handle 77 already carries the module's title in capitals. The double
  // click brings that window forward instead of starting the program, so the title match ignores
  // case.
  windows = {{77, "QUORVEL : TIME SHEETS", 0}};
  TfrmCMN998 window(w.ctx(), desktop);
  window.show();
  emit window.grid()->cellDoubleClicked(0, 1);
  EXPECT_EQ(activated, (std::vector<unsigned long>{77}));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(window.result(), QDialog::Accepted);

  w.common("DELETE FROM vcModules");
  TfrmCMN998 empty(w.ctx(), desktop);
  // With no modules the grid keeps one blank row, so the height is 1 × 25 + 100 = 125. Selecting
  // that row starts nothing and leaves the window open.
  EXPECT_EQ(empty.grid()->rowCount(), 1);  // its one empty line
  EXPECT_EQ(empty.height(), 1 * 25 + 100);
  empty.show();
  empty.selectModule();
  EXPECT_TRUE(empty.isVisible());
  EXPECT_TRUE(started.empty());
}

}  // namespace
}  // namespace qrv
