/*
 * Exercises authorizeReveal, which decides by the session's access rule whether a register
 * password may be shown or copied, and readReveals, which lists those decisions back. The fixture
 * opens both databases, creates SYSAudit in the main one, adds customer 10 with one server and
 * stores a known password on it. Each test sets the rule through rule(), scripts the fixture's
 * dialog answers, calls authorizeReveal and then reads SYSAudit, the recorded dialog calls, the
 * SQL buffer and the error file. Every answer, allowed or refused, must leave exactly one audit
 * row, and an audit row that cannot be written gives AuditFailed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "register/register_reveal.h"
#include "schema/catalogue.h"
#include "support/register_fixture.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

constexpr const char* kStoredPassword = "Svr#Reveal77";

class RevealTest : public ::testing::Test {
 protected:
  RevealTest() {
    f.connectCommon();
    f.connectMain();
    // authorizeReveal writes its audit rows to SYSAudit; the second test drops this table to make
    // that write fail.
    f.exec(f.ctx().gData, schema::createTableText("SYSAudit", schema::suiteCatalogue().find("SYSAudit")->columns));
    f.session().gModCode = "TSH";
    f.addCustomer(10, "Coastal Foods");
    f.addServer(10, 1, "Head office");
    recId = f.recIdOf("ServerMst", "CustID = 10");
    // The UPDATE has no WHERE, so it sets every ServerMst row; the constructor adds only the one.
    f.exec(f.ctx().cfgData, std::string("UPDATE ServerMst SET [SvrPassword] = '") + kStoredPassword + "'");
    // These target fields come back in each audit row: LinkCode is "ServerMst <recId>", Account is
    // 10, FieldName is SvrPassword and FormCode is TSH202.
    target = {"ServerMst", recId, 10, "SvrPassword", "TSH202"};
  }
  // Every rule is cleared first, so an empty value leaves no rule at all; the "" case shows that
  // having no rule is refused just like "N".
  void rule(const std::string& value) {
    f.session().gAccessRules.clear();
    if (!value.empty()) f.session().gAccessRules.append({"TSH", 5, value, "Reveal register passwords"});
  }
  // Rows are read newest RecID first, so the value checked is the one the latest call wrote.
  std::string audit(const std::string& column) {
    return f.scalar(f.ctx().gData, "SELECT " + column + " FROM SYSAudit ORDER BY RecID DESC");
  }
  int auditRows() { return std::stoi(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSAudit")); }

  test::RegisterFixture f;
  int recId = 0;
  RevealTarget target;
};

TEST_F(RevealTest, TheRuleDecidesAndEveryAnswerLeavesOneAuditRow) {
  // Each row gives the rule value, the scripted answers for the supervisor and double supervisor
  // windows, the action, the expected outcome, the audit FieldDesc and NewText, and the window the
  // case opens. For example "S" with a supervisor answer of false is refused, so the user sees the
  // supervisor window and then the access window.
  const struct {
    const char* value;
    std::vector<bool> supervisor, doubleSupervisor;
    RevealAction action;
    RevealOutcome outcome;
    const char* fieldDesc;
    const char* newText;
    const char* dialog;  // the one window the user saw, "" for none
  } cases[] = {
      {"Y", {}, {}, RevealAction::Show, RevealOutcome::Allowed, "Password shown", "", ""},
      {"Y", {}, {}, RevealAction::Copy, RevealOutcome::Allowed, "Password copied", "", ""},
      {"N", {}, {}, RevealAction::Show, RevealOutcome::Refused, "Show refused", "", "access"},
      {"", {}, {}, RevealAction::Copy, RevealOutcome::Refused, "Copy refused", "", "access"},
      {"X", {}, {}, RevealAction::Show, RevealOutcome::Refused, "Show refused", "", "access"},
      {"G", {true}, {}, RevealAction::Show, RevealOutcome::Allowed, "Password shown", "Supervisor over-ride",
       "supervisor"},
      {"S", {false}, {}, RevealAction::Copy, RevealOutcome::Refused, "Copy refused", "", "supervisor"},
      {"V", {}, {true}, RevealAction::Show, RevealOutcome::Allowed, "Password shown", "Over-ride SUP1 SUP2",
       "doubleSupervisor"},
      {"D", {}, {false}, RevealAction::Show, RevealOutcome::Refused, "Show refused", "", "doubleSupervisor"},
  };
  // Rows accumulate across cases because the table is never emptied; each call must add exactly
  // one, so after the fourth case there are four.
  int rows = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("value '") + c.value + "' " + c.fieldDesc);
    rule(c.value);
    f.dialogs().calls.clear();
    f.dialogs().supervisorAnswers = c.supervisor;
    f.dialogs().doubleSupervisorAnswers = c.doubleSupervisor;
    f.session().gSParam[0] = "SUP1";  // as the double over-ride window leaves them
    f.session().gSParam[1] = "SUP2";
    EXPECT_EQ(authorizeReveal(f.ctx(), target, c.action), c.outcome);
    EXPECT_EQ(auditRows(), ++rows);
    EXPECT_EQ(audit("FieldDesc"), c.fieldDesc);
    EXPECT_EQ(audit("NewText"), c.newText);
    EXPECT_EQ(audit("OldText"), "");
    EXPECT_EQ(audit("FieldName"), "SvrPassword");
    EXPECT_EQ(audit("LinkCode"), "ServerMst " + std::to_string(recId));
    EXPECT_EQ(audit("Account"), "10");
    EXPECT_EQ(audit("FormCode"), "TSH202");
    EXPECT_EQ(audit("ModCode"), "TSH");
    // The user and workstation stamped on the row come from the fixture's session.
    EXPECT_EQ(audit("DTOUser") + " " + audit("DTOMacID"), "USR01 WS07");
    // A refusal is told in the "Security Access" window; an over-ride asks first.
    std::vector<std::string> kinds;
    // Busy-pointer changes are recorded as "cursor" calls but are not windows the user answers, so
    // they are left out.
    for (const auto& call : f.dialogs().calls)
      if (call.kind != "cursor") kinds.push_back(call.kind);
    std::vector<std::string> expected;
    // The case's own window comes first when there is one; a refusal then adds the access window
    // unless that was already the case's window, so "D" expects doubleSupervisor then access,
    // while "N" expects access only once.
    if (*c.dialog) expected.push_back(c.dialog);
    if (c.outcome == RevealOutcome::Refused && std::string(c.dialog) != "access") expected.push_back("access");
    EXPECT_EQ(kinds, expected);
  }
}

TEST_F(RevealTest, AnAuditRowThatCannotBeStoredMeansNoReveal) {
  rule("Y");
  // A blank branch is refused by the audit writer before anything is sent.
  f.session().gBranch = "";
  EXPECT_EQ(authorizeReveal(f.ctx(), target, RevealAction::Show), RevealOutcome::AuditFailed);
  // The blank branch is reported once, in the error window rather than an error box.
  ASSERT_EQ(f.dialogs().callsOf("errorWindow").size(), 1u);
  EXPECT_NE(f.dialogs().callsOf("errorWindow")[0].text.find("Branch Code Blank"), std::string::npos);
  EXPECT_EQ(auditRows(), 0);
  EXPECT_TRUE(f.session().gSQL.empty());

  // The audit table is not there: the statement fails, is rolled back and kept in the error file.
  f.session().gBranch = "001";
  f.dialogs().calls.clear();
  f.exec(f.ctx().gData, "DROP TABLE SYSAudit");
  EXPECT_EQ(authorizeReveal(f.ctx(), target, RevealAction::Copy), RevealOutcome::AuditFailed);
  ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
  // rfind at position 0 checks that the message begins with "SQL Error".
  EXPECT_EQ(f.dialogs().callsOf("errorBox")[0].text.rfind("SQL Error", 0), 0u);
  // The main database's failures go to SQLError-Quorvel.TXT, not to the register's
  // SQLError-Config.TXT.
  const std::string errorFile = test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT");
  EXPECT_NE(errorFile.find("INSERT INTO SYSAUDIT"), std::string::npos);
}

// Three reveals at 09:00 by USR01 touch this record, another ServerMst record and a DatabaseMst
// record with the same RecID; USR02 then copies another column of this record at 09:30.
// readReveals keys on both table and RecID, so only two rows come back, with the 09:30 copy first.
TEST_F(RevealTest, WhoSawThisListsTheRecordsRevealsNewestFirst) {
  rule("Y");
  const RevealTarget other{"ServerMst", recId + 1, 10, "SvrPassword", "TSH202"};
  const RevealTarget database{"DatabaseMst", recId, 10, "DBPswd", "TSH203"};
  f.clock().set(LocalTime{2025, 12, 10, 9, 0, 0, 0});
  ASSERT_EQ(authorizeReveal(f.ctx(), target, RevealAction::Show), RevealOutcome::Allowed);
  ASSERT_EQ(authorizeReveal(f.ctx(), other, RevealAction::Show), RevealOutcome::Allowed);
  ASSERT_EQ(authorizeReveal(f.ctx(), database, RevealAction::Show), RevealOutcome::Allowed);
  f.session().gUserCode = "USR02";
  // Only the column changes, so this copy still belongs to the same table and record.
  target.column = "RDPPswd";
  f.clock().set(LocalTime{2025, 12, 10, 9, 30, 0, 0});
  ASSERT_EQ(authorizeReveal(f.ctx(), target, RevealAction::Copy), RevealOutcome::Allowed);
  const auto seen = readReveals(f.ctx(), "ServerMst", recId);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].user + " " + seen[0].time + " " + seen[0].column + " " + seen[0].what,
            "USR02 09:30:00 RDPPswd Password copied");
  EXPECT_EQ(seen[1].user + " " + seen[1].time + " " + seen[1].column + " " + seen[1].what,
            "USR01 09:00:00 SvrPassword Password shown");
  EXPECT_EQ(seen[1].computer, "WS07");
}

TEST_F(RevealTest, NoStoredPasswordReachesAnyFileButTheRegistersOwn) {
  rule("Y");
  authorizeReveal(f.ctx(), target, RevealAction::Show);
  rule("N");
  authorizeReveal(f.ctx(), target, RevealAction::Copy);
  f.exec(f.ctx().gData, "DROP TABLE SYSAudit");
  rule("Y");
  authorizeReveal(f.ctx(), target, RevealAction::Show);  // fails: the error file is written
  for (const auto& entry : std::filesystem::recursive_directory_iterator(f.dir().path())) {
    // Files whose names start with config.db are the register's own and hold the password by
    // design, so they are skipped; every other file under the fixture directory, including the
    // error file written by the last call, must not contain it.
    if (!entry.is_regular_file() || entry.path().filename().string().rfind("config.db", 0) == 0) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find(kStoredPassword), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace qrv
