/*
 * Tests the My Week window TfrmTSH010, which shows one technician's week as rows, one column per
 * day, a day totals row and a shortfall row against per-user day targets. Each test seeds
 * SVMTimeSheet through the fixture and opens the window. It then drives the window with
 * enterHours, keys, the copy and star actions and the add-row dialog. Results are checked in grid
 * cells, status bar slots, table rows, SYSAudit rows and the dialog calls the fixture records.
 * Dates follow the fixture's server date, Wed 2025/12/10, whose week runs Mon 12/08 to Sun 12/14.
 * Data and session changes are made before open(), and tests rebuild the window with reset() and
 * open() when they change user or need a fresh read.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QTableWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "common/windows/status_bar_widget.h"
#include "schema/catalogue.h"
#include "support/timesheet_fixture.h"
#include "timesheet/week.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/my_week_window.h"
#include "timesheet/windows/week_row_dialog.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

// Day offsets from Monday: a day's column is kFirstDayColumn plus the offset. Tests also use 4 for
// Friday and 5 for Saturday.
constexpr int kMon = 0, kTue = 1, kWed = 2, kThu = 3;

// The week of the fixture's server date, Wed 2025/12/10: Monday 12/08 to Sunday 12/14.
class MyWeekWindowTest : public ::testing::Test {
 protected:
  MyWeekWindowTest() {
    // SYSAudit is created so that deletes and lock over-rides have somewhere to write their audit
    // rows.
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    // Targets and starred rows are kept per user code, so the user is set before any window opens;
    // techCode() then reads T01.
    f.session().gUserCode = "USR01";
  }
  void open() {
    w = std::make_unique<TfrmTSH010>(f.ctx());
    test::showActive(*w);
  }
  // Each task gets a description, "work on <date>" by default, and the new RecID is returned for
  // later lookups.
  std::int64_t task(const std::string& account, const std::string& date, double hours, const std::string& notes = "") {
    return f.addTimeSheet(account, date, hours, notes.empty() ? "work on " + date : notes);
  }
  QString cell(int row, int column) const {
    QTableWidgetItem* item = w->grid()->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  QString day(int row, int d) const { return cell(row, TfrmTSH010::kFirstDayColumn + d); }
  std::string hoursOf(std::int64_t id) { return f.value("SELECT Hours FROM SVMTimeSheet WHERE RecID = " + std::to_string(id)); }
  // Columns of one task joined by "|".
  std::string columns(const std::vector<std::string>& names, const std::string& where) {
    std::string joined;
    for (const auto& name : names)
      joined += (joined.empty() ? "" : "|") + f.value("SELECT " + name + " FROM SVMTimeSheet WHERE " + where);
    return joined;
  }
  // Keys typed one by one to whatever holds the focus (the first opens the cell's editor).
  void typeKeys(const QString& text) {
    // One key per call, so the first key opens the cell's editor and the rest go into it.
    for (QChar c : text) typeText(w.get(), QString(c));
  }
  std::string slot(int n) const {
    // A slot's text counts only when its panel is owner drawn; otherwise the result is empty.
    return w->statusBar()->panel(n)->ownerDrawn() ? w->statusBar()->shownText(n).toStdString() : std::string();
  }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmTSH010> w;
};

TEST_F(MyWeekWindowTest, ShowsTheWeeksRowsDayTotalsAndTheShortfallInWords) {
  // ACC001 Monday is 6 + 2 = 8 in one cell, and Tuesday is 1.5 beside ACC002's 4.25, making 5.75.
  // The row total is 9.5 and the week 13.75. The 12/15 task is outside the week.
  task("ACC001", "2025/12/08", 6);
  task("ACC001", "2025/12/08", 2);
  task("ACC001", "2025/12/09", 1.5);
  task("ACC002", "2025/12/09", 4.25);
  task("ACC001", "2025/12/15", 7);  // next week
  open();
  EXPECT_EQ(w->windowTitle(), "QUORVEL : My Week");
  EXPECT_EQ(w->techCode(), "T01");
  EXPECT_EQ(w->dateField()->date().toString("yyyy/MM/dd"), "2025/12/08");
  EXPECT_EQ(w->weekLabel()->text(), "Technician T01 : Mon 2025/12/08 to Sun 2025/12/14");
  EXPECT_EQ(w->grid()->horizontalHeaderItem(TfrmTSH010::kFirstDayColumn)->text(), "Mon 08/12");
  ASSERT_EQ(w->week().rows.size(), 2u);
  ASSERT_EQ(w->grid()->rowCount(), 4);  // two rows, the day totals and the shortfall
  EXPECT_EQ(cell(0, TfrmTSH010::kAccountColumn), "ACC001");
  EXPECT_EQ(cell(0, TfrmTSH010::kNameColumn), "Acme Trading");
  EXPECT_EQ(cell(1, TfrmTSH010::kNameColumn), "Beta Motors");
  EXPECT_EQ(day(0, kMon), "8");
  EXPECT_EQ(day(0, kTue), "1.5");
  EXPECT_EQ(day(0, kWed), "");
  EXPECT_EQ(day(1, kTue), "4.25");
  EXPECT_EQ(cell(0, TfrmTSH010::kTotalColumn), "9.5");
  EXPECT_EQ(cell(w->totalsRow(), TfrmTSH010::kAccountColumn), "Day Totals");
  EXPECT_EQ(cell(w->shortfallRow(), TfrmTSH010::kAccountColumn), "Short of Target");
  EXPECT_EQ(day(w->totalsRow(), kMon), "8");
  EXPECT_EQ(day(w->totalsRow(), kTue), "5.75");
  EXPECT_EQ(cell(w->totalsRow(), TfrmTSH010::kTotalColumn), "13.75");
  // Under the target: in words as well as in colour.
  EXPECT_EQ(day(w->shortfallRow(), kMon), "");
  // With the default target of 8, Monday's 8 shows nothing, Tuesday is 8 − 5.75 = 2.25 short and
  // empty Wednesday is 8 short. The week is 40 − 13.75 = 26.25 short.
  EXPECT_EQ(day(w->shortfallRow(), kTue), "2.25 short");
  EXPECT_EQ(day(w->shortfallRow(), kWed), "8 short");
  EXPECT_EQ(day(w->shortfallRow(), 5), "");  // Saturday has no target
  // A day under its target is coloured differently from a day that meets it.
  EXPECT_NE(w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn + kTue)->background(),
            w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn + kMon)->background());
  EXPECT_EQ(cell(w->shortfallRow(), TfrmTSH010::kTotalColumn), "26.25 short");
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 13.75 hours of a target of 40 : 26.25 hours short");
  // Only the days of the week's rows take typing.
  EXPECT_TRUE(w->grid()->item(0, TfrmTSH010::kFirstDayColumn + kTue)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(w->grid()->item(0, TfrmTSH010::kFirstDayColumn + kWed)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(w->grid()->item(0, TfrmTSH010::kTotalColumn)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn)->flags() & Qt::ItemIsEditable);
  test::expectNamedControls(w.get());
  // At the size it opens with, the days and the total are all in view.
  w->resize(1080, 540);
  QApplication::processEvents();
  const int totalRight = w->grid()->columnViewportPosition(TfrmTSH010::kTotalColumn) +
                         w->grid()->columnWidth(TfrmTSH010::kTotalColumn);
  EXPECT_LE(totalRight, w->grid()->viewport()->width());
  // Screenshots are saved only when the environment names a directory.
  if (const char* dir = std::getenv("QRV_SCREENSHOT_DIR")) {
    w->resize(1080, 540);  // the size it opens with
    QApplication::processEvents();
    w->grab().save(QString(dir) + "/my_week.png");
  }
}

TEST_F(MyWeekWindowTest, EachAcceptedFormChangesTheCellsTaskThroughTheTimeLoggingSave) {
  const auto id = task("ACC001", "2025/12/09", 1, "install");
  // JobNo and TicketNo are set so that the test can show that saving hours leaves them alone.
  f.run("UPDATE SVMTimeSheet SET JobNo = 1001, TicketNo = 7 WHERE RecID = " + std::to_string(id));
  open();
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"1.5", "1.5"}, {"1,75", "1.75"}, {"2:30", "2.5"}, {"3h15", "3.25"}, {"4", "4.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_TRUE(w->enterHours(0, kTue, c.typed));
    EXPECT_EQ(std::stod(hoursOf(id)), std::stod(c.stored));
    // The cell shows the parsed quarters as text, e.g. "3h15" as 13 quarters, shown as "3.25".
    EXPECT_EQ(day(0, kTue), QString::fromStdString(quarterHoursText(parseWeekHours(c.typed).quarters)));
  }
  // The task keeps everything else it held; still one task.
  EXPECT_EQ(columns({"Notes", "JobNo", "TicketNo"}, "RecID = " + std::to_string(id)), "install|1001|7");
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  // After the last case, "4", Tuesday's total is 4.
  EXPECT_EQ(day(w->totalsRow(), kTue), "4");
}

TEST_F(MyWeekWindowTest, TypingIntoACellAndEnterSavesAndMovesDown) {
  const auto a = task("ACC001", "2025/12/10", 1);
  task("ACC002", "2025/12/10", 2);
  open();
  w->grid()->setFocus();
  // Row 0 is ACC001; its Wednesday already holds 1 hour.
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kWed);
  typeKeys("1h30");
  // Return ends the edit and saves "1h30" as 1.5, then moves down to the same day in row 1.
  pressKey(w.get(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(std::stod(hoursOf(a)), 1.5);
  EXPECT_EQ(day(0, kWed), "1.5");
  EXPECT_EQ(w->grid()->currentRow(), 1);
  EXPECT_EQ(w->grid()->currentColumn(), TfrmTSH010::kFirstDayColumn + kWed);

  // Esc while typing leaves the cell as it was and writes nothing.
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kWed);
  typeKeys("7");
  // Escape while typing cancels the edit, so the "7" is never written.
  pressKey(w.get(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(std::stod(hoursOf(a)), 1.5);
  EXPECT_EQ(day(0, kWed), "1.5");
  EXPECT_TRUE(w->isVisible());  // the Esc undid the cell; it did not close the window
}

TEST_F(MyWeekWindowTest, HoursThatAreNoQuarterHoursAreRefusedWithTheHoursMessage) {
  const auto id = task("ACC001", "2025/12/09", 1);
  open();
  // Refused input: amounts that are not whole quarters (1.2, 1:20), text, 25, a negative and
  // empty. Each leaves the cell and the stored hours unchanged. Slot 2 names the cell and says it
  // is as it was.
  for (const char* typed : {"1.2", "1:20", "abc", "25", "-1", ""}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(w->enterHours(0, kTue, typed));
    EXPECT_EQ(slot(1), "Enter the Hours Spend on this task");
    EXPECT_EQ(slot(2), "ACC001 Tue 09/12 is as it was");
    EXPECT_EQ(day(0, kTue), "1");
    EXPECT_EQ(std::stod(hoursOf(id)), 1.0);
  }
  // Refused in an empty cell too, before any description is asked for.
  EXPECT_FALSE(w->enterHours(0, kWed, "0.1"));
  EXPECT_EQ(slot(1), "Enter the Hours Spend on this task");
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
}

TEST_F(MyWeekWindowTest, AnEmptyCellCreatesATaskWithThePromptedDescription) {
  task("ACC001", "2025/12/08", 2, "older work");
  task("ACC001", "2025/12/09", 1, "server install");
  open();
  QString offered;
  // The handler records the description the prompt offers, then replaces it before accepting.
  onNextModal<TaskDescriptionPrompt>([&](TaskDescriptionPrompt* prompt) {
    offered = prompt->field()->text();
    prompt->field()->setText("follow-up call");
    prompt->accept();
  });
  EXPECT_TRUE(w->enterHours(0, kThu, "1h15"));
  // The row's latest description, from 12/09, is offered rather than the older one from 12/08.
  EXPECT_EQ(offered, "server install");  // the row's last description
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);
  // The new Thursday task, 2025/12/11, takes the technician and the row's codes. The row total
  // becomes 2 + 1 + 1.25 = 4.25.
  EXPECT_EQ(columns({"Notes", "Hours", "TechCode", "BillCode", "Category", "LOB"}, "DateStarted = '2025/12/11'"),
            "follow-up call|1.25|T01|STD|CALL|SUP");
  EXPECT_EQ(day(0, kThu), "1.25");
  EXPECT_EQ(cell(w->totalsRow(), TfrmTSH010::kTotalColumn), "4.25");

  // Cancelled: nothing written.
  onNextModal<TaskDescriptionPrompt>([](TaskDescriptionPrompt* prompt) { prompt->reject(); });
  // A rejected prompt on Friday returns false and writes nothing.
  EXPECT_FALSE(w->enterHours(0, 4, "2"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);
  EXPECT_EQ(day(0, 4), "");

  // An empty description is refused by the time logging checks, with their message.
  onNextModal<TaskDescriptionPrompt>([](TaskDescriptionPrompt* prompt) {
    prompt->field()->clear();
    prompt->accept();
  });
  EXPECT_FALSE(w->enterHours(0, 4, "2"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);
  EXPECT_FALSE(slot(1).empty());
  // 0 in an empty cell is nothing to do.
  EXPECT_FALSE(w->enterHours(0, 4, "0"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);
}

TEST_F(MyWeekWindowTest, ZeroDeletesTheCellsTaskAfterTheQuestionWithItsAudit) {
  const auto id = task("ACC001", "2025/12/09", 1.5);
  open();
  // The fixture answers questions from this list in order; false is No to "Delete this task ?".
  f.dialogs().answers = {false};
  EXPECT_FALSE(w->enterHours(0, kTue, "0"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(day(0, kTue), "1.5");
  ASSERT_EQ(f.dialogs().callsOf("question").size(), 1u);
  EXPECT_NE(f.dialogs().callsOf("question")[0].text.find("Delete this task ?"), std::string::npos);

  f.dialogs().answers = {true};
  EXPECT_TRUE(w->enterHours(0, kTue, "0"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  // The delete leaves audit rows whose LinkCode is the deleted task's RecID.
  EXPECT_GT(f.count("SYSAudit", "LinkCode = '" + std::to_string(id) + "'"), 0);
  EXPECT_EQ(slot(1), "The task was deleted");
  // With its only task gone, the row leaves the week.
  EXPECT_TRUE(w->week().rows.empty());
}

TEST_F(MyWeekWindowTest, ACellOfSeveralTasksWritesNothing) {
  const auto a = task("ACC001", "2025/12/08", 1);
  const auto b = task("ACC001", "2025/12/08", 2);
  open();
  EXPECT_EQ(day(0, kMon), "3");
  for (const char* typed : {"4", "0"}) {
    SCOPED_TRACE(typed);
    // A cell holding two tasks refuses both a change and a delete, and asks no question.
    EXPECT_FALSE(w->enterHours(0, kMon, typed));
    EXPECT_EQ(slot(1), "2 tasks in this cell : change them one by one in the Time Logging window");
    EXPECT_EQ(std::stod(hoursOf(a)) + std::stod(hoursOf(b)), 3.0);
    EXPECT_EQ(day(0, kMon), "3");
  }
  EXPECT_TRUE(f.dialogs().callsOf("question").empty());
}

TEST_F(MyWeekWindowTest, KeysMoveWeekByWeekAndBackToThisWeek) {
  task("ACC001", "2025/12/01", 3);
  task("ACC002", "2025/12/16", 2);
  task("ACC001", "2025/12/10", 1);
  open();
  // Ctrl+Left goes back a week, Ctrl+Right goes forward a week, and F8 returns to the server
  // date's week.
  pressKey(w.get(), Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(w->week().dates[0], "2025/12/01");
  ASSERT_EQ(w->week().rows.size(), 1u);
  EXPECT_EQ(day(0, kMon), "3");
  pressKey(w.get(), Qt::Key_Right, Qt::ControlModifier);
  pressKey(w.get(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(w->week().dates[0], "2025/12/15");
  ASSERT_EQ(w->week().rows.size(), 1u);
  EXPECT_EQ(cell(0, TfrmTSH010::kAccountColumn), "ACC002");
  pressKey(w.get(), Qt::Key_F8);
  EXPECT_EQ(w->week().dates[0], "2025/12/08");
  // A date chosen in the field shows its week, across the year's end.
  w->dateField()->setDate(QDate(2026, 1, 1));
  EXPECT_EQ(w->week().dates[0], "2025/12/29");
  EXPECT_EQ(w->week().dates[6], "2026/01/04");
  EXPECT_EQ(w->grid()->horizontalHeaderItem(TfrmTSH010::kFirstDayColumn + kThu)->text(), "Thu 01/01");
}

TEST_F(MyWeekWindowTest, ABranchChangeShowsTheWeekOfTheUsersTechnicianThere) {
  task("ACC001", "2025/12/09", 1);
  // A second ACC001 in branch 002, under another name, shows that names are read per branch.
  f.run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [Status]) VALUES ('01', '002', 'ACC001', "
        "'Acme Johannesburg', 'O')");
  const auto other = task("ACC001", "2025/12/09", 3);
  // This task moves to branch 002 and technician T09, so it shows only in that branch's week.
  f.run("UPDATE SVMTimeSheet SET Branch = '002', TechCode = 'T09' WHERE RecID = " + std::to_string(other));
  open();
  pressKey(w.get(), Qt::Key_Left, Qt::ControlModifier);  // the week before
  EXPECT_EQ(w->techCode(), "T01");
  Session& s = f.session();
  s.gBranch = s.gStkBranch = s.gDebBranch = "002";
  // After a branch change the window rereads the user's technician for the new branch and keeps
  // the shown dates. F8 then finds T09's task in this week.
  w->sessionBranchChanged();
  EXPECT_EQ(w->techCode(), "T09");
  EXPECT_EQ(w->week().dates[0], "2025/12/01");  // the same dates
  pressKey(w.get(), Qt::Key_F8);
  ASSERT_EQ(w->week().rows.size(), 1u);
  EXPECT_EQ(day(0, kTue), "3");
  EXPECT_EQ(cell(0, TfrmTSH010::kNameColumn), "Acme Johannesburg");
}

TEST_F(MyWeekWindowTest, TargetsAreKeptPerUserAndMoveTheShortfall) {
  task("ACC001", "2025/12/08", 6);
  open();
  // A weekday target starts at 8; the weekend's is 0, as the stored "6;8;8;8;4.5;0;0" and the
  // default week target of 40 show.
  EXPECT_EQ(w->targetBox(kMon)->value(), 8.0);
  EXPECT_EQ(day(w->shortfallRow(), kMon), "2 short");
  w->setTarget(kMon, 6);
  w->setTarget(4, 4.5);
  EXPECT_EQ(day(w->shortfallRow(), kMon), "");
  EXPECT_EQ(day(w->shortfallRow(), 4), "4.5 short");
  // The targets are 6 + 8 + 8 + 8 + 4.5 = 34.5, which is 28.5 short of Monday's 6 hours.
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 6 hours of a target of 34.5 : 28.5 hours short");
  // The seven targets are stored Monday first, separated by semicolons, under the session's
  // targets key.
  EXPECT_EQ(sfg_ReadSession_INIFile(f.session(), weekTargetsKey(f.session())), "6;8;8;8;4.5;0;0");

  // Another user of the workstation has targets of their own; the first finds theirs again.
  w.reset();
  f.session().gUserCode = "USR02";
  open();
  EXPECT_EQ(w->targetBox(kMon)->value(), 8.0);
  w.reset();
  f.session().gUserCode = "USR01";
  open();
  EXPECT_EQ(w->targetBox(kMon)->value(), 6.0);
  EXPECT_EQ(w->targetBox(4)->value(), 4.5);

  // Every target met: said in words.
  for (int d = 0; d < 7; ++d) w->setTarget(d, d == kMon ? 6 : 0);
  // Only Monday has a target, 6, and Monday's 6 hours meet it.
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 6 hours of a target of 6 : target reached");
}

TEST_F(MyWeekWindowTest, LockedDaysLookLockedAndRefuseWithoutTheRule) {
  Session& s = f.session();
  // Tasks dated before gAPFrom are locked, so Mon 12/08 and Tue 12/09 are locked and Wed 12/10 is
  // open.
  s.gAPFrom = "2025/12/10";
  s.gBranch = "001";
  const auto id = task("ACC001", "2025/12/09", 1);
  task("ACC001", "2025/12/10", 1);
  open();
  EXPECT_EQ(w->lockDateShown(), "2025/12/10");
  EXPECT_EQ(w->grid()->horizontalHeaderItem(TfrmTSH010::kFirstDayColumn + kTue)->text(), "Tue 09/12\nlocked");
  EXPECT_EQ(w->grid()->horizontalHeaderItem(TfrmTSH010::kFirstDayColumn + kWed)->text(), "Wed 10/12");
  EXPECT_FALSE(w->grid()->item(0, TfrmTSH010::kFirstDayColumn + kTue)->toolTip().isEmpty());

  EXPECT_EQ(w->grid()->item(0, TfrmTSH010::kFirstDayColumn + kTue)->toolTip(),
            "Tasks dated before 2025/12/10 are locked (accounting period)");

  // Without the rule: a change, a deletion and a new task of the locked day are refused, nothing
  // is written, and the access window and the status bar say why.
  EXPECT_FALSE(w->enterHours(0, kTue, "2"));
  EXPECT_EQ(slot(1), "The hours were NOT saved : Tasks dated before 2025/12/10 are locked (accounting period)");
  EXPECT_FALSE(w->enterHours(0, kTue, "0"));
  EXPECT_TRUE(f.dialogs().callsOf("question").empty());
  onNextModal<TaskDescriptionPrompt>([](TaskDescriptionPrompt* prompt) { prompt->accept(); });
  EXPECT_FALSE(w->enterHours(0, kMon, "2"));
  EXPECT_EQ(f.dialogs().callsOf("access").size(), 3u);
  EXPECT_EQ(std::stod(hoursOf(id)), 1.0);
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);
  EXPECT_EQ(f.count("SYSAudit"), 0);
  EXPECT_TRUE(w->enterHours(0, kWed, "2"));  // the open day

  // With the rule the locked day takes the change, and the audit says so.
  s.gAccessRules.append({"TSH", kLockedTaskDateRule, "Y", "Locked tasks"});
  EXPECT_TRUE(w->enterHours(0, kTue, "2"));
  EXPECT_EQ(std::stod(hoursOf(id)), 2.0);
  EXPECT_EQ(f.count("SYSAudit", "FieldName = 'DateStarted' AND OldText = '2025/12/09'"), 1);
}

}  // namespace
}  // namespace qrv

// ---- rows without hours, starred rows and last week

namespace qrv {
namespace {

// Last week is 12/01 to 12/07, so the 11/28 task is left out. The three tasks come to 2 + 1.5 +
// 0.25 = 3.75 hours.
TEST_F(MyWeekWindowTest, CopyLastWeekWithHoursCopiesEveryTaskToTheSameWeekdaysInOneGo) {
  task("ACC001", "2025/12/01", 2, "monday backup check");
  task("ABC010", "2025/12/03", 1.5, "menu system");
  task("ACC001", "2025/12/05", 0.25, "friday call");
  task("ACC001", "2025/11/28", 3, "the week before");  // not last week
  open();

  f.dialogs().answers = {false};
  EXPECT_FALSE(w->copyLastWeekWithHours());
  ASSERT_EQ(f.dialogs().callsOf("question").size(), 1u);
  const std::string asked = f.dialogs().callsOf("question")[0].text;
  EXPECT_NE(asked.find("Copy the 3 tasks of last week (3.75 hours)"), std::string::npos) << asked;
  EXPECT_NE(asked.find("This creates 3 new tasks."), std::string::npos) << asked;
  EXPECT_EQ(f.count("SVMTimeSheet"), 4);

  f.dialogs().answers = {true};
  // Each copy lands seven days later, on 12/08, 12/10 and 12/12, and the table grows from 4 to 7
  // rows.
  EXPECT_TRUE(w->copyLastWeekWithHours());
  EXPECT_EQ(f.count("SVMTimeSheet"), 7);
  // Copies keep the account, hours, notes and codes, and leave DateComplete empty.
  EXPECT_EQ(columns({"Account", "Hours", "Notes", "TechCode", "BillCode", "Category", "LOB", "Contact", "DateComplete"},
                    "DateStarted = '2025/12/08'"),
            "ACC001|2|monday backup check|T01|STD|CALL|SUP|Anna|");
  EXPECT_EQ(columns({"Account", "Hours", "Notes"}, "DateStarted = '2025/12/10'"), "ABC010|1.5|menu system");
  EXPECT_EQ(columns({"Account", "Hours", "Notes"}, "DateStarted = '2025/12/12'"), "ACC001|0.25|friday call");
  EXPECT_EQ(cell(w->totalsRow(), TfrmTSH010::kTotalColumn), "3.75");
  EXPECT_EQ(slot(1), "3 tasks of last week copied");
}

TEST_F(MyWeekWindowTest, ACopyIntoLockedDaysAsksTheRuleOnceAndOnlyForACopyThatIsWritten) {
  Session& s = f.session();
  // Copies of 12/01 and 12/02 land on the locked Monday and Tuesday.
  s.gAPFrom = "2025/12/10";  // Monday and Tuesday of this week are locked
  s.gBranch = "001";
  task("ACC001", "2025/12/01", 2, "monday");
  task("ACC001", "2025/12/02", 1, "tuesday");
  task("ACC001", "2025/12/03", 1, "wednesday");
  const std::string audits = "Description1 = 'Locked Task Date Over-Ride'";
  // Each case gives the rule value, the supervisor answers queued, whether a task the checks
  // refuse is added, the copies expected and the lock audit rows expected.
  struct Case {
    const char* name;
    const char* rule;
    std::vector<bool> supervisor;
    bool refusedTask;  // a task the checks refuse as well
    int copied;
    int lockAudits;
  } cases[] = {
      {"no rule", nullptr, {}, false, 0, 0},
      {"over-ride refused", "S", {false}, false, 0, 0},
      {"over-ride granted, a task refused", "S", {true}, true, 0, 0},
      {"over-ride granted", "S", {true}, false, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This clears the previous case's copies and its NOPE99 task before the case is set up.
    f.run("DELETE FROM SVMTimeSheet WHERE DateStarted >= '2025/12/08' OR Account = 'NOPE99'");
    f.run("DELETE FROM SYSAudit");
    // NOPE99 is not on file, so the checks refuse its copy onto Fri 12/12.
    if (c.refusedTask) task("NOPE99", "2025/12/05", 1, "gone");
    s.gAccessRules.clear();
    if (c.rule) s.gAccessRules.append({"TSH", kLockedTaskDateRule, c.rule, "Locked tasks"});
    f.dialogs().calls.clear();
    f.dialogs().supervisorAnswers = c.supervisor;
    f.dialogs().answers = {true};
    // A new window per case starts from what is on file.
    w.reset();
    open();
    EXPECT_EQ(w->copyLastWeekWithHours(), c.copied > 0);
    EXPECT_EQ(f.count("SVMTimeSheet", "DateStarted >= '2025/12/08'"), c.copied);
    EXPECT_EQ(f.count("SYSAudit", audits), c.lockAudits);
    // The rule is asked once for the copy, and not at all when a task is refused first.
    EXPECT_EQ(f.dialogs().callsOf("supervisor").size(), c.refusedTask ? 0u : c.supervisor.size());
  }
}

TEST_F(MyWeekWindowTest, ACopyWithATaskTheChecksRefuseCopiesNothing) {
  task("ACC001", "2025/12/01", 2, "fine");
  task("NOPE99", "2025/12/02", 1, "an account no longer on file");
  open();
  f.dialogs().answers = {true};
  EXPECT_FALSE(w->copyLastWeekWithHours());
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);
  EXPECT_EQ(slot(1), "Please enter a VALID Customer Account");
  // One refused task stops the whole copy. Slot 1 holds the checks' message and slot 2 names the
  // task by account and target day, 12/02 + 7 = Tue 12/09.
  EXPECT_EQ(slot(2), "Nothing was copied : the task for NOPE99 Tue 09/12 was refused");
  EXPECT_TRUE(w->week().rows.empty());

  // An empty last week says so and asks nothing.
  w->nextWeek();
  f.dialogs().answers = {};
  const auto asked = f.dialogs().callsOf("question").size();
  EXPECT_FALSE(w->copyLastWeekWithHours());
  EXPECT_EQ(f.dialogs().callsOf("question").size(), asked);
  EXPECT_EQ(slot(1), "Last week has no tasks to copy");
}

TEST_F(MyWeekWindowTest, CopyLastWeekAddsItsRowsWithoutHoursForThisWeekOnly) {
  task("ACC001", "2025/12/02", 2);
  task("ABC010", "2025/12/03", 1, "menu system");
  task("ACC001", "2025/12/09", 1);  // this week: its row is there already
  open();
  ASSERT_EQ(w->week().rows.size(), 1u);
  // The ABC010 row is added without hours; the ACC001 row is already in the week, so the count is
  // 1.
  EXPECT_EQ(w->copyLastWeek(), 1);
  EXPECT_EQ(slot(1), "1 row of last week added");
  ASSERT_EQ(w->week().rows.size(), 2u);
  // The added row is at row 0, with its name read from the debtor table and all days empty.
  EXPECT_EQ(cell(0, TfrmTSH010::kAccountColumn), "ABC010");
  EXPECT_EQ(cell(0, TfrmTSH010::kNameColumn), "Cape Foods");
  for (int d = 0; d < 7; ++d) EXPECT_EQ(day(0, d), "");
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);  // rows are not tasks
  // A second copy finds nothing new and says so.
  EXPECT_EQ(w->copyLastWeek(), 0);
  EXPECT_EQ(slot(1), "Every row of last week is in this week already");

  // Hours typed into the added row make a task with the row's codes, offering last week's
  // description of the row.
  QString offered;
  onNextModal<TaskDescriptionPrompt>([&](TaskDescriptionPrompt* prompt) {
    offered = prompt->field()->text();
    prompt->field()->setText("menu upgrade");
    prompt->accept();
  });
  EXPECT_TRUE(w->enterHours(0, kThu, "2"));
  // The prompt offers the row's description from last week.
  EXPECT_EQ(offered, "menu system");
  EXPECT_EQ(columns({"Account", "Hours", "BillCode", "Category", "LOB", "DateStarted"}, "Notes = 'menu upgrade'"),
            "ABC010|2|STD|CALL|SUP|2025/12/11");

  // Another week does not carry the added rows; this one keeps only what is on file.
  w->nextWeek();
  EXPECT_TRUE(w->week().rows.empty());
  w->previousWeek();
  w->previousWeek();
  EXPECT_EQ(w->week().rows.size(), 2u);  // last week's own two rows
}

TEST_F(MyWeekWindowTest, AStarredRowShowsInEveryWeekForItsUserOnly) {
  task("ABC010", "2025/12/09", 1);
  open();
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn);
  // toggleStar acts on the row of the current cell.
  w->toggleStar();
  EXPECT_TRUE(w->isStarred(w->week().rows[0]));
  EXPECT_EQ(cell(0, TfrmTSH010::kNameColumn), QString::fromUtf8("\u2605 Cape Foods"));
  // Starred rows are kept under TSH021-FAVOURITES-<user>, each a row of fields joined by "|".
  EXPECT_EQ(sfg_ReadSession_INIFile(f.session(), "TSH021-FAVOURITES-USR01"), "ABC010|Cape Foods|STD|CALL|SUP||0");

  // The starred row shows, without hours, in a week that has no tasks of its own.
  w->nextWeek();
  ASSERT_EQ(w->week().rows.size(), 1u);
  if (const char* dir = std::getenv("QRV_SCREENSHOT_DIR")) w->grab().save(QString(dir) + "/my_week_starred.png");
  EXPECT_EQ(cell(0, TfrmTSH010::kAccountColumn), "ABC010");
  EXPECT_EQ(day(0, kMon), "");

  // The star is the user's: a new window finds it, another user does not.
  w.reset();
  open();
  EXPECT_EQ(w->favourites().size(), 1u);
  w.reset();
  f.session().gUserCode = "USR02";
  open();
  EXPECT_TRUE(w->favourites().empty());
  w.reset();
  f.session().gUserCode = "USR01";
  open();

  // Unstarred, the row stays in view in the week it was unstarred in and leaves the empty weeks.
  w->nextWeek();
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn);
  w->toggleStar();
  EXPECT_TRUE(w->favourites().empty());
  EXPECT_EQ(w->week().rows.size(), 1u);
  w->nextWeek();
  EXPECT_TRUE(w->week().rows.empty());
  EXPECT_EQ(sfg_ReadSession_INIFile(f.session(), "TSH021-FAVOURITES-USR01"), "");
}

TEST_F(MyWeekWindowTest, AddRowOffersTheRecentRowsAndRefusesARowTheWeekHas) {
  // The 11/12 task is outside the look-back, and ACC001 is already in the week. That leaves one
  // offer: ABC010 from 12/02.
  task("ABC010", "2025/11/12", 1);  // five weeks back: not offered
  task("ACC001", "2025/11/17", 1);
  task("ABC010", "2025/12/02", 1);
  task("ACC001", "2025/12/09", 1);  // this week
  open();
  QStringList offered;
  onNextModal<WeekRowDialog>([&](WeekRowDialog* dialog) {
    for (int i = 0; i < dialog->offeredList()->count(); ++i) offered << dialog->offeredList()->item(i)->text();
    // Choosing an offer fills the account and codes from it.
    dialog->offeredList()->setCurrentRow(0);
    if (const char* dir = std::getenv("QRV_SCREENSHOT_DIR")) dialog->grab().save(QString(dir) + "/my_week_add_row.png");
    EXPECT_EQ(dialog->accountField()->text(), "ABC010");
    EXPECT_EQ(dialog->billCodeList()->selectedCode(), "STD");
    EXPECT_EQ(dialog->categoryList()->selectedCode(), "CALL");
    dialog->accept();
  });
  w->addRow();
  ASSERT_EQ(offered.size(), 1);  // ACC001 is in the week already
  EXPECT_TRUE(offered[0].startsWith("ABC010   Cape Foods   STD / CALL / SUP")) << offered[0].toStdString();
  ASSERT_EQ(w->week().rows.size(), 2u);
  EXPECT_EQ(w->grid()->currentRow(), 0);

  // Typed: the account is checked, a billing code and a category are asked for.
  onNextModal<WeekRowDialog>([&](WeekRowDialog* dialog) {
    // Each accept is refused with a message until its field is filled, in this order: account,
    // billing code, category.
    dialog->accept();
    EXPECT_EQ(dialog->messageLabel()->text(), "Please enter Customer Account");
    dialog->accountField()->setText("acc001");
    dialog->accept();
    EXPECT_EQ(dialog->messageLabel()->text(), "Please Select Billing Code");
    dialog->billCodeList()->selectOwnCode("AH");
    dialog->accept();
    EXPECT_EQ(dialog->messageLabel()->text(), "Please Select Time Sheet Category");
    dialog->lobList()->setCurrentIndex(dialog->lobList()->findText("DEV", Qt::MatchStartsWith));
    // activated is emitted by hand because setCurrentIndex does not emit it, so the window reacts
    // as it would to a user's choice of LOB.
    emit dialog->lobList()->activated(dialog->lobList()->currentIndex());
    dialog->categoryList()->selectOwnCode("CODE");
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
  });
  w->addRow();
  ASSERT_EQ(w->week().rows.size(), 3u);
  const int added = w->grid()->currentRow();
  EXPECT_EQ(w->week().rows[static_cast<std::size_t>(added)].billCode, "AH");
  EXPECT_EQ(w->week().rows[static_cast<std::size_t>(added)].lob, "DEV");
  // The lower-case "acc001" is stored in the debtor table's own spelling.
  EXPECT_EQ(w->week().rows[static_cast<std::size_t>(added)].account, "ACC001");  // the stored spelling

  // A row the week has already: refused, and that row made current.
  WeekRow again = w->week().rows[2];
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn);
  EXPECT_FALSE(w->addWeekRow(again));
  EXPECT_EQ(w->grid()->currentRow(), 2);
  EXPECT_NE(slot(1).find("is already in the week"), std::string::npos);
  EXPECT_EQ(w->week().rows.size(), 3u);
}

TEST_F(MyWeekWindowTest, EnterOnACellLeftAsItWasMovesDownAndClosingAsksForTypedHours) {
  task("ACC001", "2025/12/09", 1);
  task("ABC010", "2025/12/09", 2);
  open();
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kTue);
  // F2 opens the editor; Return with the text unchanged only moves down and writes nothing.
  pressKey(w->grid(), Qt::Key_F2);
  QApplication::processEvents();
  pressKey(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(w->grid()->currentRow(), 1);
  EXPECT_EQ(f.count("SVMTimeSheet"), 2);

  // Hours typed and not yet saved: closing asks; No keeps the window and the typing.
  typeKeys("3");
  f.dialogs().answers = {false};
  EXPECT_FALSE(w->close());
  ASSERT_EQ(f.dialogs().callsOf("question").size(), 1u);
  EXPECT_NE(f.dialogs().callsOf("question")[0].text.find("Discard the hours you are typing?"), std::string::npos);
  f.dialogs().answers = {true};
  EXPECT_TRUE(w->close());
  QApplication::processEvents();
  EXPECT_EQ(std::stod(f.value("SELECT Hours FROM SVMTimeSheet WHERE Account = 'ABC010'")), 2.0);
}

TEST_F(MyWeekWindowTest, ACellOfSeveralTasksOpensTheTimeLoggingWindowOnItsDay) {
  task("ACC001", "2025/12/09", 1);
  task("ACC001", "2025/12/09", 2);
  open();
  QStringList asked;
  // The signal names the form and the day to open; here that is TSH000 with the cell's date.
  QObject::connect(w.get(), &WorkingWindow::openFormOnDay,
                   [&](const QString& code, const QString& date) { asked << code + " " + date; });
  // A cell of several tasks is not editable. Return on it, or F6 on any day, asks for the time
  // logging window on that day.
  EXPECT_FALSE(w->grid()->item(0, TfrmTSH010::kFirstDayColumn + kTue)->flags() & Qt::ItemIsEditable);
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kTue);
  pressKey(w->grid(), Qt::Key_Return);
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kWed);
  pressKey(w.get(), Qt::Key_F6);
  EXPECT_EQ(asked, QStringList({"TSH000 2025/12/09", "TSH000 2025/12/10"}));
  // Another window asks for a day: its week.
  w->showDay("2025/12/17");
  EXPECT_EQ(w->dateField()->date().toString("yyyy/MM/dd"), "2025/12/15");
}

TEST_F(MyWeekWindowTest, TheSignInReminderCountsTheWorkingDaysShortOfTheTargets) {
  // The ten working days before Wed 2025/12/10: Wed 11/26 to Tue 12/09. Seven are full; Wed 11/26
  // and Mon 12/08 hold nothing.
  for (const char* date : {"2025/11/27", "2025/11/28", "2025/12/01", "2025/12/02", "2025/12/04", "2025/12/05",
                           "2025/12/09"})
    task("ACC001", date, 8);
  // With 12/03 a quarter short, the short days are Wed 11/26, Wed 12/03 and Mon 12/08, making 3.
  // firstWeek is the Monday of 11/26's week, 11/24.
  task("ACC001", "2025/12/03", 7.75);  // a quarter short
  task("ACC001", "2025/12/06", 8);     // a Saturday counts for nothing
  MissingDays missing = signedInMissingDays(f.ctx());
  EXPECT_EQ(missing.text, "3 days not fully logged since Wed 26 Nov");
  EXPECT_EQ(missing.firstWeek, "2025/11/24");
  // A user without a technician in the branch has no reminder.
  f.session().gUserCode = "USR99";
  EXPECT_EQ(signedInMissingDays(f.ctx()).text, "");
}

}  // namespace
}  // namespace qrv
