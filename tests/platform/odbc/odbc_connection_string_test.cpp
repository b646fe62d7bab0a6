/*
 * Pins down how connection strings are built for the ODBC backend. braceQuote wraps a value in
 * braces and doubles only its closing braces. sqlServerConnectionString takes a port written after
 * a comma in the server text and picks its quoting from the driver. FreeTDS gets each value
 * unchanged inside braces plus its TDS version and charset settings. The PostgreSQL driver gets
 * bare values and refuses any it would split, and other drivers get doubled braces.
 * keysSeenByFreeTds re-reads a result the way FreeTDS splits it, to prove an awkward value stays
 * one attribute.
 */
#include "platform/sql/odbc/odbc_connection_string.h"

#include <gtest/gtest.h>

namespace qrv::sql::odbc {
namespace {

// Example: "x}y{z" becomes "{x}}y{z}"; the opening brace stays single, and "}" alone becomes
// "{}}}".
TEST(BraceQuote, DoublesClosingBracesOnly) {
  EXPECT_EQ(braceQuote(""), "{}");
  EXPECT_EQ(braceQuote("a;b=c"), "{a;b=c}");
  EXPECT_EQ(braceQuote("x}y{z"), "{x}}y{z}");
  EXPECT_EQ(braceQuote("}"), "{}}}");
}

// Every field but the server text is fixed, so the cases below differ in nothing else.
ConnectionTarget target(std::string server) {
  return ConnectionTarget{"SQL Server", std::move(server), "Quorvel", "sa", "p"};
}

struct ServerCase {
  const char* server;
  int port;
  const char* expectedServerAndPort;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.server << " port " << c.port; }

class ServerTextTest : public ::testing::TestWithParam<ServerCase> {};

// A comma followed by digits gives the port and overrides options.port: "db1,1500" with 1433
// yields PORT={1500}. A backslash instance name keeps the whole text as the server and writes no
// PORT attribute at all.
TEST_P(ServerTextTest, IsSplitTheWaySqlServerUsersWriteIt) {
  ConnectionOptions options;
  options.port = GetParam().port;
  std::string s = sqlServerConnectionString(target(GetParam().server), options);
  EXPECT_NE(s.find(GetParam().expectedServerAndPort), std::string::npos) << s;
  if (std::string(GetParam().server).find('\\') != std::string::npos)
    EXPECT_EQ(s.find("PORT="), std::string::npos) << s;
}

// "odd,name" shows that a comma followed by a non-number stays part of the server name, and the
// port comes from the options.
INSTANTIATE_TEST_SUITE_P(Cases, ServerTextTest,
                         ::testing::Values(ServerCase{"db1", 1433, "SERVER={db1};PORT={1433};"},
                                           ServerCase{"db1", 2000, "SERVER={db1};PORT={2000};"},
                                           ServerCase{"db1,1500", 1433, "SERVER={db1};PORT={1500};"},
                                           ServerCase{"10.0.0.5,51000", 1433, "SERVER={10.0.0.5};PORT={51000};"},
                                           ServerCase{"db1\\SQLEXPRESS", 1433, "SERVER={db1\\SQLEXPRESS};DATABASE="},
                                           ServerCase{"odd,name", 1433, "SERVER={odd,name};PORT={1433};"}));

// With default options the driver is FreeTDS and the port 1433. Every value is braced, even one
// containing a space, and the string ends with the TDS version and UTF-8 charset settings.
TEST(SqlServerConnectionString, HasEveryAttributeQuotedAndFreeTdsSettings) {
  ConnectionOptions options;
  std::string s = sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "Main DB", "user", "pw"}, options);
  EXPECT_EQ(s,
            "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={Main DB};UID={user};PWD={pw};"
            "TDS_Version={7.4};ClientCharset={UTF-8};");
}

// The attribute names a connection string holds outside braces, read the way FreeTDS reads it: a
// braced value runs to the first "};".
std::string keysSeenByFreeTds(const std::string& s) {
  std::string keys;
  size_t p = 0;
  while (p < s.size()) {
    size_t eq = s.find('=', p);
    if (eq == std::string::npos) break;
    keys += s.substr(p, eq - p) + ";";
    // After an opening brace the value runs to the first "};", so in PWD={x}}y}; the scan skips
    // the doubled brace and stops at the "};" after y, moving p just past the semicolon.
    size_t end = s[eq + 1] == '{' ? s.find("};", eq + 2) + 2 : s.find(';', eq + 1) + 1;
    p = end;
  }
  return keys;
}

// Each password holds a semicolon, an equals sign or braces but no "};". FreeTDS still sees
// exactly the eight attribute names, and the password appears verbatim between braces, with no
// doubling.
TEST(SqlServerConnectionString, ValuesWithSeparatorsAndBracesStayOneValueForFreeTds) {
  ConnectionOptions options;
  for (const char* password : {"a;b", "a=b;DATABASE=master", "ends}", "x}}y", "{x}", "}DRIVER={SQLite3}"}) {
    std::string s = sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "db", "u", password}, options);
    EXPECT_NE(s.find("PWD={" + std::string(password) + "};"), std::string::npos) << s;
    EXPECT_EQ(keysSeenByFreeTds(s), "DRIVER;SERVER;PORT;DATABASE;UID;PWD;TDS_Version;ClientCharset;") << s;
  }
}

// A "};" inside a value cannot be given to FreeTDS at all, so building the string throws SqlError
// naming the password. A database name holding "};" is refused the same way.
TEST(SqlServerConnectionString, FreeTdsRefusesAValueItWouldSplit) {
  ConnectionOptions options;
  try {
    sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "db", "u", "x};DumpFile={/tmp/f"}, options);
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_STREQ(e.what(), "The password contains \"};\", which the FreeTDS driver cannot take");
  }
  EXPECT_THROW(sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "d};b", "u", "p"}, options), SqlError);
}

// The PostgreSQL driver keeps braces as part of a value ("{127.0.0.1}" is no host name): its values
// go bare, and one it would split or change is refused rather than passed.
TEST(SqlServerConnectionString, ThePostgreSqlDriverGetsBareValues) {
  ConnectionOptions options;
  options.odbcDriver = "PostgreSQL Unicode";
  // The comma port becomes PORT=5433, and "p=w" passes bare. The passwords in the loop below, with
  // a semicolon, braces or a leading or trailing space, are refused with a message that starts
  // "The password contains".
  EXPECT_EQ(sqlServerConnectionString(ConnectionTarget{"SQL Server", "127.0.0.1,5433", "qrv test", "u", "p=w"}, options),
            "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5433;DATABASE=qrv test;UID=u;PWD=p=w;");
  for (const char* password : {"a;b", "x};DATABASE={m", "{x}", " lead", "trail "}) {
    try {
      sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "db", "u", password}, options);
      ADD_FAILURE() << "expected SqlError for " << password;
    } catch (const SqlError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("The password contains", 0), 0u) << e.what();
    }
  }
}

// Here braces are doubled: "x};DATABASE={m" becomes {x}};DATABASE={m}, one braced value.
TEST(SqlServerConnectionString, OtherDriversGetDoubledBraces) {
  ConnectionOptions options;
  options.odbcDriver = "ODBC Driver 18 for SQL Server";
  std::string s = sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "db", "u", "x};DATABASE={m"}, options);
  EXPECT_NE(s.find("PWD={x}};DATABASE={m};"), std::string::npos) << s;
}

// TDS_Version and ClientCharset go only with FreeTDS, and the chosen driver name still comes
// first, braced.
TEST(SqlServerConnectionString, OtherDriversGetNoFreeTdsSettings) {
  ConnectionOptions options;
  options.odbcDriver = "ODBC Driver 18 for SQL Server";
  std::string s = sqlServerConnectionString(target("srv"), options);
  EXPECT_EQ(s.find("TDS_Version"), std::string::npos) << s;
  EXPECT_EQ(s.rfind("DRIVER={ODBC Driver 18 for SQL Server};", 0), 0u) << s;
}

}  // namespace
}  // namespace qrv::sql::odbc
