// The time logging window as a user meets it over a day: typed work is not thrown away without a
// question, a debtor chosen from the list is taken at once, the command keys show in the captions,
// and the window follows the session to another branch.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "app/startup.h"
#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/time_logging_window.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

constexpr const char* kDiscardQuestion = "QUORVEL : Time Logging|\r\rDiscard the task you are typing?";

class TimeLoggingBehaviourTest : public ::testing::Test {
 public:
  void open() {
    w = std::make_unique<TfrmTSH000>(f.ctx());
    test::showActive(*w);
  }
  int rows() const { return w->grid()->model()->rowCount(); }
  void enterAccount(const QString& account) {
    w->accountField()->setFocus();
    w->accountField()->clear();
    typeText(w.get(), account);
    pressKey(w.get(), Qt::Key_Return);
  }
  // A new task for ACC001 with a description typed into it.
  void typeTask(const QString& notes) {
    enterAccount("ACC001");
    w->notesField()->setFocus();
    typeText(w.get(), notes);
  }
  int rowOf(const QString& notes) const {
    for (int row = 0; row < rows(); ++row)
      if (gridText(w->grid(), row, "Notes") == notes) return row;
    return -1;
  }
  QPoint cellOf(int row) const {
    return w->grid()->table()->visualRect(w->grid()->model()->index(row, 0)).center();
  }
  void clickRow(int row) {
    QTest::mouseClick(w->grid()->table()->viewport(), Qt::LeftButton, {}, cellOf(row));
    QApplication::processEvents();
  }
  // The press of the first click picks the row; the second press comes as the double click.
  void doubleClickRow(int row) {
    QTest::mousePress(w->grid()->table()->viewport(), Qt::LeftButton, {}, cellOf(row));
    QTest::mouseRelease(w->grid()->table()->viewport(), Qt::LeftButton, {}, cellOf(row));
    QTest::mouseDClick(w->grid()->table()->viewport(), Qt::LeftButton, {}, cellOf(row));
    QApplication::processEvents();
  }
  void copyAsNewTask(int row) {
    w->grid()->setCurrentRow(row);
    for (QAction* a : w->gridMenu()->actions())
      if (a->text() == "Copy as New Task") a->trigger();
  }
  QPushButton* button(QWidget* window, const QString& name) const {
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->accessibleName() == name) return b;
    return nullptr;
  }
  std::size_t questions() { return f.dialogs().callsOf("question").size(); }
  void answer(bool yes) { f.dialogs().answers = {yes}; }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmTSH000> w;
};

// What a user does that would drop the task on screen.
enum class Drop { Escape, LoadRow, CopyRow, Close };

// Each way of dropping a typed task asks once; No keeps the task (and the window, and the row not
// loaded), Yes goes on as before.
TEST_F(TimeLoggingBehaviourTest, DroppingATypedTaskAsksOnceAndNoKeepsIt) {
  f.addTimeSheet("ACC002", "2025/12/09", 2, "logged row");
  const struct {
    const char* name;
    Drop drop;
  } cases[] = {{"Esc", Drop::Escape},
               {"double click on a row", Drop::LoadRow},
               {"Copy as New Task", Drop::CopyRow},
               {"closing the window", Drop::Close}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    typeTask("typed with care");
    auto drop = [&] {
      switch (c.drop) {
        case Drop::Escape: pressKey(w.get(), Qt::Key_Escape); break;
        case Drop::LoadRow: doubleClickRow(rowOf("logged row")); break;
        case Drop::CopyRow: copyAsNewTask(rowOf("logged row")); break;
        case Drop::Close: w->close(); break;
      }
      QApplication::processEvents();
    };

    const std::size_t before = questions();
    answer(false);
    drop();
    ASSERT_EQ(questions(), before + 1);
    EXPECT_EQ(f.dialogs().callsOf("question").back().text, kDiscardQuestion);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->notesField()->toPlainText(), "typed with care");
    EXPECT_EQ(w->accountField()->text(), "ACC001");
    EXPECT_EQ(w->state().sUpdateMode, "N");
    EXPECT_EQ(w->state().sRecID, 0);
    EXPECT_TRUE(w->captureTimeGroup()->isEnabled());

    answer(true);
    drop();
    EXPECT_EQ(questions(), before + 2);
    switch (c.drop) {
      case Drop::Escape:
        EXPECT_EQ(w->accountField()->text(), "");
        EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
        break;
      case Drop::LoadRow:
        EXPECT_EQ(w->state().sUpdateMode, "Y");
        EXPECT_EQ(w->notesField()->toPlainText(), "logged row");
        break;
      case Drop::CopyRow:
        EXPECT_EQ(w->accountField()->text(), "ACC002");
        EXPECT_EQ(w->notesField()->toPlainText(), "logged row");
        break;
      case Drop::Close: EXPECT_FALSE(w->isVisible()); break;
    }
  }
}

// Closing the program closes every working window: the window refuses to close on No, so that the
// main window can stay open, and asks only once on the way out.
TEST_F(TimeLoggingBehaviourTest, ClosingEveryWindowStopsAtATypedTaskOnNo) {
  QMdiArea area;
  auto* window = new TfrmTSH000(f.ctx());
  QPointer<QMdiSubWindow> sub = area.addSubWindow(window);
  area.resize(1200, 700);
  area.show();
  sub->showMaximized();
  test::activate(&area);
  QApplication::processEvents();
  window->accountField()->setFocus();
  typeText(window, "ACC001");
  pressKey(window, Qt::Key_Return);
  window->notesField()->setFocus();
  typeText(window, "half a morning's work");

  answer(false);
  area.closeAllSubWindows();
  QApplication::processEvents();
  ASSERT_FALSE(sub.isNull());
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(questions(), 1u);
  EXPECT_EQ(window->notesField()->toPlainText(), "half a morning's work");

  answer(true);
  area.closeAllSubWindows();
  QApplication::processEvents();
  EXPECT_EQ(questions(), 2u);
  EXPECT_TRUE(sub.isNull() || !sub->isVisible());
}

// No typing, no question: a form that holds nothing the user typed goes without a word.
TEST_F(TimeLoggingBehaviourTest, NothingTypedNothingAsked) {
  f.addTimeSheet("ACC002", "2025/12/09", 2, "logged row");
  f.addTimeSheet("ACC001", "2025/12/08", 1, "another row");
  const struct {
    const char* name;
    std::function<void(TimeLoggingBehaviourTest&)> prepare;
    Drop drop;
  } cases[] = {
      {"fresh form, close", [](TimeLoggingBehaviourTest&) {}, Drop::Close},
      {"row clicked while idle, close", [](TimeLoggingBehaviourTest& t) { t.clickRow(t.rowOf("another row")); },
       Drop::Close},
      {"account accepted only, Esc", [](TimeLoggingBehaviourTest& t) { t.enterAccount("ACC001"); }, Drop::Escape},
      {"account accepted only, row loaded",
       [](TimeLoggingBehaviourTest& t) { t.enterAccount("ACC001"); },
       Drop::LoadRow},
      {"row loaded unchanged, Esc",
       [](TimeLoggingBehaviourTest& t) {
         t.w->grid()->setCurrentRow(t.rowOf("another row"));
         t.w->Update_Task();
       },
       Drop::Escape},
      {"row loaded unchanged, close",
       [](TimeLoggingBehaviourTest& t) {
         t.w->grid()->setCurrentRow(t.rowOf("another row"));
         t.w->Update_Task();
       },
       Drop::Close},
      {"row copied unchanged, another copied", [](TimeLoggingBehaviourTest& t) { t.copyAsNewTask(t.rowOf("another row")); },
       Drop::CopyRow},
      {"typed, then cleared by Esc, close",
       [](TimeLoggingBehaviourTest& t) {
         t.typeTask("gone on purpose");
         t.answer(true);
         pressKey(t.w.get(), Qt::Key_Escape);
       },
       Drop::Close},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    c.prepare(*this);
    const std::size_t before = questions();
    f.dialogs().answers.clear();  // a question would be answered No, and the checks below fail
    switch (c.drop) {
      case Drop::Escape:
        pressKey(w.get(), Qt::Key_Escape);
        EXPECT_EQ(w->accountField()->text(), "");
        EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
        break;
      case Drop::LoadRow:
        doubleClickRow(rowOf("logged row"));
        EXPECT_EQ(w->state().sUpdateMode, "Y");
        EXPECT_EQ(w->notesField()->toPlainText(), "logged row");
        break;
      case Drop::CopyRow:
        copyAsNewTask(rowOf("logged row"));
        EXPECT_EQ(w->accountField()->text(), "ACC002");
        break;
      case Drop::Close:
        w->close();
        EXPECT_FALSE(w->isVisible());
        break;
    }
    EXPECT_EQ(questions(), before);
  }
}

// What counts as typed: any change to the open task, a new account for it included. Enter on
// another account itself keeps the task and asks nothing.
TEST_F(TimeLoggingBehaviourTest, EveryChangeToTheOpenTaskCounts) {
  const auto id = f.addTimeSheet("ACC002", "2025/12/09", 2, "logged row");
  const struct {
    const char* name;
    std::function<void(TimeLoggingBehaviourTest&)> change;
  } cases[] = {
      {"hours chosen", [](TimeLoggingBehaviourTest& t) { t.w->hoursList()->setCurrentIndex(2); }},
      {"ticket typed",
       [](TimeLoggingBehaviourTest& t) {
         t.w->ticketField()->setFocus();
         t.w->ticketField()->selectAll();
         typeText(t.w.get(), "4711");
       }},
      {"another account", [](TimeLoggingBehaviourTest& t) { t.enterAccount("ACC002"); }},
      {"line of business chosen", [](TimeLoggingBehaviourTest& t) { t.w->lobList()->setCurrentIndex(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    enterAccount("ACC001");
    const std::size_t before = questions();
    c.change(*this);
    EXPECT_EQ(questions(), before);  // the change itself asks nothing
    EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
    answer(false);
    pressKey(w.get(), Qt::Key_Escape);
    EXPECT_EQ(questions(), before + 1);
    EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
    EXPECT_FALSE(w->accountField()->text().isEmpty());
  }

  // A row loaded for change whose description was edited.
  open();
  w->grid()->setCurrentRow(rowOf("logged row"));
  w->Update_Task();
  ASSERT_EQ(w->state().sRecID, id);
  w->notesField()->setFocus();
  w->notesField()->moveCursor(QTextCursor::End);
  typeText(w.get(), " and more");
  const std::size_t before = questions();
  answer(false);
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_EQ(questions(), before + 1);
  EXPECT_EQ(w->state().sUpdateMode, "Y");
  EXPECT_EQ(w->notesField()->toPlainText(), "logged row and more");
}

// A debtor chosen with the account field's button is taken at once, as Enter takes it; leaving the
// list without a choice keeps what the field held.
TEST_F(TimeLoggingBehaviourTest, ADebtorChosenWithTheButtonIsTakenAtOnce) {
  open();
  QToolButton* browse = nullptr;
  for (QToolButton* b : w->findChildren<QToolButton*>())
    if (b->accessibleName() == "Browse Customer Accounts") browse = b;
  ASSERT_NE(browse, nullptr);

  onNextModal<TfrmQRV002>([&](TfrmQRV002* list) {
    list->grid()->setCurrentRow(1);  // ACC002 Beta Motors (by name)
    pressKey(list, Qt::Key_Return);
  });
  QTest::mouseClick(browse, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(w->accountField()->text(), "ACC002");
  EXPECT_EQ(w->nameField()->text(), "Beta Motors");
  EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
  EXPECT_TRUE(w->saveButton()->isVisible());
  EXPECT_EQ(w->focusWidget(), w->techList());
  EXPECT_FALSE(w->state().sCanExit);

  onNextModal<TfrmQRV002>([&](TfrmQRV002* list) { pressKey(list, Qt::Key_Escape); });
  QTest::mouseClick(browse, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(w->accountField()->text(), "ACC002");
  EXPECT_EQ(w->nameField()->text(), "Beta Motors");
  EXPECT_TRUE(w->captureTimeGroup()->isEnabled());

  // The task is stored for the chosen debtor.
  w->billCodeList()->setCurrentIndex(0);
  w->lobList()->setCurrentIndex(1);
  w->cmbLOBChange();
  w->categoryList()->setCurrentIndex(0);
  w->hoursList()->setCurrentIndex(1);
  w->notesField()->setPlainText("chosen from the list");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.value("SELECT Account FROM SVMTimeSheet"), "ACC002");
}

// The command buttons show their keys in their captions, as the register's "Save [F10]" does; the
// buttons keep their own names.
TEST_F(TimeLoggingBehaviourTest, CaptionsShowTheKeys) {
  f.addTimeSheet("ACC001", "2025/12/09", 1, "row");
  open();
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {{"Link  Job", "Link  Job [F5]"},      {"Show All", "Show All [F6]"},
                 {"Show Open", "Show Open [F7]"},      {"Sum Days Hours", "Sum Days Hours [F9]"},
                 {"Exit", "Exit"},                     {"Save Task", "Save Task [F10]"},
                 {"Cancel Update", "Cancel Update"}};
  for (const auto& b : buttons) {
    QPushButton* found = button(w.get(), b.name);
    ASSERT_NE(found, nullptr) << b.name;
    EXPECT_EQ(found->text().toStdString(), b.caption) << b.name;
    EXPECT_EQ(test::accessibleNameOf(found).toStdString(), b.name) << b.name;
  }
  w->grid()->setCurrentRow(0);
  w->Update_Task();
  EXPECT_EQ(w->saveButton()->text(), "SAVE UPDATE [F10]");
  EXPECT_EQ(test::accessibleNameOf(w->saveButton()), "SAVE UPDATE");
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_EQ(w->saveButton()->text(), "Save Task [F10]");

  // The debtor list's side bar the same way.
  std::vector<std::string> captions;
  onNextModal<TfrmQRV002>([&](TfrmQRV002* list) {
    for (const char* name : {"Select Debtor", "Account No.", "Show All", "Restore Grid", "Exit"})
      if (QPushButton* b = button(list, name)) captions.push_back(b->text().toStdString());
    pressKey(list, Qt::Key_Escape);
  });
  enterAccount("?");
  EXPECT_EQ(captions, (std::vector<std::string>{"Select Debtor [Enter]", "Account No. [F2]", "Show All [F11]",
                                                "Restore Grid [Ctrl+R]", "Exit"}));
}

// The session moves to another branch: the lists, the grid and the totals follow it, and a task can
// be logged there at once (the technician remembered from the first branch is not one of its own).
TEST_F(TimeLoggingBehaviourTest, ABranchChangeRebuildsListsGridAndTotals) {
  f.run("INSERT INTO SVMTechBillCodes ([CO], [Branch], [TechCode], [BillCode]) VALUES "
        "('01', '002', 'T09', 'STD'), ('01', '002', 'T09', 'NC')");
  f.run("INSERT INTO SVMProjectMst ([CO], [Branch], [ProjCode], [ProjName], [Status]) VALUES "
        "('01', '002', 'P900', 'Second branch project', 'O')");
  f.addTimeSheet("ACC001", "2025/12/10", 1, "first branch row");
  const auto second = f.addTimeSheet("ACC003", "2025/12/10", 2.5, "second branch row");
  f.run("UPDATE SVMTimeSheet SET Branch = '002', TechCode = 'T09' WHERE RecID = " + std::to_string(second));
  sfg_WriteSession_INIFile(f.session(), "TSH000-TECHCODE", "T01");
  open();
  ASSERT_EQ(rows(), 1);
  ASSERT_EQ(w->techList()->currentText(), "T01 - Anna Tech");

  Session& s = f.session();
  s.gBranch = s.gStkBranch = s.gDebBranch = "002";
  w->sessionBranchChanged();
  EXPECT_EQ(questions(), 0u);
  EXPECT_EQ(w->state().sDefaultTechCode, "T09");
  EXPECT_EQ(w->techList()->count(), 2);  // blank and the branch's one technician
  EXPECT_EQ(w->techList()->currentText(), "T09 - Other Branch");
  ASSERT_EQ(w->billCodeList()->count(), 2);
  EXPECT_EQ(w->billCodeList()->itemText(0), "NC");
  EXPECT_EQ(w->projectList()->count(), 2);
  EXPECT_EQ(w->projectList()->itemText(1), "P900 - Second branch project");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(gridText(w->grid(), 0, "Notes"), "second branch row");
  EXPECT_EQ(w->todaysHoursField()->text(), "2.50");

  enterAccount("ACC003");
  EXPECT_EQ(w->nameField()->text(), "Other Branch Debtor");
  w->billCodeList()->setCurrentIndex(1);
  w->lobList()->setCurrentIndex(1);
  w->cmbLOBChange();
  w->categoryList()->setCurrentIndex(0);
  w->hoursList()->setCurrentIndex(1);
  w->notesField()->setPlainText("logged in the second branch");
  pressKey(w.get(), Qt::Key_F10);
  const std::string where = "Notes = 'logged in the second branch'";
  EXPECT_EQ(f.value("SELECT Branch FROM SVMTimeSheet WHERE " + where), "002");
  EXPECT_EQ(f.value("SELECT TechCode FROM SVMTimeSheet WHERE " + where), "T09");
  EXPECT_EQ(f.value("SELECT BillCode FROM SVMTimeSheet WHERE " + where), "STD");
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(w->todaysHoursField()->text(), "3.50");
}

// A task being typed when the branch changes: No keeps it, with the choices the new branch offers
// still selected and the rest left for the user; Yes clears it for the new branch.
TEST_F(TimeLoggingBehaviourTest, ABranchChangeAsksAboutATypedTask) {
  f.run("INSERT INTO SVMTechBillCodes ([CO], [Branch], [TechCode], [BillCode]) VALUES "
        "('01', '002', 'T09', 'STD'), ('01', '002', 'T09', 'NC')");
  f.run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [TradeName], [LegalName], [Status], [Telephone], "
        "[CellPhone], [Contact], [DefBranch], [CRMAccNo]) VALUES "
        "('01', '002', 'ACC001', 'Acme Trading North', '', '', 'O', '', '', '', '', '')");
  Session& s = f.session();
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "No: kept" : "Yes: cleared");
    s.gBranch = s.gStkBranch = s.gDebBranch = "001";
    open();
    enterAccount("ACC001");
    w->lobList()->setCurrentIndex(1);  // SUP
    w->cmbLOBChange();
    w->categoryList()->setCurrentIndex(0);
    w->billCodeList()->selectOwnCode("STD");
    w->hoursList()->setCurrentIndex(3);
    w->notesField()->setPlainText("typed before the move");
    s.gBranch = s.gStkBranch = s.gDebBranch = "002";
    const std::size_t before = questions();
    answer(!keep);
    w->sessionBranchChanged();
    EXPECT_EQ(questions(), before + 1);
    EXPECT_EQ(w->techList()->currentText(), "T09 - Other Branch");
    EXPECT_EQ(w->billCodeList()->count(), 2);
    if (!keep) {
      EXPECT_EQ(w->accountField()->text(), "");
      EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
      continue;
    }
    EXPECT_EQ(w->notesField()->toPlainText(), "typed before the move");
    EXPECT_EQ(w->accountField()->text(), "ACC001");
    EXPECT_EQ(w->hoursList()->currentText(), "03 - hours");
    EXPECT_EQ(w->billCodeList()->currentText(), "STD");  // offered by the new branch too
    EXPECT_EQ(w->lobList()->currentText(), "SUP - Support");
    EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
    pressKey(w.get(), Qt::Key_F10);
    EXPECT_EQ(f.value("SELECT Branch FROM SVMTimeSheet WHERE Notes = 'typed before the move'"), "002");
    EXPECT_EQ(f.value("SELECT TechCode FROM SVMTimeSheet WHERE Notes = 'typed before the move'"), "T09");
  }
}

}  // namespace
}  // namespace qrv
