/*
 * Drives the customer servers window, TfrmTSH201, against the register fixture's data. The
 * customer is set before the window is shown, and by the time show returns the server grid is
 * filled. The current server row decides which databases the lower grid lists. The record windows
 * TfrmTSH202 and TfrmTSH203 are modal, so each test sets up a ModalWatch before calling
 * updateServer or updateDatabase, and the watch's callback saves or rejects the dialog. Grid cells
 * are compared as text through gridColumn, so a blank cell compares as an empty string.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QTest>

#include "register/windows/database_window.h"
#include "register/windows/server_window.h"
#include "register/windows/servers_window.h"
#include "register_windows.h"

namespace qrv {
namespace {

using test::gridColumn;
using test::ModalWatch;
using V = std::vector<std::string>;

class ServersWindow : public test::RegisterWindowFixture {
 protected:
  // Sets the customer first, so its ID and name are already in place when showing fills the grids
  // that the tests read straight away.
  void show(TfrmTSH201& w, int custId, const std::string& name) {
    w.setCustomer(custId, name);
    w.show();
  }
};

TEST_F(ServersWindow, ServersWithTheirUsersAndTheFirstServersDatabases) {
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  EXPECT_EQ(w.windowTitle(), "Customers Servers");
  EXPECT_EQ(w.findChild<QLineEdit*>("edCustID")->text(), "10");
  EXPECT_EQ(w.findChild<QLineEdit*>("edCustName")->text(), "Coastal Foods");
  EXPECT_TRUE(w.findChild<QLineEdit*>("edCustName")->isReadOnly());
  const GridView* servers = w.serverGrid();
  EXPECT_EQ(gridColumn(servers, "ServerID"), (V{"1", "2"}));
  EXPECT_EQ(gridColumn(servers, "Description"), (V{"Head office", "Cloud"}));
  EXPECT_EQ(gridColumn(servers, "ServerType"), (V{"Local", "Cloud"}));
  // The users are the sum of the fixed users; a server without databases shows nothing.
  EXPECT_EQ(gridColumn(servers, "FixedUsers"), (V{"15", ""}));
  // Server 1 is current because it is the first row; its two databases carry 10 and 5 fixed users,
  // which give the 15 shown for it.
  EXPECT_EQ(w.currentServerId(), 1);
  EXPECT_EQ(gridColumn(w.databaseGrid(), "DBName"), (V{"QRV-HQ", "QRV-TEST"}));
  EXPECT_EQ(gridColumn(w.databaseGrid(), "FixedUsers"), (V{"10", "5"}));
  EXPECT_EQ(gridColumn(w.databaseGrid(), "AppUsers"), (V{"2", "2"}));
  EXPECT_FALSE(w.databaseGrid()->columnShown("ServerID"));  // one server is current
  EXPECT_FALSE(w.databaseGrid()->columnShown("RecID"));
  test::expectAccessibleNames(&w);
}

TEST_F(ServersWindow, ClickingAServerListsItsDatabases) {
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  QTableView* table = w.serverGrid()->table();
  // visualRect gives the cell's place on screen; the click goes to the viewport because that
  // widget receives a table view's mouse events.
  const QRect second = table->visualRect(table->model()->index(1, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(w.currentServerId(), 2);
  // Server 2 has no databases, so the lower grid is emptied rather than keeping server 1's rows.
  EXPECT_TRUE(gridColumn(w.databaseGrid(), "DBName").empty());
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
  EXPECT_EQ(w.currentServerId(), 1);
  EXPECT_EQ(gridColumn(w.databaseGrid(), "DBName"), (V{"QRV-HQ", "QRV-TEST"}));
}

TEST_F(ServersWindow, CustomerWithoutServersShowsNothingAndUpdateServerDoesNothing) {
  f.addDatabase(11, 3, 1, "STRAY", 1);  // a database whose server is not registered
  TfrmTSH201 w(f.ctx());
  show(w, 11, "acme retail");
  EXPECT_EQ(w.serverGrid()->model()->rowCount(), 0);
  // The stray database added above is not listed either, and no server is current.
  EXPECT_EQ(w.databaseGrid()->model()->rowCount(), 0);
  EXPECT_EQ(w.currentServerId(), 0);
  // The watch rejects any server window that opens, and qWait gives such a window time to appear,
  // so seen() staying false shows updateServer opened nothing.
  ModalWatch<TfrmTSH202> watch([](TfrmTSH202* d) { d->reject(); });
  w.updateServer();
  QTest::qWait(100);
  EXPECT_FALSE(watch.seen());
}

TEST_F(ServersWindow, EveryServersDatabasesShowTheServerColumn) {
  TfrmTSH201 w(f.ctx());
  w.setCustomer(10, "Coastal Foods");
  w.BuildDatabases();  // no server current yet
  // With no current server, the lower grid lists the databases of every server and shows ServerID
  // to tell them apart; here both belong to server 1.
  EXPECT_TRUE(w.databaseGrid()->columnShown("ServerID"));
  EXPECT_EQ(gridColumn(w.databaseGrid(), "ServerID"), (V{"1", "1"}));
}

TEST_F(ServersWindow, CopyCellPutsTheFocusedDatabaseCellOnTheClipboard) {
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  QTableView* table = w.databaseGrid()->table();
  const int column = w.databaseGrid()->model()->columnOf("DBName");
  // The focused cell is what gets copied, here row 1 of the DBName column.
  table->setCurrentIndex(table->model()->index(1, column));
  QAction* copy = w.findChild<QAction*>("actCopyCell");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->text(), "Copy Cell");
  // The action must be among the table's own actions, not only the window's.
  EXPECT_TRUE(table->actions().contains(copy));
  copy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "QRV-TEST");
}

TEST_F(ServersWindow, ReadErrorsShowTheirMessageAndLeaveTheGridEmpty) {
  {
    TfrmTSH201 w(f.ctx());
    show(w, 10, "Coastal Foods");
    // Dropping the table after the window is built makes only the next read fail, while the server
    // grid stays filled.
    f.exec(f.ctx().cfgData, "DROP TABLE DatabaseMst");
    w.BuildDatabases();
    EXPECT_EQ(w.databaseGrid()->model()->rowCount(), 0);
    ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
    // rfind starting at 0 checks a prefix: the message begins with the table name and a carriage
    // return, whatever follows.
    EXPECT_EQ(f.dialogs().callsOf("errorBox")[0].text.rfind("SQL Error Reading : DatabaseMst\r", 0), 0u);
    EXPECT_TRUE(w.isVisible());
  }
  // The first window is destroyed at the block's end, but the dialog log is not cleared, so the
  // ServerMst error is the second call logged.
  f.exec(f.ctx().cfgData, "DROP TABLE ServerMst");
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  EXPECT_EQ(w.serverGrid()->model()->rowCount(), 0);
  ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 2u);
  EXPECT_EQ(f.dialogs().callsOf("errorBox")[1].text.rfind("SQL Error Reading : ServerMst\r", 0), 0u);
}

TEST_F(ServersWindow, UpdateServerAndUpdateDBOpenTheRecordsOfTheCurrentRows) {
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  // Row 1 is server 2, the server without databases, so only the server record is opened here.
  w.serverGrid()->setCurrentRow(1);
  std::string serverShown;
  {
    // The callback reads the record window's fields before rejecting it, showing the window opened
    // on the current row's server with the customer name filled in.
    ModalWatch<TfrmTSH202> watch([&](TfrmTSH202* r) {
      serverShown = r->findChild<QLineEdit*>("edDescription")->text().toStdString() + "|" +
                    r->findChild<QLineEdit*>("edCustName")->text().toStdString();
      r->reject();
    });
    w.updateServer();
    EXPECT_TRUE(watch.seen());
  }
  EXPECT_EQ(serverShown, "Cloud|Coastal Foods");

  w.serverGrid()->setCurrentRow(0);  // back to the server with databases
  w.databaseGrid()->setCurrentRow(1);
  // The server watch went out of scope at its closing brace, so it no longer exists when
  // updateDatabase runs.
  std::string databaseShown;
  ModalWatch<TfrmTSH203> watch([&](TfrmTSH203* r) {
    databaseShown = r->findChild<QLineEdit*>("edDBName")->text().toStdString();
    r->reject();
  });
  w.updateDatabase();
  EXPECT_TRUE(watch.seen());
  EXPECT_EQ(databaseShown, "QRV-TEST");
}

// The grids show what was stored as soon as a record window saves, and stay on the same row; a
// record window left without saving rebuilds nothing.
TEST_F(ServersWindow, TheGridsShowWhatASavedRecordStoredOnTheSameRow) {
  TfrmTSH201 w(f.ctx());
  show(w, 10, "Coastal Foods");
  w.serverGrid()->setCurrentRow(1);
  {
    // Saving writes ServerMst, and the servers window then rebuilds its grid while keeping row 1
    // current.
    ModalWatch<TfrmTSH202> watch([](TfrmTSH202* r) {
      r->findChild<QLineEdit*>("edDescription")->setText("Renamed");
      r->Save();
    });
    w.updateServer();
    ASSERT_TRUE(watch.seen());
  }
  // Read straight from the table, so this checks what was stored apart from what the grid shows.
  EXPECT_EQ(f.scalar(f.ctx().cfgData, "SELECT Description FROM ServerMst WHERE ServerID = 2"), "Renamed");
  EXPECT_EQ(gridColumn(w.serverGrid(), "Description"), (V{"Head office", "Renamed"}));
  EXPECT_EQ(w.serverGrid()->currentRow(), 1);
  EXPECT_EQ(w.currentServerId(), 2);

  // The database grid shows no field the database window changes: a name changed meanwhile by
  // another program shows once a database record is saved.
  w.serverGrid()->setCurrentRow(0);
  w.databaseGrid()->setCurrentRow(1);
  // The change is made outside the window; the database window's Save is what triggers the rebuild
  // that brings it into the grid.
  f.exec(f.ctx().cfgData, "UPDATE DatabaseMst SET DBName = 'QRV-QA' WHERE DBName = 'QRV-TEST'");
  {
    ModalWatch<TfrmTSH203> watch([](TfrmTSH203* r) { r->Save(); });
    w.updateDatabase();
    ASSERT_TRUE(watch.seen());
  }
  EXPECT_EQ(gridColumn(w.databaseGrid(), "DBName"), (V{"QRV-HQ", "QRV-QA"}));
  EXPECT_EQ(w.databaseGrid()->currentRow(), 1);

  // Changed in another window but not saved here: the grid is not read again.
  f.exec(f.ctx().cfgData, "UPDATE ServerMst SET Description = 'Elsewhere' WHERE ServerID = 1");
  // Rejecting saves nothing, so the grid keeps its old description even though the table now holds
  // a different one.
  ModalWatch<TfrmTSH202> watch([](TfrmTSH202* r) { r->reject(); });
  w.updateServer();
  ASSERT_TRUE(watch.seen());
  EXPECT_EQ(gridColumn(w.serverGrid(), "Description"), (V{"Head office", "Renamed"}));
}

}  // namespace
}  // namespace qrv
