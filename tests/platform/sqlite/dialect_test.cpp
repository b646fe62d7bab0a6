// Queries and data changes in the program's T-SQL, run on the embedded backend.
#include <gtest/gtest.h>

#include "platform/sql/sqlite/tsql_parser.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::Params;
using sql::SqlError;

class DialectTest : public SqliteTest {
 protected:
  // The constructor creates SVMTimeSheet and then adds its primary key with a separate ALTER
  // TABLE, so every test starts with this table and an empty identity. CO, Branch and DTODate are
  // nvarchar(10), and later length checks rely on that. JobNo and Hours are NOT NULL with default
  // 0.
  DialectTest() {
    conn->execute(
        "CREATE TABLE [dbo].[SVMTimeSheet] ([RecID]   int IDENTITY(1, 1) NOT NULL, [CO]  nvarchar(10), "
        "[Branch] nvarchar(10), [Notes] nvarchar(1024), [TechCode] nvarchar(10), [DateStarted] nvarchar(10), "
        "[TimeStarted] nvarchar(8), [DateComplete] nvarchar(10), [JobNo] int DEFAULT 0 NOT NULL, "
        "[Hours] float DEFAULT 0 NOT NULL, [DTODate] nvarchar(10) )");
    conn->execute("ALTER TABLE [dbo].[SVMTimeSheet]  ADD CONSTRAINT [SVMTimeSheet_idx00] PRIMARY KEY ([RecID])");
  }

  // Builds the INSERT by joining strings, so tech, date, hours and complete must not hold a single
  // quote. Every value is quoted, including JobNo '0' and Hours, so each row also tests how quoted
  // numbers are stored. Notes is always "it's done", TimeStarted is always empty, and an empty
  // complete leaves the sheet open.
  void addSheet(const std::string& tech, const std::string& date, const std::string& hours,
                const std::string& complete = "") {
    conn->execute("INSERT INTO SVMTimeSheet ( [CO], [Branch], [Notes], [TechCode], [DateStarted], [TimeStarted], "
                  "[DateComplete], [JobNo], [Hours], [DTODate] ) VALUES ( 'C1','B1','it''s done','" + tech + "','" +
                  date + "','','" + complete + "','0','" + hours + "','2025/12/10') ;");
  }
};

// Four sheets go in. The filters use lower case ('c1', 't1') against stored 'C1' and 'T1'.
// DateComplete = '' drops the fourth sheet and the tech filter drops the T2 sheet. That leaves
// RecID 2 (12/03) ahead of RecID 1 (12/01).
TEST_F(DialectTest, ListQueryOrdersNewestFirstAndKeepsQuotedText) {
  addSheet("T1", "2025/12/01", "1.5");
  addSheet("T1", "2025/12/03", "2");
  addSheet("T2", "2025/12/02", "3");
  addSheet("T1", "2025/12/02", "0.25", "2025/12/05");
  // Columns by position: 0 RecID, 3 Notes, 5 DateStarted, 9 Hours.
  Rows r = rows(
      "SELECT * FROM SVMTimeSheet WITH (NOLOCK)\n WHERE CO = 'c1'\n AND Branch = 'B1'\n AND TechCode = 't1'\n"
      " AND DateComplete = ''\n ORDER BY DateStarted DESC, TimeStarted DESC");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][5], "2025/12/03");
  EXPECT_EQ(r[0][9], "2");  // float 2.0 reads as "2"
  EXPECT_EQ(r[1][9], "1.5");
  // The doubled quote in addSheet's literal is stored as a single quote.
  EXPECT_EQ(r[1][3], "it's done");
  // The older sheet was inserted first, so it holds identity value 1.
  EXPECT_EQ(r[1][0], "1");
}

TEST_F(DialectTest, QuotedNumbersStoreAsNumbersAndSumOverNoRowsIsNull) {
  addSheet("T1", "2025/12/01", "1.5");
  addSheet("T1", "2025/12/01", "2.25");
  // 1.5 + 2.25 = 3.75. The sum only works out this way if the quoted hours were stored as numbers.
  EXPECT_EQ(value("SELECT SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = 'C1' AND TechCode = 'T1'"
                  " AND DateStarted = '2025/12/01'"),
            "3.75");
  // No row has TechCode T9, so SUM gets no input and gives NULL, not 0.
  EXPECT_EQ(value("SELECT SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = 'C1' AND TechCode = 'T9'"),
            "NULL");
  // Both rows have JobNo 0. Only the 2.25 row has Hours above 2, so the count is 1.
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet WHERE [JobNo] = '0' AND [Hours] > '2'"), "1");
  // RecID 2 is the 2.25 sheet. The columns are read once by position and once by name.
  auto rs = conn->query("SELECT [JobNo], [Hours] FROM SVMTimeSheet WHERE [RecID] = '2'");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->integer(0), 0);
  EXPECT_DOUBLE_EQ(rs->real("Hours"), 2.25);
}

// A quoted whole number compared with a column: against a number column the numbers are compared
// (as SQL Server converts the text) and the column's index serves; against a text column the text
// collation still decides (case, trailing blanks), and '007' is not '7'.
TEST_F(DialectTest, QuotedWholeNumbersComparedWithColumns) {
  conn->execute("CREATE TABLE [dbo].[ServerMst] ([RecID] int IDENTITY(1, 1) NOT NULL, [CustID] int NOT NULL, "
                "[ServerID] int NOT NULL, [Code] nvarchar(10))");
  conn->execute("CREATE NONCLUSTERED INDEX [ServerMst_idx01] ON [dbo].[ServerMst] ([CustID], [ServerID])");
  conn->execute("CREATE NONCLUSTERED INDEX [ServerMst_idx02] ON [dbo].[ServerMst] ([Code])");
  // Rows get RecIDs 1 to 4: (7, '007'), (7, '7 '), (25000, 'x7'), (-3, NULL). The NULL Code of row
  // 4 never matches a Code condition.
  conn->execute("INSERT INTO ServerMst ([CustID], [ServerID], [Code]) VALUES (7, 1, '007') ;\n"
                "INSERT INTO ServerMst ([CustID], [ServerID], [Code]) VALUES (7, 2, '7 ') ;\n"
                "INSERT INTO ServerMst ([CustID], [ServerID], [Code]) VALUES (25000, 1, 'x7') ;\n"
                "INSERT INTO ServerMst ([CustID], [ServerID], [Code]) VALUES (-3, 1, NULL) ;");
  struct Case {
    const char* where;
    const char* ids;  // RecIDs found, in order
  };
  // Trace of the number column: > '7' keeps only 25000 (RecID 3), <= '-3' keeps only RecID 4, and
  // <> '25000' keeps 1, 2 and 4. For the text column, 'X7' finds 'x7' because case does not count.
  const Case cases[] = {
      {"[CustID] = '7'", "1,2"},
      {"T0.[CustID] = '007'", "1,2"},  // a number column: 7 = 007
      {"'7' = T0.CustID", "1,2"},
      {"T0.[CustID] = '7' AND [ServerID] = '2'", "2"},
      {"[CustID] > '7'", "3"},
      {"[CustID] <= '-3'", "4"},
      {"[CustID] <> '25000'", "1,2,4"},
      {"[Code] = '7'", "2"},  // a text column: trailing blanks do not count, leading zeros do
      {"[Code] = '007'", "1"},
      {"'007' = [Code]", "1"},
      {"[Code] = 'X7'", "3"},         // not a number: the text collation, as before
  };
  for (const Case& c : cases) {
    std::string ids;
    // ORDER BY 1 sorts on RecID, so the ids are joined in ascending order.
    for (const auto& r : rows("SELECT T0.RecID FROM ServerMst T0 WHERE " + std::string(c.where) + " ORDER BY 1"))
      ids += (ids.empty() ? "" : ",") + r[0];
    // On a mismatch the message also shows the statement as translated for the backend, to show
    // how the comparison was rewritten.
    EXPECT_EQ(ids, c.ids) << c.where << "\n" << translated("SELECT RecID FROM ServerMst T0 WHERE " + std::string(c.where));
  }
  // The number column's index serves the quoted number.
  for (const char* where : {"[CustID] = '25000'", "'25000' = [CustID]", "[CustID] = '25000' AND [ServerID] = '1'"}) {
    // The plan text must show ServerMst_idx01 searched by equality on CustID. This holds with the
    // quoted number on either side and also with a second condition on ServerID.
    const std::string plan = planOf("SELECT * FROM ServerMst WHERE " + std::string(where));
    EXPECT_NE(plan.find("USING INDEX ServerMst.ServerMst_idx01 (CustID="), std::string::npos) << where << "\n" << plan;
  }
}

TEST_F(DialectTest, TopLimitsRowsAndUpdateDeleteWork) {
  // Five sheets dated 2025/12/01 to 2025/12/05 get RecIDs 1 to 5.
  for (int i = 0; i < 5; ++i) addSheet("T1", "2025/12/0" + std::to_string(i + 1), "1");
  EXPECT_EQ(rows("SELECT TOP(2)  [RecID] FROM SVMTimeSheet WITH (NOLOCK) ORDER BY [RecID] DESC"),
            (Rows{{"5"}, {"4"}}));
  // TOP is accepted both with and without parentheses.
  EXPECT_EQ(rows("SELECT TOP 1 [RecID] FROM SVMTimeSheet ORDER BY [RecID]"), (Rows{{"1"}}));
  // Hours receives the quoted '4.5' and must read back as the number 4.5.
  conn->execute("UPDATE SVMTimeSheet SET  [Notes] = 'x', [Hours] = '4.5' WHERE [RecID] = '3' ;");
  EXPECT_EQ(value("SELECT [Hours] FROM SVMTimeSheet WHERE [RecID] = 3"), "4.5");
  // The second DELETE leaves out FROM, which T-SQL allows. Both statements run in one batch.
  conn->execute("DELETE FROM SVMTimeSheet WHERE RecID = '1' ;\nDELETE SVMTimeSheet WHERE RecID = '2' ;");
  // Five rows less the two deleted leaves 3.
  EXPECT_EQ(value("SELECT COUNT(*) AS N FROM SVMTimeSheet"), "3");
}

TEST_F(DialectTest, IdentityNeverReusesDeletedValues) {
  addSheet("T1", "2025/12/01", "1");
  addSheet("T1", "2025/12/01", "1");
  conn->execute("DELETE FROM SVMTimeSheet WHERE RecID = '2'");
  // Row 2 was the highest value when it was deleted, yet the new row still gets 3 and not 2.
  addSheet("T1", "2025/12/01", "1");
  EXPECT_EQ(rows("SELECT RecID FROM SVMTimeSheet ORDER BY RecID"), (Rows{{"1"}, {"3"}}));
}

TEST_F(DialectTest, ServerClockAndSessionId) {
  // kFixedNow comes from the fixture, so current_timestamp gives a known value here.
  EXPECT_EQ(value("SELECT current_timestamp as SDate"), kFixedNow);
  auto rs = conn->query("SELECT @@SPID AS SPID");
  ASSERT_TRUE(rs->next());
  std::string spid = rs->text("SPID");
  // The session id reads as text and must parse as a positive integer.
  EXPECT_GT(std::stoll(spid), 0);
  EXPECT_EQ(value("SELECT @@SPID AS SPID"), spid);  // stable for the connection
  // A second connection from the fixture must get its own session id.
  auto other = open();
  auto rs2 = other->query("SELECT @@SPID AS SPID");
  ASSERT_TRUE(rs2->next());
  EXPECT_NE(rs2->text(0), spid);
}

TEST_F(DialectTest, PlusJoinsTextsAndAddsNumbers) {
  conn->execute("CREATE TABLE [dbo].[GLGCALENDAR] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
                "[GLYear] int DEFAULT 0 NOT NULL, [FromAP] int DEFAULT 0 NOT NULL, [ToAP] int DEFAULT 0 NOT NULL, "
                "[Code] nvarchar(10))");
  // Quoted whole numbers go into the int columns GLYear, FromAP and ToAP.
  conn->execute("INSERT INTO GLGCALENDAR ([CO], [GLYear], [FromAP], [ToAP], [Code]) VALUES ('C1', '2025', '202501', "
                "'202512', '12')");
  // CAST to nvarchar turns both numbers into text, so + joins them: "202501" + " - " + "202512".
  EXPECT_EQ(rows("SELECT [GLYear], CAST([FromAP] as nvarchar(6)) + ' - ' + CAST([ToAP] as nvarchar(6)) AS Period "
                 "FROM GLGCALENDAR WITH (NOLOCK) WHERE [CO] = 'C1' ORDER BY [GLYear] DESC"),
            (Rows{{"2025", "202501 - 202512"}}));
  // Two int columns add: 202501 + 202512 = 405013.
  EXPECT_EQ(value("SELECT [FromAP] + [ToAP] FROM GLGCALENDAR"), "405013");
  EXPECT_EQ(value("SELECT [Code] + [Code] FROM GLGCALENDAR"), "1212");   // two texts join
  EXPECT_EQ(value("SELECT [Code] + 1 FROM GLGCALENDAR"), "13");          // a number wins
  // Multiplication binds first: 3 * 4 = 12, plus 2 gives 14.
  EXPECT_EQ(value("SELECT 2 + 3 * 4"), "14");
  // A NULL operand makes the joined text NULL.
  EXPECT_EQ(value("SELECT 'a' + NULL"), "NULL");
  EXPECT_EQ(value("SELECT CAST(12.5 AS nvarchar(10)) + 'x'"), "12.5x");
  // CAST to a shorter nvarchar cuts the text to 3 characters without an error. An INSERT of too
  // long a text fails instead (see the length test).
  EXPECT_EQ(value("SELECT CAST('abcdef' AS nvarchar(3))"), "abc");
  // 'C1' is not a number, so adding 1 must fail, with SQL Server's conversion message.
  EXPECT_NE(errorOf("SELECT [CO] + 1 FROM GLGCALENDAR").find("Conversion failed when converting the nvarchar value 'C1'"),
            std::string::npos);
}

TEST_F(DialectTest, StringFunctions) {
  // Positions start at 1: start 6, length 5 of '2025/12/10' gives characters 6 to 10.
  EXPECT_EQ(value("SELECT SUBSTRING('2025/12/10', 6, 5)"), "12/10");
  // Appending '|' shows that the trailing blank survives LTRIM; the next line shows RTRIM keeping
  // the leading blanks.
  EXPECT_EQ(value("SELECT LTRIM('  ab ') + '|'"), "ab |");
  EXPECT_EQ(value("SELECT RTRIM('  ab ') + '|'"), "  ab|");
  // LEN does not count trailing blanks: 'ab  ' gives 2.
  EXPECT_EQ(value("SELECT LEN('ab  ')"), "2");
  EXPECT_EQ(value("SELECT ISNULL(NULL, 'x')"), "x");
  EXPECT_EQ(value("SELECT UPPER(N'abc')"), "ABC");
  EXPECT_EQ(value("SELECT LEFT('abcdef', 2) + RIGHT('abcdef', 2)"), "abef");
  // CHARINDEX counts from 1, so 'c' in 'abcd' is at 3.
  EXPECT_EQ(value("SELECT CHARINDEX('c', 'abcd')"), "3");
}

TEST_F(DialectTest, TextComparesWithoutRegardToCaseAndLikeToo) {
  addSheet("Tech", "2025/12/01", "1");
  // 'Tech' is stored in mixed case. Each of =, LIKE and IN must find it with a pattern in another
  // case.
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet WHERE TechCode = 'TECH'"), "1");
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet WHERE TechCode LIKE 'te%'"), "1");
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet WHERE TechCode IN ('tech', 'x')"), "1");
}

TEST_F(DialectTest, NamedParametersMatchWithoutCaseAndRepeat) {
  conn->execute("CREATE TABLE [dbo].[SYSParameter] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
                "[Branch] nvarchar(10), [ModCode] nvarchar(3), [UserCode] nvarchar(10), [ParamNo] int DEFAULT 0 NOT "
                "NULL, [ParamValue] nvarchar(max))");
  conn->execute("CREATE TABLE [dbo].[SYSGrpParam] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
                "[UserGroup] nvarchar(10), [ModCode] nvarchar(3), [ParamNo] int DEFAULT 0 NOT NULL, "
                "[ParamValue] nvarchar(max))");
  // Four SYSParameter rows cover company, branch, listed module and branch module, and one
  // SYSGrpParam row covers the user group.
  conn->execute(
      "INSERT INTO SYSParameter ([CO],[Branch],[ModCode],[UserCode],[ParamNo],[ParamValue]) VALUES "
      "('C1','','','','1','co') ;\n"
      "INSERT INTO SYSParameter ([CO],[Branch],[ModCode],[UserCode],[ParamNo],[ParamValue]) VALUES "
      "('C1','B1','','','2','br') ;\n"
      "INSERT INTO SYSParameter ([CO],[Branch],[ModCode],[UserCode],[ParamNo],[ParamValue]) VALUES "
      "('C1','','GLG','','3','glg') ;\n"
      "INSERT INTO SYSParameter ([CO],[Branch],[ModCode],[UserCode],[ParamNo],[ParamValue]) VALUES "
      "('C1','B1','TSH','','4','tsh') ;\n"
      "INSERT INTO SYSGrpParam ([CO],[UserGroup],[ModCode],[ParamNo],[ParamValue]) VALUES ('C1','G1','TSH','5','grp') ;");
  // Five SELECTs joined by UNION ALL, each tagged with a priority. :CO appears five times and
  // :Branch twice, and each name takes its one bound value every time.
  const std::string sql =
      "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  WHERE "
      "[CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = ''  UNION ALL SELECT 'BRANCH' AS [ParamCode], "
      "[ParamNo], [ParamValue], 2 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = "
      ":Branch AND [ModCode] = '' AND [UserCode] = ''  UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 3 AS "
      "[Priority]   FROM SYSParameter WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ( "
      "'CRD','GSM','GLG') AND [UserCode] = ''  UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 4 AS [Priority]  "
      " FROM SYSParameter WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ( "
      "'CRD','GSM','GLG')  AND [UserCode] = ''  UNION ALL SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS "
      "[Priority]   FROM SYSGrpParam WITH (NOLOCK)  WHERE [CO] = :CO AND [UserGroup] = :UserGroup  ORDER BY [Priority]";
  // The names differ in case from :CO and :Branch in the statement, yet still bind.
  Params p{{"co", std::string("C1")}, {"BRANCH", std::string("B1")}, {"UserGroup", std::string("G1")}};
  Rows r = rows(sql, p);
  // Priority 4 takes rows with Branch B1 and a module outside the list. That holds for the branch
  // row (module '') and for the TSH row, so 'br' appears twice.
  EXPECT_EQ(r, (Rows{{"CO", "1", "co", "1"},
                     {"BRANCH", "2", "br", "2"},
                     {"GLG", "3", "glg", "3"},
                     {"", "2", "br", "4"},  // the branch row also has a module outside the list
                     {"TSH", "4", "tsh", "4"},
                     {"USER", "5", "grp", "5"}}));
  // A parameter the caller did not give is an error, not a silent NULL.
  EXPECT_THROW(conn->query("SELECT * FROM SYSGrpParam WHERE [CO] = :CO", {}), SqlError);
  // Integer parameters bind as numbers.
  EXPECT_EQ(rows("SELECT [ParamValue] FROM SYSParameter WHERE [ParamNo] = :N", {{"n", std::int64_t{3}}}),
            (Rows{{"glg"}}));
}

TEST_F(DialectTest, IfExistsUpdateElseInsert) {
  conn->execute("CREATE TABLE [dbo].[SYSTillControl] ([RecID] int IDENTITY(1, 1) NOT NULL, [PCName] nvarchar(50), "
                "[MacID] nvarchar(20), [DBVersion] nvarchar(20), [LastMaint] nvarchar(10), [LastUpgrade] nvarchar(10))");
  // One statement with IF EXISTS ... UPDATE ... ELSE INSERT.
  const std::string upsert =
      "IF EXISTS ( SELECT [RECID] FROM SYSTillControl WHERE [PCName] = 'PC1' ) UPDATE SYSTillControl SET "
      "[DBVersion] = '14.47.41',[LastUpgrade] = '2025/12/10' WHERE [PCName] = 'PC1' ELSE INSERT INTO SYSTillControl ( "
      "[PCName], [MacID], [DBVersion], [LastMaint], [LastUpgrade] ) VALUES ( 'PC1','','14.47.41','','2025/12/10') ;";
  conn->execute(upsert);
  // The first run inserts because no row exists yet. The second run updates that row, so a single
  // row remains.
  conn->execute(upsert);
  EXPECT_EQ(rows("SELECT [PCName], [DBVersion] FROM SYSTillControl"), (Rows{{"PC1", "14.47.41"}}));
  // 'pc1' finds 'PC1' without regard to case, so NOT EXISTS is false and the DELETE does not run.
  conn->execute("IF NOT EXISTS (SELECT * FROM SYSTillControl WHERE [PCName] = 'pc1') DELETE FROM SYSTillControl");
  EXPECT_EQ(value("SELECT COUNT(*) FROM SYSTillControl"), "1");
}

TEST_F(DialectTest, BatchOfLinesRunsInOneTransactionAndRollsBackAsAWhole) {
  conn->begin();
  // Two INSERT lines run in one execute inside the open transaction.
  conn->execute(
      "INSERT INTO SVMTimeSheet ([CO], [TechCode]) VALUES ('C1', 'T1') ;\n"
      "INSERT INTO SVMTimeSheet ([CO], [TechCode]) VALUES ('C1', 'T2') ;");
  EXPECT_TRUE(conn->inTransaction());
  // The rollback undoes both lines of the batch.
  conn->rollback();
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet"), "0");

  conn->begin();
  // The second line overflows CO's nvarchar(10). The first line's row is still pending in the
  // transaction until the rollback below removes it.
  EXPECT_THROW(conn->execute("INSERT INTO SVMTimeSheet ([CO]) VALUES ('C1') ;\n"
                             "INSERT INTO SVMTimeSheet ([CO]) VALUES ('this value is far too long') ;"),
               SqlError);
  conn->rollback();
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet"), "0");

  conn->begin();
  conn->execute("INSERT INTO SVMTimeSheet ([CO]) VALUES ('C1') ;");
  conn->commit();
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet"), "1");
  // No transaction is open after the commit, so a second commit throws.
  EXPECT_THROW(conn->commit(), SqlError);
  // Without a transaction, rollback() has nothing to undo and says nothing (see connection.h).
  EXPECT_NO_THROW(conn->rollback());
  EXPECT_FALSE(conn->inTransaction());
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet"), "1");
}

TEST_F(DialectTest, WithoutTransactionEachStatementCommitsOnItsOwn) {
  // Without begin(), the first line commits on its own before the second line fails, so one row
  // stays.
  EXPECT_THROW(conn->execute("INSERT INTO SVMTimeSheet ([CO]) VALUES ('C1') ;\n"
                             "INSERT INTO SVMTimeSheet ([CO]) VALUES ('this value is far too long') ;"),
               SqlError);
  EXPECT_EQ(value("SELECT COUNT(*) FROM SVMTimeSheet"), "1");
}

// Writes that differ only in their values share one prepared statement, the values bound to it.
// Each value must land in its own row and column, converted for it as when written on its own:
// alone, repeated (the statement then reused), among other lines of a long batch, beside named
// parameters, and after the table was made again with other column types.
TEST_F(DialectTest, WrittenValuesLandAsWrittenAloneRepeatedOrInABatch) {
  // One column of each declared type. V comes last in each INSERT and shows whether the values
  // after the case's column stayed in place.
  conn->execute("CREATE TABLE [dbo].[Probe] ([RecID] int IDENTITY(1, 1) NOT NULL, [M] nvarchar(20), [I] int, "
                "[B] bigint, [F] float, [D] decimal(10, 2), [T] nvarchar(10), [V] varchar(20))");
  struct Case {
    const char* column;
    const char* literal;
    const char* stored;  // typeof:value as SQLite keeps it, or the statement's error
  };
  // Traces: '' into int stores 0, 42.7 into int stores 42, and decimal(10, 2) rounds '12.345' to
  // 12.35 but keeps it as a real. 9007199254740993 is 2^53 + 1, which a double cannot hold
  // exactly, so it must stay an integer. '12345678901' has 11 characters against nvarchar(10).
  const Case cases[] = {
      {"I", "'42'", "integer:42"},
      {"I", "''", "integer:0"},
      {"I", "42", "integer:42"},
      {"I", "42.7", "integer:42"},
      {"I", "-7", "integer:-7"},
      {"I", "NULL", "null:NULL"},
      {"I", "'4x'", "Conversion failed when converting the varchar value '4x' to data type int."},
      {"B", "'9007199254740993'", "integer:9007199254740993"},
      {"F", "'2.25'", "real:2.25"},
      {"F", "'2'", "real:2.0"},
      {"F", "0.1", "real:0.1"},
      {"D", "'12.345'", "real:12.35"},
      {"T", "'it''s ?1'", "text:it's ?1"},
      {"T", "N'Zo\xC3\xAB'", "text:Zo\xC3\xAB"},
      {"T", "''", "text:"},
      {"T", "5", "text:5"},
      {"T", "NULL", "null:NULL"},
      {"T", "'12345678901'", "String or binary data would be truncated."},
  };
  // Each row is marked, and its last value tells that the values after the case's stayed in place.
  const auto insert = [](const Case& c, const std::string& marker) {
    // Each INSERT names M, the case's column and V in that order, with the literal between two
    // marked values.
    return std::string("INSERT INTO Probe ([M], [") + c.column + "], [V]) VALUES ('" + marker + "', " + c.literal +
           ", 'after " + marker + "')";
  };
  // What was stored in the case's column, or the error of writing it: alone, or as the last line of
  // a batch too long for its statements to be kept.
  int rowNumber = 0;
  const auto stored = [&](const Case& c, bool inBatch) {
    const std::string marker = std::to_string(++rowNumber);
    std::string batch;
    // In a batch, five INSERTs of the first case (I = '42') come first, with markers such as "7-0"
    // to "7-4".
    for (int k = 0; inBatch && k < 5; ++k) batch += insert(cases[0], marker + "-" + std::to_string(k)) + " ;\n";
    try {
      conn->execute(batch + insert(c, marker));
    } catch (const SqlError& e) {
      // A failing write returns its message, which is compared with the expected error text.
      return std::string(e.what());
    }
    // typeof gives the storage class the backend keeps, and the second column gives the value in
    // that class.
    Rows r = fileRows(std::string("SELECT typeof([") + c.column + "]), [" + c.column + "], [V] FROM Probe WHERE [M] COLLATE BINARY = '" +
                      marker + "'");
    if (r.size() != 1) return "rows: " + std::to_string(r.size());
    // If V does not hold "after marker", the values were bound to the wrong places.
    if (r[0][2] != "after " + marker) return "the last column holds " + r[0][2];
    return r[0][0] + ":" + r[0][1];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(insert(c, "m"));
    EXPECT_EQ(stored(c, false), c.stored);
    // The same text again, so the statement kept from the first call is reused.
    EXPECT_EQ(stored(c, false), c.stored);  // the kept statement again
    // Runs after the two single calls, so the case's line is the last of a six-line batch.
    EXPECT_EQ(stored(c, true), c.stored);
  }
  // Only batch rows have '-' in their marker. Each case's batch call adds five of them with I =
  // 42, and they stay even when the case's own line fails, because without a transaction each line
  // commits on its own. With 18 cases that gives 90.
  EXPECT_EQ(value("SELECT COUNT(*) FROM Probe WHERE [I] = 42 AND [M] LIKE '%-%'"), std::to_string(5 * std::size(cases)));

  // Named parameters come first, the bound values after them.
  conn->execute("INSERT INTO Probe ([M], [I], [V], [F]) VALUES (:Marker, '7', :V, '1.5')",
                {{"v", std::string("vp")}, {"MARKER", std::string("p")}});
  // The names differ in case from the statement and are given in another order. The bound '7' and
  // '1.5' are still stored as numbers beside them.
  EXPECT_EQ(fileRows("SELECT [M], [I], [V], [F] FROM Probe WHERE [M] COLLATE BINARY = 'p'"), (Rows{{"p", "7", "vp", "1.5"}}));

  // The same statement after the table was made again with other types converts for the new ones.
  conn->execute("INSERT INTO Probe ([M], [I]) VALUES ('again', '08')");
  // Before the drop, '08' went into an int column. The same INSERT text must now store the text
  // "08" with its leading zero.
  conn->execute("DROP TABLE Probe");
  conn->execute("CREATE TABLE [dbo].[Probe] ([RecID] int IDENTITY(1, 1) NOT NULL, [M] nvarchar(20), [I] nvarchar(10))");
  conn->execute("INSERT INTO Probe ([M], [I]) VALUES ('again', '08')");
  EXPECT_EQ(fileRows("SELECT typeof([I]), [I] FROM Probe"), (Rows{{"text", "08"}}));
}

TEST_F(DialectTest, DeclaredLengthsAreEnforcedLikeSqlServer) {
  // CO is nvarchar(10): 11 characters fail and exactly 10 pass. errorOf gives "no error" when the
  // statement succeeds.
  EXPECT_EQ(errorOf("INSERT INTO SVMTimeSheet ([CO]) VALUES ('12345678901')"),
            "String or binary data would be truncated.");
  EXPECT_EQ(errorOf("INSERT INTO SVMTimeSheet ([CO]) VALUES ('1234567890')"), "no error");
  // JobNo has a default, but an explicit NULL is still refused.
  EXPECT_EQ(errorOf("INSERT INTO SVMTimeSheet ([JobNo]) VALUES (NULL)"),
            "Cannot insert the value NULL into column 'JobNo', table 'SVMTimeSheet'; column does not allow nulls.");
  EXPECT_EQ(errorOf("SELECT * FROM NoSuchTable"), "Invalid object name 'NoSuchTable'.");
  EXPECT_EQ(errorOf("SELECT NoSuchColumn FROM SVMTimeSheet"), "Invalid column name 'NoSuchColumn'.");
}

TEST_F(DialectTest, SeveralResultSetsOpenAtOnce) {
  addSheet("T1", "2025/12/01", "1");
  addSheet("T2", "2025/12/02", "2");
  // Two result sets from one connection, each with its own position.
  auto a = conn->query("SELECT [TechCode] FROM SVMTimeSheet ORDER BY RecID");
  auto b = conn->query("SELECT [TechCode] FROM SVMTimeSheet ORDER BY RecID");
  ASSERT_TRUE(a->next());
  ASSERT_TRUE(b->next());
  // b moves to the second row while a stays on the first.
  ASSERT_TRUE(b->next());
  EXPECT_EQ(a->text(0), "T1");
  EXPECT_EQ(b->text(0), "T2");
  ASSERT_TRUE(a->next());
  EXPECT_EQ(a->text(0), "T2");
  EXPECT_FALSE(a->next());
  // A result set outlives the connection's close.
  conn->close();
  // After close, b reports no further row rather than throwing.
  EXPECT_FALSE(b->next());
}

TEST_F(DialectTest, QueryOfAChangeGivesAnEmptyResultSet) {
  addSheet("T1", "2025/12/01", "1");
  // An UPDATE sent through query() applies its change and gives a result set without columns.
  auto rs = conn->query("UPDATE SVMTimeSheet SET [Notes] = 'n'");
  EXPECT_EQ(rs->columnCount(), 0);
  EXPECT_FALSE(rs->next());
  EXPECT_EQ(value("SELECT [Notes] FROM SVMTimeSheet"), "n");
}

TEST_F(DialectTest, CommentsLiteralsAndBracketsAreNotSyntax) {
  // The quoted text holds a semicolon, comment markers, a colon name and brackets, and must be
  // stored whole. A line comment follows, with the closing semicolon on the next line.
  conn->execute("INSERT INTO SVMTimeSheet ([CO], [Notes]) VALUES ('C1', 'a ; b -- c :x [y] /* z */') -- trailing\n;");
  // A block comment, a trailing line comment and the bracketed dbo schema must all be ignored.
  EXPECT_EQ(value("SELECT /* note */ [Notes] FROM [dbo].[SVMTimeSheet] -- end"), "a ; b -- c :x [y] /* z */");
  EXPECT_EQ(value("SELECT [Notes] AS [Column Name] FROM dbo.SVMTimeSheet"), "a ; b -- c :x [y] /* z */");
  // National literals, and values that are not plain literals, take the translated path.
  conn->execute("DELETE FROM SVMTimeSheet ;\nINSERT INTO SVMTimeSheet ([CO], [Notes]) VALUES (N'C2', N'it''s') ;\n"
                "INSERT INTO SVMTimeSheet ([CO], [Notes]) VALUES ('C3', 'a' + 'b') ;");
  // 'a' + 'b' is an expression, not a plain literal, so its result "ab" is stored.
  EXPECT_EQ(value("SELECT [Notes] FROM SVMTimeSheet WHERE [CO] = 'C3'"), "ab");
  // N'c2' finds the stored 'C2' without regard to case, and N'it''s' was stored with a single
  // quote.
  EXPECT_EQ(rows("SELECT [CO], [Notes] FROM SVMTimeSheet WHERE [CO] = N'c2'"), (Rows{{"C2", "it's"}}));
  EXPECT_EQ(errorOf("INSERT INTO SVMTimeSheet ([CO], [DTODate]) VALUES ('C4', current_timestamp)"),
            "String or binary data would be truncated.");  // the stamp is longer than nvarchar(10)
}

TEST_F(DialectTest, JoinsGroupByAndAggregates) {
  conn->execute("CREATE TABLE [dbo].[EMPMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
                "[Branch] nvarchar(10), [EmplNo] nvarchar(10), [EmplName] nvarchar(50), [BirthDate] nvarchar(10))");
  conn->execute("CREATE TABLE [dbo].[EMPTxans] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), "
                "[Branch] nvarchar(10), [EmplNo] nvarchar(10), [TranDate] nvarchar(10), [TxTp] nvarchar(6))");
  // E1 and E2 have birthdays on 12/10 and E3 on 11/10. Only E1 has a transaction on 2025/12/10.
  conn->execute("INSERT INTO EMPMaster ([CO],[Branch],[EmplNo],[EmplName],[BirthDate]) VALUES "
                "('C1','B1','E1','Zed','1990/12/10') ;\n"
                "INSERT INTO EMPMaster ([CO],[Branch],[EmplNo],[EmplName],[BirthDate]) VALUES "
                "('C1','B1','E2','Amy','1985/12/10') ;\n"
                "INSERT INTO EMPMaster ([CO],[Branch],[EmplNo],[EmplName],[BirthDate]) VALUES "
                "('C1','B1','E3','Bob','1985/11/10') ;\n"
                "INSERT INTO EMPTxans ([CO],[Branch],[EmplNo],[TranDate],[TxTp]) VALUES "
                "('C1','B1','E1','2025/12/10','POSEMP') ;");
  // The SUBSTRING condition keeps only the 12/10 birthdays, which drops Bob. The LEFT JOIN keeps
  // Amy with no match, and COUNT(T1.EmplNo) skips the NULL, so Amy gets 0. Rows sort by EmplName.
  Rows r = rows(
      "SELECT T0.[EmplNo], T0.[EmplName],  COUNT(T1.EmplNo) AS [SMSSent] FROM EMPMaster T0 WITH (NOLOCK) LEFT OUTER "
      "JOIN EMPTxans T1 ON T1.[CO] = T0.[CO] AND T1.[Branch] = T0.[Branch] AND T1.[EmplNo] = T0.[EmplNo] AND "
      "T1.[TranDate] = '2025/12/10' AND T1.[TxTp] = 'POSEMP' WHERE T0.[CO] = 'C1' AND T0.[Branch] = 'B1' AND "
      "SUBSTRING(T0.[BirthDate], 6, 5) = SUBSTRING('2025/12/10', 6, 5) GROUP BY T0.[EmplNo], T0.[EmplName] ORDER "
      "BY [EmplName]");
  EXPECT_EQ(r, (Rows{{"E2", "Amy", "0"}, {"E1", "Zed", "1"}}));
  EXPECT_EQ(value("SELECT MAX(RecID) AS MaxSeq FROM EMPMaster WHERE CO = 'C1'"), "3");
  // T0.* expands to all six EMPMaster columns, followed by the correlated count for E1.
  EXPECT_EQ(rows("SELECT T0.*, ( SELECT COUNT(*) FROM EMPTxans T1 WHERE T1.EmplNo = T0.EmplNo ) AS N FROM EMPMaster T0 "
                 "WHERE T0.RecID = 1 AND T0.EmplNo = 'E1'"),
            (Rows{{"1", "C1", "B1", "E1", "Zed", "1990/12/10", "1"}}));
}

// Constructs outside the dialect fail with an error that names them; nothing is dropped silently.
TEST(DialectParse, UnsupportedConstructsNameThemselves) {
  struct Case {
    const char* sql;
    const char* named;
  };
  // Each statement must be refused with this exact name after the common prefix. The check runs on
  // parseBatch alone, without a connection.
  const Case cases[] = {
      {"SELECT * FROM T WITH (UPDLOCK)", "table hint UPDLOCK"},
      {"SELECT CONVERT(varchar(10), '2025/01/01', 111)", "CONVERT with a style"},
      {"SELECT CONVERT(datetime, '2025/01/01')", "CONVERT to datetime"},
      {"SELECT DATEADD(day, 1, '2025/01/01')", "function DATEADD"},
      {"SELECT @x", "variable @x"},
      {"SELECT * FROM T ORDER BY a OFFSET 0 ROWS", "OFFSET"},
      {"EXEC sp_who", "EXEC"},
      {"BEGIN TRY SELECT 1 END TRY", "BEGIN TRY"},
      {"BEGIN DISTRIBUTED TRANSACTION", "BEGIN DISTRIBUTED TRANSACTION"},
      {"SAVE TRANSACTION s1", "SAVE TRANSACTION"},
      {"SELECT 1 ^ 2", "operator ^"},
      {"SELECT TOP 10 PERCENT * FROM T", "TOP ... PERCENT"},
      {"SELECT * FROM otherdb.dbo.T", "three-part name otherdb.dbo.T"},
      {"SELECT * FROM INFORMATION_SCHEMA.VIEWS", "catalogue view INFORMATION_SCHEMA.VIEWS"},
      {"CREATE TABLE T (a xml)", "data type xml"},
      {"CREATE TABLE T (a int IDENTITY(1, 2))", "IDENTITY increment other than 1"},
      {"CREATE INDEX i ON T (a) WHERE a > 1", "filtered index"},
      {"CREATE INDEX i ON T (a) WITH (DROP_EXISTING = ON)", "index option DROP_EXISTING = ON"},
      {"ALTER TABLE T ADD CONSTRAINT u UNIQUE (a)", "ADD CONSTRAINT UNIQUE"},
      {"CREATE TABLE T (a nvarchar(5) COLLATE Latin1_General_CS_AS)", "collation Latin1_General_CS_AS"},
      {"CREATE VIEW v AS SELECT 1", "CREATE VIEW"},
      {"SELECT CAST('2025/01/01' AS datetime)", "CAST to datetime"},
  };
  for (const auto& c : cases) {
    try {
      sql::tsql::parseBatch(c.sql);
      // Reached only when parseBatch returns, which means the construct was accepted.
      ADD_FAILURE() << "accepted: " << c.sql;
    } catch (const SqlError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Unsupported T-SQL construct: ") + c.named) << c.sql;
    }
  }
}

TEST(DialectParse, SyntaxErrorsAreReported) {
  // An unclosed parenthesis, string, bracket, column list and block comment must each throw.
  for (const char* sql : {"SELECT (1", "SELECT 'open", "SELECT [open", "CREATE TABLE T (a int", "SELECT 1 /* open"}) {
    EXPECT_THROW(sql::tsql::parseBatch(sql), SqlError) << sql;
  }
}

}  // namespace
}  // namespace qrv::test
