/*
 * Drives the debtor contact windows through key presses: the selection list TfrmQRV002A and the
 * maintenance window TfrmDEB119A. The maintenance window is built with 1 to add, 2 to change and 3
 * to delete, and it shows that value in xFunction. onNextModal scripts the maintenance window that
 * the list opens modally. f.dialogs() records every question and error window and supplies
 * scripted yes/no answers in order. The tests cover search and selection, the primary contact
 * rules, the order of the field checks, the access rule lock, and how failed loads and saves are
 * reported.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "support/timesheet_fixture.h"
#include "timesheet/windows/contact_maintenance_window.h"
#include "timesheet/windows/contact_selection_window.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/window_driver.h"

namespace qrv {
namespace {

using test::onNextModal;
using test::pressKey;
using test::typeText;

class ContactWindowsTest : public ::testing::Test {
 protected:
  // Builds and shows the list for one account, so each test starts from a fresh window.
  void openList(const std::string& account = "ACC001", const std::string& name = "Acme Trading") {
    list = std::make_unique<TfrmQRV002A>(f.ctx());
    list->setAccount(account, name);
    test::showActive(*list);
  }
  std::string names() {
    // Joins the Name column of every grid row with spaces, in grid order.
    std::string out;
    for (int row = 0; row < list->grid()->model()->rowCount(); ++row)
      out += (out.empty() ? "" : " ") + gridText(list->grid(), row, "Name").toStdString();
    return out;
  }
  std::string contact(const std::string& column, const std::string& where) {
    return f.value("SELECT " + column + " FROM DEBContacts WHERE " + where);
  }
  // The message in slot 1 of a maintenance window's status bar; empty when it shows its own text.
  static std::string slot1(TfrmDEB119A* m) {
    return m->statusBar()->panel(1)->ownerDrawn() ? m->statusBar()->shownText(1).toStdString() : std::string();
  }

  test::TimesheetFixture f;
  std::unique_ptr<TfrmQRV002A> list;
};

// F2 searches by name and Ctrl+R clears the search. F3 searches by phone number, with a limit of
// 20 characters.
TEST_F(ContactWindowsTest, ListsByNameSearchesAndSelects) {
  openList();
  EXPECT_EQ(list->windowTitle(), "Select a Debtor Contact");
  EXPECT_EQ(names(), "Anna Carl");
  test::expectNamedControls(list.get());
  pressKey(list.get(), Qt::Key_F2);
  typeText(list.get(), "ca");
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(names(), "Carl");
  pressKey(list.get(), Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(names(), "Anna Carl");
  pressKey(list.get(), Qt::Key_F3);
  EXPECT_EQ(list->searchText()->maxLength(), 20);
  typeText(list.get(), "0825550001");
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(names(), "Anna");
  // Return on the grid selects the current contact and fills the x fields the caller reads.
  list->grid()->table()->setFocus();
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(list->xName, "Anna");
  EXPECT_EQ(list->xCellPhone, "0825550001");
  EXPECT_EQ(list->xEmail, "anna@acme.example");
}

// On an empty list, Return closes the window and leaves every output empty.
TEST_F(ContactWindowsTest, SelectingFromAnEmptyListReturnsNothing) {
  openList("ACC002", "Beta Motors");
  EXPECT_EQ(names(), "");
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->xName, "");
  EXPECT_EQ(list->xCellPhone, "");
}

// Insert opens the maintenance window in add mode. The statement and invoice mail options start
// checked and OTP does not.
TEST_F(ContactWindowsTest, AddsAContactWithTheNextSequenceAndTheDefaultMailOptions) {
  openList();
  f.dialogs().answers = {true};
  bool defaults = false;
  onNextModal<TfrmDEB119A>([&](TfrmDEB119A* m) {
    defaults = m->option("MailStmt")->isChecked() && m->option("MailInv")->isChecked() &&
               !m->option("MailOTP")->isChecked();
    test::expectNamedControls(m);
    m->field("Name")->setFocus();
    typeText(m, "Dora");
    m->field("Surname")->setText("Ngcobo-Ndlovu's");
    m->field("EMail")->setText("dora@acme.example");
    m->field("CellPhone")->setText("(082)555-0003");
    m->option("WhatsAppTxans")->setChecked(true);
    pressKey(m, Qt::Key_F10);
  });
  // The modal runs inside this key press, so defaults is set by the time the call returns.
  pressKey(list.get(), Qt::Key_Insert);
  EXPECT_TRUE(defaults);
  // F10 asks "Process Update ?" once, and the scripted yes lets the save go ahead.
  ASSERT_EQ(f.dialogs().callsOf("question").size(), 1u);
  EXPECT_NE(f.dialogs().callsOf("question")[0].text.find("Process Update ?"), std::string::npos);
  const std::string dora = "Name = 'Dora'";
  // The new contact takes the sequence after the account's two existing ones. A surname with an
  // apostrophe is stored as typed, and checked options are stored as "Y".
  EXPECT_EQ(contact("PrtySeq", dora), "3");
  EXPECT_EQ(contact("Surname", dora), "Ngcobo-Ndlovu's");
  EXPECT_EQ(contact("MailStmt", dora), "Y");
  EXPECT_EQ(contact("MailInv", dora), "Y");
  EXPECT_EQ(contact("WhatsAppTxans", dora), "Y");
  EXPECT_EQ(contact("DTOUser", dora), "USR01");
  EXPECT_EQ(contact("DTOMacID", dora), "WS07");
  EXPECT_EQ(contact("Status", dora), "A");
  EXPECT_EQ(names(), "Anna Carl Dora");  // the list is read again
}

TEST_F(ContactWindowsTest, PrimaryContactRules) {
  // The first contact of a debtor is the primary one and may be titled MAIN.
  {
    // An account with no contacts gives its first one sequence 1, and the MAIN title is allowed
    // there.
    f.dialogs().answers = {true};
    TfrmDEB119A m(f.ctx(), 1, 0, "ACC002", "Beta Motors");
    test::showActive(m);
    m.field("Title")->setText("MAIN");
    m.field("Name")->setText("Ben");
    m.field("EMail")->setText("ben@beta.example");
    pressKey(&m, Qt::Key_F10);
    EXPECT_TRUE(m.xUpdated);
    EXPECT_EQ(contact("PrtySeq", "Account = 'ACC002'"), "1");
    EXPECT_EQ(contact("Title", "Account = 'ACC002'"), "MAIN");
  }
  // A second one titled MAIN is refused and stays open.
  {
    // No answer is scripted because the check fails before the question: the message goes to slot
    // 1, the focus goes to Title and nothing is stored.
    TfrmDEB119A m(f.ctx(), 1, 0, "ACC002", "Beta Motors");
    test::showActive(m);
    m.field("Title")->setText("MAIN");
    m.field("Name")->setText("Second");
    pressKey(&m, Qt::Key_F10);
    EXPECT_EQ(slot1(&m), "Title: MAIN is Reserved for the Primary Contact");
    EXPECT_EQ(m.focusWidget(), m.field("Title"));
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(f.count("DEBContacts", "Account = 'ACC002'"), 1);
  }
  // Changing the primary contact: names, numbers and e-mail are locked, the options are not.
  const std::string annaId = contact("RecID", "Name = 'Anna'");
  {
    f.dialogs().answers = {true};
    // Change mode on the primary contact: the identity, number and e-mail fields are read-only and
    // cannot take focus, but Department and the options can be edited.
    TfrmDEB119A m(f.ctx(), 2, std::stoll(annaId), "ACC001", "Acme Trading");
    test::showActive(m);
    EXPECT_EQ(m.sPrtySeq, 1);
    for (const char* locked : {"Title", "Name", "Surname", "Designation", "BizTelPhone1", "TelPhone", "ResTelPhone1",
                               "ResTelPhone2", "CellPhone", "Fax", "EMail"}) {
      EXPECT_TRUE(m.field(locked)->isReadOnly()) << locked;
      EXPECT_EQ(m.field(locked)->focusPolicy(), Qt::NoFocus) << locked;
    }
    EXPECT_FALSE(m.field("Department")->isReadOnly());
    EXPECT_TRUE(m.communicationGroup()->isEnabled());
    EXPECT_TRUE(m.option("WhatsAppTxans")->isChecked());  // loaded from the row
    m.field("Department")->setText("Accounts");
    m.option("SMSMarketing")->setChecked(true);
    pressKey(&m, Qt::Key_F10);
    EXPECT_TRUE(m.xUpdated);
  }
  EXPECT_EQ(contact("Department", "Name = 'Anna'"), "Accounts");
  EXPECT_EQ(contact("SMSMarketing", "Name = 'Anna'"), "Y");
  EXPECT_EQ(contact("WhatsAppTxans", "Name = 'Anna'"), "Y");  // kept
  EXPECT_EQ(f.count("DEBContacts", "Account = 'ACC001'"), 2);
  // Deleting the primary contact is refused.
  {
    // Delete mode renames the save button, shows the F10 prompt in slot 1 and disables the fields.
    TfrmDEB119A m(f.ctx(), 3, std::stoll(annaId), "ACC001", "Acme Trading");
    test::showActive(m);
    EXPECT_EQ(m.saveButton()->text(), "DELETE [F10]");  // the caption keeps its key
    EXPECT_EQ(m.saveButton()->accessibleName(), "DELETE");
    EXPECT_EQ(slot1(&m), "Press [F10] to Delete");
    EXPECT_FALSE(m.field("Name")->isEnabled());
    pressKey(&m, Qt::Key_F10);
    const auto shown = f.dialogs().callsOf("errorWindow");
    ASSERT_EQ(shown.size(), 1u);
    // The refusal message starts with a carriage return and names Validation as its routine.
    EXPECT_EQ(shown[0].error.message, "\rCANNOT DELETE PRIMARY CONTACT");
    EXPECT_EQ(shown[0].error.routine, "Validation");
    EXPECT_FALSE(m.xUpdated);
  }
  EXPECT_EQ(f.count("DEBContacts", "Name = 'Anna'"), 1);
}

TEST_F(ContactWindowsTest, ChangeAndDeleteFromTheListKeepTheRowAndFollowTheKeys) {
  openList();
  // Row 1 is the second contact, the one that is not primary.
  list->grid()->setCurrentRow(1);  // Carl
  f.dialogs().answers = {true};
  onNextModal<TfrmDEB119A>([&](TfrmDEB119A* m) {
    EXPECT_EQ(m->xFunction, 2);
    EXPECT_EQ(m->field("Name")->text(), "Carl");
    m->field("Surname")->setText("Botha-Smit");
    m->field("Title")->setText("MAIN");
    // The same modal stays open after the refusal, so a second F10 can save the corrected title.
    pressKey(m, Qt::Key_F10);  // MAIN is refused for a contact that is not the primary one
    EXPECT_EQ(slot1(m), "Title: MAIN is Reserved for the Primary Contact");
    m->field("Title")->setText("Dr");
    pressKey(m, Qt::Key_F10);
  });
  list->grid()->table()->setFocus();
  // Ctrl+Return on the grid opens the current row in change mode, and afterwards the grid returns
  // to that row.
  pressKey(list.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(contact("Surname", "Name = 'Carl'"), "Botha-Smit");
  EXPECT_EQ(contact("Title", "Name = 'Carl'"), "Dr");
  EXPECT_EQ(gridText(list->grid(), list->grid()->currentRow(), "Name"), "Carl");  // back on the changed row

  f.dialogs().answers = {true};
  onNextModal<TfrmDEB119A>([&](TfrmDEB119A* m) {
    EXPECT_EQ(m->xFunction, 3);
    pressKey(m, Qt::Key_F10);
  });
  // Delete opens delete mode, and the scripted yes removes the contact and refreshes the list.
  pressKey(list.get(), Qt::Key_Delete);
  EXPECT_EQ(f.count("DEBContacts", "Name = 'Carl'"), 0);
  EXPECT_EQ(names(), "Anna");
}

// Validation stops at the first failing check and focuses its field. The order is name, e-mail
// form, cellphone form, then the options: mail needs an e-mail and SMS OTP needs a cellphone. The
// mail options start checked, which is why the fourth case fails on them.
TEST_F(ContactWindowsTest, ChecksStopAtTheFirstFailureWithItsField) {
  TfrmDEB119A m(f.ctx(), 1, 0, "ACC001", "Acme Trading");
  test::showActive(m);
  const struct {
    const char* name;
    const char* email;
    const char* cell;
    bool smsOTP;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", "", "", false, "Enter the Contacts Name", "Name"},
      {"Eve", "eve@acme", "", false, "Enter a Valid Email Address", "EMail"},
      {"Eve", "eve@acme.example", "+27825550001", false, "Enter a Valid Cellphone Number", "CellPhone"},
      {"Eve", "", "", false, "A Valid Email Address must be entered if Mail Options are selected", "EMail"},
      {"Eve", "eve@acme.example", "", true, "A Valid Cell Phone Number must be entered for the Options selected",
       "CellPhone"},
  };
  for (const auto& c : cases) {
    m.field("Name")->setText(c.name);
    m.field("EMail")->setText(c.email);
    m.field("CellPhone")->setText(c.cell);
    m.option("SMSOTP")->setChecked(c.smsOTP);
    EXPECT_FALSE(m.Validation()) << c.message;
    EXPECT_EQ(slot1(&m), c.message);
    EXPECT_EQ(m.focusWidget(), m.field(c.focus)) << c.message;
  }
  // No question is asked and nothing is stored for any of these cases.
  EXPECT_TRUE(f.dialogs().callsOf("question").empty());
  EXPECT_EQ(f.count("DEBContacts"), 2);
}

TEST_F(ContactWindowsTest, AccessRuleFortyFourLocksCommunication) {
  // Access rule 44 of DEB set to N disables the communication options and locks the e-mail and
  // cellphone fields.
  f.session().gAccessRules.append({"DEB", 44, "N", "Debtors - Maintain contacts"});
  TfrmDEB119A m(f.ctx(), 1, 0, "ACC001", "Acme Trading");
  test::showActive(m);
  EXPECT_FALSE(m.communicationGroup()->isEnabled());
  EXPECT_TRUE(m.field("EMail")->isReadOnly());
  EXPECT_TRUE(m.field("CellPhone")->isReadOnly());
  EXPECT_EQ(m.field("EMail")->focusPolicy(), Qt::NoFocus);
}

// Contacts made elsewhere may share a priority sequence (0): a change stores the one contact only.
TEST_F(ContactWindowsTest, AChangeStoresTheOneContactWhenAnotherSharesItsSequence) {
  // Every contact gets sequence 0, so a save keyed on the account and sequence alone would reach
  // both. The other contact's columns must stay as they were.
  f.run("UPDATE DEBContacts SET PrtySeq = 0");
  openList();
  list->grid()->setCurrentRow(1);  // Carl
  f.dialogs().answers = {true};
  onNextModal<TfrmDEB119A>([&](TfrmDEB119A* m) {
    m->field("Surname")->setText("Botha-Smit");
    pressKey(m, Qt::Key_F10);
  });
  list->grid()->table()->setFocus();
  pressKey(list.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(names(), "Anna Carl");
  EXPECT_EQ(contact("Surname", "Name = 'Carl'"), "Botha-Smit");
  EXPECT_EQ(contact("Surname", "Name = 'Anna'"), "Naidoo");
  EXPECT_EQ(contact("Title", "Name = 'Anna'"), "MAIN");
  EXPECT_EQ(contact("EMail", "Name = 'Anna'"), "anna@acme.example");
}

// A birth date that is no day of the calendar is refused at the field; a real one is stored.
TEST_F(ContactWindowsTest, ABirthDateThatDoesNotExistIsRefused) {
  TfrmDEB119A m(f.ctx(), 1, 0, "ACC002", "Beta Motors");
  test::showActive(m);
  m.field("Name")->setText("Eve");
  // The mail options are cleared so that the empty e-mail does not fail first and the birth date
  // check is the one reached.
  m.option("MailStmt")->setChecked(false);
  m.option("MailInv")->setChecked(false);
  // The cases are an impossible day, an impossible month, the 29th of February in a non-leap year,
  // the 31st of a 30-day month and month 00.
  for (const char* date : {"2026/02/30", "2026/13/45", "2025/02/29", "1990/04/31", "1990/00/10"}) {
    m.field("Birthday")->setText(date);
    EXPECT_FALSE(m.Validation()) << date;
    EXPECT_EQ(slot1(&m), "Enter a Valid Birth Date (yyyy/mm/dd)") << date;
    EXPECT_EQ(m.focusWidget(), m.field("Birthday")) << date;
  }
  f.dialogs().answers = {true};
  m.field("Birthday")->setText("1964/02/29");
  pressKey(&m, Qt::Key_F10);
  EXPECT_TRUE(m.xUpdated);
  EXPECT_EQ(contact("Birthday", "Name = 'Eve'"), "1964/02/29");
}

TEST_F(ContactWindowsTest, AFailedSaveIsReportedAndTheWindowKeepsTheInput) {
  f.dialogs().answers = {true};
  f.run("DROP TABLE DEBContacts");
  // The keys are there, the contact's columns are not: only the store itself fails.
  f.run("CREATE TABLE DEBContacts ([RecID] int, [CO] nvarchar(10), [Branch] nvarchar(10), [Account] nvarchar(10), "
        "[PrtySeq] int)");
  TfrmDEB119A m(f.ctx(), 1, 0, "ACC001", "Acme Trading");
  test::showActive(m);
  m.field("Name")->setText("Frank");
  m.option("MailStmt")->setChecked(false);
  m.option("MailInv")->setChecked(false);
  pressKey(&m, Qt::Key_F10);
  // The window stays open with the typed name, slot 1 reports the rollback, and the failed
  // statement is written to the SQL error file.
  EXPECT_FALSE(m.xUpdated);
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.field("Name")->text(), "Frank");
  EXPECT_EQ(slot1(&m), "Failed to save | Transaction rolled back");
  ASSERT_EQ(f.dialogs().callsOf("errorBox").size(), 1u);
  EXPECT_NE(test::readFile(f.session().gSQLPath + "SQLError-Quorvel.TXT").find("'Frank'"), std::string::npos);
}

TEST_F(ContactWindowsTest, AContactThatCannotBeLoadedIsReported) {
  // Change mode with a RecID that has no row reports it from ExtractData and leaves the fields
  // empty.
  TfrmDEB119A m(f.ctx(), 2, 999, "ACC001", "Acme Trading");
  test::showActive(m);
  const auto shown = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].error.message, "\rSystem Error : Contact not found : 999");
  EXPECT_EQ(shown[0].error.programName, "DEB119A");
  EXPECT_EQ(shown[0].error.routine, "ExtractData");
  EXPECT_EQ(m.field("Name")->text(), "");
}

}  // namespace
}  // namespace qrv
