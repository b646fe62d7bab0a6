// The main window: toolbar mask, open-form registry with its child windows, toolbar commands,
// closing, status bars and the commands that open other windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "app/support/switch_workspace.h"
#include "app/windows/branch_change_window.h"
#include "app/windows/main_window.h"
#include "app/windows/open_forms_window.h"
#include "common/windows/status_bar_widget.h"
#include "common/grid_rows.h"
#include "common/windows/grid_host.h"
#include "common/windows/grid_view.h"
#include "common/windows/working_window.h"

namespace qrv {
namespace {

// A child that records the toolbar commands it receives and when it is asked to close.
class RecordingChild : public WorkingWindow {
 public:
  RecordingChild(const QString& code, std::vector<std::string>* log) : WorkingWindow(code), log_(log) {}
  void toolbarCommand(int code) override { codes.push_back(code); }
  std::vector<int> codes;

 protected:
  // Logs "close " plus the hint, which the main window fills with the form number as text (the
  // first child's hint is "1"). The close-order tests can therefore read lines such as "close 1"
  // and "close 2".
  void closeEvent(QCloseEvent* event) override {
    log_->push_back("close " + hint().toStdString());
    // Emits the form number before accepting, so listeners learn which registry entry has gone
    // while the child still exists.
    emit formClosed(formNumber());
    event->accept();
  }

 private:
  // Borrowed, not owned: the lines go into the fixture's log vector.
  std::vector<std::string>* log_;
};

// Each test gets a fresh main window on a prepared workspace. Children come from a recording
// factory, and closing pauses are logged instead of waited out.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the default child creation. Each child is appended in creation order, so
    // children[i] is the i-th window the main window asked for.
    window.setChildFactory([this](const std::string& code) -> WorkingWindow* {
      auto* child = new RecordingChild(QString::fromStdString(code), &log);
      children.push_back(child);
      return child;
    });
    // The stub returns at once and logs the length. Close-all tests then run without delay and can
    // still check that a pause of 500 ms followed each child.
    window.setClosePause([this](int ms) { log.push_back("pause " + std::to_string(ms)); });
    // Skips the start-up sequence, so the session prepared by SwitchWorkspace is used as it
    // stands.
    window.skipStartUp();
    window.show();
    // Making the window active lets subwindow activation behave as it would with the user at the
    // window, which the current-subwindow checks depend on.
    QApplication::setActiveWindow(&window);
  }

  // Reads the enabled state of a toolbar or menu action looked up by its object name.
  bool enabled(const char* name) { return window.command(name)->isEnabled(); }
  // Collects FormNumber from each registry entry in registry order. One vector comparison then
  // checks numbering and removal together.
  std::vector<int> registryNumbers() {
    std::vector<int> numbers;
    for (const auto& f : w.session().gOpenForms) numbers.push_back(f.FormNumber);
    return numbers;
  }
  // Finds the MDI frame that wraps a given child, or null when no frame holds it.
  QMdiSubWindow* subWindowOf(WorkingWindow* child) {
    for (QMdiSubWindow* sw : window.mdiArea()->subWindowList())
      if (sw->widget() == child) return sw;
    return nullptr;
  }

  test::SwitchWorkspace w;
  // Built from the workspace's context, so it must be declared after w to be constructed after it.
  frmMAIN000 window{w.ctx(), {}, {}};
  std::vector<std::string> log;
  std::vector<RecordingChild*> children;
};

TEST_F(MainWindowTest, ToolbarMaskSetsTheGridAndPrintButtons) {
  struct Case {
    const char* mask;
    bool print, custom, excel, restore, group, colSort;
  };
  // The first mask letter drives Print. The second drives all five grid buttons. Excel follows the
  // second or the third letter. Letters past the third change nothing, and only an upper-case Y
  // counts. For example, "NNY" enables Excel alone, while "nyy" enables nothing.
  const Case cases[] = {
      {"NNNNNNNNNN", false, false, false, false, false, false},
      {"YNN", true, false, false, false, false, false},
      {"NYN", false, true, true, true, true, true},
      {"NNY", false, false, true, false, false, false},
      {"YYYYNYNNNN", true, true, true, true, true, true},
      {"nyy", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // Starting from all on shows that the mask also turns buttons off, not only on.
    window.smdi_SetMainButtons("YYY");  // every case starts from all buttons on
    window.smdi_SetMainButtons(c.mask);
    EXPECT_EQ(enabled("btnMainPrint"), c.print) << c.mask;
    EXPECT_EQ(enabled("btnMainGridCustom"), c.custom) << c.mask;
    EXPECT_EQ(enabled("btnMainGridExcel"), c.excel) << c.mask;
    EXPECT_EQ(enabled("btnMainGridRestore"), c.restore) << c.mask;
    EXPECT_EQ(enabled("btnMainGridGroupBox"), c.group) << c.mask;
    EXPECT_EQ(enabled("btnMainGridColSort"), c.colSort) << c.mask;
  }
  // The other buttons do not follow the mask.
  window.smdi_SetMainButtons("NNN");
  // Even with "NNN", these stay enabled, because they do not depend on any child.
  for (const char* name : {"btnMainForms", "btnMainTile", "btnMainCascade", "btnDBReconnect", "btnSystemInfo",
                           "btnTeamViewer", "btnMainClose", "btnQrvMenu"})
    EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(MainWindowTest, EveryToolbarAndMenuControlCarriesItsAccessibleName) {
  // Every non-separator toolbar action must have a button widget with an accessible name, so
  // screen readers can announce it.
  for (QAction* a : window.toolBar()->actions()) {
    if (a->isSeparator()) continue;
    QWidget* button = window.toolBar()->widgetForAction(a);
    ASSERT_NE(button, nullptr) << a->objectName().toStdString();
    EXPECT_FALSE(button->accessibleName().isEmpty()) << a->objectName().toStdString();
  }
  // Only the first 17 characters are compared, because the tooltip carries more text after this
  // heading.
  EXPECT_EQ(window.command("btnMainPrint")->toolTip().left(17), "Print Screen/Grid");
  EXPECT_EQ(window.command("MNU110_AccountMaster1")->text(), "&Task Logging");
  EXPECT_EQ(window.command("MNU120_QuorvelLicnesedServers1")->text(), "Quorvel Licnesed Servers");
  EXPECT_EQ(window.command("MNU991_Exit2")->text(), "&Exit");
  // Only the presence of a shortcut is checked here, not which key it is.
  EXPECT_FALSE(window.command("MNU110_AccountMaster1")->shortcut().isEmpty());
  EXPECT_EQ(window.command("acSwopModules")->shortcut(), QKeySequence("Alt+F10"));
  EXPECT_EQ(window.command("acSwopCompany")->shortcut(), QKeySequence("Alt+F12"));
}

TEST_F(MainWindowTest, OpeningAWindowRegistersItAndAgainBringsItToTheFront) {
  Session& s = w.session();
  // ShowMDIChild returns true only when it brought an existing form forward. It returns false when
  // it created a new one or opened nothing.
  EXPECT_FALSE(window.ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false));
  EXPECT_FALSE(window.ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false));
  ASSERT_EQ(children.size(), 2u);
  // gFormCount counts forms opened so far, and numbering starts at 1.
  EXPECT_EQ(s.gFormCount, 2);
  EXPECT_EQ(registryNumbers(), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.gOpenForms[0].FormTitle, "QUORVEL : Time Sheets");
  EXPECT_EQ(s.gOpenForms[1].FormName, "TSH200");
  EXPECT_EQ(children[0]->hint(), "1");
  // The most recently created child becomes the current subwindow.
  EXPECT_EQ(window.mdiArea()->currentSubWindow()->widget(), children[1]);

  // The same kind again: the open one comes to the front, nothing new.
  EXPECT_TRUE(window.ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false));
  EXPECT_EQ(children.size(), 2u);
  EXPECT_EQ(s.gFormCount, 2);
  EXPECT_EQ(window.mdiArea()->currentSubWindow()->widget(), children[0]);
  QMdiSubWindow* first = subWindowOf(children[0]);
  // A form brought forward sits 10 pixels from the top and is centred horizontally. The x offset
  // is clamped at 0 when the frame is wider than the area.
  EXPECT_EQ(first->y(), 10);
  EXPECT_EQ(first->x(), qMax(0, (window.mdiArea()->width() - first->width()) / 2));
  // It fills the working area below those 10 pixels, so that its grid gets the room.
  EXPECT_EQ(first->size(), window.mdiArea()->viewport()->size() - QSize(0, 10));

  // With Ctrl held down: a second one with the next number.
  EXPECT_FALSE(window.ShowMDIChild("TSH000", "QUORVEL : Time Sheets", true));
  EXPECT_EQ(children.size(), 3u);
  EXPECT_EQ(registryNumbers(), (std::vector<int>{1, 2, 3}));

  // Any other code opens nothing.
  EXPECT_FALSE(window.ShowMDIChild("TSH999", "Other", false));
  // The unknown code leaves the count at 3, so no registry entry was made.
  EXPECT_EQ(s.gFormCount, 3);
}

TEST_F(MainWindowTest, MyWeekOpensFromItsMenuEntryKeyAndToolbarButton) {
  QAction* menu = window.command("MNU115_MyWeek");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->text(), "&My Week");
  // value(0) yields an empty sequence when no shortcut is set, so the comparison fails cleanly
  // instead of indexing past the end.
  EXPECT_EQ(menu->shortcuts().value(0), QKeySequence("Alt+3"));
  menu->trigger();
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0]->formCode(), "TSH010");
  EXPECT_EQ(w.session().gOpenForms.at(0).FormName, "TSH010");
  EXPECT_EQ(w.session().gOpenForms.at(0).FormTitle, "QUORVEL : My Week");
  // Again by the toolbar: the open one comes to the front.
  window.command("btnMyWeek")->trigger();
  EXPECT_EQ(children.size(), 1u);
}

TEST_F(MainWindowTest, ClosingAWindowRemovesItsEntryAndNumbersAreNeverReused) {
  window.ShowMDIChild("TSH000", "A", false);
  window.ShowMDIChild("TSH000", "B", true);
  // Closing form 1 and then opening another gives number 3, not 1: the counter only grows.
  subWindowOf(children[0])->close();
  // Lets queued work from the close run before the registry is read.
  QApplication::processEvents();
  EXPECT_EQ(registryNumbers(), (std::vector<int>{2}));
  window.ShowMDIChild("TSH200", "C", false);
  EXPECT_EQ(registryNumbers(), (std::vector<int>{2, 3}));
  // A child freed without saying so loses its entry too.
  delete subWindowOf(children[1]);
  EXPECT_EQ(registryNumbers(), (std::vector<int>{3}));
}

TEST_F(MainWindowTest, WithoutAFactoryTheWindowIsAnEmptyWorkingWindowWithTheTitle) {
  // A second main window on the same context, without setChildFactory, shows the default child.
  frmMAIN000 plain(w.ctx(), {}, {});
  plain.skipStartUp();  // a session set up by the fixture
  plain.ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  ASSERT_EQ(plain.mdiArea()->subWindowList().size(), 1);
  auto* child = qobject_cast<WorkingWindow*>(plain.mdiArea()->subWindowList()[0]->widget());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->formCode(), "TSH200");
  // The default child is an empty working window whose label shows the title passed to
  // ShowMDIChild.
  EXPECT_EQ(child->findChild<QLabel*>()->text(), "QUORVEL : Licnesed Servers");
}

// ButtonControl maps a command name to a numeric code and sends it to the current child only. The
// inactive child's list stays empty.
TEST_F(MainWindowTest, ToolbarCommandsReachTheActiveChildByCode) {
  window.ShowMDIChild("TSH000", "A", false);
  window.ShowMDIChild("TSH200", "B", false);
  // Name-to-code pairs. For example, PRINT becomes 124 and GRIDGROUP becomes 133.
  const std::pair<const char*, int> commands[] = {{"PRINT", 124},     {"GRIDCUSTOM", 125}, {"GRIDEXCEL", 126},
                                                  {"GRIDRESTORE", 127}, {"GRIDGROUP", 133},  {"GRIDCOLSORT", 134}};
  for (const auto& [name, code] : commands) window.ButtonControl(name);
  // An unknown name sends nothing, so the active child ends with exactly the six codes.
  window.ButtonControl("NOSUCH");
  EXPECT_TRUE(children[0]->codes.empty());
  EXPECT_EQ(children[1]->codes, (std::vector<int>{124, 125, 126, 127, 133, 134}));

  // The toolbar's buttons go the same way.
  children[1]->setToolbarMask("YYY");
  window.command("btnMainGridExcel")->trigger();
  window.command("btnMainPrint")->trigger();
  // Excel (126) was pressed before Print (124), so those are the last two codes in that order.
  EXPECT_EQ(children[1]->codes.back(), 124);
  EXPECT_EQ(children[1]->codes[children[1]->codes.size() - 2], 126);
}

TEST_F(MainWindowTest, ToolbarCommandsWithoutAChildDoNothing) {
  // With no subwindow, the command has no receiver and is dropped.
  window.ButtonControl("PRINT");  // nothing to reach, nothing breaks
  EXPECT_EQ(window.mdiArea()->currentSubWindow(), nullptr);
}

TEST_F(MainWindowTest, TheActiveChildsMaskDrivesTheButtonsAndNoChildClearsThem) {
  window.ShowMDIChild("TSH000", "A", false);
  children[0]->setToolbarMask("YYYYNYNNNN");
  EXPECT_TRUE(enabled("btnMainPrint"));
  EXPECT_TRUE(enabled("btnMainGridExcel"));
  // The new child sets no mask, so the buttons go off when it becomes active.
  window.ShowMDIChild("TSH200", "B", false);  // a child that asks for nothing
  EXPECT_FALSE(enabled("btnMainPrint"));
  EXPECT_FALSE(enabled("btnMainGridExcel"));
  // A mask set while a child is in the background is kept, and is only applied when that child
  // becomes active again.
  children[0]->setToolbarMask("NNY");  // an inactive child does not change the buttons
  EXPECT_FALSE(enabled("btnMainGridExcel"));
  window.ShowMDIChild("TSH000", "A", false);  // back to the front: its last mask
  EXPECT_TRUE(enabled("btnMainGridExcel"));
  // "NNY" enables Excel only, so Print stays off.
  EXPECT_FALSE(enabled("btnMainPrint"));
  window.smdi_Close_ALL_MDIForms();
  QApplication::processEvents();
  // Once every child has closed, no active child remains, and the grid buttons are cleared.
  EXPECT_FALSE(enabled("btnMainGridExcel"));
}

// Children are closed in registry order (1, 2, 3), not stacking order, with a logged 500 ms pause
// after each. Both data connections are then closed.
TEST_F(MainWindowTest, ClosingAllAsksEachChildFirstToLastWithAPauseAfterEach) {
  window.ShowMDIChild("TSH000", "A", false);
  window.ShowMDIChild("TSH200", "B", false);
  window.ShowMDIChild("TSH000", "C", true);
  window.ShowMDIChild("TSH000", "A", false);  // bringing one to the front does not change the order
  log.clear();
  // Closing the main window is what triggers the close of every child.
  window.close();
  EXPECT_EQ(log, (std::vector<std::string>{"close 1", "pause 500", "close 2", "pause 500", "close 3", "pause 500"}));
  EXPECT_FALSE(w.ctx().gData.connected());
  EXPECT_FALSE(w.ctx().cData.connected());
}

TEST_F(MainWindowTest, ExitFromTheMenuClosesTheChildrenOnceThenTheWindow) {
  window.ShowMDIChild("TSH000", "A", false);
  window.ShowMDIChild("TSH200", "B", false);
  QApplication::processEvents();
  log.clear();
  window.command("MNU991_Exit2")->trigger();
  QApplication::processEvents();
  // Each child appears once in the log, although the main window itself closes after them.
  EXPECT_EQ(log, (std::vector<std::string>{"close 1", "pause 500", "close 2", "pause 500"}));
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, OpenFormsListsTheRegistryAndBringsTheChosenFormToTheFront) {
  window.ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  window.ShowMDIChild("TSH200", "QUORVEL : Licnesed Servers", false);
  // The list is built from the registry. Its columns are title, code and form number, one row per
  // entry.
  TfrmCMN009 forms(w.session().gOpenForms);
  ASSERT_EQ(forms.grid()->rowCount(), 2);
  EXPECT_EQ(forms.grid()->item(0, 0)->text(), "QUORVEL : Time Sheets");
  EXPECT_EQ(forms.grid()->item(1, 1)->text(), "TSH200");
  EXPECT_EQ(forms.grid()->item(1, 2)->text(), "2");
  EXPECT_EQ(forms.windowTitle(), "Open Forms");

  forms.grid()->setCurrentCell(0, 0);
  // selectForm stores the number of the current row, as text, in xFormNo.
  forms.selectForm();
  EXPECT_EQ(forms.xFormNo, "1");
  // bringFormToFront takes the number as text and returns true only when a registry entry has that
  // number.
  EXPECT_TRUE(window.bringFormToFront(forms.xFormNo));
  EXPECT_EQ(window.mdiArea()->currentSubWindow()->widget(), children[0]);
  // No form 7 exists, so it returns false and the current subwindow stays the same.
  EXPECT_FALSE(window.bringFormToFront("7"));
  EXPECT_EQ(window.mdiArea()->currentSubWindow()->widget(), children[0]);

  // Esc leaves with no number; Enter takes the selected row.
  for (auto [key, expected] : {std::pair{Qt::Key_Escape, ""}, std::pair{Qt::Key_Return, "2"}}) {
    TfrmCMN009 again(w.session().gOpenForms);
    again.grid()->setCurrentCell(1, 0);
    // exec() blocks, so the key press is queued with a zero timer and runs inside the dialog's own
    // event loop. The key is captured by value for each iteration.
    QTimer::singleShot(0, &again, [&again, key = key] { QTest::keyClick(&again, key); });
    again.exec();
    EXPECT_EQ(again.xFormNo, expected);
  }
}

TEST_F(MainWindowTest, TheOpenFormsButtonOpensTheListOverTheWindow) {
  window.ShowMDIChild("TSH000", "A", false);
  window.ShowMDIChild("TSH200", "B", false);
  QString shownTitle;
  QObject guard;  // the probe goes with the test if no window ever runs it
  // The timer fires once the modal list runs its loop. The probe then picks row 0 and confirms it.
  QTimer::singleShot(0, &guard, [&] {
    auto* dialog = qobject_cast<TfrmCMN009*>(QApplication::activeModalWidget());
    if (!dialog) return;
    shownTitle = dialog->windowTitle();
    dialog->grid()->setCurrentCell(0, 0);
    dialog->selectForm();
  });
  window.command("btnMainForms")->trigger();
  // shownTitle stays empty if the button never showed a modal list.
  EXPECT_EQ(shownTitle, "Open Forms");
  // Row 0 holds form 1, so its child comes to the front.
  EXPECT_EQ(window.mdiArea()->currentSubWindow()->widget(), children[0]);
}

// A working window with a grid, as the time logging and register windows have.
class GridChild : public WorkingWindow, public GridHost {
 public:
  // Builds a grid with one text column and one row, "A". The mask asks for Print and all the grid
  // buttons.
  GridChild(AppContext& ctx) : WorkingWindow("TSH000"), grid(new GridView(ctx, "TSH000", "cxGrid1", "Entries", this)) {
    std::vector<GridColumn> columns{{"Code", "Code", ColumnKind::Text, 80}};
    grid->setColumns(columns);
    grid->setRows(std::make_unique<MemoryRows>(std::vector<std::vector<CellValue>>{{std::string("A")}}, columns));
    setToolbarMask("YYYYNYNNNN");
  }
  // The main window reaches the grid that the grid buttons act on through this override.
  GridView* activeGrid() override { return grid; }
  GridView* grid;
};

TEST_F(MainWindowTest, GridButtonsActOnTheGridOfTheActiveChild) {
  GridChild* child = nullptr;
  // The factory is swapped for this test. The child pointer is captured so the test can reach its
  // grid.
  window.setChildFactory([&](const std::string&) -> WorkingWindow* { return child = new GridChild(w.ctx()); });
  window.ShowMDIChild("TSH000", "QUORVEL : Time Sheets", false);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(enabled("btnMainGridGroupBox"));
  // Comparing before and after makes the check hold whatever the start state, since each press
  // toggles the setting.
  const bool sorting = child->grid->sortingAllowed();
  window.command("btnMainGridColSort")->trigger();
  EXPECT_NE(child->grid->sortingAllowed(), sorting);
  const bool box = child->grid->groupBoxShown();
  window.command("btnMainGridGroupBox")->trigger();
  EXPECT_NE(child->grid->groupBoxShown(), box);
}

class MainWindowBarsTest : public MainWindowTest {
 protected:
  // Read a panel's own text from the bottom bar or the company bar.
  QString bottom(int panel) { return window.bottomBar()->panel(panel)->ownText(); }
  QString company(int panel) { return window.companyBar()->panel(panel)->ownText(); }
};

TEST_F(MainWindowBarsTest, HeadOfficeShowsItsBarAndTheBranchChangeHint) {
  Session& s = w.session();
  s.gVersion = "14.47.41.0";
  // The spaces around the database name are trimmed before it is shown on panel 4.
  s.gDBDBase = " QRVMAIN ";
  // fillSession refills every bar from the current session values.
  window.fillSession();
  EXPECT_EQ(company(0), "Company");
  EXPECT_EQ(company(1), "01");
  EXPECT_EQ(company(2), "First Company");
  EXPECT_EQ(company(3), "Branch");
  EXPECT_EQ(company(4), "001");
  EXPECT_EQ(company(5), "Head Office");
  EXPECT_EQ(bottom(0), " Connected : 2025/12/10 - 14:05:09");
  EXPECT_EQ(bottom(1), "User : USR01");
  EXPECT_EQ(bottom(2), "Version  :   14.47.41.0");
  EXPECT_EQ(bottom(3), "Period : 12");
  EXPECT_EQ(bottom(4), "Database : QRVMAIN");
  // Panel 5 carries the branch-change hint in this session.
  EXPECT_EQ(bottom(5), "Press  [Alt-F12]  to Switch between Company and/or Branch ");
  EXPECT_TRUE(window.headOfficeBar()->isVisibleTo(&window));
  EXPECT_EQ(window.headOfficeBar()->panel(0)->ownText(), "H e a d    O f f i c e");
  // Without its parameter, the branch colour bar stays hidden.
  EXPECT_FALSE(window.branchColourBar()->isVisibleTo(&window));
  EXPECT_TRUE(window.mainImageShown());
  EXPECT_TRUE(window.command("btnSwopModules")->isEnabled());
}

TEST_F(MainWindowBarsTest, OtherBranchesShowNeitherBarNorHintAndTheirClickDoesNothing) {
  struct Case {
    const char* category;
    bool headOffice;
    const char* last;
  };
  // Only panel 5 differs between these cases. "T" keeps the hint, "B" shows the default text, and
  // a lower-case "h" does not count as head office.
  const Case cases[] = {{"B", false, "QUORVEL Software"},
                        {"T", false, "Press  [Alt-F12]  to Switch between Company and/or Branch "},
                        {"h", false, "QUORVEL Software"}};
  for (const Case& c : cases) {
    w.session().gBRCategory = c.category;
    window.fillSession();
    EXPECT_EQ(window.headOfficeBar()->isVisibleTo(&window), c.headOffice) << c.category;
    EXPECT_EQ(bottom(5).toStdString(), c.last) << c.category;
  }
  w.session().gBRCategory = "B";
  bool opened = false;
  QObject guard;  // the probe goes with the test if no window ever runs it
  // The probe closes any modal dialog that appears, so a wrongly opened dialog cannot block the
  // test.
  QTimer::singleShot(0, &guard, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  // The bar reacts to a left-button release; no press is sent first.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  // sendEvent delivers synchronously. A dialog opened here would run its loop inside this call,
  // where the probe would see it.
  QApplication::sendEvent(window.companyBar()->panel(1), &click);
  QApplication::processEvents();
  EXPECT_FALSE(opened);
}

TEST_F(MainWindowBarsTest, ParametersDriveThePictureAndTheBranchColourBar) {
  Session& s = w.session();
  s.gBRStatusBarColor = "Teal";
  // Parameter SYS 161 with value "N" hides the main picture. Parameter CO 85 with value "Y" shows
  // the colour bar.
  s.gParameters.append({"SYS", 161, "Main picture", "N"});
  s.gParameters.append({"CO", 85, "Branch colour bar", "Y"});
  window.fillSession();
  EXPECT_FALSE(window.mainImageShown());
  ASSERT_TRUE(window.branchColourBar()->isVisibleTo(&window));
  EXPECT_EQ(window.branchColourBar()->text(), "Head Office");
  // The session's colour name appears in the stylesheet in QColor's "#rrggbb" form.
  EXPECT_NE(window.branchColourBar()->styleSheet().indexOf(QColor("teal").name()), -1);
}

TEST_F(MainWindowBarsTest, AServerCategoryDisablesTheModuleSwitch) {
  // The spaces are around a non-empty code. Both the toolbar button and the action for the module
  // switch are disabled.
  w.session().gSvrCatCode = " EU ";
  window.fillSession();
  EXPECT_FALSE(window.command("btnSwopModules")->isEnabled());
  EXPECT_FALSE(window.command("acSwopModules")->isEnabled());
}

TEST_F(MainWindowBarsTest, TheCompanyBarOfAHeadOfficeOpensTheBranchChangeAndShowsTheNewBranch) {
  w.share("01", "002", "002", "002", "002", "002", "002", "002");
  window.fillSession();
  QString title;
  QObject guard;  // the probe goes with the test if no window ever runs it
  // The probe selects branch 002 in the change dialog and confirms it. The bars then show the new
  // branch.
  QTimer::singleShot(0, &guard, [&] {
    auto* change = qobject_cast<TfrmCMN997*>(QApplication::activeModalWidget());
    if (!change) return;
    title = change->windowTitle();
    ASSERT_TRUE(change->selectBranch("002"));
    change->selectBranchClick();
  });
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window.companyBar()->panel(4), &click);
  EXPECT_EQ(title, "Change Default Branch");
  EXPECT_EQ(company(4), "002");
  EXPECT_EQ(company(5), "Durban");
  // The new branch is not head office, so the hint gives way to the default text and the head
  // office bar hides.
  EXPECT_EQ(bottom(5), "QUORVEL Software");
  EXPECT_FALSE(window.headOfficeBar()->isVisibleTo(&window));
}

TEST_F(MainWindowTest, ReconnectOpensBothConnectionsAgainOrShowsWhyNot) {
  Session& s = w.session();
  s.gDBConnector = "SQLite";
  s.gDBDBase = "main.db";
  // Closes the main connection first, so the first reconnect has something to open.
  w.ctx().gData.CloseDB_QRV();
  window.reconnect();
  EXPECT_TRUE(w.ctx().gData.connected());
  EXPECT_TRUE(w.ctx().cData.connected());
  EXPECT_EQ(w.dialogs().callsOf("errorBox").size(), 0u);

  s.gDBDBase = "no-such-folder/main.db";
  // A path in a missing folder cannot be opened. The connection stays closed and exactly one error
  // box is shown.
  window.reconnect();
  EXPECT_FALSE(w.ctx().gData.connected());
  ASSERT_EQ(w.dialogs().callsOf("errorBox").size(), 1u);
  s.gDBDBase = "main.db";
  window.reconnect();  // the session comes back without a restart
  EXPECT_TRUE(w.ctx().gData.connected());
}

TEST_F(MainWindowTest, TheMenuProgramAndRemoteSupportUseTheDesktop) {
  std::vector<unsigned long> activated;
  std::vector<std::string> started;
  // Lists two top-level windows. Only handle 4 carries the menu's title, so that is the one
  // activated.
  window.setDesktop({[] { return std::vector<TopLevelWindow>{{3, "Other", 0}, {4, "QUORVEL : MAIN MENU", 0}}; },
                     [&](unsigned long h) {
                       activated.push_back(h);
                       return true;
                     },
                     [&](const std::string& program, const std::vector<std::string>& args) {
                       // Records the program with its argument count. Returning false reports a
                       // failed start.
                       started.push_back(program + "/" + std::to_string(args.size()));
                       return false;
                     }});
  window.command("btnQrvMenu")->trigger();
  EXPECT_EQ(activated, (std::vector<unsigned long>{4}));
  window.command("btnTeamViewer")->trigger();
  EXPECT_EQ(started, (std::vector<std::string>{"qrvHELP/0"}));
  // The failed start produces one warning.
  EXPECT_EQ(w.dialogs().callsOf("warning").size(), 1u);  // not installed here
}

}  // namespace
}  // namespace qrv
