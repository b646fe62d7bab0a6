/*
 * Checks the Close Task and Delete Task commands of the time logging grid's menu against what the
 * database, the grid, the day and week totals and the status bar show afterward. The constructor
 * stores three timesheet rows dated 2025/12/10: "first" (1.5 hours) and "second" (2 hours) without
 * a technician argument, which the T01 count in the access test shows to be T01's, and "Ben's" (4
 * hours) for T02. Each test opens the window, then triggers a menu item on the row found by its
 * notes text. Where a confirmation or supervisor prompt can appear, the test sets the dialog
 * answers before opening.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>
#include <vector>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "schema/catalogue.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/time_logging_window.h"
#include "timesheet/windows/grid_menu_fixture.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::pressKey;

class TaskRowActionsTest : public test::TimeLoggingGridMenuTest {
 protected:
  TaskRowActionsTest() {
    // The T01 view shows first and second only, so its day total starts at 1.5 + 2 = 3.50; Ben's 4
    // hours appear only when T02 is chosen.
    first = f.addTimeSheet("ACC001", "2025/12/10", 1.5, "first");
    second = f.addTimeSheet("ACC002", "2025/12/10", 2, "second");
    f.addTimeSheet("ACC002", "2025/12/10", 4, "Ben's", "T02");
  }
  // The column name is pasted into the SQL text, so only literal column names from these tests
  // belong here; the value comes back as text, and a blank column gives "".
  std::string column(const std::string& name, std::int64_t id) {
    return f.value("SELECT " + name + " FROM SVMTimeSheet WHERE RecID = " + std::to_string(id));
  }
  QString dayTotal() const { return w->todaysHoursField()->text(); }
  QString weekTotal() const { return w->weekHoursField()->text(); }

  // RecIDs are kept so a row can be checked in the table after the grid has dropped or moved it.
  std::int64_t first = 0, second = 0;
};

// Close Task completes the row; the grid shows it as stored: gone from the open tasks, kept (and
// shown complete) among all tasks.
TEST_F(TaskRowActionsTest, CloseTaskCompletesTheRowAndTheGridFollows) {
  // rowsAfter is 1 for Show Open because the closed row leaves that list, and 2 for Show All
  // because the row stays there and shows its completion date.
  const struct {
    const char* list;  // the side bar command shown before
    int rowsAfter;
  } cases[] = {{"Show Open", 1}, {"Show All", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // The previous case closed first, so every row is reopened before the window opens again.
    f.run("UPDATE SVMTimeSheet SET DateComplete = '', TimeComplete = ''");
    open();
    pressKey(w.get(), std::string(c.list) == "Show Open" ? Qt::Key_F7 : Qt::Key_F6);
    ASSERT_EQ(rows(), 2);
    menu("Close Task", "first");
    EXPECT_EQ(column("DateComplete", first) + " " + column("TimeComplete", first), "2025/12/10 14:05:09");
    // Only the row the menu acted on gets a completion stamp.
    EXPECT_EQ(column("DateComplete", second), "");
    EXPECT_EQ(rows(), c.rowsAfter);
    if (c.rowsAfter == 2) {
      EXPECT_EQ(gridText(w->grid(), rowOf("first"), "DateComplete"), "2025/12/10");
    }
    EXPECT_EQ(dayTotal(), "3.50");  // a closed task's hours still count
    EXPECT_EQ(slot(1), "The task is closed : [F7] Show Open no longer lists it");
    // Closing asks no question.
    EXPECT_TRUE(f.dialogs().calls.empty());
  }
}

TEST_F(TaskRowActionsTest, CloseTaskOnACompleteRowSaysSoAndChangesNothing) {
  f.run("UPDATE SVMTimeSheet SET DateComplete = '2025/12/05', TimeComplete = '16:00:00', DTOUser = 'OLD' "
        "WHERE RecID = " + std::to_string(first));
  open();
  menu("Close Task", "first");
  EXPECT_EQ(slot(1), "This task is already complete (closed 2025/12/05 16:00:00) : nothing was changed");
  EXPECT_EQ(column("DateComplete", first) + " " + column("TimeComplete", first) + " " + column("DTOUser", first),
            "2025/12/05 16:00:00 OLD");
}

// A row loaded for change and then closed from the grid stays closed when the change is saved (the
// update writes back the completion it holds).
TEST_F(TaskRowActionsTest, ClosingTheRowLoadedForChangeSurvivesItsUpdate) {
  open();
  w->grid()->setCurrentRow(rowOf("first"));
  // Loading the row for change puts the form in update mode ("Y"), which the menu action must
  // leave alone.
  w->Update_Task();
  ASSERT_EQ(w->state().sUpdateMode, "Y");
  menu("Close Task", "first");
  EXPECT_EQ(w->state().sUpdateMode, "Y");  // the change in hand is kept
  w->saveClick();
  EXPECT_EQ(w->state().sUpdateMode, "N");
  EXPECT_EQ(column("DateComplete", first), "2025/12/10");
  EXPECT_EQ(column("TimeComplete", first), "14:05:09");
}

TEST_F(TaskRowActionsTest, DeleteTaskAsksRemovesAndTheTotalsFollow) {
  const struct {
    const char* name;
    bool answer;
    int rowsAfter;
    const char* day;
  } cases[] = {{"answered Yes", true, 1, "2.00"}, {"answered No", false, 2, "3.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have deleted first, so T01's rows are rebuilt and the new RecIDs
    // taken. The dialog log is cleared so that the question count covers this case only.
    f.run("DELETE FROM SVMTimeSheet WHERE TechCode = 'T01'");
    first = f.addTimeSheet("ACC001", "2025/12/10", 1.5, "first");
    second = f.addTimeSheet("ACC002", "2025/12/10", 2, "second");
    f.dialogs().calls.clear();
    f.dialogs().answers = {c.answer};
    open();
    ASSERT_EQ(rows(), 2);
    ASSERT_EQ(dayTotal(), "3.50");
    ASSERT_EQ(weekTotal(), "3.50");
    menu("Delete Task", "first");
    const auto questions = f.dialogs().callsOf("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].text.find("Delete this task ?"), std::string::npos);
    EXPECT_NE(questions[0].text.find("ACC001"), std::string::npos);  // names the row it deletes
    EXPECT_EQ(rows(), c.rowsAfter);
    EXPECT_EQ(rowOf("first") >= 0, !c.answer);
    EXPECT_EQ(dayTotal(), c.day);
    EXPECT_EQ(weekTotal(), c.day);
    EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(first)), c.answer ? 0 : 1);
    // An audit row for the Hours field, linked by the RecID as text, is written only when the
    // delete goes through.
    EXPECT_EQ(f.count("SYSAudit", "LinkCode = '" + std::to_string(first) + "' AND FieldName = 'Hours'"),
              c.answer ? 1 : 0);
    EXPECT_EQ(slot(1), c.answer ? "The task was deleted" : "");
  }
}

// Another technician's task (the technician list chosen) needs TSH rule 3.
TEST_F(TaskRowActionsTest, DeleteAnotherTechniciansTaskNeedsTheRight) {
  // With rule N the delete is refused, with Y it is allowed, and with G it depends on the
  // supervisor answer given.
  const struct {
    const char* name;
    const char* rule;
    std::vector<bool> supervisor;
    bool deleted;
  } cases[] = {{"no right", "N", {}, false},
               {"right", "Y", {}, true},
               {"over-ride granted", "G", {true}, true},
               {"over-ride refused", "G", {false}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.run("DELETE FROM SVMTimeSheet WHERE TechCode = 'T02'");
    const auto bens = f.addTimeSheet("ACC002", "2025/12/10", 4, "Ben's", "T02");
    f.session().gAccessRules.clear();
    f.session().gAccessRules.append({"TSH", 3, c.rule, "Delete other's tasks"});
    f.dialogs().calls.clear();
    f.dialogs().supervisorAnswers = c.supervisor;
    f.dialogs().answers = {true};
    open();
    // Choosing T02 and calling the change handler rebuilds the grid with Ben's row alone, so the
    // total shows 4.00.
    w->techList()->setCurrentIndex(w->techList()->findText("T02", Qt::MatchStartsWith));
    w->cmbTechCodeChange();
    ASSERT_EQ(rows(), 1);
    ASSERT_EQ(dayTotal(), "4.00");
    menu("Delete Task", "Ben's");
    EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(bens)), c.deleted ? 0 : 1);
    EXPECT_EQ(rows(), c.deleted ? 0 : 1);
    EXPECT_EQ(dayTotal(), c.deleted ? "0.00" : "4.00");
    // A refused delete raises one access message and no question; an allowed one asks the delete
    // question once, answered Yes.
    EXPECT_EQ(f.dialogs().callsOf("access").size(), c.deleted ? 0u : 1u);
    EXPECT_EQ(f.dialogs().callsOf("question").size(), c.deleted ? 1u : 0u);
    // T01's two rows stay untouched in every case.
    EXPECT_EQ(f.count("SVMTimeSheet", "TechCode = 'T01'"), 2);
  }
}

TEST_F(TaskRowActionsTest, DeletingTheRowLoadedForChangeClearsTheForm) {
  f.dialogs().answers = {true};
  open();
  w->grid()->setCurrentRow(rowOf("second"));
  w->Update_Task();
  ASSERT_EQ(w->state().sUpdateMode, "Y");
  menu("Delete Task", "second");
  // Deleting the row held in the form also resets the form: RecID 0, update mode N, the Save
  // button hidden, and the account field emptied. The day total falls from 3.50 to 1.50.
  EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(second)), 0);
  EXPECT_EQ(w->state().sUpdateMode, "N");
  EXPECT_EQ(w->state().sRecID, 0);
  EXPECT_EQ(w->accountField()->text(), "");
  EXPECT_TRUE(w->saveButton()->isHidden());
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(dayTotal(), "1.50");
}

TEST_F(TaskRowActionsTest, FailedDeleteKeepsTheRowAndSaysSo) {
  f.run("DROP TABLE SYSAudit");  // the audit row cannot be written: the delete rolls back with it
  f.dialogs().answers = {true};
  open();
  menu("Delete Task", "first");
  EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(first)), 1);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(dayTotal(), "3.50");
  EXPECT_EQ(slot(1), "The task was NOT deleted");
  // The failed statement is written to the SQL error file under the session's SQL path.
  EXPECT_NE(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("DELETE FROM SVMTimeSheet"),
            std::string::npos);
}

}  // namespace
}  // namespace qrv
