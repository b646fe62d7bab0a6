/*
 * Tests the time-sheet helpers. Hours and minutes list entries convert to decimal hours and back.
 * A date gives its Monday-to-Sunday week. The list, insert, update and sum statements are compared
 * as text. storeTask inserts a new row, or updates the loaded row when sUpdateMode is "Y". New
 * rows take the session's stock branch, and updates keep the row's company, branch, logged stamp,
 * completion and total text. The day and week sums add Hours by DateStarted for one technician. A
 * failed save rolls back, writes its statement to the error file and shows an error box.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

// Only the leading two digits of each entry count, so the spacing around the dash does not matter.
// For example, "07  -hours" with "45 - Mins" gives 7 + 45/60 = 7.75.
TEST(TaskHours, ListEntriesGiveDecimalHours) {
  const struct {
    const char* hours;
    const char* minutes;
    double expected;
    bool complete;
  } cases[] = {
      {"01 - hour", "30 - Mins", 1.5, true},   {"00 - hours", "15 - Mins", 0.25, true},
      {"07  -hours", "45 - Mins", 7.75, true}, {"24 -hours", "45 - Mins", 24.75, true},
      {"00 - hours", "00 - Mins", 0, true},    {"10 -hours", "00 - Mins", 10, true},
      {"02 - hours", "", 2, false},            {"", "45 - Mins", 0.75, false},
  };
  for (const auto& c : cases) {
    // complete starts opposite to the expected value, so the test proves the function sets it
    // either way.
    bool complete = !c.complete;
    // If either entry is empty, complete is false, yet the other entry still counts: an empty
    // minutes entry with "02" hours gives 2.
    EXPECT_DOUBLE_EQ(taskHoursFromLists(c.hours, c.minutes, complete), c.expected) << c.hours << " " << c.minutes;
    EXPECT_EQ(complete, c.complete) << c.hours << " " << c.minutes;
  }
}

TEST(TaskHours, EveryListEntryRoundTripsThroughDecimalHours) {
  // Every pair of the 25 hours entries and 4 minutes entries must convert to hours and back to the
  // same two-digit codes.
  for (const auto& h : hoursListEntries())
    for (const auto& m : minutesListEntries()) {
      bool complete = false;
      const double hours = taskHoursFromLists(h, m, complete);
      const auto [hh, mm] = listCodesOfHours(hours);
      EXPECT_EQ(hh, h.substr(0, 2));
      EXPECT_EQ(mm, m.substr(0, 2));
    }
  EXPECT_EQ(hoursListEntries().size(), 25u);
  // Entry 7 is spaced differently from the others, and only its first two characters are compared.
  EXPECT_EQ(hoursListEntries()[7], "07  -hours");
  EXPECT_EQ(minutesListEntries().size(), 4u);
}

TEST(TaskHours, LoadedHoursThatAreNoQuarterHourGiveMinutesNoListHas) {
  EXPECT_EQ(listCodesOfHours(2.75), (std::pair<std::string, std::string>{"02", "45"}));
  // 2.1 hours is 2 hours and 0.1 × 60 = 6 minutes, so "06" comes back even though no minutes entry
  // has it.
  EXPECT_EQ(listCodesOfHours(2.1), (std::pair<std::string, std::string>{"02", "06"}));
  EXPECT_EQ(listCodesOfHours(0), (std::pair<std::string, std::string>{"00", "00"}));
}

TEST(TaskWeek, MondayToSunday) {
  // 2025/12/10 is a Wednesday, and its week runs from Monday 12/08 to Sunday 12/14. Both ends of
  // that week give the same pair.
  EXPECT_EQ(weekOfDate("2025/12/10"), (std::pair<std::string, std::string>{"2025/12/08", "2025/12/14"}));
  EXPECT_EQ(weekOfDate("2025/12/08"), (std::pair<std::string, std::string>{"2025/12/08", "2025/12/14"}));
  EXPECT_EQ(weekOfDate("2025/12/14"), (std::pair<std::string, std::string>{"2025/12/08", "2025/12/14"}));
  // The week crosses a year end.
  EXPECT_EQ(weekOfDate("2026/01/01"), (std::pair<std::string, std::string>{"2025/12/29", "2026/01/04"}));
  // The week crosses the leap day of 2024, so the Monday is 02/26.
  EXPECT_EQ(weekOfDate("2024/03/01"), (std::pair<std::string, std::string>{"2024/02/26", "2024/03/03"}));
}

class TimeSheetTest : public ::testing::Test {
 protected:
  TaskForm form() {
    TaskForm f;
    f.account = "ACC001";
    f.name = "Acme Trading";
    f.contact = "Anna";
    f.contactPhone = "0825550001";
    f.dateStarted = "2025/12/09";
    f.notes = "Installed the printer";
    f.jobNo = 1001;
    f.ticketNo = 77;
    f.mondayTaskID = 9876543210;
    return f;
  }
  TaskState state() {
    TaskState st;
    st.sDateLogged = "2025/12/10";
    st.sTimeLogged = "14:05:09";
    st.sTechCode = "T01";
    st.sBillCode = "STD";
    st.sCategory = "INST";
    st.sLOB = "SUP";
    st.sProjCode = "P001";
    st.sHours = 1.5;
    return st;
  }
  TimesheetFixture f;
};

TEST_F(TimeSheetTest, ListStatementOfOpenAndOfAllRows) {
  // A quote in the company shows that the value is doubled in the literal.
  f.session().gCO = "0'1";
  // "N" adds the DateComplete = '' filter for open tasks. Both "Y" and "" list every task.
  EXPECT_EQ(timeSheetListStatement(f.session(), "T01", "N"),
            "SELECT * FROM SVMTimeSheet WITH (NOLOCK)\n WHERE CO = '0''1'\n AND Branch = '001'\n AND TechCode = 'T01'"
            "\n AND DateComplete = ''\n ORDER BY DateStarted DESC, TimeStarted DESC");
  for (const char* all : {"Y", ""})
    EXPECT_EQ(timeSheetListStatement(f.session(), "T01", all),
              "SELECT * FROM SVMTimeSheet WITH (NOLOCK)\n WHERE CO = '0''1'\n AND Branch = '001'\n AND TechCode = 'T01'"
              "\n ORDER BY DateStarted DESC, TimeStarted DESC");
}

TEST_F(TimeSheetTest, InsertStatementText) {
  // Fields the form has not set (TimeStarted, completion, TotalHours, JobType) are written as
  // empty literals. The DTO stamp comes from the state's logged time and the session's user and
  // PC.
  EXPECT_EQ(taskInsertStatement(f.ctx(), form(), state()),
            "INSERT INTO SVMTimeSheet ( [CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], "
            "[Contact], [Cellphone], [TechCode], [BillCode], [Category], [DateStarted], "
            "[TimeStarted], [DateComplete], [TimeComplete], [JobNo], [TotalHours], [Hours], "
            "[LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode], "
            "[DTODate], [DTOTime], [DTOUser], [DTOMacID]  ) VALUES ( "
            "'01','001','Installed the printer','2025/12/10','14:05:09','ACC001','Acme Trading','Anna','0825550001',"
            "'T01','STD','INST','2025/12/09','','','','1001','','1.5','SUP','','77','9876543210','P001',"
            "'2025/12/10','14:05:09','USR01','WS07')");
}

TEST_F(TimeSheetTest, UpdateStatementText) {
  TaskState st = state();
  st.sRecID = 42;
  st.sDateComplete = "2025/12/11";
  st.sTimeComplete = "16:00:00";
  st.sTaskTime = "01:30";
  // The update sets neither CO nor Branch, so a row keeps them. TotalHours takes the state's
  // sTaskTime text.
  EXPECT_EQ(taskUpdateStatement(f.ctx(), form(), st),
            "UPDATE SVMTimeSheet SET  [Account] = 'ACC001', [Name] = 'Acme Trading', [DateLogged] = '2025/12/10',"
            " [TimeLogged] = '14:05:09', [Contact] = 'Anna', [Cellphone] = '0825550001', [TechCode] = 'T01',"
            " [BillCode] = 'STD', [Category] = 'INST', [JobNo] = '1001', [DateStarted] = '2025/12/09',"
            " [TimeStarted] = '', [DateComplete] = '2025/12/11', [TimeComplete] = '16:00:00',"
            " [Notes] = 'Installed the printer', [TotalHours] = '01:30', [Hours] = '1.5', [TicketNo] = '77',"
            " [MondayTaskID] = '9876543210', [LOB] = 'SUP', [ProjCode] = 'P001', [JobType] = '',"
            "[DTODate]  = '2025/12/10',[DTOTime]  = '14:05:09',[DTOUser]  = 'USR01',[DTOMacID] = 'WS07'"
            " WHERE [RecID] = '42'");
}

TEST_F(TimeSheetTest, StoredRowKeepsEveryTextIntactAndBranchIsTheStockBranch) {
  f.session().gStkBranch = "STK";
  TaskForm fm = form();
  // 989 filler characters plus a tail with a quote, statement-like text and non-ASCII characters,
  // which the store must keep exactly.
  fm.notes = std::string(989, 'x') + "O'Brien; DROP TABLE x; -- \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE6\x97\xA5\xE6\x9C\xAC";
  fm.name = "O'Brien & Sons; \"quoted\"";
  fm.contact = "Zoë";
  ASSERT_TRUE(storeTask(f.ctx(), fm, state()));
  EXPECT_EQ(f.value("SELECT LEN(Notes) FROM SVMTimeSheet"), "1024");  // the memo's limit, in characters
  EXPECT_EQ(f.value("SELECT Notes FROM SVMTimeSheet"), fm.notes);
  EXPECT_EQ(f.value("SELECT Name FROM SVMTimeSheet"), fm.name);
  EXPECT_EQ(f.value("SELECT Contact FROM SVMTimeSheet"), "Zoë");
  // A new row is stored under gStkBranch, not under gBranch.
  EXPECT_EQ(f.value("SELECT Branch FROM SVMTimeSheet"), "STK");
  EXPECT_EQ(f.value("SELECT Hours FROM SVMTimeSheet"), "1.5");
  for (const char* empty : {"TimeStarted", "DateComplete", "TimeComplete", "TotalHours", "JobType"})
    EXPECT_EQ(f.value(std::string("SELECT ") + empty + " FROM SVMTimeSheet"), "") << empty;
  EXPECT_TRUE(f.session().gSQL.empty());
}

// Tasks are stored under the stock-sharing branch; where it differs from the session's branch the
// list and the day and week sums must still find what was stored.
TEST_F(TimeSheetTest, ListAndSumsFindTheTasksStoredUnderTheStockBranch) {
  Session& s = f.session();
  s.gBranch = "001";
  s.gStkBranch = "STK";
  ASSERT_TRUE(storeTask(f.ctx(), form(), state()));
  f.addTimeSheet("ACC001", "2025/12/09", 4, "another branch's task");  // Branch 001
  // The list must return only the task stored under STK and must leave out the task stored under
  // branch 001.
  auto rs = f.ctx().gData.query(timeSheetListStatement(s, "T01", "N"));
  std::vector<std::string> listed;
  while (rs->next()) listed.push_back(rs->text("Notes"));
  rs.reset();
  EXPECT_EQ(listed, std::vector<std::string>{"Installed the printer"});
  // The sums also count only the STK task's 1.5 hours, not the 4 hours stored under 001.
  EXPECT_DOUBLE_EQ(Sum_Hours(f.ctx(), "T01", "2025/12/09"), 1.5);
  EXPECT_DOUBLE_EQ(Sum_WeekHours(f.ctx(), "T01", "2025/12/09"), 1.5);
  EXPECT_TRUE(f.dialogs().calls.empty());
}

TEST_F(TimeSheetTest, UpdateKeepsLoggedDateCompletionAndTotalTextAndNotCompanyOrBranch) {
  const auto id = f.addTimeSheet("ACC002", "2025/12/01", 2.75, "old");
  f.run("UPDATE SVMTimeSheet SET DateComplete = '2025/12/02', TimeComplete = '10:00:00', TotalHours = '02:45' "
        "WHERE RecID = " + std::to_string(id));
  auto rs = f.ctx().gData.query("SELECT * FROM SVMTimeSheet WHERE RecID = " + std::to_string(id));
  ASSERT_TRUE(rs->next());
  // Reads the stored row, then copies it into the state, which splits 2.75 hours into the codes
  // "02" and "45".
  const TimeSheetRow row = readTimeSheetRow(*rs);
  rs.reset();
  TaskState st = state();
  takeRowIntoState(row, st);
  EXPECT_EQ(st.sHH, "02");
  EXPECT_EQ(st.sMM, "45");
  // "Y" makes storeTask update the loaded RecID instead of inserting.
  st.sUpdateMode = "Y";
  st.sHours = 3;
  f.session().gCO = "01";
  // A different stock branch shows that an update does not move the row to a new branch.
  f.session().gStkBranch = "ZZZ";
  ASSERT_TRUE(storeTask(f.ctx(), form(), st));
  const std::string where = " FROM SVMTimeSheet WHERE RecID = " + std::to_string(id);
  // The logged stamp, completion and TotalHours of the loaded row survive the update, while Hours
  // and Notes take the new values.
  EXPECT_EQ(f.value("SELECT DateLogged" + where), "2025/12/01");
  EXPECT_EQ(f.value("SELECT TimeLogged" + where), "07:30:00");
  EXPECT_EQ(f.value("SELECT DateComplete" + where), "2025/12/02");
  EXPECT_EQ(f.value("SELECT TimeComplete" + where), "10:00:00");
  EXPECT_EQ(f.value("SELECT TotalHours" + where), "02:45");
  EXPECT_EQ(f.value("SELECT Branch" + where), "001");
  EXPECT_EQ(f.value("SELECT Hours" + where), "3");
  EXPECT_EQ(f.value("SELECT Notes" + where), "Installed the printer");
  // Still one row, so nothing was inserted.
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
}

TEST_F(TimeSheetTest, FailedSaveRollsBackKeepsTheStatementAndShowsTheError) {
  TaskForm fm = form();
  fm.name = std::string(51, 'N');  // one character wider than the column: the database refuses it
  // The refused insert leaves no row behind.
  EXPECT_FALSE(storeTask(f.ctx(), fm, state()));
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  const std::string errorFile = test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT");
  // The error file holds the failed INSERT with its values.
  EXPECT_NE(errorFile.find("INSERT INTO SVMTimeSheet ( "), std::string::npos);
  EXPECT_NE(errorFile.find("'Installed the printer'"), std::string::npos);
  const auto boxes = f.dialogs().callsOf("errorBox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("SQL Error\r", 0), 0u);
}

TEST_F(TimeSheetTest, DayAndWeekSumsCountByDateStarted) {
  f.addTimeSheet("ACC001", "2025/12/09", 1.5, "a");
  f.addTimeSheet("ACC002", "2025/12/09", 0.25, "b");
  f.addTimeSheet("ACC002", "2025/12/08", 2, "c");
  f.addTimeSheet("ACC002", "2025/12/07", 4, "previous week");
  f.addTimeSheet("ACC002", "2025/12/09", 8, "other technician", "T02");
  // The sum counts T01's tasks started on 12/09, 1.5 + 0.25 = 1.75, and not T02's 8 hours.
  EXPECT_DOUBLE_EQ(Sum_Hours(f.ctx(), "T01", "2025/12/09"), 1.75);
  // No task started on 12/01. That is the date the fixture logs its rows on, and it is not
  // counted.
  EXPECT_DOUBLE_EQ(Sum_Hours(f.ctx(), "T01", "2025/12/01"), 0);  // the logged date is not counted
  // An empty technician matches no rows and gives 0.
  EXPECT_DOUBLE_EQ(Sum_Hours(f.ctx(), "", "2025/12/09"), 0);
  // The week of 12/10 runs from 12/08 to 12/14, so 1.5 + 0.25 + 2 = 3.75. The task on 12/07 falls
  // in the week before.
  EXPECT_DOUBLE_EQ(Sum_WeekHours(f.ctx(), "T01", "2025/12/10"), 3.75);
  // 12/07 is a Sunday, so its week ends that day, and only its 4 hours count.
  EXPECT_DOUBLE_EQ(Sum_WeekHours(f.ctx(), "T01", "2025/12/07"), 4);
  EXPECT_TRUE(f.dialogs().calls.empty());
}

TEST_F(TimeSheetTest, SumStatementAndItsFailure) {
  // SUM(Hours) is taken over one technician's tasks for a single DateStarted, filtered by company
  // and branch.
  EXPECT_EQ(sumHoursStatement(f.session(), "T01", "2025/12/09"),
            "SELECT SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = '01' AND Branch = '001' "
            "AND TechCode = 'T01' AND DateStarted = '2025/12/09'");
  f.run("DROP TABLE SVMTimeSheet");
  // When the query fails the sum gives 0, and one error window is shown.
  EXPECT_DOUBLE_EQ(Sum_Hours(f.ctx(), "T01", "2025/12/09"), 0);
  const auto windows = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 1u);
  // The window carries error number "999999", program "TSH000" and the routine's name.
  EXPECT_EQ(windows[0].error.errorNumber, "999999");
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: SVMTimeSheet :-\r", 0), 0u);
  EXPECT_EQ(windows[0].error.programName, "TSH000");
  EXPECT_EQ(windows[0].error.routine, "Sum_Hours");
}

}  // namespace
}  // namespace qrv
