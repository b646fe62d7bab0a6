// Nothing but T-SQL reaches SQLite: the translator writes every text itself, and the authorizer on
// each connection refuses whatever a translated statement has no business doing.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/sql/sqlite/sqlite_authorizer.h"
#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/sqlite_util.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::SqlError;
using sql::sqlite::Authorizer;

// A bare SQLite database with the authorizer installed and the side tables made.
class AuthorizerTest : public ::testing::Test {
 protected:
  // The text rules are registered before the tests run because the allowed SELECT case calls
  // qrv_upper.
  AuthorizerTest() {
    sqlite3_open(":memory:", &db);
    sql::sqlite::registerTextRules(db);
    authorizer.install(db);
    // The side-table script and CREATE TABLE T run while `trusted` lives, because schema changes
    // are refused otherwise (see the CREATE TABLE U case). It ends with the constructor, so each
    // test starts untrusted.
    Authorizer::Trusted trusted(authorizer);
    sql::sqlite::exec(db, std::string(sql::sqlite::embeddedSql("side_tables.sql")));
    sql::sqlite::exec(db, "CREATE TABLE T (a TEXT)");
  }
  ~AuthorizerTest() override { sqlite3_close(db); }

  // "ok", or the refusal the statement meets when it is prepared.
  std::string prepare(const char* sql) {
    // The statement is finalized whether or not preparing succeeded. A refusal is reported through
    // authorizer.failure rather than through SQLite's own message.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) return "ok";
    return authorizer.failure(db);
  }

  sqlite3* db = nullptr;
  Authorizer authorizer;
};

// Functions that the translation does not emit are answered as unknown built-ins, and the side
// tables and sqlite_master look like missing objects. Whole statement kinds are refused with a
// message of their own. Only preparation is checked, so zeroblob(900000000) is never evaluated.
TEST_F(AuthorizerTest, TranslatedStatementsDoOnlyWhatTheTranslationEmits) {
  struct Case {
    const char* sql;
    const char* answer;
  };
  const Case cases[] = {
      {"SELECT a, substr(a, 1, 2), qrv_upper(a) FROM T WHERE a LIKE 'x%'", "ok"},
      {"INSERT INTO T (a) VALUES ('x')", "ok"},
      {"UPDATE T SET a = 'y'", "ok"},
      {"DELETE FROM T", "ok"},
      {"SELECT sqlite_version()", "'sqlite_version' is not a recognized built-in function name."},
      {"SELECT load_extension('x')", "'load_extension' is not a recognized built-in function name."},
      {"SELECT zeroblob(900000000)", "'zeroblob' is not a recognized built-in function name."},
      {"SELECT name FROM qrv_columns", "Invalid object name 'qrv_columns'."},
      {"DELETE FROM qrv_columns", "Invalid object name 'qrv_columns'."},
      {"UPDATE qrv_objects SET name = 'x'", "Invalid object name 'qrv_objects'."},
      {"INSERT INTO qrv_indexes (object_id) VALUES (1)", "Invalid object name 'qrv_indexes'."},
      {"SELECT sql FROM sqlite_master", "Invalid object name 'sqlite_master'."},
      {"ATTACH ':memory:' AS x", "The embedded database does not run ATTACH."},
      {"PRAGMA user_version = 7", "The embedded database does not run PRAGMA for a statement."},
      {"CREATE TABLE U (a)", "The embedded database does not run a schema change for a statement."},
      {"DROP TABLE T", "The embedded database does not run a schema change for a statement."},
      {"BEGIN", "The embedded database does not run a transaction statement for a statement."},
      {"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r",
       "The embedded database does not run a recursive query for a statement."},
  };
  for (const auto& c : cases) EXPECT_EQ(prepare(c.sql), c.answer) << c.sql;
}

TEST_F(AuthorizerTest, TheLayersOwnWorkRunsTrustedButNeverAttaches) {
  Authorizer::Trusted trusted(authorizer);
  EXPECT_EQ(prepare("PRAGMA user_version = 7"), "ok");
  EXPECT_EQ(prepare("DELETE FROM qrv_columns"), "ok");
  EXPECT_EQ(prepare("CREATE TABLE U (a)"), "ok");
  EXPECT_EQ(prepare("ATTACH ':memory:' AS x"), "The embedded database does not run ATTACH.");
}

// Statement refuses any text left after the first statement: a second statement, or bytes after an
// embedded NUL, since the view's length of 22 covers the whole text. A trailing semicolon and
// blanks are accepted.
TEST(StatementText, WhatSqliteLeavesUnreadIsAnError) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  EXPECT_THROW(sql::sqlite::Statement(db, "SELECT 1; SELECT 2"), SqlError);
  EXPECT_THROW(sql::sqlite::Statement(db, std::string_view("SELECT 1\0 DROP TABLE x", 22)), SqlError);
  EXPECT_NO_THROW(sql::sqlite::Statement(db, "SELECT 1 ;  "));
  // A refused statement is finalized: the database closes without one left open.
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

class WallsOnAConnection : public SqliteTest {
 protected:
  WallsOnAConnection() {
    // W holds text and V holds binary, one column for each literal kind the comment tests use.
    conn->execute("CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [W] nvarchar(100), [V] varbinary(max))");
  }
};

TEST_F(WallsOnAConnection, CommentsNestAsTSqlReadsThem) {
  conn->execute("INSERT INTO T ([W]) VALUES (1 /* /* */ ), ((SELECT sqlite_version())) -- */ )");
  EXPECT_EQ(rows("SELECT [W] FROM T"), (Rows{{"1"}}));
  // The same shape with zeroblob: the batch succeeds and the 0x00 row is stored, so the hidden
  // call never runs as SQL.
  EXPECT_EQ(errorOf("INSERT INTO T ([V]) VALUES (0x00 /* /* */ ), (zeroblob(900000000)) -- */ )"), "no error");
  EXPECT_EQ(value("SELECT COUNT(*) FROM T WHERE [V] = 0x00"), "1");
}

// To statements, the side tables and sqlite_sequence look missing: deleting from them, updating
// them or dropping them meets the missing-object message. Creating a table under a side table's
// name is refused as reserved, and T's three columns stay listed in order.
TEST_F(WallsOnAConnection, SideTablesCannotBeChangedSoTheCatalogueHolds) {
  EXPECT_EQ(errorOf("DELETE FROM qrv_columns"), "Invalid object name 'qrv_columns'.");
  EXPECT_EQ(errorOf("UPDATE qrv_objects SET [name] = 'x'"), "Invalid object name 'qrv_objects'.");
  EXPECT_EQ(errorOf("DROP TABLE qrv_columns"),
            "Cannot drop the table 'qrv_columns', because it does not exist or you do not have permission.");
  EXPECT_EQ(errorOf("DROP TABLE [sqlite_sequence]"),
            "Cannot drop the table 'sqlite_sequence', because it does not exist or you do not have permission.");
  EXPECT_EQ(errorOf("CREATE TABLE [dbo].[qrv_objects] ([a] int)"),
            "The name 'qrv_objects' is reserved by the embedded database.");
  EXPECT_EQ(rows("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'T' ORDER BY ORDINAL_POSITION"),
            (Rows{{"RecID"}, {"W"}, {"V"}}));
  // A schema change after the refused ones finds its record intact.
  conn->execute("ALTER TABLE [dbo].[T] ADD [X] int NULL");
  // X is counted, so the catalogue records schema changes after the refused attempts.
  EXPECT_EQ(value("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'T'"), "4");
}

TEST_F(WallsOnAConnection, LiteralsReachSqliteAsValuesOnly) {
  // A literal holding a NUL character, quotes and SQLite syntax stays one value.
  const char insert[] = "INSERT INTO T ([W]) VALUES ('a\0b'' ; DROP TABLE T --')";
  // Subtracting 1 from sizeof drops only the array's final NUL and keeps the embedded one, which a
  // const char* constructor would stop at. The doubled quote is T-SQL's escaped quote.
  conn->execute(std::string(insert, sizeof insert - 1));
  EXPECT_EQ(value("SELECT [W] FROM T"), std::string("a\0b' ; DROP TABLE T --", 22));
  // T still exists, so the DROP TABLE inside the literal stayed text.
  EXPECT_EQ(value("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = 'T'"), "1");
  // Parameter names are the layer's own markers, whatever the caller calls them.
  conn->execute("INSERT INTO T ([W]) VALUES (:a$b)", {{"a$b", std::string("p")}});
  // The parameter named a$b was bound and its value stored as 'p'.
  EXPECT_EQ(value("SELECT COUNT(*) FROM T WHERE [W] = 'p'"), "1");
}

}  // namespace
}  // namespace qrv::test
