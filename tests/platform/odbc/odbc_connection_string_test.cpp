#include "platform/sql/odbc/odbc_connection_string.h"

#include <gtest/gtest.h>

namespace qrv::sql::odbc {
namespace {

TEST(BraceQuote, DoublesClosingBracesOnly) {
  EXPECT_EQ(braceQuote(""), "{}");
  EXPECT_EQ(braceQuote("a;b=c"), "{a;b=c}");
  EXPECT_EQ(braceQuote("x}y{z"), "{x}}y{z}");
  EXPECT_EQ(braceQuote("}"), "{}}}");
}

ConnectionTarget target(std::string server) {
  return ConnectionTarget{"SQL Server", std::move(server), "Quorvel", "sa", "p"};
}

struct ServerCase {
  const char* server;
  int port;
  const char* expectedServerAndPort;
};

class ServerTextTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerTextTest, IsSplitTheWaySqlServerUsersWriteIt) {
  ConnectionOptions options;
  options.port = GetParam().port;
  std::string s = sqlServerConnectionString(target(GetParam().server), options);
  EXPECT_NE(s.find(GetParam().expectedServerAndPort), std::string::npos) << s;
  if (std::string(GetParam().server).find('\\') != std::string::npos)
    EXPECT_EQ(s.find("PORT="), std::string::npos) << s;
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerTextTest,
                         ::testing::Values(ServerCase{"db1", 1433, "SERVER={db1};PORT={1433};"},
                                           ServerCase{"db1", 2000, "SERVER={db1};PORT={2000};"},
                                           ServerCase{"db1,1500", 1433, "SERVER={db1};PORT={1500};"},
                                           ServerCase{"10.0.0.5,51000", 1433, "SERVER={10.0.0.5};PORT={51000};"},
                                           ServerCase{"db1\\SQLEXPRESS", 1433, "SERVER={db1\\SQLEXPRESS};DATABASE="},
                                           ServerCase{"odd,name", 1433, "SERVER={odd,name};PORT={1433};"}));

TEST(SqlServerConnectionString, HasEveryAttributeQuotedAndFreeTdsSettings) {
  ConnectionOptions options;
  std::string s = sqlServerConnectionString(ConnectionTarget{"SQL Server", "srv", "Main DB", "user", "pw"}, options);
  EXPECT_EQ(s,
            "DRIVER={FreeTDS};SERVER={srv};PORT={1433};DATABASE={Main DB};UID={user};PWD={pw};"
            "TDS_Version={7.4};ClientCharset={UTF-8};");
}

TEST(SqlServerConnectionString, PasswordCannotAddAnAttribute) {
  ConnectionOptions options;
  std::string s = sqlServerConnectionString(
      ConnectionTarget{"SQL Server", "srv", "db", "u", "x};DATABASE={master;y}"}, options);
  EXPECT_NE(s.find("PWD={x}};DATABASE={master;y}}};"), std::string::npos) << s;
  // Only the one DATABASE attribute of our own sits outside the braces.
  std::string outside;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (depth == 0 && s[i] == '{') depth = 1;
    else if (depth == 1 && s[i] == '}' && i + 1 < s.size() && s[i + 1] == '}') ++i;
    else if (depth == 1 && s[i] == '}') depth = 0;
    else if (depth == 0) outside += s[i];
  }
  EXPECT_EQ(outside, "DRIVER=;SERVER=;PORT=;DATABASE=;UID=;PWD=;TDS_Version=;ClientCharset=;");
}

TEST(SqlServerConnectionString, OtherDriversGetNoFreeTdsSettings) {
  ConnectionOptions options;
  options.odbcDriver = "ODBC Driver 18 for SQL Server";
  std::string s = sqlServerConnectionString(target("srv"), options);
  EXPECT_EQ(s.find("TDS_Version"), std::string::npos) << s;
  EXPECT_EQ(s.rfind("DRIVER={ODBC Driver 18 for SQL Server};", 0), 0u) << s;
}

}  // namespace
}  // namespace qrv::sql::odbc
