/*
 * Tests the customer list TfrmTSH200 made by createRegisterWindow, which opens the register
 * connection through a shared lease and, when it cannot, returns null after a single error box.
 * The list reads customers only when first shown, sorted by name. It offers name and account
 * searches on F2 and F3, a typed search in the grid, Esc to leave a search and then to close,
 * export and print, and Return to open the current customer's servers in TfrmTSH201. The
 * connection stays open while any list holds a lease and closes when the last one goes. The
 * fixture holds customers 10, 11 and 12.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/open_forms.h"
#include "register/windows/customer_list_window.h"
#include "register/windows/register_window.h"
#include "register/windows/servers_window.h"
#include "register_windows.h"
#include "schema/register_settings.h"

namespace qrv {
namespace {

using test::gridColumn;
using test::RegisterWindowFixture;

class CustomerList : public RegisterWindowFixture {
 protected:
  // createRegisterWindow returns a base pointer that is cast to the list; the unique_ptr owns the
  // window, and destroying it gives up its connection lease, as the registry test shows when
  // second.reset() closes the connection.
  std::unique_ptr<TfrmTSH200> open() {
    std::unique_ptr<TfrmTSH200> w(static_cast<TfrmTSH200*>(createRegisterWindow(f.ctx(), nullptr)));
    EXPECT_NE(w, nullptr);
    return w;
  }
  std::vector<std::string> names(TfrmTSH200& w) { return gridColumn(w.grid(), "Name"); }
};

// Each case first closes the fixture's connection and writes a machine config that cannot give a
// working register. It then expects no window, exactly one error box and no connection or lease
// left behind. Missing settings get their own text; the other two cases get the connect failure.
TEST(RegisterConnection, ThatCannotOpenSaysSoInOneMessageAndGivesNoWindow) {
  const struct {
    const char* name;
    const char* connector;
    const char* database;
    bool missingSettings;
  } cases[] = {
      {"no [Register] section", "SQLite", "", true},
      {"database that cannot be opened", "SQLite", "/nonexistent-folder/register.db", false},
      // A SQL Server that does not answer: a local port nobody listens on.
      {"unreachable server", "SQLNCLI11.1", "QUORVEL-CONFIG", false},
  };
  for (const auto& c : cases) {
    test::RegisterFixture f;
    f.ctx().cfgData.CloseDB_CFG();
    f.writeMachineConfig(c.connector, c.database, "127.0.0.1,1");
    EXPECT_EQ(createRegisterWindow(f.ctx(), nullptr), nullptr) << c.name;
    ASSERT_EQ(f.dialogs().calls.size(), 1u) << c.name;
    EXPECT_EQ(f.dialogs().calls[0].kind, "errorBox");
    if (c.missingSettings)
      EXPECT_EQ(f.dialogs().calls[0].text, schema::missingRegisterSettingsText(f.machineConfigPath()));
    else
      EXPECT_NE(f.dialogs().calls[0].text.find("Failed to connect to database"), std::string::npos)
          << f.dialogs().calls[0].text;
    EXPECT_FALSE(f.ctx().cfgData.connected()) << c.name;
    EXPECT_EQ(RegisterConnectionLease::holders(f.ctx()), 0) << c.name;
  }
}

TEST_F(CustomerList, ListsEveryCustomerByNameWithStatusTextsWhenShown) {
  auto w = open();
  EXPECT_EQ(w->formCode(), "TSH200");
  EXPECT_EQ(w->windowTitle(), "Quorvel Licensed Customers");
  EXPECT_EQ(w->grid()->model()->rowCount(), 0);  // nothing is read before the window shows
  w->show();
  // Names sort without regard to case: "acme retail" comes before "Bright Pharmacies", although by
  // byte value a lower-case letter sorts after an upper-case one.
  EXPECT_EQ(names(*w), (std::vector<std::string>{"acme retail", "Bright Pharmacies", "Coastal Foods"}));
  // Status is shown as text, row for row with the names above: 11 is Suspended, 12 is X and 10 is
  // Active.
  EXPECT_EQ(gridColumn(w->grid(), "Status"), (std::vector<std::string>{"Suspended", "X", "Active"}));
  EXPECT_EQ(gridColumn(w->grid(), "CustID"), (std::vector<std::string>{"11", "12", "10"}));
  const GridModel* m = w->grid()->model();
  std::vector<std::string> headers;
  // Only visible columns are collected, so the hidden row key does not appear among the headers.
  for (int c = 0; c < m->columnCount(); ++c)
    if (!w->grid()->table()->isColumnHidden(c)) headers.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(headers, (std::vector<std::string>{"Status", "Customer ID.", "Name"}));
  EXPECT_FALSE(w->searchShown());
  test::expectAccessibleNames(w.get());
}

// Each search is opened, typed and ended with Return, which hides the search box and filters the
// list. " o " is trimmed to "o", which only Coastal Foods contains; "ACME" finds "acme retail"
// regardless of case; "d0000" is in all three accounts; "O'Brien" finds nothing and raises no
// error.
TEST_F(CustomerList, SearchesByNameAndAccount) {
  auto w = open();
  w->show();
  using V = std::vector<std::string>;
  const struct {
    CustomerSearch search;
    const char* label;
    const char* text;
    V names;
  } cases[] = {
      {CustomerSearch::Name, "Name", "ACME", V{"acme retail"}},
      {CustomerSearch::Name, "Name", " o ", V{"Coastal Foods"}},
      {CustomerSearch::Name, "Name", "O'Brien", V{}},
      {CustomerSearch::Account, "Quorvel Acc.No.", "d0000", V{"acme retail", "Bright Pharmacies", "Coastal Foods"}},
      {CustomerSearch::Account, "Quorvel Acc.No.", "D00002", V{"Bright Pharmacies"}},
      // An empty search lists everybody by name.
      {CustomerSearch::Name, "Name", "", V{"acme retail", "Bright Pharmacies", "Coastal Foods"}},
  };
  for (const auto& c : cases) {
    w->showSearch(c.search);
    EXPECT_TRUE(w->searchShown());
    EXPECT_EQ(w->searchLabel().toStdString(), c.label);
    EXPECT_EQ(w->searchText()->accessibleName().toStdString(), c.label);
    w->searchText()->setText(c.text);
    QTest::keyClick(w->searchText(), Qt::Key_Return);
    EXPECT_FALSE(w->searchShown()) << c.text;
    EXPECT_EQ(names(*w), c.names) << c.text;
  }
}

TEST_F(CustomerList, KeysShowTheSearchEscHidesItThenCloses) {
  QMdiArea area;
  auto* w = static_cast<TfrmTSH200*>(createRegisterWindow(f.ctx(), nullptr));
  ASSERT_NE(w, nullptr);
  // The list is put in an MDI frame that deletes itself on close; the QPointer becomes null once
  // that deletion has happened.
  QMdiSubWindow* frame = area.addSubWindow(w);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QMdiSubWindow> alive(frame);
  area.show();
  frame->show();
  area.setActiveSubWindow(frame);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

  // F3 opens the account search with the focus in its text; F2 from there switches it to a name
  // search.
  QTest::keyClick(w->grid()->table(), Qt::Key_F3);
  EXPECT_TRUE(w->searchShown());
  EXPECT_EQ(w->searchLabel(), "Quorvel Acc.No.");
  EXPECT_TRUE(w->searchText()->hasFocus());
  QTest::keyClick(w->searchText(), Qt::Key_F2);
  EXPECT_EQ(w->searchLabel(), "Name");
  QTest::keyClicks(w->searchText(), "bright");
  QTest::keyClick(w->searchText(), Qt::Key_Return);
  EXPECT_EQ(names(*w), (std::vector<std::string>{"Bright Pharmacies"}));
  EXPECT_TRUE(w->grid()->table()->hasFocus());

  // Esc in the search box only hides it and returns focus to the grid; the frame is still alive.
  QTest::keyClick(w->grid()->table(), Qt::Key_F2);
  ASSERT_TRUE(w->searchShown());
  QTest::keyClick(w->searchText(), Qt::Key_Escape);
  EXPECT_FALSE(w->searchShown());
  EXPECT_TRUE(w->grid()->table()->hasFocus());
  EXPECT_TRUE(alive);

  QTest::keyClick(w->grid()->table(), Qt::Key_Escape);  // closes the list and its frame
  // The frame is deleted later, so events are processed briefly before checking; the connection
  // closes because this list held the only lease.
  QTest::qWait(10);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(f.ctx().cfgData.connected());
}

// Typing B in the grid starts a typed search that moves to the first name beginning with it. The
// first Esc only clears that text; the second closes the window.
TEST_F(CustomerList, TheFirstEscEndsATypedSearchInTheList) {
  auto w = open();
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w->grid()->table(), Qt::Key_B);
  EXPECT_EQ(w->grid()->searchText(), "b");
  EXPECT_EQ(w->grid()->currentRow(), 1);  // Bright Pharmacies
  QTest::keyClick(w->grid()->table(), Qt::Key_Escape);
  EXPECT_TRUE(w->grid()->searchText().isEmpty());
  EXPECT_TRUE(w->isVisible());
  QTest::keyClick(w->grid()->table(), Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(CustomerList, TheListExportsAndPrintsWhatItShows) {
  auto w = open();
  w->show();
  // The grid commands reach the list, also through the toolbar's command codes.
  EXPECT_EQ(w->activeGrid(), w->grid());
  QStringList actions;
  for (QAction* a : w->grid()->table()->actions()) actions << a->text();
  EXPECT_EQ(actions, (QStringList{"Export Grid to Excel", "Print Grid"}));
  const std::string csv = f.dir().file("customers.csv");
  // exportCsv returns an empty string on success; the file uses the visible headers and the status
  // texts.
  ASSERT_EQ(w->grid()->exportCsv(csv), "");
  const std::string text = test::readFile(csv);
  EXPECT_NE(text.find("Status,Customer ID.,Name"), std::string::npos) << text;
  EXPECT_NE(text.find("Suspended,11,acme retail"), std::string::npos) << text;
  EXPECT_EQ(text.find("Rec ID"), std::string::npos);  // the row key is never shown, so never exported
  const std::string pdf = f.dir().file("customers.pdf");
  // Printing to PDF reports no error and writes a non-empty file.
  EXPECT_TRUE(w->grid()->printToPdf(pdf, w->grid()->printHeader()).error.isEmpty());
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(CustomerList, ReadFailureShowsTheErrorWindowAndLeavesTheListEmpty) {
  auto w = open();
  // The table is dropped after the window is made but before it shows, so the failure comes from
  // the read done on show.
  f.exec(f.ctx().cfgData, "DROP TABLE CustMst");
  w->show();
  EXPECT_EQ(w->grid()->model()->rowCount(), 0);
  auto errors = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error.errorNumber, "999999");
  EXPECT_EQ(errors[0].error.message.rfind("\rSQL Error on Table: CustMst :-\r", 0), 0u) << errors[0].error.message;
  EXPECT_EQ(errors[0].error.programName, "TSH200");
  EXPECT_EQ(errors[0].error.routine, "BuildGrid");
  // The busy pointer was shown and is reset after the failure.
  auto cursors = f.dialogs().callsOf("cursor");
  ASSERT_GE(cursors.size(), 2u);
  EXPECT_EQ(cursors.front().text, "BUSY");
  EXPECT_EQ(cursors.back().text, "RESET");
  EXPECT_TRUE(w->isVisible());
}

// Form number 6 and the TSH200 entry made by smdi_Add_FormGrid are what closing the first list
// must report and remove. Two lists hold two leases on one connection.
TEST_F(CustomerList, RegistryEntryToolbarMaskAndConnectionFollowTheWindow) {
  Session& s = f.session();
  s.gFormCount = 6;
  s.gSTitle = "QUORVEL : Licnesed Servers";
  smdi_Add_FormGrid(s, "TSH200");
  auto first = open();
  first->setFormNumber(6);
  auto second = open();  // a second list shares the connection
  EXPECT_EQ(RegisterConnectionLease::holders(f.ctx()), 2);

  QSignalSpy masks(first.get(), &WorkingWindow::toolbarMaskChanged);
  QSignalSpy closed(first.get(), &WorkingWindow::formClosed);
  // Activating and then deactivating the window each emits the toolbar mask, "NNN" both times.
  for (auto type : {QEvent::WindowActivate, QEvent::WindowDeactivate}) {
    QEvent e(type);
    QApplication::sendEvent(first.get(), &e);
  }
  ASSERT_EQ(masks.count(), 2);
  EXPECT_EQ(masks[0][0].toString(), "NNN");
  EXPECT_EQ(masks[1][0].toString(), "NNN");

  first->show();
  first->close();
  // Closing emits formClosed once with the form number and removes the open-forms entry, but the
  // connection stays open while the second list holds its lease.
  ASSERT_EQ(closed.count(), 1);
  EXPECT_EQ(closed[0][0].toInt(), 6);
  EXPECT_TRUE(s.gOpenForms.empty());
  EXPECT_TRUE(f.ctx().cfgData.connected());  // the second list still holds it
  second.reset();
  EXPECT_FALSE(f.ctx().cfgData.connected());
  EXPECT_EQ(RegisterConnectionLease::holders(f.ctx()), 0);
}

TEST_F(CustomerList, SelectOpensTheServersOfTheCurrentCustomer) {
  auto w = open();
  w->show();
  // Row 2 is Coastal Foods because rows sort by name.
  w->grid()->setCurrentRow(2);  // Coastal Foods
  std::string id, name;
  int servers = -1;
  // The watcher reads the servers window when it opens modally and rejects it so that the Return
  // key press can come back; customer 10 has two servers.
  test::ModalWatch<TfrmTSH201> watch([&](TfrmTSH201* s) {
    id = s->findChild<QLineEdit*>("edCustID")->text().toStdString();
    name = s->findChild<QLineEdit*>("edCustName")->text().toStdString();
    servers = s->serverGrid()->model()->rowCount();
    s->reject();
  });
  QTest::keyClick(w->grid()->table(), Qt::Key_Return);
  EXPECT_TRUE(watch.seen());
  EXPECT_EQ(id, "10");
  EXPECT_EQ(name, "Coastal Foods");
  EXPECT_EQ(servers, 2);
}

}  // namespace
}  // namespace qrv
