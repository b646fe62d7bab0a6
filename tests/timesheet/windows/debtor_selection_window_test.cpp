/*
 * Tests the debtor selection window by driving it with keys on the fixture's debtor table. The
 * tests cover the branch's list and its status bar, searches opened by F2 to F5, the 500-row cap
 * that F11 lifts, and start text that filters the first list. They also check that Enter chooses a
 * debtor, that deb_BrowseDEBMaster hands the choice back through the session's gSParam fields, and
 * that a failed first load is reported. The fixture class opens the window and reads back its
 * Account column and status panel 2. Data is changed before open(), because the list is read when
 * the window is shown.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

class DebtorSelectionTest : public ::testing::Test {
 protected:
  // The start text must be set before the window is shown, because it filters the first list: "be"
  // leaves only ACC002. The empty default lists the whole branch.
  void open(const std::string& start = "") {
    w = std::make_unique<TfrmQRV002>(f.ctx());
    w->xStartSearch = start;
    test::showActive(*w);
  }
  // The accounts listed, in order, joined by blanks.
  std::string accounts() {
    std::string out;
    // Rows are read in model order, so the string shows the grid's sort, e.g. "ACC001 ACC002
    // ABC010" for Acme Trading, Beta Motors and Cape Foods by name.
    for (int row = 0; row < w->grid()->model()->rowCount(); ++row)
      out += (out.empty() ? "" : " ") + gridText(w->grid(), row, "Account").toStdString();
    return out;
  }
  // Panel 2 holds "Records Displayed : n" after a plain list and a search summary after a search.
  std::string panel2() { return w->statusBar()->shownText(2).toStdString(); }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmQRV002> w;
};

TEST_F(DebtorSelectionTest, ListsTheBranchByNameWithStatusWordsAndCountsThem) {
  open();
  EXPECT_EQ(w->windowTitle(), "Select a Debtor");
  EXPECT_EQ(accounts(), "ACC001 ACC002 ABC010");
  EXPECT_EQ(gridText(w->grid(), 0, "Status"), "Open");
  EXPECT_EQ(gridText(w->grid(), 1, "Status"), "Closed");
  EXPECT_EQ(panel2(), "Records Displayed : 3");
  EXPECT_EQ(w->statusBar()->shownText(0), "QRV002");
  EXPECT_EQ(w->statusBar()->shownText(1), "Select a Debtor");
  test::expectNamedControls(w.get());
}

TEST_F(DebtorSelectionTest, SearchByEachLabel) {
  // Each case gives the key that opens the search, the label expected both as the field's
  // accessible name and at the head of panel 2, the text typed and the accounts expected.
  const struct {
    Qt::Key key;
    const char* label;
    const char* text;
    const char* found;
  } cases[] = {
      {Qt::Key_F2, "Account No.", "acc", "ACC001 ACC002"},
      {Qt::Key_F3, "Debtors Name", "abc", "ABC010"},
      {Qt::Key_F3, "Debtors Name", "beta", "ACC002"},
      {Qt::Key_F4, "*Name Generic*", "foods", "ABC010"},
      {Qt::Key_F4, "*Name Generic*", "trad", "ACC001"},
      {Qt::Key_F5, "CRM Acc.No.", "77", "ACC001"},
  };
  open();
  for (const auto& c : cases) {
    pressKey(w.get(), c.key);
    ASSERT_TRUE(w->searchPanel()->isVisible()) << c.label;
    EXPECT_EQ(w->searchText()->accessibleName(), c.label);
    typeText(w.get(), c.text);
    EXPECT_EQ(w->searchText()->text(), QString(c.text).toUpper());  // typed in upper case
    pressKey(w.get(), Qt::Key_Return);
    EXPECT_FALSE(w->searchPanel()->isVisible()) << c.label;
    EXPECT_EQ(accounts(), c.found) << c.label << " " << c.text;
    const std::string count = std::to_string(w->grid()->model()->rowCount());
    // For example, F2 with "acc" gives "Account No.  [ACC]  - Records = 2".
    EXPECT_EQ(panel2(), std::string(c.label) + "  [" + QString(c.text).toUpper().toStdString() + "]  - Records = " + count);
  }
}

TEST_F(DebtorSelectionTest, EmptySearchOnlyClosesThePanelAndEscapeClosesThePanelFirst) {
  open();
  pressKey(w.get(), Qt::Key_F3);
  // Return on an empty search field only hides the panel; the full list of three stays.
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_FALSE(w->searchPanel()->isVisible());
  EXPECT_EQ(accounts(), "ACC001 ACC002 ABC010");
  pressKey(w.get(), Qt::Key_F2);
  // With the panel open, the first Escape closes only the panel. The second rejects the window and
  // leaves xAccount empty.
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->searchPanel()->isVisible());
  EXPECT_TRUE(w->isVisible());
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_EQ(w->xAccount, "");
}

TEST_F(DebtorSelectionTest, RestoreGridClosesTheWindowWhenNoSearchIsOpen) {
  open();
  pressKey(w.get(), Qt::Key_F2);
  // Ctrl+R closes an open search panel first; only a second Ctrl+R closes the window.
  pressKey(w.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(w->searchPanel()->isVisible());
  EXPECT_TRUE(w->isVisible());
  pressKey(w.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(DebtorSelectionTest, FiveHundredRowsUntilShowAll) {
  std::string values;
  // 520 debtors are added to branch 001, which already has 3, making 523. The first list stops at
  // 500 and F11 shows them all.
  for (int i = 0; i < 520; ++i)
    values += std::string(i ? "," : "") + "('01', '001', 'M" + std::to_string(1000 + i) + "', 'Many " +
              std::to_string(1000 + i) + "', 'O')";
  f.run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [Status]) VALUES " + values);
  open();
  EXPECT_EQ(w->grid()->model()->rowCount(), 500);
  EXPECT_EQ(panel2(), "Records Displayed : 500");
  pressKey(w.get(), Qt::Key_F11);
  EXPECT_EQ(w->grid()->model()->rowCount(), 523);
  EXPECT_EQ(panel2(), "Records Displayed : 523");
}

TEST_F(DebtorSelectionTest, StartTextFiltersAndEnterChooses) {
  open("be");
  EXPECT_EQ(accounts(), "ACC002");
  w->grid()->table()->setFocus();
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(w->xAccount, "ACC002");
  EXPECT_EQ(w->xName, "Beta Motors");
  EXPECT_EQ(w->xDefBranch, "002");
}

TEST_F(DebtorSelectionTest, BrowseHandsTheChoiceBackThroughTheExchangeFields) {
  Session& s = f.session();
  // Preset so that the check below proves the browse clears gSParam[5].
  s.gSParam[5] = "stale";
  onNextModal<TfrmQRV002>([](TfrmQRV002* list) {
    // Row 2 in name order is ABC010, Cape Foods.
    list->grid()->setCurrentRow(2);  // ABC010 Cape Foods
    pressKey(list, Qt::Key_Return);
  });
  // The browse returns the chosen account, with the name in gSParam[0] and the default branch in
  // gSParam[1]. Escape returns "" and empties gSParam[0].
  EXPECT_EQ(deb_BrowseDEBMaster(f.ctx(), nullptr, "?"), "ABC010");
  EXPECT_EQ(s.gSParam[0], "Cape Foods");
  EXPECT_EQ(s.gSParam[1], "001");
  EXPECT_EQ(s.gSParam[5], "");

  onNextModal<TfrmQRV002>([](TfrmQRV002* list) { pressKey(list, Qt::Key_Escape); });
  EXPECT_EQ(deb_BrowseDEBMaster(f.ctx(), nullptr, ""), "");
  EXPECT_EQ(s.gSParam[0], "");
}

TEST_F(DebtorSelectionTest, AFailedFirstListIsShownAndClosesTheWindow) {
  // Dropping the table makes the first list fail, so FormShow returns false after one error
  // window.
  f.run("DROP TABLE DEBMaster");
  TfrmQRV002 window(f.ctx());
  EXPECT_FALSE(window.FormShow());
  const auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].error.errorNumber, "002-001");
  EXPECT_EQ(shown[0].error.routine, "FormShow");
  // rfind with a start of 0 finds the text only at position 0, so this checks that the message
  // begins with it.
  EXPECT_EQ(shown[0].error.message.rfind("\rERROR Loading transaction types.\r[QRV002.BuildGrid] SQL Error reading "
                                         "object \"DEBMaster\".\r", 0),
            0u);
}

}  // namespace
}  // namespace qrv
