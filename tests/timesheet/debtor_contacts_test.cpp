/*
 * Tests the debtor contact code: the e-mail and cellphone patterns, the order of the form checks,
 * and TDebContacts. For TDebContacts it covers the defaults, key checks, statement text, width
 * cuts, updates by RecID, priority sequences, and the load and delete statements. The table-driven
 * tests run every case and print its text or name when it fails. The fixture tests use
 * TimesheetFixture, whose seeded ACC001 has two contacts and ACC002 none. They store a contact by
 * generating its SQL, queuing it and running the queue.
 */
#include <gtest/gtest.h>

#include "common/lookups.h"
#include "data/sql_builder.h"
#include "support/timesheet_fixture.h"
#include "timesheet/debtor_contacts.h"

namespace qrv {
namespace {

using test::TimesheetFixture;

// The cases show the check works on code points. It refuses a non-ASCII letter in the local part,
// a broken byte sequence, an underscore in the domain, a space, and a last label that ends in a
// hyphen.
TEST(ContactPatterns, EmailOnCodePoints) {
  const std::pair<const char*, bool> cases[] = {
      {"anna@acme.example", true},  {"a.b+c_d-e@x-y.co.za", true}, {"a@b.c", true},
      {"a@b", false},               {"a@b.co-", false},            {"a@b.", false},
      {"@b.com", false},            {"a b@c.com", false},          {"a@b_c.com", false},
      {"zoë@acme.example", false},  {"a@acme.example ", false},    {"", false},
      {"\xC3@b.com", false},  // a cut UTF-8 sequence
  };
  for (auto [text, valid] : cases) EXPECT_EQ(isValidContactEmail(text), valid) << text;
}

// Ten digits pass when bare or split by hyphens, dots, parentheses or the black circle. Spaces, a
// plus sign, nine or eleven digits, doubled hyphens and digits of other scripts fail.
TEST(ContactPatterns, CellphoneOnCodePoints) {
  const std::pair<const char*, bool> cases[] = {
      {"0825550001", true},        {"082-555-0001", true},       {"082.555.0001", true},
      {"(082)5550001", true},      {"(082)-555-0001", true},     {"082\u25CF555\u25CF0001", true},
      {"082 555 0001", false},     {"+27825550001", false},      {"082555000", false},
      {"08255500011", false},      {"(082) 555 0001", false},    {"082--5550001", false},
      {"082\xE2\x97" "555\xE2\x97" "0001", false},  // the black circle cut short
      {"\xD9\xA0\xD9\xA1\xD9\xA2" "5550001", false},  // Arabic-Indic digits are no digits here
  };
  for (auto [text, valid] : cases) EXPECT_EQ(isValidContactCellphone(text), valid) << text;
}

// Several cases break two rules at once to show which check comes first: title before name, name
// before e-mail, e-mail before cellphone, cellphone format before the option checks, and mail
// options before cellphone options.
TEST(ContactChecks, InTheirOrder) {
  auto form = [] {
    ContactForm f;
    f.title = "Mr";
    f.name = "Carl";
    return f;
  };
  const struct {
    const char* what;
    void (*change)(ContactForm&);
    // seq is the priority sequence passed to checkContactForm. MAIN passes only on 1, even with
    // spaces around it, and is refused on 2 and on 0, a contact not yet stored.
    std::int64_t seq;
    const char* message;
    ContactField focus;
  } cases[] = {
      {"fine", [](ContactForm&) {}, 2, "", ContactField::None},
      {"MAIN on the primary", [](ContactForm& f) { f.title = " MAIN "; }, 1, "", ContactField::None},
      {"MAIN on another", [](ContactForm& f) { f.title = "MAIN"; f.name = ""; }, 2,
       "Title: MAIN is Reserved for the Primary Contact", ContactField::Title},
      {"MAIN on a new one", [](ContactForm& f) { f.title = "MAIN"; }, 0,
       "Title: MAIN is Reserved for the Primary Contact", ContactField::Title},
      {"no name", [](ContactForm& f) { f.name = " "; f.surname = " "; f.email = "bad"; }, 2, "Enter the Contacts Name",
       ContactField::Name},
      {"surname only", [](ContactForm& f) { f.name = ""; f.surname = "Botha"; }, 2, "", ContactField::None},
      {"bad e-mail", [](ContactForm& f) { f.email = "carl@acme"; f.cellphone = "1"; }, 2, "Enter a Valid Email Address",
       ContactField::EMail},
      {"bad cell", [](ContactForm& f) { f.cellphone = "082 555 0001"; f.mailStmt = true; }, 2,
       "Enter a Valid Cellphone Number", ContactField::CellPhone},
      {"mail option without e-mail", [](ContactForm& f) { f.mailOTP = true; f.smsOTP = true; }, 2,
       "A Valid Email Address must be entered if Mail Options are selected", ContactField::EMail},
      {"SMS PIN without cell", [](ContactForm& f) { f.smsOTP = true; }, 2,
       "A Valid Cell Phone Number must be entered for the Options selected", ContactField::CellPhone},
      {"WhatsApp without cell", [](ContactForm& f) { f.whatsAppTxans = true; }, 2,
       "A Valid Cell Phone Number must be entered for the Options selected", ContactField::CellPhone},
      {"SMS marketing and notifications need no cell", [](ContactForm& f) { f.smsMarketing = f.smsTxans = true; }, 2, "",
       ContactField::None},
      // A birth date is optional; one that is given must be a day of the calendar, of any year.
      {"birth date of the last century", [](ContactForm& f) { f.birthday = "1965/07/14"; }, 2, "", ContactField::None},
      {"birth date on a leap day", [](ContactForm& f) { f.birthday = "2000/02/29"; }, 2, "", ContactField::None},
      {"birth date that does not exist", [](ContactForm& f) { f.birthday = "2026/02/30"; }, 2,
       "Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday},
      {"birth date in month 13", [](ContactForm& f) { f.birthday = "2026/13/45"; }, 2,
       "Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday},
      {"birth date on the 31st of a 30-day month", [](ContactForm& f) { f.birthday = "1990/04/31"; }, 2,
       "Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday},
      {"birth date not leap", [](ContactForm& f) { f.birthday = "1900/02/29"; }, 2,
       "Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday},
      {"birth date half typed", [](ContactForm& f) { f.birthday = "1990/4/3"; }, 2,
       "Enter a Valid Birth Date (yyyy/mm/dd)", ContactField::Birthday},
  };
  for (const auto& c : cases) {
    ContactForm f = form();
    c.change(f);
    const ContactCheck check = checkContactForm(f, c.seq);
    // A case is expected to pass exactly when it expects no message.
    EXPECT_EQ(check.passed, std::string(c.message).empty()) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
    EXPECT_EQ(check.focus, c.focus) << c.what;
  }
}

class DebContactsTest : public ::testing::Test {
 protected:
  // A complete contact for ACC002, which has no stored contacts. The apostrophe in the surname
  // tests quote doubling, and the WhatsApp flag tests that a set flag reaches the statement.
  TDebContacts filled() {
    TDebContacts c;
    c.Prepare();
    c.zCO = "01";
    c.zBranch = "001";
    c.zAccount = "ACC002";
    c.zPrtySeq = 1;
    c.zTitle = "MAIN";
    c.zName = "Ben";
    c.zSurname = "O'Neil";
    c.zCellPhone = "0821234567";
    c.zEMail = "ben@beta.example";
    c.zWhatsAppTxans = "Y";
    return c;
  }
  bool store(TDebContacts& c) {
    // A failed GenerateSQL leaves nothing to run. Otherwise the statement is queued and the queue
    // is run, and the result says whether it ran.
    if (c.GenerateSQL(f.ctx()) != "0") return false;
    sfg_AddSQL(f.session(), c.zReturnSQL, "NEW");
    return f.ctx().gData.qrv_ExecSQL(1);
  }
  TimesheetFixture f;
};

TEST_F(DebContactsTest, InitVarsDefaults) {
  TDebContacts c = filled();
  // A stale statement is planted so the test can see InitVars clear it.
  c.zReturnSQL = "old";
  c.InitVars();
  EXPECT_EQ(c.zDebtorType, "D");
  EXPECT_EQ(c.zStatus, "A");
  EXPECT_EQ(c.zName, "");
  EXPECT_EQ(c.zPrtySeq, 0);
  EXPECT_EQ(c.zReturnSQL, "");
  for (const std::string* flag : {&c.zMailStmt, &c.zMailInv, &c.zMailOTP, &c.zSMSOTP, &c.zSMSTxans, &c.zSMSMarketing,
                                  &c.zWhatsAppStmt, &c.zWhatsAppTxans, &c.zWhatsAppOTP, &c.zWhatsAppMarketing})
    EXPECT_EQ(*flag, "N");
}

TEST_F(DebContactsTest, KeyChecksAndStampDefaults) {
  TDebContacts c = filled();
  // A CO of one space counts as blank, just like an empty one.
  c.zCO = " ";
  c.zBranch = "";
  EXPECT_EQ(c.GenerateSQL(f.ctx()), "2 - Branch Code is Blank");  // the later check's code remains
  // A failed key check leaves no statement behind.
  EXPECT_EQ(c.zReturnSQL, "");
  c.zBranch = "001";
  EXPECT_EQ(c.GenerateSQL(f.ctx()), "1 - Company Code is Blank");
  c = filled();
  // With no stamps set, GenerateSQL fills in the date and time itself and uses a default user and
  // machine id.
  EXPECT_EQ(c.GenerateSQL(f.ctx()), "0");
  EXPECT_EQ(c.zDTODate, "2025/12/10");
  EXPECT_EQ(c.zDTOTime, "14:05:09");
  EXPECT_EQ(c.zDTOUser, "SYSTEM");
  EXPECT_EQ(c.zDTOMacID, "0000000000");
}

TEST_F(DebContactsTest, StoreStatementText) {
  TDebContacts c = filled();
  // Setting the stamps makes the text fixed. The statement updates the row with the same CO,
  // Branch, Account and PrtySeq if one exists, and inserts a new row otherwise. DebtorType,
  // PrtySeq and the telephone code columns appear only in the insert, and PrtySeq is quoted as
  // text.
  c.zDTODate = "2025/12/10";
  c.zDTOTime = "08:00:00";
  c.zDTOUser = "USR01";
  c.zDTOMacID = "WS07";
  const std::string key = " WHERE CO = '01' AND Branch = '001' AND Account = 'ACC002' AND PrtySeq = '1'";
  EXPECT_EQ(c.Build_SQL(),
            "IF EXISTS ( SELECT RECID FROM DEBContacts" + key + " ) UPDATE DEBContacts SET "
            "[Title] = 'MAIN',[Name] = 'Ben',[Surname] = 'O''Neil',[Birthday] = '',[Designation] = '',"
            "[ResTelPhone1] = '',[ResTelPhone2] = '',[BizTelPhone1] = '',[CellPhone] = '0821234567',[BizFax] = '',"
            "[Department] = '',[EMail] = 'ben@beta.example',[Website] = '',[DTODate] = '2025/12/10',"
            "[DTOTime] = '08:00:00',[DTOUser] = 'USR01',[DTOMacID] = 'WS07',[TelPhone] = '',[Fax] = '',"
            "[MailStmt] = 'N',[MailInv] = 'N',[MailOTP] = 'N',[SMSOTP] = 'N',[Status] = 'A',[SMSTxans] = 'N',"
            "[SMSMarketing] = 'N',[WhatsAppStmt] = 'N',[WhatsAppTxans] = 'Y',[WhatsAppOTP] = 'N',"
            "[WhatsAppMarketing] = 'N'" + key +
            " ELSE INSERT INTO DEBContacts ( [CO], [Branch], [DebtorType], [Account], [Title], [Name], [Surname], "
            "[Birthday],  [Designation], [ResTelCode1], [ResTelPhone1], [ResTelCode2], [ResTelPhone2],  "
            "[BizTelCode1], [BizTelPhone1], [CellPhone], [BizFaxCode1], [BizFax], [Department],  "
            "[EMail], [Website], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [TelPhone],  "
            "[Fax], [MailStmt], [MailInv], [MailOTP], [SMSOTP], [Status], [PrtySeq],  "
            "[SMSTxans], [SMSMarketing], [WhatsAppStmt], [WhatsAppTxans], [WhatsAppOTP],  "
            "[WhatsAppMarketing]    ) VALUES ( '01','001','D','ACC002','MAIN','Ben','O''Neil','','','','','','',"
            "'','','0821234567','','','','ben@beta.example','','2025/12/10','08:00:00','USR01','WS07','','','N','N',"
            "'N','N','A','1','N','N','N','Y','N','N')");
}

TEST_F(DebContactsTest, InsertCutsToWidthByCharactersAndUpdateKeepsWhatItIsGiven) {
  TDebContacts c = filled();
  // 60 characters of two bytes each: cut to 50 characters, never inside a character.
  std::string longName;
  // Each pair of bytes here is one character, so 60 of them make 120 bytes, and the cut to 50
  // characters keeps 100 bytes.
  for (int i = 0; i < 60; ++i) longName += "\xC3\xA9";
  c.zName = longName;
  c.zTitle = "Prof.'; --x";  // 11 characters with a quote: cut to 10
  c.zWebsite = "https://example.test/" + std::string(1100, 'w');
  // No contact exists for ACC002 yet, so this store takes the insert branch, where Name is cut to
  // 50 characters, Title to 10 and Website to 1024.
  ASSERT_TRUE(store(c));
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += "\xC3\xA9";
  EXPECT_EQ(f.value("SELECT Name FROM DEBContacts WHERE Account = 'ACC002'"), fifty);
  EXPECT_EQ(f.value("SELECT Title FROM DEBContacts WHERE Account = 'ACC002'"), "Prof.'; --");
  EXPECT_EQ(f.value("SELECT LEN(Website) FROM DEBContacts WHERE Account = 'ACC002'"), "1024");
  EXPECT_EQ(f.value("SELECT WhatsAppTxans FROM DEBContacts WHERE Account = 'ACC002'"), "Y");

  // The same key again updates the row, with the values as given.
  c.zName = "Benjamin";
  c.zTitle = "Dr";
  c.zWebsite = "";
  c.zWhatsAppTxans = "N";
  c.zReturnSQL.clear();
  // The key now exists, so this store runs the update, and the count of one shows that no second
  // row was added.
  ASSERT_TRUE(store(c));
  EXPECT_EQ(f.count("DEBContacts", "Account = 'ACC002'"), 1);
  EXPECT_EQ(f.value("SELECT Name FROM DEBContacts WHERE Account = 'ACC002'"), "Benjamin");
  EXPECT_EQ(f.value("SELECT Title FROM DEBContacts WHERE Account = 'ACC002'"), "Dr");
  EXPECT_EQ(f.value("SELECT WhatsAppTxans FROM DEBContacts WHERE Account = 'ACC002'"), "N");
  // An over-long value in the update is refused by the database, never cut by it.
  c.zName = longName;
  EXPECT_FALSE(store(c));
  EXPECT_EQ(f.value("SELECT Name FROM DEBContacts WHERE Account = 'ACC002'"), "Benjamin");
}

// Two contacts that share a priority sequence (0 for contacts made elsewhere): a change by key
// changes one of them only.
TEST_F(DebContactsTest, AChangeByKeyLeavesAContactOfTheSameSequenceAlone) {
  // Setting every sequence to 0 gives both ACC001 contacts the same key, so a keyed update would
  // touch both of them.
  f.run("UPDATE DEBContacts SET PrtySeq = 0");
  const std::string carl = f.value("SELECT RecID FROM DEBContacts WHERE Name = 'Carl'");
  TDebContacts c = filled();
  c.zAccount = "ACC001";
  c.zPrtySeq = 0;
  c.zTitle = "Dr";
  c.zName = "Carl";
  c.zSurname = "Botha-Smit";
  ASSERT_EQ(c.GenerateSQL(f.ctx()), "0");
  const std::string statement = c.updateByRecIDStatement(std::stoll(carl));
  // rfind at position 0 works as a prefix test.
  EXPECT_EQ(statement.rfind("UPDATE DEBContacts SET [Title] = 'Dr',[Name] = 'Carl',[Surname] = 'Botha-Smit',", 0), 0u);
  const std::string tail = "[WhatsAppMarketing] = 'N' WHERE RecID = '" + carl + "'";
  // The size check keeps substr from getting a start position past the end, which would throw.
  ASSERT_GT(statement.size(), tail.size());
  EXPECT_EQ(statement.substr(statement.size() - tail.size()), tail);
  sfg_AddSQL(f.session(), statement, "");
  ASSERT_TRUE(f.ctx().gData.qrv_ExecSQL(1));
  EXPECT_EQ(f.value("SELECT Surname FROM DEBContacts WHERE RecID = " + carl), "Botha-Smit");
  // There are still two rows, and the other contact keeps its name, surname and title.
  EXPECT_EQ(f.count("DEBContacts"), 2);
  EXPECT_EQ(f.value("SELECT Name + ' ' + Surname + ' ' + Title FROM DEBContacts WHERE RecID <> " + carl),
            "Anna Naidoo MAIN");
}

TEST_F(DebContactsTest, NextPrioritySequenceAndDuplicateTest) {
  // ACC002 has no contacts and starts at 1. ACC001's highest sequence is 2, so its next one is 3.
  EXPECT_EQ(Get_NextPrtySeq(f.ctx(), "ACC002"), 1);
  EXPECT_EQ(Get_NextPrtySeq(f.ctx(), "ACC001"), 3);
  EXPECT_EQ(nextPrtySeqStatement(f.session(), "ACC001"),
            "SELECT MAX(PrtySeq) AS MaxSeq \n FROM DEBContacts\n WHERE CO = '01'\n AND Branch = '001'\n AND Account = 'ACC001'");
  EXPECT_EQ(prtySeqDuplicateStatement(f.session(), "ACC001", 2),
            "SELECT RECID FROM DebContacts WHERE CO = '01' AND Branch = '001' AND Account = 'ACC001' AND PrtySeq = '2'");
  // Sequence 2 is stored for ACC001 and counts as a duplicate; sequence 3 is not stored.
  EXPECT_TRUE(sld_CheckDuplicates(f.ctx(), prtySeqDuplicateStatement(f.session(), "ACC001", 2), "DebContacts"));
  EXPECT_FALSE(sld_CheckDuplicates(f.ctx(), prtySeqDuplicateStatement(f.session(), "ACC001", 3), "DebContacts"));
  // With the table dropped the query fails. The test expects the answer 2 and exactly one error
  // window, naming the routine and the program.
  f.run("DROP TABLE DEBContacts");
  EXPECT_EQ(Get_NextPrtySeq(f.ctx(), "ACC001"), 2);
  const auto windows = f.dialogs().callsOf("errorWindow");
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].error.routine, "Get_NextPrtySeq");
  EXPECT_EQ(windows[0].error.programName, "DEB119A");
  EXPECT_EQ(windows[0].error.message.rfind("\rSQL Error on Table: DEBContacts :-\r", 0), 0u);
}

TEST_F(DebContactsTest, LoadAndDeleteStatements) {
  // Both statements quote the RecID, and the load reads without locks.
  EXPECT_EQ(contactLoadStatement(7), "SELECT * FROM DEBContacts WITH (NOLOCK)  WHERE RECID = '7'");
  EXPECT_EQ(contactDeleteStatement(7), "DELETE FROM DEBContacts WHERE RecID = '7'");
}

}  // namespace
}  // namespace qrv
