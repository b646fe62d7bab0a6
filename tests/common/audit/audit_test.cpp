/*
 * Tests the audit helpers. The saud_ session fields are checked, turned into an INSERT statement
 * in saud_ReturnSQL, and run after a change, the way callers run them. TSysAudit is tested on its
 * own for its check order, SQL text and reset. leftCharacters is also tested, which cuts text to a
 * count of characters rather than bytes.
 */
#include <gtest/gtest.h>

#include "common/audit.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

class AuditTest : public ::testing::Test {
 protected:
  // The table is created in the main database before each test.
  void SetUp() override {
    f.connectCommon();  // the stamp date comes from the server
    f.connectMain();
    f.exec(f.ctx().gData,
           "CREATE TABLE SYSAudit ([CO] nvarchar(10), [Branch] nvarchar(10), [ModCode] nvarchar(10), "
           "[FormCode] nvarchar(20), [Account] nvarchar(20), [StockCode] nvarchar(25), [LinkCode] nvarchar(25), "
           "[Description1] nvarchar(50), [FieldName] nvarchar(50), [FieldDesc] nvarchar(200), "
           "[OldText] nvarchar(200), [NewText] nvarchar(200), [OldValue] float, [NewValue] float, "
           "[DTODate] nvarchar(10), [DTOTime] nvarchar(8), [DTOUser] nvarchar(20), [DTOMacID] nvarchar(20))");
    Session& s = f.session();
    // Set before the init call, which copies the module code into saud_ModCode; branch and form
    // are set after it because the init clears them.
    s.gModCode = "TSH";
    saud_InitAuditFields(s);
    s.saud_Branch = "001";
    s.saud_FormCode = "CMN010";
  }
  // Runs the audit statement the way a caller does: behind its own change, in one batch.
  void execute() {
    // The update matches no row ("WHERE 1 = 0"), so afterwards SYSAudit holds only the audit row.
    sfg_AddSQL(f.session(), "UPDATE SYSAudit SET [CO] = [CO] WHERE 1 = 0", "NEW");
    f.session().gSQL.push_back(f.session().saud_ReturnSQL);
    ASSERT_TRUE(f.ctx().gData.qrv_ExecSQL(1));
  }
  // Reads one column without a WHERE; this works only because execute leaves exactly one row.
  std::string column(const std::string& name) { return f.scalar(f.ctx().gData, "SELECT [" + name + "] FROM SYSAudit"); }
  AppFixture f;
};

TEST_F(AuditTest, EntryValidationOrder) {
  struct Case {
    const char* branch;
    const char* module;
    const char* form;
    const char* message;
  } cases[] = {
      {" ", "", "", "Branch Code Blank"},  // before the module and form are looked at
      {"001", " ", "", "Module Code Blank"},
      {"001", "TSH", "  ", "Form Code Blank"},
  };
  Session& s = f.session();
  for (const auto& c : cases) {
    s.saud_ReturnSQL = "previous";
    s.saud_Branch = c.branch;
    s.saud_ModCode = c.module;
    s.saud_FormCode = c.form;
    // Each refusal returns false and sets the message, but leaves the earlier statement in
    // saud_ReturnSQL.
    EXPECT_FALSE(saud_Write_Audit(f.ctx()));
    EXPECT_EQ(s.saud_ReturnMsg, c.message);
    EXPECT_EQ(s.saud_ReturnSQL, "previous");
  }
}

TEST_F(AuditTest, InitResetsAllButTheLastStatement) {
  Session& s = f.session();
  s.saud_Account = "A";
  s.saud_OldValue = 5;
  s.saud_ReturnMsg = "x";
  s.saud_ReturnSQL = "kept";
  s.gModCode = "SEC";
  // Every audit field is reset except saud_ReturnSQL, and saud_ModCode takes the session's module
  // code.
  saud_InitAuditFields(s);
  EXPECT_EQ(s.saud_Branch, "");
  EXPECT_EQ(s.saud_ModCode, "SEC");
  EXPECT_EQ(s.saud_Account, "");
  EXPECT_EQ(s.saud_OldValue, 0);
  EXPECT_EQ(s.saud_ReturnMsg, "");
  EXPECT_EQ(s.saud_ReturnSQL, "kept");
}

// Each text is cut to its column's limit: 30 S to 25, 150 d to 50, 40 f to 30 and 60 g to 50. The
// new text has 61 characters (62 bytes) and keeps 50 characters: 20 n, the two-byte character and
// 29 n.
TEST_F(AuditTest, WritesOneRowWithStampCutsAndQuotes) {
  Session& s = f.session();
  s.gCO = "01";
  s.gUserCode = "USR01";
  s.gPCName = "WS07";
  s.saud_Account = "USR02";
  s.saud_StockCode = std::string(30, 'S');
  s.saud_Description1 = std::string(150, 'd');
  s.saud_FieldName = std::string(40, 'f');
  s.saud_FieldDesc = std::string(60, 'g');
  s.saud_OldText = "St Mary's Road";
  s.saud_NewText = std::string(20, 'n') + "\xC3\xA9" + std::string(40, 'n');  // é is one character
  s.saud_NewValue = 0.1;
  ASSERT_TRUE(saud_Write_Audit(f.ctx())) << s.saud_ReturnMsg;
  execute();
  EXPECT_EQ(column("CO"), "01");
  EXPECT_EQ(column("Branch"), "001");
  EXPECT_EQ(column("ModCode"), "TSH");
  EXPECT_EQ(column("FormCode"), "CMN010");
  EXPECT_EQ(column("Account"), "USR02");
  EXPECT_EQ(column("StockCode"), std::string(25, 'S'));
  EXPECT_EQ(column("Description1"), std::string(50, 'd'));
  EXPECT_EQ(column("FieldName"), std::string(30, 'f'));
  EXPECT_EQ(column("FieldDesc"), std::string(50, 'g'));
  EXPECT_EQ(column("OldText"), "St Mary's Road");
  EXPECT_EQ(column("NewText"), std::string(20, 'n') + "\xC3\xA9" + std::string(29, 'n'));
  // Compared in SQL rather than as text, so the stored form of the float values does not matter.
  EXPECT_EQ(f.scalar(f.ctx().gData, "SELECT COUNT(*) FROM SYSAudit WHERE [OldValue] = 0 AND [NewValue] = 0.1"), "1");
  EXPECT_EQ(column("DTODate"), "2025/12/10");  // the server's date
  EXPECT_EQ(column("DTOTime"), "14:05:09");    // the workstation's time
  EXPECT_EQ(column("DTOUser"), "USR01");
  EXPECT_EQ(column("DTOMacID"), "WS07");
}

// Every check runs and the result keeps the last one that failed. With both blank, the MacID check
// (7) wins over the company check (1). No statement is kept unless the result is "0".
TEST(SysAudit, ValidationKeepsTheLastFailingCheck) {
  struct Case {
    const char* co;
    const char* mac;
    const char* result;
  } cases[] = {
      {"", "", "7 - TimeStamp MacID is Blank"},
      {"", "WS07", "1 - Company Code is Blank"},
      {"01", " ", "7 - TimeStamp MacID is Blank"},
      {"01", "WS07", "0"},
  };
  for (const auto& c : cases) {
    TSysAudit row;
    row.zCO = c.co;
    row.zBranch = "001";
    row.zMODCode = "TSH";
    row.zDTODate = "2025/12/10";
    row.zDTOTime = "14:05:09";
    row.zDTOUser = "USR01";
    row.zDTOMacID = c.mac;
    std::string result;
    row.GenerateSQL(result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(row.zReturnSQL.empty(), std::string(c.result) != "0");
  }
}

TEST(SysAudit, InsertText) {
  TSysAudit row;
  row.zCO = "01";
  row.zBranch = "001";
  row.zMODCode = "SEC";
  row.zFormCode = "F";
  row.zOldText = "O'Neil";
  row.zOldValue = 1.5;
  row.zDTODate = "2025/12/10 extra";
  row.zDTOTime = "14:05:09.123";
  row.zDTOUser = "U";
  row.zDTOMacID = "M";
  // The quote in O'Neil is doubled, the date is cut to 10 characters and the time to 8, and the
  // numbers are written as quoted text.
  EXPECT_EQ(row.Build_Insert_SQL(),
            "INSERT INTO SYSAUDIT ( [CO], [Branch], [ModCode], [FormCode], [Account], [StockCode], [LinkCode], "
            "[Description1],  [FieldName], [Fielddesc], [Oldtext], [Newtext], [OldValue], [NewValue], [DTODate],  "
            "[DTOTime], [DTOUser], [DTOMacID]    ) VALUES ( '01','001','SEC','F','','','','','','','O''Neil','',"
            "'1.5','0','2025/12/10','14:05:09','U','M')");
  // Prepare clears the row's fields, texts to empty and values to 0.
  row.Prepare();
  EXPECT_EQ(row.zCO, "");
  EXPECT_EQ(row.zOldValue, 0);
}

TEST(LeftCharacters, NeverSplitsACharacter) {
  EXPECT_EQ(leftCharacters("abc", 5), "abc");
  EXPECT_EQ(leftCharacters("abc", 2), "ab");
  // A two-byte character counts as one, so a limit of 1 keeps both of its bytes.
  EXPECT_EQ(leftCharacters("\xC3\xA9\xC3\xA9x", 1), "\xC3\xA9");
  // A three-byte character counts as one: two characters here means all four bytes.
  EXPECT_EQ(leftCharacters("a\xE2\x97\x8F", 2), "a\xE2\x97\x8F");
  EXPECT_EQ(leftCharacters("", 3), "");
}

}  // namespace
}  // namespace qrv
