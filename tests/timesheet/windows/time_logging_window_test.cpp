/*
 * Drives the time logging window TfrmTSH000 with keys, mouse clicks and direct calls against a
 * timesheet fixture's database and recorded dialogs. It checks what lands in SVMTimeSheet, what
 * the form, grid, day and week totals and status bar show, and what is remembered in the session's
 * settings. gtest builds a fresh fixture object for each test, and each test opens its own window
 * through open(). The helpers below type an account, fill a task that passes every save check,
 * pick list entries with the arrow keys, find or click grid rows and read single columns back. On
 * opening, the window dates a new task 2025/12/10, and the expected dates and totals follow from
 * that day unless a test moves the fixture's clock.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/startup.h"
#include "common/windows/grid_model.h"
#include "platform/sql/connection.h"
#include "common/windows/status_bar_widget.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/debtor_selection_window.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/job_selection_window.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/time_logging_window.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

// Expected after the database refuses a save, whether another connection holds the write lock or
// the statement itself fails; both tests also expect the typed task to stay on screen.
constexpr const char* kNotSavedKept = "The task was NOT saved and is kept on screen : press [F10] to try again";
// 4242 is a job number that no job in the fixture has, so both tests that link it expect exactly
// this wording.
constexpr const char* kMissingJob4242 =
    "Linked Job 4242 does not exist : press [F5] to link another job, or Exit there to unlink it";

// Owns the fixture f and the window w. Every helper reaches the window through w, so open() must
// run before any of them.
class TimeLoggingWindowTest : public ::testing::Test {
 protected:
  // Reassigning the unique_ptr deletes any earlier window first, so a test can open the window
  // again after closing it.
  void open() {
    w = std::make_unique<TfrmTSH000>(f.ctx());
    test::showActive(*w);
  }
  // Counts only the rows the model has read so far; with a long list this stops at
  // GridModel::kBatchRows while more rows wait to be read.
  int rows() const { return w->grid()->model()->rowCount(); }
  // The message a slot shows now; empty when its panel shows its own text.
  std::string slot(int n) const {
    // Tests compare the result with "" to check that no message is shown in that panel.
    return w->statusBar()->panel(n)->ownerDrawn() ? w->statusBar()->shownText(n).toStdString() : std::string();
  }
  // QWidget::focusWidget gives the child that last took focus inside the window, so the checks see
  // where Enter and Tab moved.
  QWidget* focused() const { return w->focusWidget(); }
  // Enter on an account typed into the account field.
  void enterAccount(const QString& account) {
    w->accountField()->setFocus();
    // Clearing first makes the typed text replace any earlier account instead of adding to it.
    w->accountField()->clear();
    // Keys go to the window and land in the focused account field; the field turns them to
    // capitals, so "acc001" is accepted as ACC001.
    typeText(w.get(), account);
    // Return accepts the account; only then do the capture group and the save button become
    // usable.
    pressKey(w.get(), Qt::Key_Return);
  }
  // A task of `account` that passes every check: the first bill code, the second line of business
  // with its first category, one hour, and `notes`.
  void fillValidTask(const QString& account, const QString& notes) {
    enterAccount(account);
    w->billCodeList()->setCurrentIndex(0);
    // Index 1 is the second line of business; the categories depend on it, which is why
    // cmbLOBChange runs before a category is chosen.
    w->lobList()->setCurrentIndex(1);
    // Calling the handler directly fills the category list for the chosen line of business, so
    // index 0 below picks a real category.
    w->cmbLOBChange();
    w->categoryList()->setCurrentIndex(0);
    // Index 1 is "01 - hour", so a task filled here is saved with one hour and adds 1.00 to the
    // totals.
    w->hoursList()->setCurrentIndex(1);
    w->notesField()->setPlainText(notes);
  }
  // Chooses an entry of a closed list by its code with the arrow keys, as a user does.
  void chooseByKeys(QComboBox* list, const QString& code) {
    list->setFocus();
    // Moves Down while the list has no entry or the shown text sorts before the code, otherwise
    // Up. For example, from "AH" towards "STD", "AH" < "STD" gives Down. The guard stops after 40
    // presses if the code is never reached.
    for (int guard = 0; guard < 40 && !list->currentText().startsWith(code); ++guard)
      pressKey(list, list->currentIndex() < 0 || list->currentText() < code ? Qt::Key_Down : Qt::Key_Up);
  }
  // A single click on a grid row, as the mouse gives it.
  void clickRow(int row) {
    // Takes the rectangle of column 0 of the row; the click lands at its centre.
    const QRect cell = w->grid()->table()->visualRect(w->grid()->model()->index(row, 0));
    // Mouse events for a table go to its viewport, so the click is sent there and not to the
    // table.
    QTest::mouseClick(w->grid()->table()->viewport(), Qt::LeftButton, {}, cell.center());
    // Lets what the click sets off finish before the test reads the form.
    QApplication::processEvents();
  }
  // The grid row whose notes are `notes`; -1 when none.
  int rowOf(const QString& notes) const {
    // Returns the first match, so notes must be unique among the rows of a test.
    for (int row = 0; row < rows(); ++row)
      if (gridText(w->grid(), row, "Notes") == notes) return row;
    return -1;
  }
  // Loads the row with these notes for change, as a double click does.
  void loadForChange(const QString& notes) {
    // Update_Task loads the current row, so the row is made current first; a missing row gives -1
    // here.
    w->grid()->setCurrentRow(rowOf(notes));
    w->Update_Task();
  }
  // The default condition matches every row, so it suits tests that hold one row. The condition is
  // pasted into the SQL, so callers quote their own values.
  std::string column(const std::string& name, const std::string& where = "1 = 1") {
    return f.value("SELECT " + name + " FROM SVMTimeSheet WHERE " + where);
  }

  // Declared before w, so w is destroyed first and never outlives the fixture whose context it was
  // built with.
  test::TimesheetFixture f;
  std::unique_ptr<TfrmTSH000> w;
};

TEST_F(TimeLoggingWindowTest, ShowsIdleWithTheListsTheDefaultTechnicianAndTheHint) {
  // Both days fall in the week of Monday 2025/12/08: today's total is 1.25, and the week is 1.25 +
  // 2 = 3.25.
  f.addTimeSheet("ACC001", "2025/12/10", 1.25, "today's work");
  f.addTimeSheet("ACC002", "2025/12/09", 2, "yesterday");
  open();
  EXPECT_EQ(w->windowTitle(), "QUORVEL : Time Logging");
  EXPECT_EQ(w->techList()->count(), 3);  // a blank entry, then by name
  EXPECT_EQ(w->techList()->itemText(0), " ");
  EXPECT_EQ(w->techList()->currentText(), "T01 - Anna Tech");
  EXPECT_EQ(w->state().sDefaultTechCode, "T01");
  EXPECT_EQ(w->lobList()->itemText(0), "DEV - Development");
  EXPECT_EQ(w->projectList()->count(), 2);  // blank and the one open project
  EXPECT_EQ(w->billCodeList()->count(), 2);
  EXPECT_EQ(w->billCodeList()->itemText(0), "AH");  // by code
  EXPECT_EQ(w->hoursList()->currentText(), "00 - hours");
  EXPECT_EQ(w->minutesList()->currentText(), "00 - Mins");
  EXPECT_EQ(w->dateField()->text(), "2025/12/10");
  // The capture and task groups stay disabled, and the save button hidden, until an account is
  // accepted.
  EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
  EXPECT_FALSE(w->taskInformationGroup()->isEnabled());
  EXPECT_TRUE(w->saveButton()->isHidden());
  EXPECT_TRUE(w->cancelUpdateButton()->isHidden());
  EXPECT_EQ(focused(), w->accountField());
  EXPECT_EQ(rows(), 2);
  // The label names the day whose hours it totals; only the 2025/12/10 row counts, 1.25.
  EXPECT_EQ(w->todaysHoursLabel()->text(), "Total Hours Logged to 2025/12/10");
  EXPECT_EQ(w->todaysHoursField()->text(), "1.25");
  EXPECT_EQ(w->weekHoursField()->text(), "3.25");
  EXPECT_EQ(slot(2), "Right-Click on the Grid for Menu-Options");
  EXPECT_EQ(w->statusBar()->shownText(0), "TSH000");
  EXPECT_EQ(w->statusBar()->shownText(1), "Task Logging");
}

TEST_F(TimeLoggingWindowTest, LogsATaskWithTheKeyboardFromAccountToGridAndDayTotal) {
  open();
  enterAccount("acc001");
  EXPECT_EQ(w->accountField()->text(), "ACC001");
  EXPECT_EQ(w->nameField()->text(), "Acme Trading");
  // Accepting a known account fills its name, opens the capture group and moves focus to the
  // technician list.
  EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
  EXPECT_TRUE(w->saveButton()->isVisible());
  EXPECT_EQ(focused(), w->techList());

  pressKey(w.get(), Qt::Key_Return);  // technician as shown; Enter moves on
  EXPECT_EQ(focused(), w->dateField());
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(focused(), w->ticketField());
  typeText(w.get(), "4711");
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(focused(), w->mondayField());
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), w->hoursList());
  // From "00 - hours" one Down gives "01 - hour".
  pressKey(w.get(), Qt::Key_Down);  // 01 - hour
  pressKey(w.get(), Qt::Key_Tab);
  pressKey(w.get(), Qt::Key_Down);  // 15 - Mins
  // Minutes step 00, 15, 30, 45, so two Downs from 00 give 30.
  pressKey(w.get(), Qt::Key_Down);  // 30 - Mins
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), w->lobList());
  chooseByKeys(w->lobList(), "SUP");
  // Choosing SUP loads its two categories into the category list.
  EXPECT_EQ(w->categoryList()->count(), 2);  // the line of business brought its categories
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(focused(), w->categoryList());
  chooseByKeys(w->categoryList(), "INST");
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(focused(), w->billCodeList());
  chooseByKeys(w->billCodeList(), "STD");
  pressKey(w.get(), Qt::Key_Return);
  EXPECT_EQ(focused(), w->contactField());
  // Typed in lower case; leaving the field matches it to the contact Carl and fills the phone.
  typeText(w.get(), "carl");
  pressKey(w.get(), Qt::Key_Return);  // leaving the contact checks it and fills the phone
  EXPECT_EQ(w->contactField()->text(), "Carl");
  EXPECT_EQ(w->phoneField()->text(), "0825550002");
  pressKey(w.get(), Qt::Key_Tab);
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), w->notesField());
  // The semicolon and apostrophes check that the notes survive the save unchanged.
  typeText(w.get(), "Installed the printer; O'Brien's desk");
  pressKey(w.get(), Qt::Key_F10);

  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(column("Account"), "ACC001");
  EXPECT_EQ(column("Name"), "Acme Trading");
  EXPECT_EQ(column("Notes"), "Installed the printer; O'Brien's desk");
  // One hour and 30 minutes are stored as 1.5; today's total then reads 1.50.
  EXPECT_EQ(column("Hours"), "1.5");
  EXPECT_EQ(column("TicketNo"), "4711");
  EXPECT_EQ(column("TechCode"), "T01");
  EXPECT_EQ(column("BillCode"), "STD");
  EXPECT_EQ(column("Category"), "INST");
  EXPECT_EQ(column("LOB"), "SUP");
  EXPECT_EQ(column("Contact"), "Carl");
  EXPECT_EQ(column("DateStarted"), "2025/12/10");
  // A new task is logged on the day it is saved, the same day as its start here.
  EXPECT_EQ(column("DateLogged"), "2025/12/10");
  EXPECT_EQ(column("DTOUser"), "USR01");

  // The form is clear again, the grid shows the row and the day total counts it.
  EXPECT_EQ(w->accountField()->text(), "");
  EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
  EXPECT_TRUE(w->saveButton()->isHidden());
  EXPECT_EQ(focused(), w->accountField());
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(gridText(w->grid(), 0, "Notes"), "Installed the printer; O'Brien's desk");
  EXPECT_EQ(w->todaysHoursField()->text(), "1.50");
  // The choices are remembered for the next task.
  const Session& s = f.session();
  // A successful save writes the chosen codes to the session settings; they are read back when the
  // window opens again.
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-TECHCODE"), "T01");
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-BILLCODE"), "STD");
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-LOB"), "SUP");
  EXPECT_EQ(sfg_ReadSession_INIFile(s, "TSH000-CATEGORY"), "INST");
  EXPECT_EQ(w->billCodeList()->currentText(), "STD");
  EXPECT_EQ(w->lobList()->currentText(), "SUP - Support");
  EXPECT_EQ(w->categoryList()->currentText(), "INST");
}

TEST_F(TimeLoggingWindowTest, SaveChecksInOrderAndFocusesTheField) {
  open();
  enterAccount("ACC001");
  // Index 0 is "00 - hours", which fails the hours check, the last check reached below.
  w->hoursList()->setCurrentIndex(0);
  pressKey(w.get(), Qt::Key_F10);
  // The checks run in order: billing code, category, description, hours. Each failure names the
  // field and moves focus to it.
  EXPECT_EQ(slot(1), "Please Select Billing Code");
  EXPECT_EQ(focused(), w->billCodeList());
  chooseByKeys(w->billCodeList(), "AH");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), "Please Select Time Sheet Category");
  EXPECT_EQ(focused(), w->categoryList());
  // The category belongs to a line of business, so DEV is chosen first to bring in CODE.
  chooseByKeys(w->lobList(), "DEV");
  chooseByKeys(w->categoryList(), "CODE");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), "Please enter Job/Task Description");
  EXPECT_EQ(focused(), w->notesField());
  typeText(w.get(), "Code review");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), "Enter the Hours Spend on this task");
  EXPECT_EQ(focused(), w->hoursList());
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  // Nothing typed was lost on the way.
  EXPECT_EQ(w->notesField()->toPlainText(), "Code review");
  EXPECT_EQ(w->accountField()->text(), "ACC001");
  // One Down moves the hours from 00 to 01, so the saved task holds 1 hour.
  pressKey(w.get(), Qt::Key_Down);
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(column("Hours"), "1");
}

TEST_F(TimeLoggingWindowTest, UpdateKeepsLoggedDateCompletionAndTotalHoursText) {
  const auto id = f.addTimeSheet("ACC002", "2025/12/01", 2.75, "old notes");
  // This UPDATE has no WHERE; it runs while the table holds only the first task, so only that row
  // is changed.
  f.run("UPDATE SVMTimeSheet SET DateComplete = '2025/12/02', TimeComplete = '10:00:00', TotalHours = '02:45', "
        "BillCode = 'AH', Category = 'CALL', LOB = 'SUP', ProjCode = 'P001'");
  f.addTimeSheet("ACC001", "2025/11/28", 1, "older row");
  open();
  ASSERT_EQ(rows(), 2);  // every row until "Show Open"
  w->grid()->table()->setFocus();
  // Row 0 holds the 2025/12/01 task, as the record id checked below shows; Return on the grid
  // loads it like a double click.
  w->grid()->setCurrentRow(0);
  pressKey(w->grid()->table(), Qt::Key_Return);

  EXPECT_EQ(w->state().sUpdateMode, "Y");
  EXPECT_EQ(w->state().sRecID, id);
  EXPECT_EQ(w->accountField()->text(), "ACC002");
  // 2.75 hours load as 02 hours and 45 minutes.
  EXPECT_EQ(w->hoursList()->currentText(), "02 - hours");
  EXPECT_EQ(w->minutesList()->currentText(), "45 - Mins");
  EXPECT_EQ(w->billCodeList()->currentText(), "AH");
  EXPECT_EQ(w->categoryList()->currentText(), "CALL");
  EXPECT_EQ(w->lobList()->currentText(), "SUP - Support");
  EXPECT_EQ(w->projectList()->currentText(), "P001 - Cloud migration");
  EXPECT_EQ(w->saveButton()->accessibleName(), "SAVE UPDATE");
  EXPECT_EQ(w->saveButton()->text(), "SAVE UPDATE [F10]");
  EXPECT_TRUE(w->cancelUpdateButton()->isVisible());
  EXPECT_EQ(slot(1), "Update Mode");
  EXPECT_EQ(focused(), w->techList());

  // Another row cannot be loaded over the change.
  w->grid()->setCurrentRow(1);
  // While in update mode, loading another row is ignored; the record id stays the same.
  w->Update_Task();
  EXPECT_EQ(w->state().sRecID, id);

  w->notesField()->setPlainText("new notes");
  // Index 1 is 15 minutes, so the change stores 2 + 0.25 = 2.25 hours.
  w->minutesList()->setCurrentIndex(1);
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);
  const std::string where = "RecID = " + std::to_string(id);
  EXPECT_EQ(column("Notes", where), "new notes");
  EXPECT_EQ(column("Hours", where), "2.25");
  // A change keeps the row's logging date and time, its completion and its TotalHours text, even
  // though the hours moved from 2.75 to 2.25.
  EXPECT_EQ(column("DateLogged", where), "2025/12/01");
  EXPECT_EQ(column("TimeLogged", where), "07:30:00");
  EXPECT_EQ(column("DateComplete", where), "2025/12/02");
  EXPECT_EQ(column("TimeComplete", where), "10:00:00");
  EXPECT_EQ(column("TotalHours", where), "02:45");
  EXPECT_EQ(w->state().sUpdateMode, "N");
  EXPECT_EQ(w->saveButton()->accessibleName(), "Save Task");
}

TEST_F(TimeLoggingWindowTest, LoadedHoursOfNoQuarterHourMustBeChosenAgain) {
  // 2.1 hours is 2 hours and 6 minutes, which is not a quarter hour.
  f.addTimeSheet("ACC001", "2025/12/09", 2.1, "odd time");
  open();
  w->grid()->setCurrentRow(0);
  w->Update_Task();
  EXPECT_EQ(w->hoursList()->currentText(), "02 - hours");
  // No minutes entry matches 6, so the minutes list shows nothing and must be chosen again.
  EXPECT_EQ(w->minutesList()->currentIndex(), -1);
  // A billing code is chosen so the save gets past that check and stops at the hours.
  w->billCodeList()->setCurrentIndex(0);
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), "Enter the Hours Spend on this task");
  EXPECT_EQ(focused(), w->minutesList());
  // The refused save leaves the stored hours as they were.
  EXPECT_EQ(column("Hours"), "2.1");
}

TEST_F(TimeLoggingWindowTest, LinkJobAndEscapeSetsItBackToNothing) {
  open();
  enterAccount("ACC001");
  int listed = -1;
  // Set before F5 because the job list runs modally: pressKey does not return until the handler
  // has closed it.
  onNextModal<TfrmTSH001>([&](TfrmTSH001* job) {
    listed = job->grid()->model()->rowCount();
    test::expectNamedControls(job);
    // Return takes the one listed job, 1001.
    pressKey(job, Qt::Key_Return);
  });
  pressKey(w.get(), Qt::Key_F5);
  EXPECT_EQ(listed, 1);  // job 1003 is closed (status 6), job 1002 belongs to another account
  EXPECT_EQ(w->jobField()->text(), "1001");

  // Escape from the job list unlinks the task and leaves job "0".
  onNextModal<TfrmTSH001>([&](TfrmTSH001* job) { pressKey(job, Qt::Key_Escape); });
  pressKey(w.get(), Qt::Key_F5);
  EXPECT_EQ(w->jobField()->text(), "0");
}

TEST_F(TimeLoggingWindowTest, JobOfAnotherAccountWarnsAndSavesAMissingJobDoesNot) {
  open();
  fillValidTask("ACC001", "linked");
  w->jobField()->setText("4242");
  pressKey(w.get(), Qt::Key_F10);
  // A job number that does not exist stops the save, and the status line says how to go on.
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  EXPECT_EQ(slot(1), kMissingJob4242);
  EXPECT_EQ(w->notesField()->toPlainText(), "linked");
  w->jobField()->setText("1002");
  // Job 1002 belongs to another account, yet the task is stored with it.
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(column("JobNo"), "1002");
}

TEST_F(TimeLoggingWindowTest, EscapeClearsThenArmsThenCloses) {
  open();
  // With nothing typed, one Escape closes the window.
  pressKey(w.get(), Qt::Key_Escape);  // right after showing: closes
  EXPECT_FALSE(w->isVisible());

  open();
  enterAccount("ACC001");
  // With an account entered, the first Escape clears the form and keeps the window open.
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->accountField()->text(), "");
  EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
  // The second Escape closes nothing; it sets sCanExit, so the third one closes the window.
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->state().sCanExit);
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

// A window left open overnight: the first task of the morning is dated by the calendar, not by the
// day the form was last cleared; a task already open keeps the date it shows.
TEST_F(TimeLoggingWindowTest, ANewTaskTheMorningAfterIsDatedByTheCalendar) {
  open();
  EXPECT_EQ(w->dateField()->text(), "2025/12/10");
  // Moves the fixture's clock; accepting an account on a cleared form then dates the task from it.
  f.setServerNow("2025/12/11 08:05:00");
  enterAccount("ACC001");
  EXPECT_EQ(w->dateField()->text(), "2025/12/11");
  f.setServerNow("2025/12/12 00:01:00");
  // The clock has passed midnight, but the task is already open, so the date stays 2025/12/11.
  enterAccount("ACC002");  // the same task, another account
  EXPECT_EQ(w->dateField()->text(), "2025/12/11");
}

// Esc on an open drop-down list closes the list, and only the list: the task being typed stays.
TEST_F(TimeLoggingWindowTest, EscapeOnAnOpenListClosesTheListOnly) {
  open();
  enterAccount("ACC001");
  w->notesField()->setPlainText("typed so far");
  for (QComboBox* list : {w->lobList(), w->hoursList(), w->minutesList()}) {
    SCOPED_TRACE(list->accessibleName().toStdString());
    list->setFocus();
    list->showPopup();
    // A loaded machine may take more than one turn of the event loop to show or hide the popup.
    for (int i = 0; i < 100 && !QApplication::activePopupWidget(); ++i) QTest::qWait(10);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    // The Escape goes to the popup's focused child, which is its list view, or to the popup itself
    // if none has focus.
    QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
    for (int i = 0; i < 100 && QApplication::activePopupWidget(); ++i) QTest::qWait(10);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w->accountField()->text(), "ACC001");
    EXPECT_EQ(w->notesField()->toPlainText(), "typed so far");
    EXPECT_TRUE(w->isVisible());
  }
  // With no list open, Esc clears the form, after asking whether the typed task may go (once:
  // closing the lists above asked nothing).
  EXPECT_TRUE(f.dialogs().callsOf("question").empty());
  // The question about losing the typed task is answered yes, so the form is cleared.
  f.dialogs().answers = {true};
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_EQ(f.dialogs().callsOf("question").size(), 1u);
  EXPECT_EQ(w->accountField()->text(), "");
}

TEST_F(TimeLoggingWindowTest, EscapeInUpdateModeClearsTheForm) {
  f.addTimeSheet("ACC001", "2025/12/09", 1, "row");
  open();
  w->grid()->setCurrentRow(0);
  w->Update_Task();
  // Escape in update mode clears the form and leaves update mode, but does not set sCanExit, so
  // the window stays open.
  pressKey(w.get(), Qt::Key_Escape);
  EXPECT_EQ(w->state().sUpdateMode, "N");
  EXPECT_FALSE(w->state().sCanExit);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(TimeLoggingWindowTest, UnknownAccountOpensTheDebtorListFilteredOnIt) {
  open();
  std::string shownStatus;
  // "ac" matches no account, so the debtor list opens filtered on it; the handler picks the second
  // row.
  onNextModal<TfrmQRV002>([&](TfrmQRV002* list) {
    shownStatus = list->statusBar()->shownText(2).toStdString();
    list->grid()->setCurrentRow(1);  // ACC002 Beta Motors (by name)
    pressKey(list, Qt::Key_Return);
  });
  enterAccount("ac");
  // Panel 2 of the list counts the debtors that match "ac": two.
  EXPECT_EQ(shownStatus, "Records Displayed : 2");
  EXPECT_EQ(w->accountField()->text(), "ACC002");
  EXPECT_EQ(w->nameField()->text(), "Beta Motors");
  EXPECT_TRUE(w->captureTimeGroup()->isEnabled());
}

TEST_F(TimeLoggingWindowTest, QuestionMarkAndExitLeaveTheAccountInvalid) {
  open();
  int rows = -1;
  onNextModal<TfrmQRV002>([&](TfrmQRV002* list) {
    // "?" opens the full debtor list; Escape picks nothing, so the account is refused.
    rows = list->grid()->model()->rowCount();
    pressKey(list, Qt::Key_Escape);
  });
  enterAccount("?");
  EXPECT_EQ(rows, 3);  // every debtor of the branch but the one of status X
  EXPECT_EQ(w->accountField()->text(), "");
  EXPECT_EQ(slot(1), "Account Number entered is INVALID");
  EXPECT_FALSE(w->captureTimeGroup()->isEnabled());
  EXPECT_EQ(focused(), w->accountField());
}

TEST_F(TimeLoggingWindowTest, ContactIsCheckedWhenLeftAndQuestionMarkBrowses) {
  open();
  enterAccount("ACC001");
  w->contactField()->setFocus();
  typeText(w.get(), "Nobody");
  // Leaving the field checks the contact; an unknown name is refused and focus stays on it.
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(slot(1), "Contact entered is INVALID");
  EXPECT_EQ(focused(), w->contactField());

  // setFullText puts "?" in as it stands, without typing it.
  w->contactField()->setFullText("?");
  // The contact browser opens as a plain QDialog, so its grid is found as a child.
  onNextModal<QDialog>([&](QDialog* list) {
    auto* grid = list->findChild<GridView*>();
    grid->setCurrentRow(0);  // Anna
    pressKey(list, Qt::Key_Return);
  });
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(w->contactField()->text(), "Anna");
  EXPECT_EQ(w->phoneField()->text(), "0825550001");
  // Choosing a contact also fills its phone number and e-mail address.
  EXPECT_EQ(w->state().sEmailAddress, "anna@acme.example");
  EXPECT_EQ(slot(1), "");

  // A contact left empty is allowed.
  w->contactField()->setFocus();
  w->contactField()->setFullText("");
  // A contact left empty passes the check and clears the message.
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(slot(1), "");
}

TEST_F(TimeLoggingWindowTest, DateFieldTakesDateCharactersAndChecksItsShape) {
  open();
  enterAccount("ACC001");
  w->dateField()->setFocus();
  w->dateField()->clear();
  // The field keeps only digits and '/'; letters, '-' and spaces are dropped, so this becomes
  // "2024/1/5".
  typeText(w.get(), "2024a/1-b/5 x");
  EXPECT_EQ(w->dateField()->text(), "2024/1/5");
  // "2024/1/5" has no zero padding, so leaving the field refuses its shape and keeps focus there.
  pressKey(w.get(), Qt::Key_Tab);
  EXPECT_EQ(slot(1), "Date format is INVALID");
  EXPECT_EQ(focused(), w->dateField());
  const struct {
    const char* text;
    bool passes;
  } cases[] = {{"1999/12/31", false}, {"2024/01/05", true},  {"2024-01-05", false}, {"2026/02/30", false},
               {"2026/13/45", false}, {"2025/04/31", false}, {"2024/02/29", true},  {"2025/00/01", false}};
  for (const auto& c : cases) {
    w->dateField()->setText(c.text);
    // edDateStartedExit returns whether the date passed, so each case is checked without moving
    // focus.
    EXPECT_EQ(w->edDateStartedExit(), c.passes) << c.text;
    if (!c.passes) EXPECT_EQ(slot(1), "Date format is INVALID") << c.text;
  }
  // F10 straight from the field refuses a date that does not exist too, and stores nothing.
  w->billCodeList()->setCurrentIndex(0);
  w->lobList()->setCurrentIndex(1);
  w->cmbLOBChange();
  w->categoryList()->setCurrentIndex(0);
  w->hoursList()->setCurrentIndex(1);
  w->notesField()->setPlainText("dated on a day that is not");
  // setText skips the key filter, so an impossible date reaches the save check.
  w->dateField()->setText("2026/02/30");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), "Date format is INVALID");
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
}

TEST_F(TimeLoggingWindowTest, RememberedChoicesAreSelectedAndTheGridKeepsTheOwnTechnician) {
  Session& s = f.session();
  // The remembered technician selects T02 in the list, but the session's own technician T01 keeps
  // the grid and the state.
  sfg_WriteSession_INIFile(s, "TSH000-TECHCODE", "T02");
  sfg_WriteSession_INIFile(s, "TSH000-BILLCODE", "NC");
  sfg_WriteSession_INIFile(s, "TSH000-LOB", "DEV");
  sfg_WriteSession_INIFile(s, "TSH000-CATEGORY", "CODE");
  f.addTimeSheet("ACC001", "2025/12/09", 1, "mine");
  // The fifth argument books this row to technician T02; the grid below leaves it out.
  f.addTimeSheet("ACC001", "2025/12/09", 3, "theirs", "T02");
  open();
  EXPECT_EQ(w->techList()->currentText(), "T02 - Ben Tech");
  // Only T02's billing code, NC, is offered.
  EXPECT_EQ(w->billCodeList()->count(), 1);
  EXPECT_EQ(w->billCodeList()->currentText(), "NC");
  EXPECT_EQ(w->lobList()->currentText(), "DEV - Development");
  EXPECT_EQ(w->categoryList()->currentText(), "CODE");
  EXPECT_EQ(w->state().sTechCode, "T01");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(gridText(w->grid(), 0, "Notes"), "mine");
}

TEST_F(TimeLoggingWindowTest, ChoosingATechnicianFollowsWithBillingCodesGridAndTotal) {
  f.addTimeSheet("ACC001", "2025/12/10", 3, "theirs", "T02");
  open();
  EXPECT_EQ(rows(), 0);
  // Choosing T02 switches the state, the billing codes, the grid and the day total to T02's tasks:
  // 3 hours on 2025/12/10.
  chooseByKeys(w->techList(), "T02");
  EXPECT_EQ(w->state().sTechCode, "T02");
  EXPECT_EQ(w->billCodeList()->count(), 1);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(w->todaysHoursField()->text(), "3.00");
}

TEST_F(TimeLoggingWindowTest, ShowOpenHidesCompletedRowsAndSumsFollowTheGrid) {
  f.addTimeSheet("ACC001", "2025/12/08", 1, "open row");
  f.addTimeSheet("ACC001", "2025/12/05", 2, "done row");
  f.run("UPDATE SVMTimeSheet SET DateComplete = '2025/12/06' WHERE Notes = 'done row'");
  open();
  EXPECT_EQ(rows(), 2);
  // F7 shows only open tasks and hides the row with a completion date; F6 shows every row again.
  pressKey(w.get(), Qt::Key_F7);
  EXPECT_EQ(rows(), 1);
  pressKey(w.get(), Qt::Key_F6);
  EXPECT_EQ(rows(), 2);
  w->grid()->setCurrentRow(1);
  // F9 totals the day and week of the current row, which is the 2025/12/05 task.
  pressKey(w.get(), Qt::Key_F9);
  EXPECT_EQ(w->todaysHoursLabel()->text(), "Total Hours Logged to 2025/12/05");
  EXPECT_EQ(w->todaysHoursField()->text(), "2.00");
  EXPECT_EQ(w->weekHoursField()->text(), "2.00");  // the week of Monday 2025/12/01

  // A click copies the row's notes into the description and shows its day.
  const QRect cell = w->grid()->table()->visualRect(w->grid()->model()->index(0, 0));
  QTest::mouseClick(w->grid()->table()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(w->notesField()->toPlainText(), "open row");
  EXPECT_EQ(w->todaysHoursLabel()->text(), "Total Hours Logged to 2025/12/08");
  EXPECT_EQ(w->todaysHoursField()->text(), "1.00");
  // The week of Monday 2025/12/08 holds only the open row's 1 hour; the 2025/12/05 row falls in
  // the week before.
  EXPECT_EQ(w->weekHoursField()->text(), "1.00");
}

// A click on a row shows that row's day; it never replaces a description that was typed or loaded.
TEST_F(TimeLoggingWindowTest, AClickOnAnotherRowKeepsTheDescriptionBeingEdited) {
  const auto loaded = f.addTimeSheet("ACC001", "2025/12/09", 1, "loaded notes");
  const auto other = f.addTimeSheet("ACC002", "2025/12/08", 2, "other notes");
  open();
  loadForChange("loaded notes");
  ASSERT_EQ(w->state().sRecID, loaded);
  w->notesField()->setPlainText("loaded notes, edited");
  // The click shows the other row's day, but neither loads that row nor replaces the edited notes.
  clickRow(rowOf("other notes"));
  EXPECT_EQ(w->notesField()->toPlainText(), "loaded notes, edited");
  EXPECT_EQ(w->todaysHoursLabel()->text(), "Total Hours Logged to 2025/12/08");  // the click still shows its day
  EXPECT_EQ(w->state().sRecID, loaded);
  // The save writes to the loaded row only; the clicked row keeps its notes.
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(column("Notes", "RecID = " + std::to_string(loaded)), "loaded notes, edited");
  EXPECT_EQ(column("Notes", "RecID = " + std::to_string(other)), "other notes");

  // A new task: the description being typed stays too.
  enterAccount("ACC001");
  w->notesField()->setFocus();
  typeText(w.get(), "typed here");
  clickRow(rowOf("other notes"));
  EXPECT_EQ(w->notesField()->toPlainText(), "typed here");
}

// Enter in the account field accepts the account again; it does not empty the description.
TEST_F(TimeLoggingWindowTest, EnterOnTheAccountKeepsTheDescription) {
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1, "loaded notes");
  open();
  loadForChange("loaded notes");
  w->notesField()->setPlainText("loaded, then edited");
  // In update mode, a new account changes the account of the loaded task, and the form stays in
  // update mode.
  enterAccount("ACC002");
  EXPECT_EQ(w->notesField()->toPlainText(), "loaded, then edited");
  EXPECT_EQ(w->state().sUpdateMode, "Y");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(column("Notes", "RecID = " + std::to_string(id)), "loaded, then edited");
  EXPECT_EQ(column("Account", "RecID = " + std::to_string(id)), "ACC002");

  enterAccount("ACC001");
  w->notesField()->setPlainText("a new task");
  // On a new task, a second account keeps the typed description too.
  enterAccount("ACC002");
  EXPECT_EQ(w->notesField()->toPlainText(), "a new task");
}

// A loaded row keeps its own billing code and category, even where the lists hold another
// technician's codes or another line of business's categories, unless the user chooses others.
TEST_F(TimeLoggingWindowTest, AChangedRowKeepsItsOwnCodes) {
  Session& s = f.session();
  sfg_WriteSession_INIFile(s, "TSH000-TECHCODE", "T02");  // the lists open with T02's codes (NC)
  sfg_WriteSession_INIFile(s, "TSH000-LOB", "DEV");       // and the categories of DEV (CODE)
  const auto own = f.addTimeSheet("ACC001", "2025/12/09", 1, "codes of its own");
  const auto gone = f.addTimeSheet("ACC001", "2025/12/08", 1, "code no longer offered");
  // This row's billing code and category are not what the lists open with.
  f.run("UPDATE SVMTimeSheet SET BillCode = 'AH', LOB = '', Category = 'CALL' WHERE RecID = " + std::to_string(own));
  // OLD is a billing code that no list offers, yet the row keeps it on change.
  f.run("UPDATE SVMTimeSheet SET BillCode = 'OLD', Category = 'INST' WHERE RecID = " + std::to_string(gone));
  open();
  // With T02 remembered, the billing list opens with one code only.
  ASSERT_EQ(w->billCodeList()->count(), 1);
  const struct {
    std::int64_t id;
    const char* notes;
    const char* billCode;
    const char* category;
  } cases[] = {{own, "codes of its own", "AH", "CALL"}, {gone, "code no longer offered", "OLD", "INST"}};
  for (const auto& c : cases) {
    loadForChange(c.notes);
    EXPECT_EQ(w->billCodeList()->currentText(), c.billCode) << c.notes;
    EXPECT_EQ(w->categoryList()->currentText(), c.category) << c.notes;
    w->notesField()->setPlainText(QString(c.notes) + " (changed)");
    pressKey(w.get(), Qt::Key_F10);
    const std::string where = "RecID = " + std::to_string(c.id);
    EXPECT_EQ(column("Notes", where), std::string(c.notes) + " (changed)");
    EXPECT_EQ(column("BillCode", where), c.billCode);
    EXPECT_EQ(column("Category", where), c.category);
    // The technician stored is the session's T01, not the T02 shown in the list.
    EXPECT_EQ(column("TechCode", where), "T01");
  }
  // Codes the user chooses are stored.
  loadForChange("codes of its own (changed)");
  // A code chosen with the keys replaces the loaded one, and that choice is stored.
  chooseByKeys(w->billCodeList(), "STD");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(column("BillCode", "RecID = " + std::to_string(own)), "STD");
}

// The window stores tasks under the stock-sharing branch; its grid and totals show them there.
TEST_F(TimeLoggingWindowTest, SavedTasksShowWhereTheStockBranchDiffers) {
  // The session's stock branch STK is the branch the window stores tasks under.
  f.session().gStkBranch = "STK";
  open();
  fillValidTask("ACC001", "stored under the stock branch");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(column("Branch"), "STK");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(gridText(w->grid(), 0, "Notes"), "stored under the stock branch");
  EXPECT_EQ(w->todaysHoursField()->text(), "1.00");
  EXPECT_EQ(w->weekHoursField()->text(), "1.00");
}

// A loaded row whose job is gone says why F10 does nothing and how to go on; unlinking saves it.
TEST_F(TimeLoggingWindowTest, ALoadedRowWhoseJobIsGoneSaysHowToGoOn) {
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1, "job gone");
  // No WHERE: the table holds one task, so only that task gets the missing job 4242 and bill code
  // AH.
  f.run("UPDATE SVMTimeSheet SET JobNo = 4242, BillCode = 'AH'");
  open();
  loadForChange("job gone");
  w->notesField()->setPlainText("job gone, edited");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(slot(1), kMissingJob4242);
  // The refused save keeps update mode and the stored notes.
  EXPECT_EQ(w->state().sUpdateMode, "Y");
  EXPECT_EQ(column("Notes"), "job gone");
  onNextModal<TfrmTSH001>([&](TfrmTSH001* job) { pressKey(job, Qt::Key_Escape); });
  // Escape in the job list unlinks the job, so the next F10 saves with job 0.
  pressKey(w.get(), Qt::Key_F5);
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(column("Notes", "RecID = " + std::to_string(id)), "job gone, edited");
  EXPECT_EQ(column("JobNo", "RecID = " + std::to_string(id)), "0");
}

// Another program holds the database's write lock past the wait: the save fails, the task stays on
// screen as it was typed, and F10 saves it once the other program is done.
TEST_F(TimeLoggingWindowTest, ASaveRefusedWhileAnotherProgramWritesKeepsTheTask) {
  open();
  fillValidTask("ACC001", "kept while the database is busy");
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  // A second connection to the same SQLite file the window writes to.
  target.database = f.session().gEXEPath + "main.db";
  auto other = sql::openConnection(target);
  other->begin();
  // SQLite gives this UPDATE, inside an open transaction, the file's write lock even though it
  // changes nothing; the window's save has to wait on it.
  other->execute("UPDATE SVMTechMaster SET [TechName] = [TechName] WHERE [TechCode] = 'T02'");  // holds the lock
  pressKey(w.get(), Qt::Key_F10);
  // The rollback releases the lock after the failed save, so the second F10 can write.
  other->rollback();
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  // The failure is reported once in an error box, and nothing is stored.
  EXPECT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
  EXPECT_EQ(w->notesField()->toPlainText(), "kept while the database is busy");
  EXPECT_EQ(w->accountField()->text(), "ACC001");
  EXPECT_EQ(w->hoursList()->currentText(), "01 - hour");
  EXPECT_TRUE(w->saveButton()->isVisible());
  EXPECT_EQ(slot(1), kNotSavedKept);
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet", "[Notes] = 'kept while the database is busy'"), 1);
}

TEST_F(TimeLoggingWindowTest, CopyAsNewTaskLoadsTheRowAsANewTaskOfToday) {
  f.addTimeSheet("ACC002", "2025/12/01", 2.75, "recurring backup check");
  // No WHERE: only the one task exists, so it alone gets the codes, completion date and TotalHours
  // text.
  f.run("UPDATE SVMTimeSheet SET BillCode = 'AH', Category = 'CALL', LOB = 'SUP', DateComplete = '2025/12/02', "
        "TotalHours = '02:45'");
  open();
  w->grid()->setCurrentRow(0);
  QAction* copy = nullptr;
  // The menu entry is found by its text, then triggered as if chosen.
  for (QAction* a : w->gridMenu()->actions())
    if (a->text() == "Copy as New Task") copy = a;
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  EXPECT_EQ(w->state().sUpdateMode, "N");
  EXPECT_EQ(w->state().sRecID, 0);
  EXPECT_EQ(w->accountField()->text(), "ACC002");
  // The copy is dated today, not the source's 2025/12/01; its 2.75 hours load as 02 and 45.
  EXPECT_EQ(w->dateField()->text(), "2025/12/10");
  EXPECT_EQ(w->notesField()->toPlainText(), "recurring backup check");
  EXPECT_EQ(w->hoursList()->currentText(), "02 - hours");
  EXPECT_EQ(w->minutesList()->currentText(), "45 - Mins");
  EXPECT_TRUE(w->saveButton()->isVisible());
  EXPECT_EQ(w->saveButton()->accessibleName(), "Save Task");
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);  // nothing is saved before F10

  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);
  // The source is dated 2025/12/01, so the row dated today is the copy.
  const std::string copyRow = "DateStarted = '2025/12/10'";
  EXPECT_EQ(column("Notes", copyRow), "recurring backup check");
  EXPECT_EQ(column("Hours", copyRow), "2.75");
  // The copy gets neither the completion date nor the TotalHours text, while the source keeps its
  // completion.
  EXPECT_EQ(column("DateComplete", copyRow), "");
  EXPECT_EQ(column("TotalHours", copyRow), "");
  EXPECT_EQ(column("DateLogged", copyRow), "2025/12/10");
  EXPECT_EQ(column("DateComplete", "DateStarted = '2025/12/01'"), "2025/12/02");
}

TEST_F(TimeLoggingWindowTest, FailedSaveKeepsTheFormAndTheStatementAndShowsTheDatabase) {
  open();
  fillValidTask("ACC001", "typed with care");
  // setFullText takes the 60 characters past the field's limit, so the statement reaches the
  // database with them.
  w->contactField()->setFullText(QString(60, 'c'));  // wider than the column: the database refuses it
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
  // rfind with start 0 returns 0 only when the text begins with "SQL Error\r".
  EXPECT_EQ(f.dialogs().callsOf("errorBox")[0].text.rfind("SQL Error\r", 0), 0u);
  // The failed statement is written to SQLError-Quorvel.TXT under gSQLPath, with the typed notes
  // in it.
  EXPECT_NE(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("'typed with care'"), std::string::npos);
  EXPECT_EQ(w->notesField()->toPlainText(), "typed with care");
  EXPECT_EQ(w->accountField()->text(), "ACC001");
  EXPECT_TRUE(w->saveButton()->isVisible());
  EXPECT_EQ(slot(1), kNotSavedKept);
  EXPECT_EQ(rows(), 0);
  // The choices are remembered only after a save succeeds.
  EXPECT_EQ(sfg_ReadSession_INIFile(f.session(), "TSH000-BILLCODE"), "");  // not remembered
}

// The grid reads its rows as they are shown, so a long list keeps its query open; a save must still
// go through after another program (a second workstation, qrvadmin) wrote to the database.
TEST_F(TimeLoggingWindowTest, SavesWhileALongListIsOpenAndAnotherProgramWrote) {
  // kBatchRows + 20 rows: the grid reads the first batch, and its query stays open for the other
  // 20.
  for (int i = 0; i < GridModel::kBatchRows + 20; ++i) f.addTimeSheet("ACC002", "2025/12/10", 0.25, "earlier work");
  open();
  ASSERT_EQ(rows(), GridModel::kBatchRows);  // the rest is still to be read
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = f.session().gEXEPath + "main.db";
  // Another connection rewrites row 1 while the window's list query is still open.
  sql::openConnection(target)->execute("UPDATE SVMTimeSheet SET [Notes] = 'seen elsewhere' WHERE [RecID] = 1");

  fillValidTask("ACC001", "saved beside the open list");
  pressKey(w.get(), Qt::Key_F10);
  EXPECT_EQ(f.dialogs().callsOf("errorBox").size(), 0u);
  EXPECT_EQ(f.count("SVMTimeSheet", "[Notes] = 'saved beside the open list'"), 1);
  // The window's save leaves the other connection's change in place.
  EXPECT_EQ(f.count("SVMTimeSheet", "[Notes] = 'seen elsewhere'"), 1);
}

TEST_F(TimeLoggingWindowTest, FieldsTakeTheirLimitsAndKeepEveryCharacter) {
  open();
  enterAccount("ACC001");
  // U+0416 takes one QChar, so the size counts characters: 1030 are cut to 1024.
  w->notesField()->setPlainText(QString(1030, QChar(0x0416)));  // Cyrillic Zhe, past the limit
  EXPECT_EQ(w->notesField()->toPlainText().size(), 1024);
  w->accountField()->setFocus();
  w->accountField()->selectAll();
  // Typed into a field of ten characters: turned to capitals and cut to "ABCDEFGHIJ".
  typeText(w.get(), "abcdefghijklm");
  EXPECT_EQ(w->accountField()->text(), "ABCDEFGHIJ");
  w->contactField()->setFullText("A contact name longer than ten");  // from a look-up: kept whole
  EXPECT_EQ(w->contactField()->text(), "A contact name longer than ten");
}

TEST_F(TimeLoggingWindowTest, EveryControlCarriesTheNameOfItsLabel) {
  open();
  test::expectNamedControls(w.get());
  // The total field's accessible name follows its label, date included.
  EXPECT_EQ(w->todaysHoursField()->accessibleName(), "Total Hours Logged to 2025/12/10");
  // The drop-down lists keep their label's name whatever they show; the entry shown is their text.
  enterAccount("ACC001");
  const struct {
    QComboBox* list;
    const char* name;
    const char* shown;
  } lists[] = {{w->techList(), "Technician Code", "T01 - Anna Tech"},
               {w->hoursList(), "Hours", "00 - hours"},
               {w->minutesList(), "Minutes", "00 - Mins"},
               {w->billCodeList(), "Billing Code", ""},
               {w->lobList(), "Line of business", ""}};
  for (const auto& l : lists) {
    // Each list is read through the accessibility interface that screen readers use.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(l.list);
    ASSERT_NE(iface, nullptr) << l.name;
    EXPECT_EQ(iface->role(), QAccessible::ComboBox) << l.name;
    EXPECT_EQ(iface->text(QAccessible::Name), l.name) << l.name;
    // Value is the entry shown; the billing and line of business lists show none at this point.
    EXPECT_EQ(iface->text(QAccessible::Value), l.shown) << l.name;
    ASSERT_NE(iface->textInterface(), nullptr) << l.name;
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), l.shown) << l.name;
  }
  // Index 2 is "02 - hours"; the name stays "Hours" while the text follows the entry.
  w->hoursList()->setCurrentIndex(2);
  QAccessibleInterface* hours = QAccessible::queryAccessibleInterface(w->hoursList());
  EXPECT_EQ(hours->text(QAccessible::Name), "Hours");
  EXPECT_EQ(hours->textInterface()->text(0, hours->textInterface()->characterCount()), "02 - hours");
  // The list's one child holds its entries.
  ASSERT_EQ(hours->childCount(), 1);  // the list of entries
  EXPECT_EQ(hours->child(0)->childCount() > 0, true);
}

TEST_F(TimeLoggingWindowTest, ToolbarMaskFollowsActivation) {
  open();
  QStringList masks;
  QObject::connect(w.get(), &WorkingWindow::toolbarMaskChanged, [&](const QString& m) { masks << m; });
  // Activation sends the window's mask; deactivation sends all N, but toolbarMask() keeps the
  // active mask.
  w->FormActivate();
  w->FormDeactivate();
  EXPECT_EQ(masks, (QStringList{"YYYYNYNNNN", "NNNNNNNNNN"}));
  EXPECT_EQ(w->toolbarMask(), "YYYYNYNNNN");  // what the main window applies when it is active again
  int closed = -1;
  // The number set here is the one formClosed sends when the window closes.
  w->setFormNumber(7);
  QObject::connect(w.get(), &WorkingWindow::formClosed, [&](int n) { closed = n; });
  w->close();
  EXPECT_EQ(closed, 7);
}

}  // namespace
}  // namespace qrv
