// Tasks dated before the lock date in the time logging window: saving a new or changed task, and the
// grid menu's Close Task and Delete Task, need access rule TSH 4 (with its supervisor over-ride),
// write one audit row when let through, and leave the task and the form as they were when refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <memory>
#include <vector>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "schema/catalogue.h"
#include "support/timesheet_fixture.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/time_logging_window.h"
#include "timesheet/windows/grid_menu_fixture.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::pressKey;

constexpr const char* kLocked = "2025/11/28";  // before the period's start, 2025/12/01
constexpr const char* kOpen = "2025/12/09";
constexpr const char* kLockNote = "Tasks dated before 2025/12/01 are locked (accounting period)";

enum class Action { Create, Change, MoveDate, Delete, Close };

class TimeLoggingLockTest : public test::TimeLoggingGridMenuTest {
 protected:
  TimeLoggingLockTest() {
    Session& s = f.session();
    s.gAPFrom = "2025/12/01";
    s.gAPTo = "2025/12/31";
    s.gParameters.clear();
  }
  // A new task for ACC001 that passes every check of the form, dated `date`.
  void fillNewTask(const char* date, const QString& notes) {
    w->accountField()->setFocus();
    w->accountField()->clear();
    test::typeText(w.get(), "ACC001");
    pressKey(w.get(), Qt::Key_Return);
    w->billCodeList()->setCurrentIndex(0);
    w->lobList()->setCurrentIndex(1);
    w->cmbLOBChange();
    w->categoryList()->setCurrentIndex(0);
    w->hoursList()->setCurrentIndex(1);
    w->dateField()->setText(date);
    w->notesField()->setPlainText(notes);
  }
  void loadForChange(const QString& notes) {
    w->grid()->setCurrentRow(rowOf(notes));
    w->Update_Task();
  }
  std::string column(const std::string& name, std::int64_t id) {
    return f.value("SELECT " + name + " FROM SVMTimeSheet WHERE RecID = " + std::to_string(id));
  }
  // The audit rows of the lock's over-ride (a deleted task's own audit rows are others).
  int lockAudits(const std::string& change) {
    return f.count("SYSAudit", "Description1 = 'Locked Task Date Over-Ride' AND FieldDesc = 'Task " + change +
                                   " before the lock date'");
  }

};

// Each write of a task, on a locked date and on an open one, with each answer of the access rule.
TEST_F(TimeLoggingLockTest, LockedTasksNeedTheRuleInEveryWriteAndAreAudited) {
  struct Grant {
    const char* name;
    const char* rule;  // nullptr: no rule loaded
    std::vector<bool> supervisor;
    bool allowed;
  };
  const Grant grants[] = {{"no rule", nullptr, {}, false},
                          {"rule Y", "Y", {}, true},
                          {"over-ride granted", "S", {true}, true},
                          {"over-ride refused", "S", {false}, false}};
  const struct {
    const char* name;
    Action action;
    const char* stored;  // the task's date on file
    const char* typed;   // the date saved (Create, Change, MoveDate)
    const char* audited;  // the audit's word for the change
  } actions[] = {
      {"create", Action::Create, nullptr, kLocked, "Created"},
      {"change", Action::Change, kLocked, kLocked, "Changed"},
      {"move an open task into the locked period", Action::MoveDate, kOpen, kLocked, "Changed"},
      {"move a locked task out of it", Action::MoveDate, kLocked, kOpen, "Changed"},
      {"delete", Action::Delete, kLocked, nullptr, "Deleted"},
      {"close", Action::Close, kLocked, nullptr, "Changed"},
  };
  for (const auto& a : actions) {
    for (const auto& g : grants) {
      SCOPED_TRACE(std::string(a.name) + ", " + g.name);
      f.run("DELETE FROM SVMTimeSheet");
      f.run("DELETE FROM SYSAudit");
      const std::int64_t id = a.stored ? f.addTimeSheet("ACC001", a.stored, 1.5, "logged") : 0;
      Session& s = f.session();
      s.gAccessRules.clear();
      if (g.rule) s.gAccessRules.append({"TSH", kLockedTaskDateRule, g.rule, "Locked tasks"});
      f.dialogs().calls.clear();
      f.dialogs().supervisorAnswers = g.supervisor;
      f.dialogs().answers = {true};  // the question of a delete
      open();

      switch (a.action) {
        case Action::Create: fillNewTask(a.typed, "new task"); break;
        case Action::Change:
        case Action::MoveDate:
          loadForChange("logged");
          ASSERT_EQ(w->state().sUpdateMode, "Y");
          w->dateField()->setText(a.typed);
          w->notesField()->setPlainText("changed");
          break;
        case Action::Delete: menu("Delete Task", "logged"); break;
        case Action::Close: menu("Close Task", "logged"); break;
      }
      if (a.action == Action::Create || a.action == Action::Change || a.action == Action::MoveDate)
        pressKey(w.get(), Qt::Key_F10);

      EXPECT_EQ(f.dialogs().callsOf("access").size(), g.allowed ? 0u : 1u);
      EXPECT_EQ(f.dialogs().callsOf("supervisor").size(), g.supervisor.size());
      EXPECT_EQ(lockAudits(a.audited), g.allowed ? 1 : 0);
      switch (a.action) {
        case Action::Create:
          EXPECT_EQ(f.count("SVMTimeSheet", "Notes = 'new task'"), g.allowed ? 1 : 0);
          break;
        case Action::Change:
        case Action::MoveDate:
          EXPECT_EQ(column("Notes", id), g.allowed ? "changed" : "logged");
          EXPECT_EQ(column("DateStarted", id), g.allowed ? a.typed : a.stored);
          break;
        case Action::Delete:
          EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(id)), g.allowed ? 0 : 1);
          // Nothing is asked of a task that cannot go; a supervisor's over-ride is asked after the
          // question, so that a declined delete leaves no over-ride behind.
          EXPECT_EQ(f.dialogs().callsOf("question").size(), g.allowed || !g.supervisor.empty() ? 1u : 0u);
          EXPECT_EQ(slot(1), g.allowed ? "The task was deleted" : std::string("The task was NOT deleted : ") + kLockNote);
          break;
        case Action::Close:
          EXPECT_EQ(column("DateComplete", id), g.allowed ? "2025/12/10" : "");
          EXPECT_EQ(slot(1), g.allowed ? "The task is closed : [F7] Show Open no longer lists it"
                                       : std::string("The task was NOT closed : ") + kLockNote);
          break;
      }
      if (a.action == Action::Create || a.action == Action::Change || a.action == Action::MoveDate) {
        if (g.allowed) {
          EXPECT_EQ(w->accountField()->text(), "");  // saved: the form is clear again
        } else {
          // Refused: the task stays on screen as typed, and the status line says why.
          EXPECT_EQ(w->accountField()->text(), "ACC001");
          EXPECT_EQ(w->notesField()->toPlainText(), a.action == Action::Create ? "new task" : "changed");
          EXPECT_EQ(w->dateField()->text(), a.typed);
          EXPECT_EQ(w->state().sUpdateMode, a.action == Action::Create ? "N" : "Y");
          EXPECT_EQ(slot(1), std::string("The task was NOT saved : ") + kLockNote);
        }
      }
      EXPECT_EQ(f.count("SYSAudit", "Description1 = 'Locked Task Date Over-Ride' AND Account = 'ACC001' AND "
                                    "OldText = '" + std::string(kLocked) + "'"),
                g.allowed ? 1 : 0);
    }
  }
}

// A task on or after the lock date is written as before: no access window, no audit, no note.
TEST_F(TimeLoggingLockTest, TasksOnOrAfterTheLockDateAreUnaffected) {
  const char* dates[] = {"2025/12/01", kOpen};
  for (const char* date : dates) {
    SCOPED_TRACE(date);
    f.run("DELETE FROM SVMTimeSheet");
    f.dialogs().calls.clear();
    f.dialogs().answers = {true};
    const std::int64_t closed = f.addTimeSheet("ACC001", date, 1.5, "to close");
    const std::int64_t deleted = f.addTimeSheet("ACC001", date, 2, "to delete");
    const std::int64_t changed = f.addTimeSheet("ACC001", date, 1, "to change");
    open();
    fillNewTask(date, "new task");
    pressKey(w.get(), Qt::Key_F10);
    loadForChange("to change");
    EXPECT_EQ(slot(1), "Update Mode");
    w->notesField()->setPlainText("changed");
    pressKey(w.get(), Qt::Key_F10);
    menu("Close Task", "to close");
    menu("Delete Task", "to delete");
    EXPECT_EQ(f.count("SVMTimeSheet", "Notes = 'new task' AND DateStarted = '" + std::string(date) + "'"), 1);
    EXPECT_EQ(column("Notes", changed), "changed");
    EXPECT_EQ(column("DateComplete", closed), "2025/12/10");
    EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(deleted)), 0);
    EXPECT_TRUE(f.dialogs().callsOf("access").empty());
    EXPECT_EQ(f.count("SYSAudit", "Description1 = 'Locked Task Date Over-Ride'"), 0);
  }
}

// The form says a date is locked, and why, where it shows one: a row loaded for change and a date
// typed into the field; the days of parameter TSH 21 move the lock and are named.
TEST_F(TimeLoggingLockTest, TheFormSaysADateIsLockedAndWhy) {
  f.addTimeSheet("ACC001", kLocked, 1.5, "old work");
  open();
  loadForChange("old work");
  EXPECT_EQ(slot(1), std::string("Update Mode : ") + kLockNote);
  w->cancelUpdateClick();

  const struct {
    const char* days;  // TSH 21; empty: the period's start
    const char* date;
    const char* note;
  } cases[] = {
      {"", "2025/11/30", kLockNote},
      {"", "2025/12/01", ""},
      {"5", "2025/12/04", "Tasks dated before 2025/12/05 are locked (open for the last 5 days)"},
      {"5", "2025/12/05", ""},
      {"30", "2025/11/30", ""},  // the days reach back past the period's start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.days) + " " + c.date);
    f.session().gParameters.clear();
    if (*c.days) f.session().gParameters.append({"TSH", kTaskLockDaysParam, "Lock days", c.days});
    EXPECT_EQ(lockedDateNote(f.ctx(), c.date), c.note);
    w->statusBar()->reset(1);
    w->dateField()->setText(c.date);
    EXPECT_TRUE(w->edDateStartedExit());  // a locked date is not refused by the field
    EXPECT_EQ(slot(1), c.note);
  }
}

}  // namespace
}  // namespace qrv
