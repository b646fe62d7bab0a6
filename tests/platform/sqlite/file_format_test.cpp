// Workspaces made before the text rules and the conversions on write (file format 0) keep working:
// the first connection brings them to the current format.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/sql/sqlite/sqlite_catalogue.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::SqlError;

// A file as the layer wrote it in format 0: character columns COLLATE NOCASE, quoted numbers kept
// as text where they did not read as numbers, the record in the side tables.
void writeFormat0(const std::string& path, bool duplicateUnderNewRules) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql = std::string(sql::sqlite::embeddedSql("side_tables.sql")) + R"SQL(
CREATE TABLE "DEBMaster" ("RecID" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  "CO" TEXT COLLATE NOCASE CONSTRAINT "qrv_len:CO" CHECK (length("CO") <= 10),
  "Account" TEXT COLLATE NOCASE CONSTRAINT "qrv_len:Account" CHECK (length("Account") <= 10),
  "Name" TEXT COLLATE NOCASE CONSTRAINT "qrv_len:Name" CHECK (length("Name") <= 50),
  "Visits" INTEGER NOT NULL DEFAULT 0, "Balance" REAL);
CREATE UNIQUE INDEX "DEBMaster.DEBMaster_idx01" ON "DEBMaster" ("CO", "Account");
INSERT INTO qrv_objects(object_id, name, type) VALUES (1, 'DEBMaster', 'U');
INSERT INTO qrv_objects(object_id, name, type, parent_object_id, column_id, definition) VALUES (2, 'DF_Visits', 'D', 1, 5, '((0))');
INSERT INTO qrv_columns(object_id, column_id, name, data_type, max_length, is_nullable, is_identity) VALUES
  (1, 1, 'RecID', 'int', NULL, 0, 1), (1, 2, 'CO', 'nvarchar', 10, 1, 0), (1, 3, 'Account', 'nvarchar', 10, 1, 0),
  (1, 4, 'Name', 'nvarchar', 50, 1, 0), (1, 6, 'Balance', 'float', NULL, 1, 0);
INSERT INTO qrv_columns(object_id, column_id, name, data_type, is_nullable, default_object_id, default_sqlite, default_is_literal)
  VALUES (1, 5, 'Visits', 'int', 0, 2, '0', 1);
INSERT INTO qrv_indexes(object_id, index_id, name, type, is_unique, is_primary_key, sqlite_name)
  VALUES (1, 2, 'DEBMaster_idx01', 2, 1, 0, 'DEBMaster.DEBMaster_idx01');
INSERT INTO qrv_index_columns VALUES (1, 2, 1, 2, 1, 0, 0), (1, 2, 2, 3, 2, 0, 0);
INSERT INTO DEBMaster ("CO", "Account", "Name", "Visits", "Balance") VALUES ('QRV', 'D1', 'Ñandú Traders', '', '');
INSERT INTO DEBMaster ("CO", "Account", "Name", "Visits", "Balance") VALUES ('QRV', 'D2', 'Nz Holdings', 3, 1.5);
INSERT INTO DEBMaster ("CO", "Account", "Name", "Visits", "Balance") VALUES ('QRV', 'D3', 'Nandi Farms', ' ', '1,5');
DELETE FROM DEBMaster WHERE "Account" = 'D3';
INSERT INTO DEBMaster ("CO", "Account", "Name", "Visits", "Balance") VALUES ('QRV', 'D3', 'Nandi Farms', ' ', '1,5');
)SQL";
  if (duplicateUnderNewRules)
    sql += "INSERT INTO DEBMaster (\"CO\", \"Account\", \"Name\") VALUES ('QRV', 'D1 ', 'Second D1');";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The old workspace is a file of its own; the fixture's connection is set to it once it is made.
class FileFormatTest : public SqliteTest {
 protected:
  const std::string file = "old.db";
  std::string path() { return dir.file(file); }
  std::string format() { return fileRows("PRAGMA user_version", file).at(0).at(0); }
  Rows schema(const std::string& sql) { return fileRows(sql, file); }
};

TEST_F(FileFormatTest, AnOlderWorkspaceIsBroughtToTheCurrentFormatOnOpen) {
  writeFormat0(path(), false);
  EXPECT_EQ(format(), "0");
  conn = open(file);
  EXPECT_EQ(format(), std::to_string(sql::sqlite::kFileFormat));
  // Character columns declare the collation; indexes, identity and defaults are kept.
  std::string declared = schema("SELECT sql FROM sqlite_schema WHERE name = 'DEBMaster'").at(0).at(0);
  EXPECT_NE(declared.find("COLLATE qrv_ci_as"), std::string::npos) << declared;
  EXPECT_EQ(declared.find("NOCASE"), std::string::npos) << declared;
  EXPECT_EQ(schema("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'DEBMaster'"),
            (Rows{{"DEBMaster.DEBMaster_idx01"}}));
  // Blank texts in number columns are the 0 SQL Server would have stored; other texts stay.
  EXPECT_EQ(rows("SELECT [Account], [Visits], [Balance] FROM DEBMaster ORDER BY [Account]"),
            (Rows{{"D1", "0", "0"}, {"D2", "3", "1.5"}, {"D3", "0", "1,5"}}));
  // The text rules apply, to rows written before and after.
  EXPECT_EQ(value("SELECT [Account] FROM DEBMaster WHERE [Name] = N'ÑANDÚ TRADERS '"), "D1");
  EXPECT_EQ(rows("SELECT [Name] FROM DEBMaster ORDER BY [Name]"),
            (Rows{{"Nandi Farms"}, {"Ñandú Traders"}, {"Nz Holdings"}}));
  EXPECT_NE(errorOf("INSERT INTO DEBMaster ([CO], [Account]) VALUES ('qrv', 'd1 ')"), "no error");
  conn->execute("INSERT INTO DEBMaster ([CO], [Account], [Visits]) VALUES ('QRV', 'D4', '')");
  EXPECT_EQ(rows("SELECT [RecID], [Visits] FROM DEBMaster WHERE [Account] = 'D4'"), (Rows{{"5", "0"}}));
  EXPECT_EQ(value("SELECT COLUMN_DEFAULT FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'DEBMaster' AND "
                  "COLUMN_NAME = 'Visits'"),
            "((0))");
  // A second connection finds the current format and changes nothing.
  std::string before = schema("SELECT sql FROM sqlite_schema WHERE name = 'DEBMaster'").at(0).at(0);
  auto second = open(file);
  EXPECT_TRUE(second->isOpen());
  EXPECT_EQ(schema("SELECT sql FROM sqlite_schema WHERE name = 'DEBMaster'").at(0).at(0), before);
}

TEST_F(FileFormatTest, RowsThatTheNewRulesMakeDuplicatesStopTheUpgradeClearly) {
  writeFormat0(path(), true);
  try {
    open(file);
    FAIL() << "opened";
  } catch (const SqlError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("could not be brought up to date"), std::string::npos) << message;
    EXPECT_NE(message.find("'DEBMaster_idx01'"), std::string::npos) << message;
  }
  // Nothing changed: the file is still in its old format, with its rows.
  EXPECT_EQ(format(), "0");
  EXPECT_EQ(schema("SELECT COUNT(*) FROM DEBMaster"), (Rows{{"4"}}));
}

TEST_F(FileFormatTest, ANewFileStartsInTheCurrentFormat) {
  conn = open(file);
  EXPECT_EQ(format(), std::to_string(sql::sqlite::kFileFormat));
}

}  // namespace
}  // namespace qrv::test
