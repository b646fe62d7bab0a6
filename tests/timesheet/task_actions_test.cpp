/*
 * Tests closeTask and deleteTask against a fixture database that has the SYSAudit table added.
 * Closing a task stamps its completion and DTO fields with the fixture's clock, user and PC, and
 * it leaves complete tasks and other companies' tasks alone. Deleting a task first decides from
 * the signed-in technician and the TSH access rules whether the user may delete it. Allowed users
 * are asked one question, and a Yes deletes the row and writes audit rows together, so a failure
 * in either leaves both untouched. Every action is expected to leave the session's gSQL empty, and
 * failed writes must leave their statements in the SQL error file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/catalogue.h"
#include "support/temp_dir.h"
#include "support/timesheet_fixture.h"
#include "timesheet/task_actions.h"

namespace qrv {
namespace {

class TaskActionsTest : public ::testing::Test {
 protected:
  TaskActionsTest() {
    // Deletes write audit rows, so the audit table is built from the catalogue's own column list
    // before any test runs.
    f.run(schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
  }
  std::string column(const std::string& name, std::int64_t id) {
    // Reads one column of one time-sheet row as text. For example, Hours of 1.5 comes back as
    // "1.5", and an unset date as "".
    return f.value("SELECT " + name + " FROM SVMTimeSheet WHERE RecID = " + std::to_string(id));
  }
  // Failed statements are written to this file under the session's gSQLPath, and the tests search
  // it for their text.
  std::string errorFile() { return test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT"); }

  test::TimesheetFixture f;
};

TEST_F(TaskActionsTest, CloseFillsTheCompletionWithTheStampAndShowOpenNoLongerListsIt) {
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1.5, "fixed the printer");
  const auto other = f.addTimeSheet("ACC002", "2025/12/09", 2, "still open");
  // A user and PC that differ from the fixture's USR01 and WS07 prove the stamp takes them from
  // the session.
  f.session().gUserCode = "USR02";
  f.session().gPCName = "WS99";
  const TaskCompletion done = closeTask(f.ctx(), id);
  EXPECT_EQ(done.outcome, TaskActionOutcome::Done);
  // The completion date and time both come from the fixture's clock, which reads 2025/12/10
  // 14:05:09.
  EXPECT_EQ(done.dateComplete, "2025/12/10");
  EXPECT_EQ(done.timeComplete, "14:05:09");
  EXPECT_EQ(column("DateComplete", id), "2025/12/10");
  EXPECT_EQ(column("TimeComplete", id), "14:05:09");
  EXPECT_EQ(column("DTODate", id) + " " + column("DTOTime", id), "2025/12/10 14:05:09");
  EXPECT_EQ(column("DTOUser", id) + " " + column("DTOMacID", id), "USR02 WS99");
  // Only the RecID given is closed, and the other open task keeps an empty completion date.
  EXPECT_EQ(column("DateComplete", other), "");
  EXPECT_EQ(column("Notes", id), "fixed the printer");  // nothing else of the row changes
  EXPECT_EQ(column("Hours", id), "1.5");

  // Lists the notes of technician T01's tasks. "N" asks for open tasks only, and "Y" asks for all
  // of them.
  auto listed = [&](const char* showAll) {
    std::vector<std::string> notes;
    auto rs = f.ctx().gData.query(timeSheetListStatement(f.session(), "T01", showAll));
    while (rs->next()) notes.push_back(rs->text("Notes"));
    return notes;
  };
  EXPECT_EQ(listed("N"), std::vector<std::string>{"still open"});
  EXPECT_EQ(listed("Y").size(), 2u);
  // A successful close shows no dialog and leaves no statement behind in gSQL.
  EXPECT_TRUE(f.dialogs().calls.empty());
  EXPECT_TRUE(f.session().gSQL.empty());
}

TEST_F(TaskActionsTest, CloseLeavesACompleteOrAMissingTaskAsItIs) {
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1.5, "done last week");
  f.run("UPDATE SVMTimeSheet SET DateComplete = '2025/12/05', TimeComplete = '16:00:00', DTODate = '2025/12/05', "
        "DTOUser = 'OLD' WHERE RecID = " + std::to_string(id));
  const TaskCompletion done = closeTask(f.ctx(), id);
  // A task with a completion date already set is reported as AlreadyComplete, and its stored date
  // is handed back.
  EXPECT_EQ(done.outcome, TaskActionOutcome::AlreadyComplete);
  EXPECT_EQ(done.dateComplete, "2025/12/05");
  EXPECT_EQ(column("DateComplete", id) + " " + column("TimeComplete", id), "2025/12/05 16:00:00");
  // Neither the completion nor the DTO stamp from the earlier close is overwritten.
  EXPECT_EQ(column("DTODate", id) + " " + column("DTOUser", id), "2025/12/05 OLD");

  // No row has this RecID, so the result is Missing.
  EXPECT_EQ(closeTask(f.ctx(), id + 100).outcome, TaskActionOutcome::Missing);
  f.session().gCO = "02";  // another company's task is not this session's to close
  EXPECT_EQ(closeTask(f.ctx(), id).outcome, TaskActionOutcome::Missing);
  EXPECT_TRUE(f.dialogs().calls.empty());
}

// Who may delete which task: the signed-in user's technician its own; another technician's (or,
// for a user with no technician, any) only with TSH rule 3, whose over-ride values ask supervisors.
TEST_F(TaskActionsTest, DeleteTaskOfWhomWithWhichRight) {
  const struct {
    const char* name;
    const char* signedInTech;
    const char* rowTech;
    const char* rule;  // nullptr: no rule loaded
    std::vector<bool> supervisor, doubleSupervisor, answers;
    TaskActionOutcome outcome;
    bool accessWindow;
  } cases[] = {
      {"own task", "T01", "T01", nullptr, {}, {}, {true}, TaskActionOutcome::Done, false},
      {"own task, answered No", "T01", "T01", nullptr, {}, {}, {false}, TaskActionOutcome::Declined, false},
      {"own task whatever the rule", "T01", "T01", "N", {}, {}, {true}, TaskActionOutcome::Done, false},
      {"other's, no rule", "T01", "T02", nullptr, {}, {}, {true}, TaskActionOutcome::Refused, true},
      {"other's, rule N", "T01", "T02", "N", {}, {}, {true}, TaskActionOutcome::Refused, true},
      {"other's, rule Y", "T01", "T02", "Y", {}, {}, {true}, TaskActionOutcome::Done, false},
      {"other's, rule Y, answered No", "T01", "T02", "Y", {}, {}, {false}, TaskActionOutcome::Declined, false},
      {"other's, over-ride granted", "T01", "T02", "G", {true}, {}, {true}, TaskActionOutcome::Done, false},
      {"other's, over-ride refused", "T01", "T02", "S", {false}, {}, {true}, TaskActionOutcome::Refused, true},
      {"other's, double over-ride granted", "T01", "T02", "V", {}, {true}, {true}, TaskActionOutcome::Done, false},
      {"other's, double over-ride refused", "T01", "T02", "D", {}, {false}, {true}, TaskActionOutcome::Refused, true},
      {"no technician, blank task", "", "", nullptr, {}, {}, {true}, TaskActionOutcome::Refused, true},
      {"no technician, blank task, rule Y", "", "", "Y", {}, {}, {true}, TaskActionOutcome::Done, false},
  };
  // Each case starts from cleared rules, cleared dialog calls and its own queued answers. It adds
  // two fresh rows for the case's technician, and the second row must survive untouched with no
  // audit rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session& s = f.session();
    RecordingDialogPort& dialogs = f.dialogs();
    s.gAccessRules.clear();
    // A rule is identified by module "TSH" and number 3. Its value decides between refusing,
    // allowing outright, or asking a supervisor or double supervisor.
    if (c.rule) s.gAccessRules.append({"TSH", 3, c.rule, "Delete other's tasks"});
    dialogs.calls.clear();
    dialogs.supervisorAnswers = c.supervisor;
    dialogs.doubleSupervisorAnswers = c.doubleSupervisor;
    // The recording port hands out queued answers in order: supervisor answers for supervisor
    // prompts, double-supervisor answers for their prompts, and plain answers for the yes/no
    // question.
    dialogs.answers = c.answers;
    const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1.5, "a task", c.rowTech);
    const auto kept = f.addTimeSheet("ACC001", "2025/12/09", 2, "another task", c.rowTech);

    EXPECT_EQ(deleteTask(f.ctx(), id, c.signedInTech), c.outcome);
    const bool deleted = c.outcome == TaskActionOutcome::Done;
    EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(id)), deleted ? 0 : 1);
    EXPECT_EQ(f.count("SVMTimeSheet", "RecID = " + std::to_string(kept)), 1);
    // Audit rows exist for the deleted RecID only when the delete went through.
    EXPECT_EQ(f.count("SYSAudit", "LinkCode = '" + std::to_string(id) + "'") > 0, deleted);
    EXPECT_EQ(f.count("SYSAudit", "LinkCode = '" + std::to_string(kept) + "'"), 0);
    const auto access = dialogs.callsOf("access");
    // A refusal shows the access window once, naming the module and the rule number as "TSH [3]".
    EXPECT_EQ(access.size(), c.accessWindow ? 1u : 0u);
    if (!access.empty()) {
      EXPECT_EQ(access[0].text, "TSH [3]");
    }
    // Each supervisor prompt is shown exactly as often as the case queued answers for it. Cases
    // with no over-ride value never prompt.
    EXPECT_EQ(dialogs.callsOf("supervisor").size(), c.supervisor.size());
    EXPECT_EQ(dialogs.callsOf("doubleSupervisor").size(), c.doubleSupervisor.size());
    // A refused user is not asked; everyone allowed is, before anything is deleted.
    const auto questions = dialogs.callsOf("question");
    ASSERT_EQ(questions.size(), c.outcome == TaskActionOutcome::Refused ? 0u : 1u);
    if (!questions.empty()) {
      EXPECT_NE(questions[0].text.find("Delete this task ?"), std::string::npos);
    }
    // The session's gSQL must be empty again after every outcome.
    EXPECT_TRUE(s.gSQL.empty());
  }
}

TEST_F(TaskActionsTest, ADeclinedDeleteOfALockedTaskAsksNoSupervisorAndAuditsNothing) {
  Session& s = f.session();
  // The task is dated 2025/12/09, which is before gAPFrom 2025/12/10. TSH rule 4 set to "S" then
  // calls for a supervisor.
  s.gAPFrom = "2025/12/10";
  s.gBranch = "001";
  s.gAccessRules.append({"TSH", 4, "S", "Locked tasks"});
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1.5, "locked");
  f.dialogs().supervisorAnswers = {true};
  f.dialogs().answers = {false};
  // The question comes first, so answering No returns before the supervisor is asked. The queued
  // supervisor answer stays unused.
  EXPECT_EQ(deleteTask(f.ctx(), id, "T01"), TaskActionOutcome::Declined);
  EXPECT_TRUE(f.dialogs().callsOf("supervisor").empty());
  EXPECT_EQ(f.count("SYSAudit"), 0);
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  // Answered Yes, the over-ride is asked and recorded with the delete.
  f.dialogs().answers = {true};
  EXPECT_EQ(deleteTask(f.ctx(), id, "T01"), TaskActionOutcome::Done);
  EXPECT_EQ(f.dialogs().callsOf("supervisor").size(), 1u);
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);
  EXPECT_GT(f.count("SYSAudit"), 0);
}

TEST_F(TaskActionsTest, DeletedTaskValuesAreInTheAuditTrailOfItsTransaction) {
  const auto id = f.addTimeSheet("ACC002", "2025/12/08", 2.75, "");
  // The notes are longer than the audit's text column and contain a quote and a multi-byte tail.
  // They check both the splitting and the quoting of the audit rows.
  const std::string notes = std::string(60, 'a') + "O'Brien " + std::string(45, 'b') + "\xC3\xA9t\xC3\xA9";  // 116 characters
  // The same notes are stored with the quote doubled for the literal. The other numbers are set so
  // their audit rows carry known values.
  f.run("UPDATE SVMTimeSheet SET Notes = '" + std::string(60, 'a') + "O''Brien " + std::string(45, 'b') +
        "\xC3\xA9t\xC3\xA9', JobNo = 1002, TicketNo = 77, MondayTaskID = 9876543210, ProjCode = 'P001', "
        "DateComplete = '2025/12/09', TimeComplete = '10:00:00' WHERE RecID = " + std::to_string(id));
  f.session().gBranch = "001";
  f.dialogs().answers = {true};
  ASSERT_EQ(deleteTask(f.ctx(), id, "T01"), TaskActionOutcome::Done);
  EXPECT_EQ(f.count("SVMTimeSheet"), 0);

  // Reads one column of the audit rows for a field name, ordered by RecID. It defaults to the old
  // text.
  auto audit = [&](const std::string& field, const std::string& what = "OldText") {
    return f.value("SELECT " + what + " FROM SYSAudit WHERE FieldName = '" + field + "' ORDER BY RecID");
  };
  // Expected old texts. Fields the test did not set, such as Name, Contact and TimeLogged, carry
  // the values the fixture's addTimeSheet stores.
  const std::pair<const char*, const char*> texts[] = {
      {"Branch", "001"},          {"Account", "ACC002"},        {"Name", "Logged Name"},    {"Contact", "Anna"},
      {"Cellphone", "0825550001"}, {"TechCode", "T01"},          {"BillCode", "STD"},        {"Category", "CALL"},
      {"DateStarted", "2025/12/08"}, {"DateLogged", "2025/12/01"}, {"TimeLogged", "07:30:00"}, {"LOB", "SUP"},
      {"DateComplete", "2025/12/09"}, {"TimeComplete", "10:00:00"}, {"ProjCode", "P001"},      {"Hours", "2.75"},
      {"JobNo", "1002"},          {"TicketNo", "77"},           {"MondayTaskID", "9876543210"},
  };
  for (const auto& [field, text] : texts) EXPECT_EQ(audit(field), text) << field;
  // Numeric fields are recorded in OldValue as well as in OldText.
  EXPECT_EQ(audit("Hours", "OldValue"), "2.75");
  EXPECT_EQ(audit("MondayTaskID", "OldValue"), "9876543210");
  // The description, longer than the audit's text column, in pieces that join up again.
  std::string joined;
  auto rs = f.ctx().gData.query("SELECT OldText, FieldDesc FROM SYSAudit WHERE FieldName = 'Notes' ORDER BY RecID");
  std::vector<std::string> descs;
  while (rs->next()) {
    joined += rs->text("OldText");
    descs.push_back(rs->text("FieldDesc"));
  }
  rs.reset();
  // Joining the pieces in RecID order must give back the notes exactly, so no character is lost or
  // doubled at the cuts.
  EXPECT_EQ(joined, notes);
  EXPECT_EQ(descs, (std::vector<std::string>{"Task Deleted - Notes 1 of 3", "Task Deleted - Notes 2 of 3",
                                             "Task Deleted - Notes 3 of 3"}));
  // Every row names the task, the company, the window, who deleted it, where and when.
  const std::string id_text = std::to_string(id);
  // Counting every audit row against the count that matches all these columns proves that each row
  // carries the same link, company, branch, window, account, user, PC and time. It also proves
  // NewText is empty.
  EXPECT_EQ(f.count("SYSAudit"), f.count("SYSAudit", "LinkCode = '" + id_text +
                                                      "' AND CO = '01' AND Branch = '001' AND ModCode = 'TSH' AND "
                                                      "FormCode = 'TSH000' AND Account = 'ACC002' AND "
                                                      "Description1 = 'Time Sheet Task Deleted' AND DTOUser = 'USR01' "
                                                      "AND DTOMacID = 'WS07' AND DTODate = '2025/12/10' AND "
                                                      "DTOTime = '14:05:09' AND NewText = ''"));
  EXPECT_EQ(f.count("SYSAudit"), 25);  // 22 columns, the description in three pieces
}

// A write the database refuses changes nothing and leaves its statements in the error file.
TEST_F(TaskActionsTest, FailedWriteKeepsTheTaskAndWritesTheErrorFile) {
  const auto closed = f.addTimeSheet("ACC001", "2025/12/09", 1, "to close");
  const auto removed = f.addTimeSheet("ACC001", "2025/12/09", 1, "to delete");
  f.session().gPCName = std::string(25, 'P');  // wider than the stamp's column: the update is refused
  // The PC name is too wide for the stamp, so the close fails and DateComplete stays empty.
  EXPECT_EQ(closeTask(f.ctx(), closed).outcome, TaskActionOutcome::Failed);
  EXPECT_EQ(column("DateComplete", closed), "");
  // The error file holds the refused UPDATE text.
  EXPECT_NE(errorFile().find("UPDATE SVMTimeSheet SET  [DateComplete] = '2025/12/10'"), std::string::npos);

  f.session().gPCName = "WS07";
  f.run("DROP TABLE SYSAudit");  // the delete runs, its audit row cannot: both roll back
  f.dialogs().answers = {true};
  // The delete is reported as Failed, and its row still has its notes, so the delete was undone
  // along with the audit write.
  EXPECT_EQ(deleteTask(f.ctx(), removed, "T01"), TaskActionOutcome::Failed);
  EXPECT_EQ(column("Notes", removed), "to delete");
  EXPECT_NE(errorFile().find("DELETE FROM SVMTimeSheet WHERE [RecID] = '" + std::to_string(removed) + "'"),
            std::string::npos);
  const auto boxes = f.dialogs().callsOf("errorBox");
  // One error box is shown for each failed action, and each begins with "SQL Error" and a carriage
  // return.
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& b : boxes) EXPECT_EQ(b.text.rfind("SQL Error\r", 0), 0u);
  EXPECT_TRUE(f.session().gSQL.empty());
}

TEST_F(TaskActionsTest, RefusedAuditEntryDeletesNothing) {
  const auto id = f.addTimeSheet("ACC001", "2025/12/09", 1, "kept");
  f.session().gBranch = " ";  // the audit writer refuses an entry without a branch
  f.dialogs().answers = {true};
  // The audit entry is checked before anything is deleted, so the row remains and no audit row is
  // written.
  EXPECT_EQ(deleteTask(f.ctx(), id, "T01"), TaskActionOutcome::Failed);
  EXPECT_EQ(f.count("SVMTimeSheet"), 1);
  EXPECT_EQ(f.count("SYSAudit"), 0);
  // This refusal is reported through an error window with the audit writer's message, not through
  // an SQL error box.
  const auto windows = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0].error.message.find("Branch Code Blank"), std::string::npos);
  EXPECT_TRUE(f.session().gSQL.empty());
}

TEST_F(TaskActionsTest, StatementTexts) {
  // The user USR01 and the PC WS07 come from the fixture's session, and RecID is written as a
  // quoted text literal.
  EXPECT_EQ(closeTaskStatement(f.ctx(), 42, "2025/12/10", "14:05:09"),
            "UPDATE SVMTimeSheet SET  [DateComplete] = '2025/12/10', [TimeComplete] = '14:05:09',"
            "[DTODate]  = '2025/12/10',[DTOTime]  = '14:05:09',[DTOUser]  = 'USR01',[DTOMacID] = 'WS07'"
            " WHERE [RecID] = '42'");
  EXPECT_EQ(deleteTaskStatement(42), "DELETE FROM SVMTimeSheet WHERE [RecID] = '42'");
}

}  // namespace
}  // namespace qrv
