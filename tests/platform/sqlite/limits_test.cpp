// Bad input ends in an error, never a crash: statements cut short, nesting beyond the limit, and
// translations that stay as large as their input.
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/sqlite/tsql_translate.h"
#include "sqlite_fixture.h"

namespace qrv::test {
namespace {

using sql::SqlError;

const std::string kNestedTooDeeply =
    "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into smaller queries.";

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string parseError(const std::string& sql) {
  try {
    sql::tsql::parseBatch(sql);
  } catch (const SqlError& e) {
    return e.what();
  }
  return "no error";
}

// The SQLite text of a one-statement batch.
std::string translated(const std::string& sql) {
  auto plan = sql::tsql::parseBatch(sql);
  EXPECT_EQ(plan->steps.size(), 1u);
  return std::get<sql::tsql::SqlStep>(plan->steps.at(0).body).sql;
}

TEST(Limits, StatementsCutShortFailWithASyntaxError) {
  for (const char* sql : {"ALTER TABLE T ADD CONSTRAINT c DEFAULT", "CREATE TABLE U (a int DEFAULT",
                          "CREATE TABLE U (a int IDENTITY(", "CREATE TABLE U (a nvarchar(", "ALTER TABLE T ALTER COLUMN",
                          "CREATE INDEX i ON T (a) WITH (PAD_INDEX =", "DROP INDEX", "IF", "IF EXISTS (SELECT 1)",
                          "BEGIN", "INSERT INTO T ([a]) VALUES", "UPDATE T SET", "SELECT CAST(1 AS", "SELECT TOP"}) {
    std::string message = parseError(sql);
    EXPECT_NE(message, "no error") << sql;
    EXPECT_TRUE(message.rfind("Incorrect syntax", 0) == 0 || message.rfind("Unsupported", 0) == 0)
        << sql << ": " << message;
  }
  EXPECT_EQ(parseError("ALTER TABLE T ADD CONSTRAINT c DEFAULT"), "Incorrect syntax near the end of the statement.");
}

TEST(Limits, NestingBeyondTheLimitIsAClearError) {
  EXPECT_EQ(parseError("SELECT " + repeat("(", 30000) + "1" + repeat(")", 30000)), kNestedTooDeeply);
  EXPECT_EQ(parseError(repeat("IF 1=1 ", 10000) + "SELECT 1"), kNestedTooDeeply);
  EXPECT_EQ(parseError("SELECT " + repeat("CASE WHEN 1=1 THEN ", 5000) + "1" + repeat(" END", 5000)), kNestedTooDeeply);
  EXPECT_EQ(parseError("SELECT " + repeat("ABS(", 5000) + "1" + repeat(")", 5000)), kNestedTooDeeply);
  EXPECT_EQ(parseError("IF 1=1 SELECT 1 " + repeat("ELSE IF 1=1 SELECT 1 ", 5000)), kNestedTooDeeply);
  // At the limit the statement is read.
  EXPECT_EQ(parseError("SELECT " + repeat("(", sql::tsql::kMaxNesting) + "1" + repeat(")", sql::tsql::kMaxNesting)),
            "no error");
  EXPECT_EQ(parseError(repeat("IF 1=1 ", sql::tsql::kMaxNesting) + "SELECT 1"), "no error");
}

// Each part of the input is written once: nested functions, CASE and long sums translate into text
// that grows with the input, not faster.
TEST(Limits, TranslationGrowsWithItsInput) {
  struct Case {
    std::string sql;
  };
  const int depth = 200;
  const Case cases[] = {
      {"SELECT " + repeat("RIGHT(", depth) + "'abcdef'" + repeat(", 1)", depth)},
      {"SELECT " + repeat("RIGHT('abcdef', LEN(", depth / 2) + "'x'" + repeat("))", depth / 2)},
      {"SELECT " + repeat("CASE WHEN 1=1 THEN ", depth) + "1" + repeat(" END", depth)},
      {"SELECT " + repeat("ISNULL(", depth) + "'x'" + repeat(", 'y')", depth)},
      {"SELECT " + repeat("[a] + ", 20000) + "[a] FROM T"},
      {"SELECT " + repeat("'a' + ", 20000) + "1"},
      {"SELECT " + repeat("1 - ", 20000) + "1"},
  };
  for (const auto& c : cases) {
    std::string out = translated(c.sql);
    EXPECT_LT(out.size(), 4 * c.sql.size() + 100) << c.sql.substr(0, 60);
  }
}

class LimitsOnAConnection : public SqliteTest {};

TEST_F(LimitsOnAConnection, NestingWithinTheLimitRuns) {
  conn->execute("CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [a] nvarchar(10))");
  conn->execute(repeat("IF 1=1 ", 200) + "INSERT INTO T ([a]) VALUES ('deep')");
  EXPECT_EQ(value("SELECT [a] FROM T"), "deep");
  EXPECT_EQ(value("SELECT " + repeat("ABS(", 20) + "-3" + repeat(")", 20)), "3");
  EXPECT_EQ(value("SELECT " + repeat("(", 200) + "7" + repeat(")", 200)), "7");
}

TEST_F(LimitsOnAConnection, NestingSqliteCannotReadIsTheSameClearError) {
  // The layer reads it; SQLite's own parser is shallower than SQL Server's.
  EXPECT_EQ(errorOf("SELECT " + repeat("CASE WHEN 1=1 THEN ", 200) + "1" + repeat(" END", 200)), kNestedTooDeeply);
  EXPECT_EQ(errorOf("SELECT " + repeat("1 - ", 5000) + "1"), kNestedTooDeeply);
}

// Where SQLite's parser or one of its limits refuses what the translation wrote, the message is the
// layer's own: T-SQL's syntax message, or one that names the limit. SQLite's wording never reaches
// the user.
TEST_F(LimitsOnAConnection, SqliteRefusalsAreWordedAsTheLayersOwn) {
  std::string columns = "1 AS c0";
  for (int i = 1; i <= 2000; ++i) columns += ", 1 AS c" + std::to_string(i);
  const struct {
    std::string sql;
    std::string message;
  } cases[] = {
      {"SELECT 1" + repeat(" UNION ALL SELECT 1", 500),
       "The query joins too many SELECT statements with UNION, EXCEPT or INTERSECT: the embedded database allows at "
       "most 500."},
      {"SELECT " + columns, "The statement names too many columns: the embedded database allows at most 2000."},
      {"SELECT FROM T", "Incorrect syntax near 'FROM'."},
      {"SELECT 1 WHERE AND 1 = 1", "Incorrect syntax near 'AND'."},
      {"SELECT 1 AS a ORDER BY a UNION ALL SELECT 2", "Incorrect syntax near the keyword 'UNION'."},
      {"SELECT 1 AS a ORDER BY a EXCEPT SELECT 2", "Incorrect syntax near the keyword 'EXCEPT'."},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.sql), c.message) << c.sql.substr(0, 60);
}

TEST_F(LimitsOnAConnection, ByteOrderMarkStartsABatch) {
  conn->execute("\xEF\xBB\xBF" "CREATE TABLE [dbo].[T] ([RecID] int IDENTITY(1, 1) NOT NULL, [a] nvarchar(10))");
  conn->execute("\xEF\xBB\xBF" "INSERT INTO T ([a]) VALUES ('x') ;\nINSERT INTO T ([a]) VALUES ('y')");
  EXPECT_EQ(value("\xEF\xBB\xBF" "SELECT COUNT(*) FROM T"), "2");
  // Only at the start: inside a batch the bytes are no blank.
  EXPECT_NE(errorOf("SELECT 1 ;\xEF\xBB\xBF SELECT 2"), "no error");
}

TEST_F(LimitsOnAConnection, EmptyBatchSucceedsAndDoesNothing) {
  for (const char* batch : {"", "   ", "-- nothing", "/* nothing */ ;", "\xEF\xBB\xBF"}) {
    EXPECT_EQ(errorOf(batch), "no error") << batch;
    auto rs = conn->query(batch);
    EXPECT_EQ(rs->columnCount(), 0);
    EXPECT_FALSE(rs->next());
  }
}

}  // namespace
}  // namespace qrv::test
