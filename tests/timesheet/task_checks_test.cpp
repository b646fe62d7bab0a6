/*
 * Tests Validation, which runs the task form's checks in a fixed order and stops at the first
 * failure. It writes "Error/" plus a message into status-bar slot 1 and sets the field to focus.
 * On success it fills TaskState with codes cut from "CODE - description" entries and decimal
 * hours. It also sets a logged stamp when none is kept, and it replaces the typed account with its
 * stored spelling and name. A job number is checked against the job table: another account's job
 * only warns, and a missing job fails without moving focus. Look-ups that fail show error windows
 * but let the form pass.
 */
#include <gtest/gtest.h>

#include "support/timesheet_fixture.h"
#include "timesheet/task_checks.h"

namespace qrv {
namespace {

using test::shownInSlot;
using test::TimesheetFixture;

class TaskChecksTest : public ::testing::Test {
 protected:
  // A form that passes every check.
  static TaskForm good() {
    TaskForm fm;
    // Lower case, so a pass can show the account being rewritten in its stored spelling.
    fm.account = "acc001";
    fm.techEntry = "T02 - Ben Tech";
    fm.lobEntry = "SUP - Support";
    fm.projEntry = "P001 - Cloud migration";
    // Padded with blanks, so the stored bill code can show the value being trimmed.
    fm.billCode = " STD ";
    fm.category = "INST";
    fm.dateStarted = "2025/12/09";
    // "01" hours and "30" minutes give 1.5 decimal hours.
    fm.hoursEntry = "01 - hour";
    fm.minutesEntry = "30 - Mins";
    fm.notes = "Work";
    return fm;
  }
  // Validation writes into the recording bar, the state and the focus, which the tests then read
  // back.
  bool validate(TaskForm& fm) { return Validation(f.ctx(), bar, fm, st, focus); }
  // The status-bar text in slot 1, such as "Error/…" or "Warn/…", or "" when nothing was shown.
  std::string slot1() { return shownInSlot(bar, f.ctx().session, 1); }

  TimesheetFixture f;
  RecordingStatusBar bar;
  TaskState st;
  TaskField focus = TaskField::None;
};

TEST_F(TaskChecksTest, PassingFormFillsCodesHoursAndLoggedStampAndTheStoredAccount) {
  TaskForm fm = good();
  ASSERT_TRUE(validate(fm));
  EXPECT_EQ(st.sTechCode, "T02");
  EXPECT_EQ(st.sLOB, "SUP");
  EXPECT_EQ(st.sProjCode, "P001");
  EXPECT_EQ(st.sBillCode, "STD");
  EXPECT_EQ(st.sCategory, "INST");
  // The form carries no job type, so none is filled.
  EXPECT_EQ(st.sJobType, "");
  EXPECT_DOUBLE_EQ(st.sHours, 1.5);
  // The state had no logged stamp, so the fixture's clock time is used.
  EXPECT_EQ(st.sDateLogged, "2025/12/10");
  EXPECT_EQ(st.sTimeLogged, "14:05:09");
  EXPECT_EQ(fm.account, "ACC001");  // the stored spelling replaces the typed one
  EXPECT_EQ(fm.name, "Acme Trading");
  EXPECT_EQ(slot1(), "");
}

TEST_F(TaskChecksTest, ChecksRunInTheirOrderAndStopAtTheFirstFailure) {
  // Each case breaks one field more than the one after it, so the message shows which check comes first.
  const struct {
    const char* what;
    void (*breakIt)(TaskForm&);
    const char* message;
    TaskField focus;
  } cases[] = {
      {"account", [](TaskForm& f) { f.account = " "; f.dateStarted = ""; f.billCode = ""; },
       "Please enter Customer Account", TaskField::Account},
      {"unknown account", [](TaskForm& f) { f.account = "NOPE"; f.dateStarted = ""; },
       "Please enter a VALID Customer Account", TaskField::Account},
      {"account of another debtor branch", [](TaskForm& f) { f.account = "ACC003"; },
       "Please enter a VALID Customer Account", TaskField::Account},
      {"date", [](TaskForm& f) { f.dateStarted = ""; f.billCode = ""; }, "Please enter Date Started",
       TaskField::DateStarted},
      {"date shape", [](TaskForm& f) { f.dateStarted = "2024/1/5"; f.billCode = ""; }, "Date format is INVALID",
       TaskField::DateStarted},
      {"billing code", [](TaskForm& f) { f.billCode = "  "; f.category = ""; f.hoursEntry = "00 - hours"; f.minutesEntry = "00 - Mins"; },
       "Please Select Billing Code", TaskField::BillCode},
      {"category", [](TaskForm& f) { f.category = ""; f.notes = ""; }, "Please Select Time Sheet Category",
       TaskField::Category},
      {"description", [](TaskForm& f) { f.notes = ""; f.hoursEntry = "00 - hours"; f.minutesEntry = "00 - Mins"; },
       "Please enter Job/Task Description", TaskField::Notes},
      {"hours", [](TaskForm& f) { f.hoursEntry = "00 - hours"; f.minutesEntry = "00 - Mins"; },
       "Enter the Hours Spend on this task", TaskField::Hours},
      {"minutes not chosen", [](TaskForm& f) { f.minutesEntry = ""; }, "Enter the Hours Spend on this task",
       TaskField::Minutes},
      {"hours not chosen", [](TaskForm& f) { f.hoursEntry = ""; }, "Enter the Hours Spend on this task",
       TaskField::Hours},
  };
  for (const auto& c : cases) {
    // The state is reset for each case because Validation keeps a logged stamp that is already
    // set, and a stamp from an earlier case would otherwise carry over.
    TaskForm fm = good();
    c.breakIt(fm);
    st = TaskState{};
    EXPECT_FALSE(validate(fm)) << c.what;
    // Each case also breaks later fields, so the message proves that the earlier check ran first
    // and stopped the rest.
    EXPECT_EQ(slot1(), std::string("Error/") + c.message) << c.what;
    EXPECT_EQ(focus, c.focus) << c.what;
  }
}

TEST_F(TaskChecksTest, BlankDescriptionPassesAndEmptyTechnicianIsNotChecked) {
  TaskForm fm = good();
  // A description of blanks passes, while an empty one fails in the table above. Blank technician,
  // line-of-business and project entries give empty codes without a check.
  fm.notes = "   ";
  fm.techEntry = " ";
  fm.lobEntry = "";
  fm.projEntry = " ";
  EXPECT_TRUE(validate(fm));
  EXPECT_EQ(st.sTechCode, "");
  EXPECT_EQ(st.sLOB, "");
}

TEST_F(TaskChecksTest, KeptLoggedDateOfALoadedRow) {
  // A loaded row already has a logged stamp, and Validation keeps it instead of stamping the
  // current time.
  st.sDateLogged = "2025/11/30";
  st.sTimeLogged = "07:00:00";
  TaskForm fm = good();
  ASSERT_TRUE(validate(fm));
  EXPECT_EQ(st.sDateLogged, "2025/11/30");
  EXPECT_EQ(st.sTimeLogged, "07:00:00");
}

TEST_F(TaskChecksTest, JobLink) {
  const struct {
    const char* what;
    const char* account;
    std::int64_t jobNo;
    bool passes;
    const char* slot;
  } cases[] = {
      {"own job", "ACC001", 1001, true, ""},
      {"job of another account warns", "ACC001", 1002, true,
       "Warn/The Account No. on your Task is not the same as the Job Account"},
      {"missing job refuses and says how to go on", "ACC001", 4242, false,
       "Error/Linked Job 4242 does not exist : press [F5] to link another job, or Exit there to unlink it"},
      {"closed jobs still count", "ACC001", 1003, true, ""},
  };
  for (const auto& c : cases) {
    TaskForm fm = good();
    fm.account = c.account;
    fm.jobNo = c.jobNo;
    // Clears the recorded status-bar writes so slot 1 reflects only this case.
    bar.switches.clear();
    EXPECT_EQ(validate(fm), c.passes) << c.what;
    EXPECT_EQ(slot1(), c.slot) << c.what;
    // Job results never move focus, whether they pass, warn or fail.
    EXPECT_EQ(focus, TaskField::None) << c.what;
  }
  // The job number is written as a quoted literal, filtered by the session's company and branch.
  EXPECT_EQ(jobCheckStatement(f.session(), 1001),
            "SELECT [RecID], [Account] FROM SVMJobHeader WITH (NOLOCK) WHERE [CO] = '01'   AND [Branch] = '001'"
            "   AND [JobNo] = '1001'");
}

TEST_F(TaskChecksTest, JobWarningGivesWayToALaterFailure) {
  TaskForm fm = good();
  fm.jobNo = 1002;
  fm.billCode = "";
  EXPECT_FALSE(validate(fm));
  // The later billing-code error replaces the job warning in slot 1.
  EXPECT_EQ(slot1(), "Error/Please Select Billing Code");
}

TEST_F(TaskChecksTest, LookUpFailuresLetTheAccountAndTheJobPass) {
  f.run("DROP TABLE DEBMaster");
  f.run("DROP TABLE SVMJobHeader");
  TaskForm fm = good();
  fm.jobNo = 1001;
  EXPECT_TRUE(validate(fm));
  // With both tables gone the form still passes. The account look-up read nothing, so the typed
  // spelling is kept.
  EXPECT_EQ(fm.account, "acc001");  // nothing was read, so the typed text stays
  const auto windows = f.dialogs().callsOf("errorWindow");
  // One error window is shown for each failed look-up, first for the account and then for the job.
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].error.routine, "GetDebtorAccount");
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: DEBMaster :-\r", 0), 0u);
  EXPECT_EQ(windows[1].error.routine, "Validate_JobNo");
  EXPECT_EQ(windows[1].error.message.rfind("\rSQL Error on Table: SVMJobHeader :-\r", 0), 0u);
}

TEST_F(TaskChecksTest, DefaultTechnician) {
  // The signed-in user USR01 is linked to technician T01 through the QuorvelUserCode column.
  EXPECT_EQ(Get_Default_Tech(f.ctx()), "T01");
  EXPECT_EQ(defaultTechStatement(f.session()),
            "SELECT * FROM SVMTechMaster WITH (NOLOCK) \n WHERE CO = '01'\n AND Branch = '001'\n AND QuorvelUserCode = 'USR01'");
  f.session().gUserCode = "NOBODY";
  // A user with no technician row gets "".
  EXPECT_EQ(Get_Default_Tech(f.ctx()), "");
  f.run("DROP TABLE SVMTechMaster");
  EXPECT_EQ(Get_Default_Tech(f.ctx()), "");
  const auto windows = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 1u);
  // The error window shows the routine as "RoutineName".
  EXPECT_EQ(windows[0].error.routine, "RoutineName");
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: SVMTechMaster :-\r", 0), 0u);
}

}  // namespace
}  // namespace qrv
