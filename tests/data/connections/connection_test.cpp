/*
 * Tests the connection text built by sfg_BuildUNIConnectionStr and read back by
 * sql::parseConnectionText, and how each data module reports a failed connect. ConnectFailure
 * points the modules at a free loopback port where nothing listens, so every connect must fail
 * with the module's own message. ConnectWait connects to a server that stays silent for 400 ms and
 * counts how often the wait hook runs meanwhile.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "data/data_module.h"
#include "data/modules.h"
#include "platform/sql/connection_text.h"
#include "platform/wait_hook.h"
#include "support/app_fixture.h"
#include "support/loopback.h"

namespace qrv {
namespace {

using test::AppFixture;

TEST(ConnectionText, PlainValuesAreWrittenAsTheSuiteWritesThem) {
  // The expected text holds seven attributes, each ended by a semicolon, with the provider written
  // as SQL Server.
  EXPECT_EQ(sfg_BuildUNIConnectionStr("SQLOLEDB.1", "SRV01", "QUORVEL", "sa", "secret", "N"),
            "Provider Name=SQL Server;Server=SRV01;Database=QUORVEL;User ID=sa;Password=secret;"
            "Login Prompt=False;Connect Timeout=0;");
}

TEST(ConnectionText, ValuesThatCouldInjectAnAttributeAreQuotedAndReadBack) {
  // Each password holds part of the attribute syntax: a semicolon, an equals sign, a double quote,
  // braces, an apostrophe or outer blanks.
  const char* passwords[] = {"pa;ss", "p\"w;Server=evil", " padded ", "a=b", "{x}", "it's"};
  for (const char* pw : passwords) {
    std::string text = sfg_BuildUNIConnectionStr("SQLOLEDB.1", "SRV01", "DB", "sa", pw, "N");
    sql::Attributes a = sql::parseConnectionText(text);
    EXPECT_EQ(sql::attributeValue(a, "Password"), pw) << text;
    EXPECT_EQ(sql::attributeValue(a, "Server"), "SRV01") << text;
    // Seven attributes means the password split off no extra attribute of its own.
    EXPECT_EQ(a.size(), 7u) << text;
  }
}

TEST(ConnectionText, UnclosedQuoteIsAnError) {
  // An opening quote with no closing one throws instead of taking the rest of the text as the
  // value.
  EXPECT_THROW(sql::parseConnectionText("Server=\"abc;Database=x;"), sql::SqlError);
}

TEST(ConnectionText, ProviderSelectsTheBackend) {
  EXPECT_EQ(sql::targetFromConnectionText(sfg_BuildUNIConnectionStr("SQLite", "", "a.db", "", "", "N")).provider,
            "SQLite");
  // The provider name is mapped: SQLNCLI11.1 gives SQL Server, while SQLite stays SQLite.
  EXPECT_EQ(sql::targetFromConnectionText(sfg_BuildUNIConnectionStr("SQLNCLI11.1", "h", "d", "", "", "N")).provider,
            "SQL Server");
}

TEST(ConnectFailure, EachModuleRaisesItsOwnText) {
  AppFixture f;
  Session& s = f.session();
  // The host is written as address, comma, port.
  const std::string server = "127.0.0.1," + std::to_string(test::freeLoopbackPort());
  s.gCmnConnector = s.gDBConnector = s.gLocConnector = "SQLOLEDB.1";
  s.gCmnHost = s.gLocHost = server;
  s.gCmnDBName = "QRVCOMMON";
  s.gLocDBName = "QRVTILL";
  const struct {
    const char* prefix;
    std::function<void()> connect;
  } cases[] = {
      {"dmCommon.CommonConnect - Failed to connect to database [QRVCOMMON]. Reason: ",
       [&] { f.ctx().cData.ConnectDB_Common(); }},
      {"dmQuorvel.QuorvelConnect - Failed to connect to database [QRVMAIN]. Reason: ",
       [&] { f.ctx().gData.ConnectDB_QRV("SQLOLEDB.1", server, "QRVMAIN", "sa", "x", "N"); }},
      {"dmConfig.QuorvelConnect - Failed to connect to database [QUORVEL-CONFIG]. Reason: ",
       [&] { f.ctx().cfgData.ConnectDB_CFG("SQLNCLI11.1", server, "QUORVEL-CONFIG", "sa", "x", "N"); }},
      {"dmTill.ConnectDB_TIL - Failed to connect to database [QRVTILL].\r: ", [&] { f.ctx().tData.ConnectDB_TIL(); }},
  };
  for (const auto& c : cases) {
    try {
      c.connect();
      // The connect returned normally, so the case fails, but the loop still checks the remaining
      // modules.
      ADD_FAILURE() << "connected to a closed port: " << c.prefix;
    } catch (const ConnectError& e) {
      std::string text = e.what();
      EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << text;
      // Text beyond the prefix is the driver's reason; a bare prefix fails here.
      EXPECT_GT(text.size(), std::string(c.prefix).size()) << "the driver's reason is missing: " << text;
    }
  }
  // A failed connect leaves the common module marked unconnected.
  EXPECT_FALSE(f.ctx().cData.connected());
}

TEST(ConnectWait, WindowsGoOnWhileAServerIsSlowToAnswer) {
  test::SilentServer server(std::chrono::milliseconds(400));
  int waits = 0;
  // The hook captures a local by reference, so it is installed only for this connect.
  setWaitHook([&] { ++waits; });
  AppFixture f;
  EXPECT_THROW(f.ctx().gData.ConnectDB_QRV("SQLOLEDB.1", server.host(), "QRVMAIN", "sa", "x", "N"), ConnectError);
  // The hook is cleared before the check, because the counter it writes ends with this test.
  setWaitHook(nullptr);
  // A 400 ms wait must run the hook at least three times, so the window loop keeps going while the
  // connect blocks.
  EXPECT_GE(waits, 3) << "the wait hook ran " << waits << " times during a 400 ms wait";
}

}  // namespace
}  // namespace qrv
