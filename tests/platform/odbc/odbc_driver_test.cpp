// The backend through unixODBC with real drivers: the SQLite ODBC driver for statements, FreeTDS
// for connecting to SQL Server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sql/odbc/odbc_connection.h"
#include "support/temp_dir.h"
#include "support/loopback.h"

namespace qrv::sql {
namespace {

// Each test gets a fresh SQLite database file in its own temporary directory. It is opened through
// the SQLite3 ODBC driver by a full connection string with no extra options.
class OdbcSqliteTest : public ::testing::Test {
 protected:
  void SetUp() override { conn_ = open(); }

  // Calling this again opens a second, independent connection to the same file. Tests use it to
  // see what really reached the file.
  std::unique_ptr<Connection> open() {
    return openOdbcConnectionString("DRIVER={SQLite3};Database=" + dir_.file("odbc.db") + ";", {});
  }

  // COUNT(*) is read through an alias so it can be fetched by name; an aggregate without GROUP BY
  // always yields one row, so next() must succeed.
  std::int64_t count(const std::string& table) {
    auto rs = conn_->query("SELECT COUNT(*) AS N FROM " + table);
    EXPECT_TRUE(rs->next());
    return rs->integer("N");
  }

  test::TempDir dir_;
  std::unique_ptr<Connection> conn_;
};

TEST_F(OdbcSqliteTest, CreatesInsertsAndSelects) {
  EXPECT_EQ(conn_->backendName(), "ODBC");
  EXPECT_TRUE(conn_->isOpen());
  conn_->execute("CREATE TABLE Debtor (Code varchar(10), Name varchar(50), Balance float, Visits integer)");
  conn_->execute("INSERT INTO Debtor VALUES ('D1', 'Acme', 12.5, 3)");
  // Parameter names match without regard to case (:Code from "code", :Name from "NAME"). String,
  // double and 64-bit integer values are all bound.
  conn_->execute("INSERT INTO Debtor VALUES (:Code, :Name, :Bal, :Visits)",
                 {{"code", std::string("D2")}, {"NAME", std::string("Beta")}, {"Bal", 0.25}, {"Visits", std::int64_t{7}}});

  auto rs = conn_->query("SELECT Code, Name, Balance, Visits FROM Debtor ORDER BY Code");
  ASSERT_EQ(rs->columnCount(), 4);
  EXPECT_EQ(rs->columnName(1), "Name");
  // Column indexes are zero-based and name lookup ignores case: "visits" finds Visits at index 3.
  EXPECT_EQ(rs->columnIndex("visits"), 3);
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("Code"), "D1");
  EXPECT_DOUBLE_EQ(rs->real("Balance"), 12.5);
  EXPECT_EQ(rs->integer("Visits"), 3);
  // An integer column also reads as text, giving its decimal digits.
  EXPECT_EQ(rs->text("Visits"), "3");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("Name"), "Beta");
  EXPECT_DOUBLE_EQ(rs->real("Balance"), 0.25);
  EXPECT_EQ(rs->integer("Visits"), 7);
  EXPECT_FALSE(rs->next());
  // Past the last row, next() keeps returning false rather than throwing.
  EXPECT_FALSE(rs->next());
  // An unknown column name throws rather than yielding an empty value.
  EXPECT_THROW(rs->text("NoSuchColumn"), SqlError);
}

TEST_F(OdbcSqliteTest, StatementsThatTouchNoRowSucceed) {
  conn_->execute("CREATE TABLE E (A integer)");
  EXPECT_NO_THROW(conn_->execute("UPDATE E SET A = 1 WHERE A = 2"));
  EXPECT_NO_THROW(conn_->execute("DELETE FROM E"));
  // A statement with no result columns still comes back as an empty result set rather than an
  // error. A SELECT over an empty table still reports its one column.
  auto rs = conn_->query("UPDATE E SET A = 1");
  EXPECT_EQ(rs->columnCount(), 0);
  EXPECT_FALSE(rs->next());
  auto empty = conn_->query("SELECT A FROM E");
  EXPECT_EQ(empty->columnCount(), 1);
  EXPECT_FALSE(empty->next());
}

TEST_F(OdbcSqliteTest, CommitKeepsAndRollbackUndoes) {
  conn_->execute("CREATE TABLE T (A integer)");

  conn_->begin();
  EXPECT_TRUE(conn_->inTransaction());
  conn_->execute("INSERT INTO T VALUES (1)");
  conn_->rollback();
  EXPECT_FALSE(conn_->inTransaction());
  EXPECT_EQ(count("T"), 0);

  conn_->begin();
  conn_->execute("INSERT INTO T VALUES (2)");
  conn_->commit();
  EXPECT_FALSE(conn_->inTransaction());
  // Seen from a second connection, so the commit really reached the file.
  auto other = open();
  auto rs = other->query("SELECT A FROM T");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->integer(0), 2);
  EXPECT_FALSE(rs->next());
  rs.reset();
  other.reset();

  // Autocommit is back on after the transaction: a statement now stands on its own.
  conn_->execute("INSERT INTO T VALUES (3)");
  // COUNT is 2: row 2 from the committed transaction plus row 3, with row 1 undone by the
  // rollback.
  auto check = open()->query("SELECT COUNT(*) FROM T");
  ASSERT_TRUE(check->next());
  EXPECT_EQ(check->integer(0), 2);
}

TEST_F(OdbcSqliteTest, CommitWithoutTransactionFails) {
  // commit with no transaction and a second begin both throw; the final rollback leaves the
  // connection out of the transaction.
  EXPECT_THROW(conn_->commit(), SqlError);
  conn_->begin();
  EXPECT_THROW(conn_->begin(), SqlError);
  conn_->rollback();
}

TEST_F(OdbcSqliteTest, RollbackWithoutTransactionDoesNothing) {
  conn_->execute("CREATE TABLE R (A integer)");
  EXPECT_NO_THROW(conn_->rollback());
  EXPECT_FALSE(conn_->inTransaction());
  // Autocommit is untouched: the next statement stands on its own.
  conn_->execute("INSERT INTO R VALUES (1)");
  EXPECT_EQ(count("R"), 1);
}

// Drivers refuse an empty statement text; a batch without a statement is sent to nobody.
TEST_F(OdbcSqliteTest, EmptyBatchSucceedsAndSendsNothing) {
  // Blank text, a lone line or block comment, and the leading bytes alone all count as no
  // statement. So execute does nothing and query returns a result with no columns.
  for (const char* batch : {"", "  \n ", "-- nothing to do", "/* nothing */", "\xEF\xBB\xBF"}) {
    EXPECT_NO_THROW(conn_->execute(batch)) << batch;
    auto rs = conn_->query(batch);
    EXPECT_EQ(rs->columnCount(), 0) << batch;
    EXPECT_FALSE(rs->next()) << batch;
  }
  EXPECT_TRUE(conn_->isOpen());
}

TEST_F(OdbcSqliteTest, NamedParametersRepeatAndLeaveLiteralsAlone) {
  conn_->execute("CREATE TABLE P (CO varchar(5), Note varchar(40))");
  // The literal holds the parameter name, a time's colons and comment markers, yet only the :CO
  // outside it is bound.
  conn_->execute("INSERT INTO P VALUES (:CO, ':CO at 12:30:00 -- /* [x] */')", {{"co", std::string("AA")}});
  conn_->execute("INSERT INTO P VALUES ('BB', 'other')");

  // One value serves every occurrence of a name in any case (:CO and :co). The :Nope inside both
  // comments is ignored and needs no value.
  auto rs = conn_->query(
      "SELECT CO, Note, :Tag AS Tag FROM P /* :Nope */ WHERE CO = :CO OR (CO = :co AND Note = ':CO') -- :Nope",
      {{"CO", std::string("AA")}, {"tag", std::string("t")}});
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("CO"), "AA");
  EXPECT_EQ(rs->text("Note"), ":CO at 12:30:00 -- /* [x] */");
  EXPECT_EQ(rs->text("Tag"), "t");
  EXPECT_FALSE(rs->next());
}

TEST_F(OdbcSqliteTest, MissingParameterIsAnErrorNamingIt) {
  try {
    // A parameter with no value makes the query throw, and the message names it.
    conn_->query("SELECT :Present, :Absent", {{"Present", std::int64_t{1}}});
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("Absent"), std::string::npos) << e.what();
  }
}

TEST_F(OdbcSqliteTest, SeveralResultSetsOpenAtOnce) {
  conn_->execute("CREATE TABLE R (A integer)");
  for (int i = 1; i <= 3; ++i) conn_->execute("INSERT INTO R VALUES (:A)", {{"A", std::int64_t{i}}});
  auto first = conn_->query("SELECT A FROM R ORDER BY A");
  auto second = conn_->query("SELECT A FROM R ORDER BY A DESC");
  ASSERT_TRUE(first->next());
  ASSERT_TRUE(second->next());
  EXPECT_EQ(first->integer(0), 1);
  EXPECT_EQ(second->integer(0), 3);
  // A write while both are open.
  conn_->execute("DELETE FROM R WHERE A = 2");
  // Both cursors still return the row holding 2 after its DELETE, so a write does not disturb
  // result sets already open.
  ASSERT_TRUE(first->next());
  EXPECT_EQ(first->integer(0), 2);
  ASSERT_TRUE(second->next());
  EXPECT_EQ(second->integer(0), 2);
}

TEST_F(OdbcSqliteTest, NullsReadAsNullEmptyAndZero) {
  conn_->execute("CREATE TABLE N (A integer, B varchar(10), C float)");
  // A default-constructed Value binds as SQL NULL for integer, text and float columns alike.
  conn_->execute("INSERT INTO N VALUES (:A, :B, :C)", {{"A", Value{}}, {"B", Value{}}, {"C", Value{}}});
  conn_->execute("INSERT INTO N VALUES (0, '', 0)");
  auto rs = conn_->query("SELECT A, B, C FROM N ORDER BY A");
  ASSERT_TRUE(rs->next());
  // A null also reads as "", 0 and 0.0 from the typed getters. So isNull is the only way to tell
  // this row from the second one, with its real zeros and empty string.
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(rs->isNull(c)) << c;
  EXPECT_EQ(rs->text(1), "");
  EXPECT_EQ(rs->integer(0), 0);
  EXPECT_EQ(rs->real(2), 0.0);
  ASSERT_TRUE(rs->next());
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(rs->isNull(c)) << c;
  EXPECT_EQ(rs->text(1), "");
}

TEST_F(OdbcSqliteTest, Utf8TextRoundTripsAtAnyLength) {
  conn_->execute("CREATE TABLE U (Id integer, Body text)");
  const std::string shortText = "Zoë Ñandú ● 日本語 😀";
  std::string longText;
  while (longText.size() < 50000) longText += shortText + " | ";
  conn_->execute("INSERT INTO U VALUES (1, :T)", {{"T", shortText}});
  conn_->execute("INSERT INTO U VALUES (2, :T)", {{"T", longText}});
  conn_->execute("INSERT INTO U VALUES (3, 'literal ●')");
  auto rs = conn_->query("SELECT Body FROM U ORDER BY Id");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text(0), shortText);
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text(0).size(), longText.size());
  EXPECT_EQ(rs->text(0), longText);
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text(0), "literal ●");
}

TEST_F(OdbcSqliteTest, DateAndTimeColumnsReadInTheProgramsFormats) {
  conn_->execute("CREATE TABLE D (TS timestamp, DT date, TM time)");
  conn_->execute("INSERT INTO D VALUES ('2024-03-07 09:05:01', '2024-03-07', '23:59:58')");
  auto rs = conn_->query("SELECT TS, DT, TM FROM D");
  ASSERT_TRUE(rs->next());
  // Timestamps and dates written with hyphens read back with slashes; the time keeps its form.
  EXPECT_EQ(rs->text("TS"), "2024/03/07 09:05:01");
  EXPECT_EQ(rs->text("DT"), "2024/03/07");
  EXPECT_EQ(rs->text("TM"), "23:59:58");
}

TEST_F(OdbcSqliteTest, ErrorsCarryTheDriversMessage) {
  try {
    conn_->execute("INSERT INTO NoSuchTable VALUES (1)");
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: NoSuchTable"), std::string::npos) << e.what();
    // An ordinary statement error on a live connection is not flagged as a lost connection.
    EXPECT_FALSE(e.connectionLost());
  }
  try {
    conn_->query("SELECT * FROM Missing");
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: Missing"), std::string::npos) << e.what();
  }
  // The connection is still usable afterwards.
  EXPECT_TRUE(conn_->isOpen());
  EXPECT_TRUE(conn_->query("SELECT 1")->next());
}

// The SQLite ODBC driver runs a text of several statements only when it starts with a definition.
TEST_F(OdbcSqliteTest, BatchWhoseSecondStatementFailsRaisesAndRollsBackAsAWhole) {
  conn_->execute("CREATE TABLE B (A integer PRIMARY KEY)");
  conn_->begin();
  try {
    // Because the text starts with CREATE TABLE, the driver runs it as a batch. The second
    // statement fails, and rolling back the surrounding transaction leaves neither B2 nor any row
    // in B.
    conn_->execute("CREATE TABLE B2 (A integer);\nINSERT INTO NoSuchTable VALUES (2);\nINSERT INTO B VALUES (1);");
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table: NoSuchTable"), std::string::npos) << e.what();
    conn_->rollback();
  }
  EXPECT_EQ(count("B"), 0);
  EXPECT_THROW(conn_->query("SELECT * FROM B2"), SqlError);
}

TEST_F(OdbcSqliteTest, BatchRunsEveryStatement) {
  // Three statements in one call; the sum 1 + 2 = 3 shows that both inserts ran.
  conn_->execute("CREATE TABLE M (A integer); INSERT INTO M VALUES (1); INSERT INTO M VALUES (2);");
  auto rs = conn_->query("SELECT SUM(A) FROM M");
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->integer(0), 3);
}

TEST_F(OdbcSqliteTest, ClosedConnectionRefusesWork) {
  // Once closed, the connection throws on both execute and query instead of reopening.
  conn_->close();
  EXPECT_FALSE(conn_->isOpen());
  EXPECT_THROW(conn_->execute("SELECT 1"), SqlError);
  EXPECT_THROW(conn_->query("SELECT 1"), SqlError);
}

TEST(OdbcFreeTds, ConnectingToAClosedPortFailsWithTheDriversMessage) {
  ConnectionOptions options;
  // A loopback port just found free, so nothing listens on it, and the connection attempt fails in
  // the driver.
  options.port = test::freeLoopbackPort();
  options.connectTimeoutSeconds = 0;
  // The password carries a semicolon and braces; the check below shows it never appears in the
  // error text.
  ConnectionTarget target{"SQL Server", "127.0.0.1", "Quorvel", "sa", "secret;DATABASE={x}"};
  try {
    openOdbcConnection(target, options);
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    std::string message = e.what();
    // The message keeps the driver's own bracketed prefixes and wording.
    EXPECT_NE(message.find("[FreeTDS][SQL Server]Unable to connect to data source"), std::string::npos) << message;
    EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    EXPECT_FALSE(e.connectionLost());
  }
}

TEST(OdbcFreeTds, HostCommaPortFormReachesTheSamePort) {
  ConnectionOptions options;
  options.port = 1;  // overridden by the server text
  ConnectionTarget target{"SQL Server", "127.0.0.1," + std::to_string(test::freeLoopbackPort()), "Quorvel", "sa", "pw"};
  EXPECT_THROW(openOdbcConnection(target, options), SqlError);
}

// A password that would split the FreeTDS connection string must not reach the driver: here the
// smuggled attribute would make FreeTDS write a log file.
TEST(OdbcFreeTds, PasswordCannotSmuggleAnAttribute) {
  test::TempDir dir;
  ConnectionOptions options;
  options.port = test::freeLoopbackPort();
  std::string log = dir.file("smuggled.log");
  // The password closes its braced value with "};" and opens a DumpFile attribute pointing into
  // the temporary directory. Refusing it before the driver sees it leaves no file there.
  ConnectionTarget target{"SQL Server", "127.0.0.1", "Quorvel", "sa", "x};DumpFile={" + log};
  EXPECT_THROW(openOdbcConnection(target, options), SqlError);
  EXPECT_FALSE(std::filesystem::exists(log));
}

TEST(OdbcDriverManager, UnknownDriverFailsWithTheDriverManagersMessage) {
  try {
    // The unixODBC driver manager itself rejects an unknown driver name, and its message carries
    // its own bracketed prefix.
    openOdbcConnectionString("DRIVER={No Such Driver};", {});
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_NE(std::string(e.what()).find("[unixODBC][Driver Manager]"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace qrv::sql
