/*
 * Checks the guarded show and copy buttons of the register's password boxes, PasswordBox. They
 * depend on the session's TSH 5 access rule, audit every reveal and refusal into SYSAudit on the
 * main database, hide again after a timer or on window deactivation, and clear a copied password
 * from the clipboard later. SetUp shortens the reveal time to 60 ms and empties the clipboard.
 * TearDown restores 30 seconds, because the setting is static and would reach later tests. rule()
 * replaces the fixture's "Y" rule before a window is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QTest>
#include <QToolButton>

#include "register/windows/database_window.h"
#include "register/windows/record_log_window.h"
#include "register/windows/register_form.h"
#include "register/windows/server_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

using regform::PasswordBox;
using test::gridColumn;
using V = std::vector<std::string>;

constexpr const char* kPassword = "Svr#Pass1";

class PasswordReveal : public test::RegisterWindowFixture {
 protected:
  void SetUp() override {
    RegisterWindowFixture::SetUp();
    recId = f.recIdOf("ServerMst", "CustID = 10 AND ServerID = 1");
    f.exec(f.ctx().cfgData, std::string("UPDATE ServerMst SET [SvrPassword] = '") + kPassword +
                                "', [RDPPswd] = 'Rdp#Pass4' WHERE [RecID] = " + std::to_string(recId));
    PasswordBox::setRevealMilliseconds(60);
    QApplication::clipboard()->clear();
  }
  void TearDown() override { PasswordBox::setRevealMilliseconds(30 * 1000); }
  void rule(const std::string& value) {
    f.session().gAccessRules.clear();
    // An empty value leaves no rule at all, which must behave like "N".
    if (!value.empty()) f.session().gAccessRules.append({"TSH", 5, value, "Reveal register passwords"});
  }
  void show(TfrmTSH202& w) {
    w.setRecord(10, "Coastal Foods", recId);
    w.show();
  }
  PasswordBox* box(TfrmTSH202& w) { return w.findChild<PasswordBox*>("edSvrPasswordRow"); }
  V audits() {
    V rows;
    auto rs = f.ctx().gData.query("SELECT FieldName, FieldDesc FROM SYSAudit ORDER BY RecID");
    while (rs->next()) rows.push_back(rs->text(0) + " " + rs->text(1));
    return rows;
  }

  int recId = 0;
};

// Y reveals, N and no rule refuse, and G asks a supervisor: the answer true reveals and false
// refuses. An access dialog is raised only on refusal.
TEST_F(PasswordReveal, ShowAndCopyFollowTheRightAndTheOverRide) {
  const struct {
    const char* value;
    std::vector<bool> supervisor;
    bool revealed;
  } cases[] = {{"Y", {}, true}, {"N", {}, false}, {"", {}, false}, {"G", {true}, true}, {"G", {false}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("value '") + c.value + "'");
    rule(c.value);
    TfrmTSH202 w(f.ctx());
    show(w);
    QApplication::clipboard()->setText("before");
    f.dialogs().calls.clear();
    // The supervisor answers are set once for the show and set again before the copy below, so the
    // copy gets the same answer.
    f.dialogs().supervisorAnswers = c.supervisor;
    box(w)->showButton()->click();
    EXPECT_EQ(box(w)->shown(), c.revealed);
    EXPECT_EQ(box(w)->showButton()->isChecked(), c.revealed);
    EXPECT_EQ(box(w)->edit()->displayText() == kPassword, c.revealed);
    EXPECT_EQ(f.dialogs().callsOf("access").size(), c.revealed ? 0u : 1u);
    f.dialogs().supervisorAnswers = c.supervisor;
    box(w)->copyButton()->click();
    // A refused copy leaves the clipboard as it was, here "before".
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.revealed ? kPassword : "before");
    // Every reveal and every refusal leaves its row.
    EXPECT_EQ(audits(), (V{std::string("SvrPassword ") + (c.revealed ? "Password shown" : "Show refused"),
                          std::string("SvrPassword ") + (c.revealed ? "Password copied" : "Copy refused")}));
    // Clearing SYSAudit keeps each case's expected pair of rows independent.
    f.exec(f.ctx().gData, "DELETE FROM SYSAudit");
  }
}

TEST_F(PasswordReveal, AShownPasswordHidesAfterTheTimeAndWhenTheWindowLosesTheFocus) {
  rule("Y");
  TfrmTSH202 w(f.ctx());
  show(w);
  box(w)->showButton()->click();
  ASSERT_TRUE(box(w)->shown());
  // With the 60 ms setting, the box hides on its own well inside the 2 second wait, and the show
  // button unchecks with it.
  QTRY_VERIFY_WITH_TIMEOUT(!box(w)->shown(), 2000);
  EXPECT_EQ(box(w)->edit()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(box(w)->showButton()->isChecked());

  // A minute-long reveal means only the deactivation below can hide it in this test.
  PasswordBox::setRevealMilliseconds(60 * 1000);
  box(w)->showButton()->click();
  ASSERT_TRUE(box(w)->shown());
  // Sending WindowDeactivate to the window hides the password at once.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(&w, &deactivate);
  EXPECT_FALSE(box(w)->shown());
  // Hiding again asks nothing and records nothing.
  EXPECT_EQ(audits(), (V{"SvrPassword Password shown", "SvrPassword Password shown"}));
}

// After a copy, the clipboard is cleared once the reveal time passes, but only while it still
// holds the copied password.
TEST_F(PasswordReveal, TheClipboardIsClearedOnlyWhenItStillHoldsThePassword) {
  rule("Y");
  {
    TfrmTSH202 w(f.ctx());
    show(w);
    box(w)->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kPassword);
  }  // the window is gone; the clearing is not
  // The window was destroyed in the block above, yet the clipboard is still cleared after the 60
  // ms.
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().isEmpty(), 2000);

  TfrmTSH202 w(f.ctx());
  show(w);
  box(w)->copyButton()->click();
  QApplication::clipboard()->setText("the user's own text");
  // 200 ms is past the 60 ms timer. The text the user put there must survive.
  QTest::qWait(200);
  EXPECT_EQ(QApplication::clipboard()->text(), "the user's own text");
}

TEST_F(PasswordReveal, AnAuditRowThatCannotBeStoredKeepsThePasswordHidden) {
  rule("Y");
  TfrmTSH202 w(f.ctx());
  show(w);
  // Without SYSAudit no audit row can be written. Each reveal is then refused and reported.
  f.exec(f.ctx().gData, "DROP TABLE SYSAudit");
  QApplication::clipboard()->setText("before");
  box(w)->showButton()->click();
  box(w)->copyButton()->click();
  // toggle() changes the checked state without a click, and it too must not reveal.
  box(w)->showButton()->toggle();  // as the accessibility bus presses it
  EXPECT_FALSE(box(w)->shown());
  EXPECT_FALSE(box(w)->showButton()->isChecked());
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  // One error box each for the show, the copy and the toggle.
  EXPECT_EQ(f.dialogs().callsOf("errorBox").size(), 3u);  // the user is told, each time
}

TEST_F(PasswordReveal, WhoSawThisListsTheRecordsReveals) {
  rule("Y");
  TfrmTSH202 w(f.ctx());
  show(w);
  box(w)->showButton()->click();
  w.findChild<PasswordBox*>("edRDPPswdRow")->copyButton()->click();
  // whoSaw lists this record's audit rows newest first: the RDP copy, then the server password
  // show.
  std::unique_ptr<RecordLogWindow> log(RecordLogWindow::whoSaw(f.ctx(), "ServerMst", recId, "Server 1", nullptr));
  EXPECT_EQ(log->windowTitle(), "Who saw the passwords of Server 1");
  EXPECT_EQ(gridColumn(log->grid(), "FieldDesc"), (V{"Password copied", "Password shown"}));
  EXPECT_EQ(gridColumn(log->grid(), "FieldName"), (V{"RDPPswd", "SvrPassword"}));
  EXPECT_EQ(gridColumn(log->grid(), "DTOUser"), (V{"USR01", "USR01"}));
  test::expectAccessibleNames(log.get());
  test::expectAccessibleNames(&w);
}

TEST_F(PasswordReveal, TheDatabasePasswordIsGuardedTheSameWay) {
  // With rule N the database box refuses and logs "Show refused". After rule Y it reveals.
  rule("N");
  const int dbRecId = f.recIdOf("DatabaseMst", "DBName = 'QRV-HQ'");
  f.exec(f.ctx().cfgData, "UPDATE DatabaseMst SET [DBPswd] = 'Db#Pass9' WHERE [RecID] = " + std::to_string(dbRecId));
  TfrmTSH203 w(f.ctx());
  w.setRecord(10, "Coastal Foods", dbRecId);
  w.show();
  auto* db = w.findChild<PasswordBox*>("edDBPswdRow");
  db->showButton()->click();
  EXPECT_FALSE(db->shown());
  rule("Y");
  db->showButton()->click();
  EXPECT_TRUE(db->shown());
  EXPECT_EQ(audits(), (V{"DBPswd Show refused", "DBPswd Password shown"}));
  // The newest audit row links to the record as the table name, a space and the RecID.
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT LinkCode FROM SYSAudit ORDER BY RecID DESC"),
            "DatabaseMst " + std::to_string(dbRecId));
}

}  // namespace
}  // namespace qrv
