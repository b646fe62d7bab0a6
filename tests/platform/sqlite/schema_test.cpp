// Schema statements and catalogue probes exactly as the schema change engine sends them, answered
// as SQL Server answers them.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::SqlError;

// Wraps a value in single quotes as a T-SQL string literal and doubles each quote inside it, so
// it's becomes 'it''s' and an empty value becomes ''.
std::string q(const std::string& v) {
  std::string out = "'";
  for (char c : v) {
    // The extra quote goes in before the original one; without it a quote inside a table or column
    // name would end the literal early.
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// The bracketed [TABLES] and the doubled blank before WHERE reach the parser as written, so the
// catalogue layer must accept both.
std::string tableProbe(const std::string& t) {
  return "SELECT * FROM INFORMATION_SCHEMA.[TABLES] " + std::string(" WHERE TABLE_NAME = ") + q(t);
}
// Filters on both table and column name; typeOf reads DATA_TYPE and CHARACTER_MAXIMUM_LENGTH from
// the first row this returns.
std::string columnProbe(const std::string& t, const std::string& c) {
  return "SELECT * FROM INFORMATION_SCHEMA.[COLUMNS] " + std::string(" WHERE TABLE_NAME = ") + q(t) +
         "   AND COLUMN_NAME = " + q(c);
}
// Matches on the index name alone, with no table name, so an index name used on two tables gives
// two rows, as IndexesWithIncludedColumnsAndNamesPerTable counts.
std::string indexProbe(const std::string& i) {
  return "SELECT * FROM SysIndexes " + std::string(" WHERE LTRIM(NAME) = ") + q(i);
}
// Lists each index on a user table that uses the column, leaving out primary keys, unique indexes
// and unique constraints, one row per index and ordered by index name. The tests drop the rows it
// returns before a column change.
std::string dependencyQuery(const std::string& t, const std::string& c) {
  return "SELECT ix.name as [IndexName], COL_NAME(ix.object_id, ixc.column_id) as [Column Name]\n"
         "  FROM sys.indexes ix\n"
         " INNER JOIN sys.index_columns ixc\n"
         "    ON  ix.object_id = ixc.object_id\n"
         "   AND ix.index_id = ixc.index_id\n"
         " INNER JOIN sys.tables tab\n"
         "    ON ix.object_id = tab.object_id\n"
         " WHERE ix.is_primary_key = 0\n"
         "   AND ix.is_unique = 0\n"
         "   AND ix.is_unique_constraint = 0\n"
         "   AND tab.is_ms_shipped = 0\n"
         "   AND tab.name = " + q(t) + "\n"
         "   AND COL_NAME(ix.object_id, ixc.column_id) = " + q(c) + "\n"
         " ORDER BY ix.name, tab.name";
}
// Returns table name, column name and constraint name for a default on the column of a user table.
// The status test and the tab after the third AND go to the parser as they stand.
std::string constraintQuery(const std::string& t, const std::string& c) {
  return "SELECT T1.Name AS [TableName], T2.name AS [ColumnName], object_name(T0.constid) AS [Constraint]\n"
         "  FROM sysconstraints T0\n"
         "  JOIN sysobjects T1\n"
         "    ON T1.id = T0.id\n"
         "  JOIN syscolumns T2\n"
         "    ON T2.id = T0.id\n"
         "   AND T2.colid = T0.colid\n"
         "  JOIN syscomments T3\n"
         "    ON T3.id = T0.constid\n"
         "  WHERE T0.status & 5 = 5\n"
         "    AND T1.name = " + q(t) + "\n"
         "    AND\tT1.xtype = " + q("U") + "\n"
         "    AND T2.name = " + q(c);
}
// The keys and included columns are raw bracketed lists such as "[CO], [Account]"; the table
// always goes under [dbo].
std::string addIndex(const std::string& t, const std::string& i, const std::string& keys,
                     const std::string& included = "") {
  std::string s = "CREATE NONCLUSTERED INDEX [" + i + "] ON [dbo].[" + t + "] " + " (" + keys + ")";
  // An empty included list leaves the clause out entirely rather than sending INCLUDE ().
  if (!included.empty()) s += " INCLUDE (" + included + ") ";
  // Every option, ON [PRIMARY] included, is part of the text, so each test that adds an index also
  // checks that the parser takes the whole WITH clause.
  return s + " WITH ( " + " PAD_INDEX = OFF, " + " DROP_EXISTING = OFF, " + " STATISTICS_NORECOMPUTE = OFF, " +
         " SORT_IN_TEMPDB = OFF, " + " ONLINE = OFF, " + " ALLOW_ROW_LOCKS = ON, " + " ALLOW_PAGE_LOCKS = ON) " +
         " ON [PRIMARY] ";
}
// A failed drop names the index as table.index, as IndexDependencyQueryListsOrdinaryIndexesOnly
// expects.
std::string dropIndex(const std::string& t, const std::string& i) {
  return "DROP INDEX [" + i + "] ON [dbo].[" + t + "] ";
}
// The constraint is always named <table>_idx00 on [RecID]; the fixture and
// PrimaryKeyIsRecordedOnceAndTableCreatedOnce look for that name.
std::string primaryKey(const std::string& t) {
  return "ALTER TABLE [dbo].[" + t + "] " + " ADD CONSTRAINT [" + t + "_idx00] PRIMARY KEY ([RecID])";
}
// The type is raw text such as "nvarchar(5)" and no NULL or NOT NULL clause follows it, which is
// why AlterColumnKeepsRowsIndexesDefaultsAndIdentity sees the column become nullable.
std::string alterColumn(const std::string& t, const std::string& c, const std::string& type) {
  return "ALTER TABLE [dbo].[" + t + "] " + " ALTER COLUMN [" + c + "] " + type;
}
// The trailing blank is kept in the text; change adds " ;" after it.
std::string dropColumn(const std::string& t, const std::string& c) {
  return "ALTER TABLE [dbo].[" + t + "] " + " DROP COLUMN [" + c + "] ";
}
// The IF EXISTS guard checks sys.objects for type P or PC before DROP PROCEDURE, so the statement
// succeeds and does nothing when the procedure is absent. The name goes in bracketed as given,
// both inside N'...' and after DROP PROCEDURE.
std::string dropProcedure(const std::string& name) {
  return "IF  EXISTS (" + std::string(" SELECT * FROM sys.objects ") + "  WHERE object_id = OBJECT_ID(N" + q(name) +
         ")" + "    AND type in (N" + q("P") + ", N" + q("PC") + ")" + ")" + " DROP PROCEDURE " + name;
}

// The columns cover identity, fixed and max nvarchar, image, ntext, defaults on NOT NULL int and
// float, decimal, sql_variant, varbinary(max) and datetime. Their order sets ORDINAL_POSITION,
// which puts PrtySeq ninth. The uneven padding is part of the text.
const char* kContactsTable =
    "CREATE TABLE [dbo].[DEBContacts] ([RecID]          int IDENTITY(1, 1) NOT NULL,"
    "[CO]             nvarchar(10),[Branch]         nvarchar(10),[Account]        nvarchar(10),"
    "[Name]           nvarchar(50),[Notes]          nvarchar(max),[Picture]        image,"
    "[Memo]           ntext NULL,[PrtySeq]        int DEFAULT 0 NOT NULL,[Balance]        float DEFAULT 0 NOT NULL,"
    "[Price]          decimal(10, 2),[Flag]           varchar(1),[Data]           sql_variant NULL,"
    "[Bytes]          varbinary(max) NULL,[When]           datetime )";

// Runs each change as the till executor does: one statement plus " ;", in a transaction that is
// rolled back on failure.
class SchemaTest : public SqliteTest {
 protected:
  // Every SchemaTest starts with the contacts table and its primary key. EXPECT keeps the test
  // running after a failure, and lastError shows the layer's message.
  SchemaTest() {
    EXPECT_TRUE(change(kContactsTable)) << lastError;
    EXPECT_TRUE(change(primaryKey("DEBContacts"))) << lastError;
  }

  // Clears lastError first, so after a success it is empty and after a failure it holds only that
  // statement's message.
  bool change(const std::string& statement) {
    lastError.clear();
    conn->begin();
    try {
      // The " ;" becomes part of what is stored: StoredProcedureIsStoredListedAndDropped expects
      // the procedure text followed by " ;".
      conn->execute(statement + " ;");
      conn->commit();
      return true;
    } catch (const SqlError& e) {
      // The message is kept before the rollback and returned through lastError; the tests compare
      // it word for word.
      lastError = e.what();
      conn->rollback();
      return false;
    }
  }

  // Inserts rows numbered 1 to n on every call, so a second call repeats Account 'A1'.
  // AlterColumnKeepsRowsIndexesDefaultsAndIdentity uses that to get RecID 1 and 4 for 'A1'.
  // PrtySeq goes in as a quoted string into an int column. The ASSERT ends only this helper, not
  // the calling test.
  void addContacts(int n) {
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(change("INSERT INTO DEBContacts ([CO], [Branch], [Account], [Name], [PrtySeq]) VALUES ('C1', 'B1', "
                         "'A" + std::to_string(i) + "', 'Name " + std::to_string(i) + "', '" + std::to_string(i) + "')"))
          << lastError;
  }

  // DATA_TYPE and CHARACTER_MAXIMUM_LENGTH of the column probe, "missing" when there is no row.
  std::string typeOf(const std::string& t, const std::string& c) {
    // Only the first row counts. For CO declared nvarchar(10) this yields "nvarchar 10"; for an
    // int column the null length is spelled out, giving "int NULL".
    auto rs = conn->query(columnProbe(t, c));
    if (!rs->next()) return "missing";
    std::string len = rs->isNull("CHARACTER_MAXIMUM_LENGTH") ? "NULL" : rs->text("CHARACTER_MAXIMUM_LENGTH");
    return rs->text("DATA_TYPE") + " " + len;
  }

  // Read by the tests right after change returns false.
  std::string lastError;
};

// The probe matches tables whatever the case of the name, but TABLE_NAME comes back spelled as the
// table was created, not as the probe wrote it.
TEST_F(SchemaTest, TableProbeFindsTablesWithoutRegardToCase) {
  EXPECT_EQ(rows(tableProbe("DEBContacts")).size(), 1u);
  EXPECT_EQ(rows(tableProbe("debcontacts")).size(), 1u);
  EXPECT_EQ(rows(tableProbe("Missing")).size(), 0u);
  auto rs = conn->query(tableProbe("DEBContacts"));
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("TABLE_SCHEMA"), "dbo");
  EXPECT_EQ(rs->text("TABLE_TYPE"), "BASE TABLE");
  EXPECT_EQ(rs->text("TABLE_NAME"), "DEBContacts");
}

// A connection makes its catalogue views when a statement first names one. Views made inside a
// transaction that is rolled back go with it; the next statement that names one, the same query
// again included, has them again.
TEST_F(SchemaTest, CatalogueViewsComeBackAfterTheTransactionTheyWereMadeInRollsBack) {
  // The same probe text is sent before and after the transaction ends, so the second send checks
  // that the views come back for a query already seen.
  const std::string probe = tableProbe("DEBContacts");
  for (const char* end : {"ROLLBACK TRAN", "COMMIT TRAN"}) {
    SCOPED_TRACE(end);
    // A new connection has made no views yet, so the first probe below makes them inside the open
    // transaction.
    auto fresh = open();
    fresh->execute("BEGIN TRAN");
    // ASSERT stops here if the views cannot be made inside a transaction at all, so the steps
    // after it test only what happens once the transaction ends.
    ASSERT_EQ(rowsOf(*fresh->query(probe)).size(), 1u);
    fresh->execute(end);
    // After ROLLBACK TRAN the views made in the transaction are gone, and this probe has to make
    // them again. COMMIT TRAN is the control case.
    EXPECT_EQ(rowsOf(*fresh->query(probe)).size(), 1u);
    // A second catalogue view, sysobjects, is named for the first time after the transaction ends;
    // it must work too.
    EXPECT_EQ(rowsOf(*fresh->query("SELECT name FROM sysobjects WHERE name = 'DEBContacts'")).size(), 1u);
  }
}

// Names count however they are cased or double-quoted. Near names such as SysUser, sysindex or
// qrv_objects count as no view, and an empty statement names none.
TEST(CatalogueViewNames, AStatementNamesAViewInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"SELECT * FROM qrv_is_tables WHERE TABLE_NAME = 'X'", true},
      {"SELECT name FROM \"SysObjects\"", true},
      {"SELECT * FROM QRV_SYS_INDEX_COLUMNS", true},
      {"SELECT text FROM syscomments", true},
      {"SELECT * FROM sysconstraints", true},
      {"SELECT * FROM SysUser WHERE [UserCode] = 'SYS'", false},
      {"SELECT qrv_upper(name) FROM qrv_objects", false},
      {"SELECT * FROM sysindex", false},
      {"", false},
  };
  // Each case gives a statement and whether namesCatalogueView should report that it names a
  // catalogue view.
  for (const auto& [sql, names] : cases) EXPECT_EQ(sql::sqlite::namesCatalogueView(sql), names) << sql;
}

// Each case gives a column of the contacts table and the "type length" string that typeOf should
// return.
TEST_F(SchemaTest, ColumnProbeReportsDeclaredTypesAndLengths) {
  struct Case {
    const char* column;
    const char* expected;
  };
  // Columns declared (max) read back with length -1 (Notes and Bytes). Types with no character
  // length report NULL. "notes" in lower case still finds Notes, and an unknown column gives
  // "missing".
  const Case cases[] = {
      {"RecID", "int NULL"},          {"CO", "nvarchar 10"},      {"notes", "nvarchar -1"},
      {"Picture", "image 2147483647"}, {"Memo", "ntext 1073741823"}, {"PrtySeq", "int NULL"},
      {"Balance", "float NULL"},      {"Price", "decimal NULL"},  {"Flag", "varchar 1"},
      {"Data", "sql_variant NULL"},   {"Bytes", "varbinary -1"},  {"When", "datetime NULL"},
      {"Nothing", "missing"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeOf("DEBContacts", c.column), c.expected) << c.column;
  // PrtySeq is read separately for the fields typeOf does not return.
  auto rs = conn->query(columnProbe("DEBContacts", "PrtySeq"));
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("IS_NULLABLE"), "NO");
  // DEFAULT 0 is reported wrapped in two pairs of parentheses.
  EXPECT_EQ(rs->text("COLUMN_DEFAULT"), "((0))");
  EXPECT_EQ(rs->text("ORDINAL_POSITION"), "9");
  EXPECT_EQ(rs->text("NUMERIC_PRECISION"), "10");
}

// The primary key appears once in sys.indexes, as both primary key and unique, and once in
// sys.objects with type PK.
TEST_F(SchemaTest, PrimaryKeyIsRecordedOnceAndTableCreatedOnce) {
  EXPECT_EQ(rows("SELECT name, is_primary_key, is_unique FROM sys.indexes WHERE object_id = OBJECT_ID('DEBContacts')"),
            (Rows{{"DEBContacts_idx00", "1", "1"}}));
  EXPECT_EQ(rows("SELECT type FROM sys.objects WHERE name = 'DEBContacts_idx00'"), (Rows{{"PK"}}));
  // Adding the key again fails with the two-line message SQL Server gives.
  EXPECT_FALSE(change(primaryKey("DEBContacts")));
  EXPECT_EQ(lastError,
            "Table 'DEBContacts' already has a primary key defined on it.\nCould not create constraint or index. See "
            "previous errors.");
  EXPECT_FALSE(change(kContactsTable));
  EXPECT_EQ(lastError, "There is already an object named 'DEBContacts' in the database.");
  // DROP INDEX on the primary key fails, and the index probe still finds the key afterwards.
  EXPECT_FALSE(change("DROP INDEX [DEBContacts_idx00] ON [dbo].[DEBContacts] "));
  EXPECT_EQ(rows(indexProbe("DEBContacts_idx00")).size(), 1u);
}

// The adds run on a table that already holds two rows, so each NOT NULL column needs a default to
// fill them.
TEST_F(SchemaTest, AddColumnTypeClauses) {
  addContacts(2);
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Remarks] nvarchar(max) NOT NULL DEFAULT ('') ")) << lastError;
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Status] nvarchar(1) NOT NULL DEFAULT ('N') ")) << lastError;
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Stamp] datetime")) << lastError;
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Rate] decimal NOT NULL DEFAULT (0)")) << lastError;
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Later] nvarchar(5) DEFAULT ('x')")) << lastError;
  EXPECT_EQ(typeOf("DEBContacts", "Remarks"), "nvarchar -1");
  EXPECT_EQ(typeOf("DEBContacts", "Stamp"), "datetime NULL");
  EXPECT_EQ(typeOf("DEBContacts", "Rate"), "decimal NULL");
  // Existing rows take the default of a NOT NULL column and NULL in a nullable one.
  EXPECT_EQ(rows("SELECT [Remarks], [Status], [Stamp], [Rate], [Later] FROM DEBContacts WHERE [RecID] = 1"),
            (Rows{{"", "N", "NULL", "0", "NULL"}}));
  // A row inserted after the adds takes every default, including 'x' for the nullable Later
  // column, which stayed NULL in the older rows.
  addContacts(1);
  EXPECT_EQ(rows("SELECT [Remarks], [Status], [Later] FROM DEBContacts WHERE [RecID] = 3"), (Rows{{"", "N", "x"}}));
  EXPECT_FALSE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Status] nvarchar(1) NOT NULL DEFAULT ('N') "));
  EXPECT_EQ(lastError,
            "Column names in each table must be unique. Column name 'Status' in table 'DEBContacts' is specified more "
            "than once.");
  // A NOT NULL column without a default cannot fill the existing rows. The check uses find, so it
  // only requires the message to contain this text.
  EXPECT_FALSE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Strict] int NOT NULL"));
  EXPECT_NE(lastError.find("Column 'Strict' cannot be added to non-empty table 'DEBContacts'"), std::string::npos);
}

// Three rows, a default on Status and an index that covers Account are all in place before either
// column is altered.
TEST_F(SchemaTest, AlterColumnKeepsRowsIndexesDefaultsAndIdentity) {
  addContacts(3);
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Status] nvarchar(1) NOT NULL DEFAULT ('N') "));
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx01", "[CO], [Branch], [Account], [PrtySeq]")));
  ASSERT_TRUE(change(alterColumn("DEBContacts", "Status", "nvarchar(5)"))) << lastError;
  // Widening an indexed nvarchar is allowed; IndexesStandInTheWayOfChangesLikeOnSqlServer shows
  // that narrowing it is refused.
  ASSERT_TRUE(change(alterColumn("DEBContacts", "Account", "nvarchar(20)"))) << lastError;  // indexed, widened
  EXPECT_EQ(typeOf("DEBContacts", "Status"), "nvarchar 5");
  EXPECT_EQ(typeOf("DEBContacts", "Account"), "nvarchar 20");
  EXPECT_EQ(rows("SELECT [RecID], [Account], [Status] FROM DEBContacts ORDER BY [RecID]"),
            (Rows{{"1", "A1", "N"}, {"2", "A2", "N"}, {"3", "A3", "N"}}));
  EXPECT_EQ(rows(indexProbe("DEBContacts_idx01")).size(), 1u);
  // fileRows reads the SQLite file itself. After the changes it holds one index for the table,
  // named as table and index joined by a dot; the primary key leaves no entry there.
  EXPECT_EQ(fileRows("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'DEBContacts'"),
            (Rows{{"DEBContacts.DEBContacts_idx01"}}));
  // Deleting the highest RecID does not let the next insert reuse it.
  ASSERT_TRUE(change("DELETE FROM DEBContacts WHERE [RecID] = '3'"));
  addContacts(1);
  // The new row gets RecID 4, not 3, and Status 'N' from the default that was kept through the
  // change.
  EXPECT_EQ(rows("SELECT [RecID], [Status] FROM DEBContacts WHERE [Account] = 'A1' ORDER BY [RecID]"),
            (Rows{{"1", "N"}, {"4", "N"}}));  // identity goes on, default still applies
  // The default constraint on Status is still listed after the column was altered.
  EXPECT_EQ(rows(constraintQuery("DEBContacts", "Status")).size(), 1u);
  // The column lost NOT NULL, as SQL Server's ALTER COLUMN without a NULL clause does.
  EXPECT_EQ(rows("SELECT IS_NULLABLE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'DEBContacts' AND "
                 "COLUMN_NAME = 'Status'"),
            (Rows{{"YES"}}));
}

// Row 2 is given an 18-character name so that a width of 8 cannot hold it.
TEST_F(SchemaTest, NarrowingThatDoesNotFitFailsAndChangesNothing) {
  addContacts(3);
  ASSERT_TRUE(change("UPDATE DEBContacts SET [Name] = 'A much longer name' WHERE [RecID] = '2'"));
  // The narrowing fails with SQL Server's truncation message. The type, the data and the row count
  // stay as they were.
  EXPECT_FALSE(change(alterColumn("DEBContacts", "Name", "nvarchar(8)")));
  EXPECT_EQ(lastError, "String or binary data would be truncated.");
  EXPECT_EQ(typeOf("DEBContacts", "Name"), "nvarchar 50");
  EXPECT_EQ(value("SELECT [Name] FROM DEBContacts WHERE [RecID] = 2"), "A much longer name");
  EXPECT_EQ(value("SELECT COUNT(*) FROM DEBContacts"), "3");
  // Without a transaction the rebuild is still all or nothing.
  EXPECT_EQ(errorOf(alterColumn("DEBContacts", "Name", "nvarchar(8)")), "String or binary data would be truncated.");
  EXPECT_EQ(typeOf("DEBContacts", "Name"), "nvarchar 50");
  // nvarchar(18) holds "A much longer name", which is exactly 18 characters, so this change goes
  // through.
  ASSERT_TRUE(change(alterColumn("DEBContacts", "Name", "nvarchar(18)"))) << lastError;
  EXPECT_EQ(typeOf("DEBContacts", "Name"), "nvarchar 18");
  // The new width also holds for later writes: "nineteen characters" is 19 characters and is
  // refused.
  EXPECT_FALSE(change("UPDATE DEBContacts SET [Name] = 'nineteen characters' WHERE [RecID] = '1'"));
  EXPECT_EQ(lastError, "String or binary data would be truncated.");
}

// An index that covers Account blocks narrowing it, changing it to max and dropping it. Changing
// RecID to bigint is refused as well.
TEST_F(SchemaTest, IndexesStandInTheWayOfChangesLikeOnSqlServer) {
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx01", "[CO], [Branch], [Account]")));
  EXPECT_FALSE(change(alterColumn("DEBContacts", "Account", "nvarchar(5)")));
  EXPECT_EQ(lastError,
            "The index 'DEBContacts_idx01' is dependent on column 'Account'.\nALTER TABLE ALTER COLUMN Account failed "
            "because one or more objects access this column.");
  EXPECT_FALSE(change(alterColumn("DEBContacts", "Account", "nvarchar(max)")));
  EXPECT_FALSE(change(alterColumn("DEBContacts", "RecID", "bigint")));
  EXPECT_FALSE(change(dropColumn("DEBContacts", "Account")));
  EXPECT_EQ(lastError,
            "The index 'DEBContacts_idx01' is dependent on column 'Account'.\nALTER TABLE DROP COLUMN Account failed "
            "because one or more objects access this column.");
  // After every refusal Account keeps its declared nvarchar 10.
  EXPECT_EQ(typeOf("DEBContacts", "Account"), "nvarchar 10");
}

// idx02 is created before idx01, yet the query lists idx01 first because it orders by index name.
TEST_F(SchemaTest, IndexDependencyQueryListsOrdinaryIndexesOnly) {
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx02", "[Account], [Name]")));
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx01", "[CO], [Branch], [Account]")));
  // idx03 has Account only as an included column, and the query still lists it.
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx03", "[Name]", "[Account]")));
  // The unique index also covers Account but is left out of the list.
  ASSERT_TRUE(change("CREATE UNIQUE NONCLUSTERED INDEX [DEBContacts_u1] ON [dbo].[DEBContacts] ([Account], [CO])"));
  EXPECT_EQ(rows(dependencyQuery("DEBContacts", "Account")),
            (Rows{{"DEBContacts_idx01", "Account"}, {"DEBContacts_idx02", "Account"}, {"DEBContacts_idx03", "Account"}}));
  EXPECT_EQ(rows(dependencyQuery("DEBContacts", "RecID")), Rows{});
  // Drops the indexes the query reported, one per row.
  for (const auto& row : rows(dependencyQuery("DEBContacts", "Account")))
    ASSERT_TRUE(change(dropIndex("DEBContacts", row[0]))) << lastError;
  // Once they are gone, the query finds nothing for the column even when its name is written in
  // lower case.
  EXPECT_EQ(rows(dependencyQuery("DEBContacts", "account")), Rows{});
  EXPECT_EQ(rows(indexProbe("DEBContacts_idx01")).size(), 0u);
  // The unique index was never listed, so it was not dropped.
  EXPECT_EQ(rows(indexProbe("DEBContacts_u1")).size(), 1u);
  // Dropping a missing index names it as table.index in the message.
  EXPECT_FALSE(change(dropIndex("DEBContacts", "DEBContacts_idx01")));
  EXPECT_EQ(lastError,
            "Cannot drop the index 'DEBContacts.DEBContacts_idx01', because it does not exist or you do not have "
            "permission.");
}

// The first index added after the primary key has index_id 2. Key columns get key_ordinal 1 and 2;
// included columns get 0 and is_included_column 1, in the order written.
TEST_F(SchemaTest, IndexesWithIncludedColumnsAndNamesPerTable) {
  ASSERT_TRUE(change(addIndex("DEBContacts", "Shared_idx", "[CO], [Account]", "[Name], [Balance]"))) << lastError;
  EXPECT_EQ(rows("SELECT COL_NAME(object_id, column_id), key_ordinal, is_included_column FROM sys.index_columns "
                 "WHERE object_id = OBJECT_ID(N'[dbo].[DEBContacts]') AND index_id = 2 ORDER BY index_column_id"),
            (Rows{{"CO", "1", "0"}, {"Account", "2", "0"}, {"Name", "0", "1"}, {"Balance", "0", "1"}}));
  // A second index with the same name on the same table is refused.
  EXPECT_FALSE(change(addIndex("DEBContacts", "Shared_idx", "[Name]")));
  EXPECT_EQ(lastError,
            "The operation failed because an index or statistics with name 'Shared_idx' already exists on table "
            "'dbo.DEBContacts'.");
  // SQL Server keeps index names per table; the engine's probe looks across the database.
  ASSERT_TRUE(change("CREATE TABLE [dbo].[Other] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10))"));
  // The same index name on another table is accepted.
  ASSERT_TRUE(change(addIndex("Other", "Shared_idx", "[CO]"))) << lastError;
  // The probe has no table filter, so it finds both indexes.
  EXPECT_EQ(rows(indexProbe("Shared_idx")).size(), 2u);
  // The name is matched without regard to case, and a doubled blank before WHERE does not change
  // the result.
  EXPECT_EQ(rows("SELECT * FROM SysIndexes  WHERE LTRIM(NAME) = 'shared_idx'").size(), 2u);
  // Notes is nvarchar(max) and cannot be an index key.
  EXPECT_FALSE(change(addIndex("DEBContacts", "Bad_idx", "[Notes]")));
  EXPECT_EQ(lastError,
            "Column 'Notes' in table 'DEBContacts' is of a type that is invalid for use as a key column in an index.");
  // Indexing a table that does not exist gives SQL Server's "Cannot find the object" message.
  EXPECT_FALSE(change(addIndex("Missing", "M_idx", "[CO]")));
  EXPECT_EQ(lastError, "Cannot find the object \"Missing\" because it does not exist or you do not have permissions.");
}

// The default added with the column gets a generated name, which the constraint query must return.
TEST_F(SchemaTest, DefaultConstraintIsFoundDroppedAndThenTheColumn) {
  addContacts(2);
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Retired] nvarchar(1) NOT NULL DEFAULT ('N') "));
  Rows found = rows(constraintQuery("DEBContacts", "Retired"));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0][0], "DEBContacts");
  EXPECT_EQ(found[0][1], "Retired");
  const std::string constraint = found[0][2];
  // Only the prefix of the name is checked: the table name cut to its first nine characters, then
  // the column name.
  EXPECT_EQ(constraint.rfind("DF__DEBContac__Retired__", 0), 0u) << constraint;
  // A column with no default gives no rows.
  EXPECT_EQ(rows(constraintQuery("DEBContacts", "Name")), Rows{});
  // SQL Server refuses to drop a column that still has its default.
  EXPECT_FALSE(change(dropColumn("DEBContacts", "Retired")));
  EXPECT_EQ(lastError, "The object '" + constraint +
                           "' is dependent on column 'Retired'.\nALTER TABLE DROP COLUMN Retired failed because one or "
                           "more objects access this column.");
  // Dropping the constraint under its generated name frees the column, and the drop that follows
  // succeeds.
  ASSERT_TRUE(change("ALTER TABLE dbo.DEBContacts DROP CONSTRAINT " + constraint)) << lastError;
  EXPECT_EQ(rows(constraintQuery("DEBContacts", "Retired")), Rows{});
  ASSERT_TRUE(change(dropColumn("DEBContacts", "Retired"))) << lastError;
  EXPECT_EQ(typeOf("DEBContacts", "Retired"), "missing");
  // The rebuild keeps the other columns and every row.
  EXPECT_EQ(rows("SELECT [RecID], [Account], [Name], [PrtySeq] FROM DEBContacts ORDER BY RecID"),
            (Rows{{"1", "A1", "Name 1", "1"}, {"2", "A2", "Name 2", "2"}}));
  // Dropping the constraint a second time fails with SQL Server's two-line message.
  EXPECT_FALSE(change("ALTER TABLE dbo.DEBContacts DROP CONSTRAINT " + constraint));
  EXPECT_EQ(lastError, "'" + constraint + "' is not a constraint.\nCould not drop constraint. See previous errors.");
}

// A name given with CONSTRAINT in CREATE TABLE is kept as written.
TEST_F(SchemaTest, NamedDefaultConstraintsAndColumnsWithoutOne) {
  ASSERT_TRUE(change("CREATE TABLE [dbo].[SYSTax] ([RecID] int IDENTITY(1, 1) NOT NULL, [SeqNo] int NOT NULL "
                     "CONSTRAINT [DF_SYSTax_SeqNo] DEFAULT ((0)), [TaxCode] nvarchar(2))"))
      << lastError;
  EXPECT_EQ(rows(constraintQuery("SYSTax", "SeqNo")), (Rows{{"SYSTax", "SeqNo", "DF_SYSTax_SeqNo"}}));
  // syscomments holds the default's text exactly as declared, "((0))".
  EXPECT_EQ(rows("SELECT text FROM syscomments WHERE id = OBJECT_ID('DF_SYSTax_SeqNo')"), (Rows{{"((0))"}}));
  // Dropping a column that has no default works straight away, and the remaining columns keep
  // their order.
  ASSERT_TRUE(change(dropColumn("SYSTax", "TaxCode"))) << lastError;
  EXPECT_EQ(rows("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'SYSTax' ORDER BY "
                 "ORDINAL_POSITION"),
            (Rows{{"RecID"}, {"SeqNo"}}));
}

// The first guarded drop runs before the procedure exists, so it succeeds without doing anything.
TEST_F(SchemaTest, StoredProcedureIsStoredListedAndDropped) {
  const std::string name = "[dbo].[stkproc_STK_GetStockData]";
  ASSERT_TRUE(change(dropProcedure(name))) << lastError;  // nothing to drop
  const std::string text =
      "CREATE PROCEDURE [dbo].[stkproc_STK_GetStockData]\n  @CO NVARCHAR(10),\n  @RetnRows INT = 1000\nAS\nBEGIN\n"
      "  SET NOCOUNT ON;\n  SELECT T0.RecID FROM STKMaster T0 WITH (NOLOCK) WHERE T0.CO = @CO\n"
      "  ORDER BY T0.Description1 OFFSET 0 ROWS FETCH NEXT @RetnRows ROWS ONLY OPTION (OPTIMIZE FOR UNKNOWN, "
      "RECOMPILE);\nEND";
  // The body contains SQL Server clauses such as NOLOCK, OFFSET/FETCH and OPTION; storing it must
  // accept them as written.
  ASSERT_TRUE(change(text)) << lastError;
  // The name is recorded without schema or brackets, with type P, and OBJECT_ID still finds it by
  // its bracketed name.
  EXPECT_EQ(rows("SELECT name, type FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[stkproc_STK_GetStockData]')"),
            (Rows{{"stkproc_STK_GetStockData", "P"}}));
  // The stored text is the batch as sent, including the " ;" that change adds.
  EXPECT_EQ(value("SELECT text FROM syscomments WHERE id = OBJECT_ID('stkproc_STK_GetStockData')"), text + " ;");
  // Creating a procedure that already exists fails.
  EXPECT_FALSE(change(text));
  ASSERT_TRUE(change(dropProcedure(name))) << lastError;
  EXPECT_EQ(rows("SELECT * FROM sys.objects WHERE type = 'P'"), Rows{});
  // A procedure placed after another statement in the same batch is refused with SQL Server's
  // message.
  EXPECT_EQ(errorOf("SELECT 1 ;\n" + text), "'CREATE/ALTER PROCEDURE' must be the first statement in a query batch.");
}

// Dropping the table also removes its index and every record in sys.objects, the primary key
// record included.
TEST_F(SchemaTest, DropTableRemovesTableAndItsRecord) {
  ASSERT_TRUE(change(addIndex("DEBContacts", "DEBContacts_idx01", "[CO]")));
  ASSERT_TRUE(change("DROP TABLE [DEBContacts]")) << lastError;
  EXPECT_EQ(rows(tableProbe("DEBContacts")), Rows{});
  EXPECT_EQ(rows(indexProbe("DEBContacts_idx01")), Rows{});
  EXPECT_EQ(rows("SELECT * FROM sys.objects"), Rows{});
  // A second drop of the table fails with SQL Server's message.
  EXPECT_FALSE(change("DROP TABLE [DEBContacts]"));
  EXPECT_EQ(lastError, "Cannot drop the table 'DEBContacts', because it does not exist or you do not have permission.");
  // Created again from scratch, the identity starts over.
  ASSERT_TRUE(change(kContactsTable));
  addContacts(1);
  EXPECT_EQ(value("SELECT [RecID] FROM DEBContacts"), "1");
}

// Column names in the IN list are upper case but match the mixed-case columns. The result keeps
// the declared spelling, and DESCRIPTION2, which no table has, adds no row.
TEST_F(SchemaTest, DescriptionWidthQuery) {
  ASSERT_TRUE(change("CREATE TABLE [dbo].[STKMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [Description1] "
                     "nvarchar(150), [Description3] nvarchar(50))"));
  ASSERT_TRUE(change("CREATE TABLE [dbo].[SvrTrig] ([RecID] int IDENTITY(1, 1) NOT NULL, [Description1] nvarchar(200))"));
  Rows r = rows("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH  FROM INFORMATION_SCHEMA.[Columns] WHERE "
                "COLUMN_NAME IN ('DESCRIPTION1', 'DESCRIPTION2', 'DESCRIPTION3') ORDER BY TABLE_NAME, COLUMN_NAME");
  EXPECT_EQ(r, (Rows{{"STKMaster", "Description1", "150"}, {"STKMaster", "Description3", "50"},
                     {"SvrTrig", "Description1", "200"}}));
}

// IDENTITY(100, 1) makes 100 the first RecID. The table-level primary key is on Code, not RecID.
TEST_F(SchemaTest, IdentitySeedAndExplicitPrimaryKeyOnOtherColumns) {
  ASSERT_TRUE(change("CREATE TABLE [dbo].[Codes] ([RecID] int IDENTITY(100, 1) NOT NULL, [Code] nvarchar(5) NOT NULL, "
                     "CONSTRAINT [PK_Codes] PRIMARY KEY CLUSTERED ([Code] ASC) WITH (PAD_INDEX = OFF) ON [PRIMARY]) "
                     "ON [PRIMARY]"))
      << lastError;
  ASSERT_TRUE(change("INSERT INTO Codes ([Code]) VALUES ('a')"));
  EXPECT_EQ(value("SELECT RecID FROM Codes"), "100");
  // 'A' collides with 'a' already in the key, so the insert is refused as a duplicate.
  EXPECT_FALSE(change("INSERT INTO Codes ([Code]) VALUES ('A')"));  // keys compare without regard to case
  EXPECT_EQ(lastError, "Cannot insert duplicate key row in object 'dbo.Codes'.");
}

// Both connections open the same file, so each sees the other's committed rows and schema.
TEST_F(SchemaTest, TwoConnectionsShareOneFile) {
  auto other = open();
  addContacts(1);
  // conn leaves this write transaction open while other reads.
  conn->begin();
  conn->execute("INSERT INTO DEBContacts ([CO]) VALUES ('C2')");
  // A reader is not blocked by the open write transaction and sees the committed state.
  auto rs = other->query("SELECT COUNT(*) FROM DEBContacts");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text(0), "1");
  // The result set is released before other is used again from the writer thread.
  rs.reset();
  // A writer waits for the transaction instead of failing with "database is locked".
  std::thread writer([&] { other->execute("INSERT INTO DEBContacts ([CO]) VALUES ('C3')"); });
  // The pause gives the writer time to reach the wait before the commit, so the wait really
  // happens.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  conn->commit();
  writer.join();
  // 3 is the one committed contact, plus C2 from conn and C3 from the writer.
  EXPECT_EQ(value("SELECT COUNT(*) FROM DEBContacts"), "3");
  // Schema changes made by one connection show in the other's catalogue.
  ASSERT_TRUE(change("ALTER TABLE [dbo].[DEBContacts] ADD [Extra] nvarchar(3)"));
  // other's column probe finds the column conn just added.
  auto probe = other->query(columnProbe("DEBContacts", "Extra"));
  EXPECT_TRUE(probe->next());
}

// Opening a database in a folder that does not exist throws SqlError with a message containing
// "does not exist".
TEST(SqliteOpen, MissingFolderFailsClearly) {
  TempDir dir;
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = dir.file("no-such-folder/workspace.db");
  try {
    sql::openConnection(target);
    // Reaching this line means the open succeeded, and the test fails.
    ADD_FAILURE() << "opened";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
  }
  // The failed open creates no folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-such-folder"));
}

// A 4096-byte file of 'x' characters is not a database, so opening it throws SqlError.
TEST(SqliteOpen, FileThatIsNoDatabaseFails) {
  TempDir dir;
  writeFile(dir.path() / "bad.db", std::string(4096, 'x'));
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = dir.file("bad.db");
  EXPECT_THROW(sql::openConnection(target), SqlError);
}

}  // namespace
}  // namespace qrv::test
