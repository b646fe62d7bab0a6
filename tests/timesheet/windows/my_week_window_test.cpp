#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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
#include "timesheet/windows/my_week_window.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

constexpr int kMon = 0, kTue = 1, kWed = 2, kThu = 3;

// The week of the fixture's server date, Wed 2025/12/10: Monday 12/08 to Sunday 12/14.
class MyWeekWindowTest : public ::testing::Test {
 protected:
  MyWeekWindowTest() {
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    f.session().gUserCode = "USR01";
  }
  void open() {
    w = std::make_unique<TfrmTSH010>(f.ctx());
    test::showActive(*w);
  }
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
    for (QChar c : text) typeText(w.get(), QString(c));
  }
  std::string slot(int n) const {
    return w->statusBar()->panel(n)->ownerDrawn() ? w->statusBar()->shownText(n).toStdString() : std::string();
  }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmTSH010> w;
};

TEST_F(MyWeekWindowTest, ShowsTheWeeksRowsDayTotalsAndTheShortfallInWords) {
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
  EXPECT_EQ(day(w->shortfallRow(), kTue), "2.25 short");
  EXPECT_EQ(day(w->shortfallRow(), kWed), "8 short");
  EXPECT_EQ(day(w->shortfallRow(), 5), "");  // Saturday has no target
  EXPECT_NE(w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn + kTue)->background(),
            w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn + kMon)->background());
  EXPECT_EQ(cell(w->shortfallRow(), TfrmTSH010::kTotalColumn), "26.25 short");
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 13.75 hours of a target of 40 : 26.25 hours short");
  // Only the days of the week's rows take typing.
  EXPECT_TRUE(w->grid()->item(0, TfrmTSH010::kFirstDayColumn)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(w->grid()->item(0, TfrmTSH010::kTotalColumn)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(w->grid()->item(w->totalsRow(), TfrmTSH010::kFirstDayColumn)->flags() & Qt::ItemIsEditable);
  test::expectNamedControls(w.get());
  // At the size it opens with, the days and the total are all in view.
  w->resize(1080, 540);
  QApplication::processEvents();
  const int totalRight = w->grid()->columnViewportPosition(TfrmTSH010::kTotalColumn) +
                         w->grid()->columnWidth(TfrmTSH010::kTotalColumn);
  EXPECT_LE(totalRight, w->grid()->viewport()->width());
  if (const char* dir = std::getenv("QRV_SCREENSHOT_DIR")) {
    w->resize(1080, 540);  // the size it opens with
    QApplication::processEvents();
    w->grab().save(QString(dir) + "/my_week.png");
  }
}

TEST_F(MyWeekWindowTest, EachAcceptedFormChangesTheCellsTaskThroughTheTimeLoggingSave) {
  const auto id = task("ACC001", "2025/12/09", 1, "install");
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
    EXPECT_EQ(day(0, kTue), QString::fromStdString(quarterHoursText(parseWeekHours(c.typed).quarters)));
  }
  // The task keeps everything else it held; still one task.
  EXPECT_EQ(columns({"Notes", "JobNo", "TicketNo"}, "RecID = " + std::to_string(id)), "install|1001|7");
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(day(w->totalsRow(), kTue), "4");
}

TEST_F(MyWeekWindowTest, TypingIntoACellAndEnterSavesAndMovesDown) {
  const auto a = task("ACC001", "2025/12/10", 1);
  task("ACC002", "2025/12/10", 2);
  open();
  w->grid()->setFocus();
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kWed);
  typeKeys("1h30");
  pressKey(w.get(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(std::stod(hoursOf(a)), 1.5);
  EXPECT_EQ(day(0, kWed), "1.5");
  EXPECT_EQ(w->grid()->currentRow(), 1);
  EXPECT_EQ(w->grid()->currentColumn(), TfrmTSH010::kFirstDayColumn + kWed);

  // Esc while typing leaves the cell as it was and writes nothing.
  w->grid()->setCurrentCell(0, TfrmTSH010::kFirstDayColumn + kWed);
  typeKeys("7");
  pressKey(w.get(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(std::stod(hoursOf(a)), 1.5);
  EXPECT_EQ(day(0, kWed), "1.5");
  EXPECT_TRUE(w->isVisible());  // the Esc undid the cell; it did not close the window
}

TEST_F(MyWeekWindowTest, HoursThatAreNoQuarterHoursAreRefusedWithTheHoursMessage) {
  const auto id = task("ACC001", "2025/12/09", 1);
  open();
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
  onNextModal<TaskDescriptionPrompt>([&](TaskDescriptionPrompt* prompt) {
    offered = prompt->field()->text();
    prompt->field()->setText("follow-up call");
    prompt->accept();
  });
  EXPECT_TRUE(w->enterHours(0, kThu, "1h15"));
  EXPECT_EQ(offered, "server install");  // the row's last description
  EXPECT_EQ(f.count("SVMTimeSheet"), 3);
  EXPECT_EQ(columns({"Notes", "Hours", "TechCode", "BillCode", "Category", "LOB"}, "DateStarted = '2025/12/11'"),
            "follow-up call|1.25|T01|STD|CALL|SUP");
  EXPECT_EQ(day(0, kThu), "1.25");
  EXPECT_EQ(cell(w->totalsRow(), TfrmTSH010::kTotalColumn), "4.25");

  // Cancelled: nothing written.
  onNextModal<TaskDescriptionPrompt>([](TaskDescriptionPrompt* prompt) { prompt->reject(); });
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
  f.dialogs().answers = {false};
  EXPECT_FALSE(w->enterHours(0, kTue, "0"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(day(0, kTue), "1.5");
  ASSERT_EQ(f.dialogs().callsOf("question").size(), 1u);
  EXPECT_NE(f.dialogs().callsOf("question")[0].text.find("Delete this task ?"), std::string::npos);

  f.dialogs().answers = {true};
  EXPECT_TRUE(w->enterHours(0, kTue, "0"));
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  EXPECT_GT(f.count("SYSAudit", "LinkCode = '" + std::to_string(id) + "'"), 0);
  EXPECT_EQ(slot(1), "The task was deleted");
  EXPECT_TRUE(w->week().rows.empty());
}

TEST_F(MyWeekWindowTest, ACellOfSeveralTasksWritesNothing) {
  const auto a = task("ACC001", "2025/12/08", 1);
  const auto b = task("ACC001", "2025/12/08", 2);
  open();
  EXPECT_EQ(day(0, kMon), "3");
  for (const char* typed : {"4", "0"}) {
    SCOPED_TRACE(typed);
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
  f.run("INSERT INTO DEBMaster ([CO], [Branch], [Account], [Name], [Status]) VALUES ('01', '002', 'ACC001', "
        "'Acme Johannesburg', 'O')");
  const auto other = task("ACC001", "2025/12/09", 3);
  f.run("UPDATE SVMTimeSheet SET Branch = '002', TechCode = 'T09' WHERE RecID = " + std::to_string(other));
  open();
  pressKey(w.get(), Qt::Key_Left, Qt::ControlModifier);  // the week before
  EXPECT_EQ(w->techCode(), "T01");
  Session& s = f.session();
  s.gBranch = s.gStkBranch = s.gDebBranch = "002";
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
  EXPECT_EQ(w->targetBox(kMon)->value(), 8.0);
  EXPECT_EQ(day(w->shortfallRow(), kMon), "2 short");
  w->setTarget(kMon, 6);
  w->setTarget(4, 4.5);
  EXPECT_EQ(day(w->shortfallRow(), kMon), "");
  EXPECT_EQ(day(w->shortfallRow(), 4), "4.5 short");
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 6 hours of a target of 34.5 : 28.5 hours short");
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
  EXPECT_EQ(w->shortfallLabel()->text(), "Week total 6 hours of a target of 6 : target reached");
}

TEST_F(MyWeekWindowTest, LockedDaysLookLockedAndRefuseWithoutTheRule) {
  Session& s = f.session();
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
