/*
 * Checks that saves of server, database and company records write history rows and stamp the row,
 * and that the record windows open that history. Each save is made through the real window, and
 * the history is read back through RecordLogWindow::history into "Field: old -> new" lines, newest
 * first. The fixture's session user and stamp are compared by concatenating the four DTO columns.
 * The last part checks that a save with no change adds no row and that no history text holds a
 * password.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "register/windows/company_window.h"
#include "register/windows/database_window.h"
#include "register/windows/record_log_window.h"
#include "register/windows/server_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

using test::gridColumn;
using V = std::vector<std::string>;

class RecordHistory : public test::RegisterWindowFixture {
 protected:
  // "Field: old -> new" of each history row of a record, newest first, as its window shows them.
  V shown(RegisterKind kind, int recId) {
    // The window is built but never shown. Its grid is filled when it is made and is read
    // directly.
    std::unique_ptr<RecordLogWindow> log(RecordLogWindow::history(f.ctx(), kind, recId, "it", nullptr));
    test::expectAccessibleNames(log.get());
    const V fields = gridColumn(log->grid(), "FieldName"), old = gridColumn(log->grid(), "OldText"),
            now = gridColumn(log->grid(), "NewText");
    V rows;
    // The three columns come from one grid, so index i of each belongs to the same history row.
    for (std::size_t i = 0; i < fields.size(); ++i) rows.push_back(fields[i] + ": " + old[i] + " -> " + now[i]);
    return rows;
  }
  std::string stamp(const char* table, int recId) {
    return f.columnOf(table, recId, "DTODate") + " " + f.columnOf(table, recId, "DTOTime") + " " +
           f.columnOf(table, recId, "DTOUser") + " " + f.columnOf(table, recId, "DTOMacID");
  }
};

TEST_F(RecordHistory, EachKindOfRecordKeepsItsChangesAndItsStamp) {
  // A server: a description and a password changed.
  const int server = f.recIdOf("ServerMst", "CustID = 10 AND ServerID = 1");
  {
    TfrmTSH202 w(f.ctx());
    w.setRecord(10, "Coastal Foods", server);
    w.show();
    w.findChild<QLineEdit*>("edDescription")->setText("Head office 2");
    w.findChild<QLineEdit*>("edSvrPassword")->setText("New#Secret1");
    w.Save();
    ASSERT_EQ(w.xReturn, "OK");
  }
  // Password columns are logged with the word "changed" on both sides, never their values. Newest
  // first puts the password before the description.
  EXPECT_EQ(shown(RegisterKind::Server, server),
            (V{"SvrPassword: changed -> changed", "Description: Head office -> Head office 2"}));
  EXPECT_EQ(stamp("ServerMst", server), "2025/12/10 14:05:09 USR01 WS07");

  // A database: its port.
  const int database = f.recIdOf("DatabaseMst", "DBName = 'QRV-HQ'");
  // With all four service columns already N, only the SQLPort row is expected in the history.
  f.exec(f.ctx().cfgData, "UPDATE DatabaseMst SET [SvrHQBranch] = 'N', [SvrICHQServer] = 'N', [SvrICStoreSvr] = 'N', "
                          "[SvrECommerce] = 'N'");
  {
    TfrmTSH203 w(f.ctx());
    w.setRecord(10, "Coastal Foods", database);
    w.show();
    w.findChild<QSpinBox*>("edSQLPort")->setValue(1500);
    w.Save();
    ASSERT_EQ(w.xReturn, "OK");
  }
  EXPECT_EQ(shown(RegisterKind::Database, database), (V{"SQLPort: 1434 -> 1500"}));
  EXPECT_EQ(stamp("DatabaseMst", database), "2025/12/10 14:05:09 USR01 WS07");

  // A company: renamed, then deleted; its history stays.
  const int company = f.recIdOf("DatabaseCO", "CO = 'C01'");
  // From here the stamp carries USR02, which shows that the stamp takes the session's user code at
  // save time.
  f.session().gUserCode = "USR02";
  {
    TfrmTSH204 w(f.ctx());
    w.setRecord(kFunctionChange, 10, 1, 1, company);
    w.show();
    w.findChild<QLineEdit*>("edCOName")->setText("RENAMED");
    w.Save();
    ASSERT_EQ(w.xReturn, "OK");
  }
  EXPECT_EQ(stamp("DatabaseCO", company), "2025/12/10 14:05:09 USR02 WS07");
  {
    TfrmTSH204 w(f.ctx());
    w.setRecord(kFunctionDelete, 10, 1, 1, company);
    w.show();
    w.Save();
    ASSERT_EQ(w.xReturn, "OK");
  }
  // A delete logs each field with an empty new value, in the order shown above the earlier rename.
  // The history survives the deleted row.
  EXPECT_EQ(shown(RegisterKind::Company, company),
            (V{"BRName: HQ NAME -> ", "Branch: HQ -> ", "COName: RENAMED -> ", "CO: C01 -> ", "Default: Y -> ",
               "COName: C01 NAME -> RENAMED"}));

  // A save that changes nothing records nothing; nowhere is a password kept.
  {
    TfrmTSH202 w(f.ctx());
    w.setRecord(10, "Coastal Foods", server);
    w.show();
    w.Save();
  }
  // Still two rows: the unchanged save added none.
  EXPECT_EQ(shown(RegisterKind::Server, server).size(), 2u);
  // New#Secret1 was saved earlier, and no old or new text may contain it.
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT COUNT(*) FROM RegisterHistory WHERE OldText LIKE '%Secret%' OR "
                                      "NewText LIKE '%Secret%'"),
            "0");
}

TEST_F(RecordHistory, TheRecordWindowsOpenTheirHistory) {
  const int server = f.recIdOf("ServerMst", "CustID = 10 AND ServerID = 1");
  TfrmTSH202 w(f.ctx());
  w.setRecord(10, "Coastal Foods", server);
  w.show();
  std::string title;
  test::ModalWatch<RecordLogWindow> watch([&](RecordLogWindow* log) {
    title = log->windowTitle().toStdString();
    log->reject();
  });
  // The history button opens RecordLogWindow as a modal. The watch reads its title and rejects it.
  w.findChild<QPushButton*>("btnHistory")->click();
  EXPECT_TRUE(watch.seen());
  EXPECT_EQ(title, "History of Server 1");
}

}  // namespace
}  // namespace qrv
