/*
 * Exercises TSysMyMobileAPI against a FakeService on a local HTTP server, with a FixedClock so the
 * time stamps in the log are predictable. The fixture points the client at the service's "/rest"
 * address with the test user and password, and gathers its log lines. Most tests call Authenticate
 * first, because the other calls refuse to run without the key it stores. The tests check which
 * request each method sends, how statuses and replies map to a result and LastErrorMessage, and
 * that neither password nor key reaches the log. Transport failures, TLS choice and TryGetValue
 * are checked without the fixture.
 */
#include "messaging/mymobile_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "messaging/support/fake_service.h"

namespace qrv {
namespace {

using nlohmann::json;
using test::LocalServer;
using test::FakeService;
using test::kKey;
using test::kPassword;
using test::kUser;

class MyMobileApiTest : public ::testing::Test {
 protected:
  // api_ is handed &clock_, and clock_ is declared before api_, so the clock exists first.
  // service_ is declared even earlier, so its server address is ready for the base URL below.
  MyMobileApiTest() : clock_(LocalTime{2025, 3, 7, 14, 5, 9, 0}), api_(&clock_) {
    api_.SetBaseURL(service_.server.url("/rest"));
    api_.SetUsername(kUser);
    api_.SetPassword(kPassword);
    // log_ is declared before api_, so it is destroyed after api_ and outlives the pointer given
    // here.
    api_.SetLogMessages(&log_);
  }

  // An ASSERT inside a helper only leaves the helper; a failed login marks the test failed, but
  // the caller carries on.
  void authenticate() { ASSERT_TRUE(api_.Authenticate()) << api_.LastErrorMessage(); }

  std::string logText() const {
    std::string all;
    for (auto& l : log_) all += l + "\n";
    return all;
  }

  FakeService service_;
  FixedClock clock_;
  std::vector<std::string> log_;
  TSysMyMobileAPI api_;
};

TEST_F(MyMobileApiTest, BaseAddressGetsFinalSlashAndEndpointsAreAppended) {
  // The base set without a final slash comes back with one added.
  EXPECT_EQ(api_.BaseURL(), service_.server.url("/rest/"));
  // A base that already ends in a slash is kept as given; the service base is then restored so the
  // login reaches FakeService.
  api_.SetBaseURL("http://h/x/");
  EXPECT_EQ(api_.BaseURL(), "http://h/x/");
  api_.SetBaseURL(service_.server.url("/rest"));

  authenticate();
  auto logins = service_.to("/rest/Authentication");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].method, "POST");
  EXPECT_EQ(json::parse(logins[0].body), json({{"username", kUser}, {"password", kPassword}}));
  EXPECT_EQ(logins[0].header("Accept"), "application/json");
  EXPECT_NE(logins[0].header("Content-Type").find("application/json"), std::string::npos);
  // The key the client keeps is the token FakeService returned, kKey.
  EXPECT_EQ(api_.APIKey(), kKey);
  EXPECT_TRUE(api_.IsAuthenticated());
}

TEST_F(MyMobileApiTest, AuthenticationFailuresGiveTheirTexts) {
  struct Case {
    int status;
    std::string reply;
    std::string error;
  };
  // Only status 200 counts as a login. A 201 reply is refused with the token masked in the shown
  // reply. 401 and 500 give the "Protocol Error" form with the raw reply. An empty token is its
  // own failure.
  const std::vector<Case> cases = {
      {200, "no json at all", "Failed to parse JSON response from server."},
      {200, "[1,2]", "Failed to parse JSON response from server."},
      {200, R"({"other":1})", "Failed to parse \"token\" from JSON response."},
      {200, R"({"token":null})", "Failed to parse \"token\" from JSON response."},
      {200, R"({"token":""})", "Authentication successful, but no API key was returned."},
      {201, R"({"token":"T-201"})", "HTTP Error: 201 - Created. Server Response: {\"token\":\"********\"}"},
      {401, "denied", "HTTP Protocol Error: 401. Server Response: denied"},
      {500, "<html><body>Internal</body></html>",
       "HTTP Protocol Error: 500. Server Response: <html><body>Internal</body></html>"},
  };
  // One api_ is reused across the cases, so each failure must also leave it unauthenticated with
  // no key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service_.loginStatus = c.status;
    service_.loginReply = c.reply;
    EXPECT_FALSE(api_.Authenticate());
    EXPECT_EQ(api_.LastErrorMessage(), c.error);
    EXPECT_FALSE(api_.IsAuthenticated());
    EXPECT_EQ(api_.APIKey(), "");
  }
}

// A login reply that carries a key beside a member nested hundreds of thousands deep (still under
// the size limit) must neither bring the client down while the key is masked for the log nor
// show the key.
TEST_F(MyMobileApiTest, DeeplyNestedLoginReplyIsHandledWithoutShowingTheKey) {
  // 400000 opening plus 400000 closing brackets make about 800000 bytes. That is still under the
  // 1048576-byte reply limit seen in the transport test, so the reply reaches the parser.
  const std::string deep = std::string(400000, '[') + std::string(400000, ']');
  const std::string reply = R"({"token":"K-deep-1","extra":)" + deep + "}";
  struct Case {
    int status;
    bool ok;
    std::string error;
  };
  // With 200 the key is still read although the reply cannot be shown. With 201 and 401 the error
  // text carries a placeholder instead of the body.
  for (const auto& c : std::vector<Case>{
           {200, true, ""},
           {201, false, "HTTP Error: 201 - Created. Server Response: (reply with a key, nested too deeply to show)"},
           {401, false, "HTTP Protocol Error: 401. Server Response: (reply with a key, nested too deeply to show)"}}) {
    SCOPED_TRACE(c.status);
    // The log is cleared per case, so the key and placeholder checks look at this case's lines
    // only.
    log_.clear();
    service_.loginStatus = c.status;
    service_.loginReply = reply;
    EXPECT_EQ(api_.Authenticate(), c.ok);
    EXPECT_EQ(api_.LastErrorMessage(), c.error);
    EXPECT_EQ(api_.APIKey(), c.ok ? "K-deep-1" : "");
    EXPECT_EQ(logText().find("K-deep-1"), std::string::npos);
    EXPECT_NE(logText().find("Body: (reply with a key, nested too deeply to show)"), std::string::npos);
  }
}

// A second login that fails drops the key from the first, so a send afterwards stops in request
// setup.
TEST_F(MyMobileApiTest, ALaterFailedLoginForgetsTheKey) {
  authenticate();
  service_.loginStatus = 401;
  EXPECT_FALSE(api_.Authenticate());
  EXPECT_FALSE(api_.SendSingleMessage("0821234567", "x", ""));
  EXPECT_EQ(api_.LastErrorMessage(),
            "Failed during request setup: Not authenticated. Please call Authenticate first.");
}

TEST_F(MyMobileApiTest, CallsBeforeAuthenticationFailWithoutReachingTheService) {
  EXPECT_FALSE(api_.SendSingleMessage("0821234567", "Hi", "id"));
  EXPECT_EQ(api_.LastErrorMessage(),
            "Failed during request setup: Not authenticated. Please call Authenticate first.");
  EXPECT_FALSE(api_.GetBalance());
  EXPECT_FALSE(api_.CheckAPIKeyValid());
  // None of these refused calls produced a request at the server.
  EXPECT_TRUE(service_.server.requests().empty());
}

// One message goes out as a one-entry batch to v3/bulkmessages. It carries Basic authorization
// made of the key, a colon and an empty password, and LastResponse keeps the reply body.
TEST_F(MyMobileApiTest, SingleMessageIsABatchOfOneSentWithTheKey) {
  authenticate();
  ASSERT_TRUE(api_.SendSingleMessage("0821234567", "Hello there", "single-id-1"));
  auto sends = service_.to("/rest/v3/bulkmessages");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].header("Authorization"), "Basic " + test::base64(std::string(kKey) + ":"));
  EXPECT_EQ(json::parse(sends[0].body),
            json::parse(R"({"messages":[{"destination":"0821234567","content":"Hello there","messageId":"single-id-1"}]})"));
  EXPECT_EQ(api_.LastResponse(), R"({"cost":1})");
}

TEST_F(MyMobileApiTest, MessageBodyIsAsciiWithEscapesAndLeavesOutAnEmptyId) {
  authenticate();
  // UTF-8 text holding a two-byte and a three-byte character and a newline.
  const std::string text = "Caf\xC3\xA9 \xE2\x97\x8F\nline";
  ASSERT_TRUE(api_.SendSingleMessage("0821234567", text, ""));
  auto sends = service_.to("/rest/v3/bulkmessages");
  ASSERT_EQ(sends.size(), 1u);
  for (unsigned char c : sends[0].body) EXPECT_LT(c, 128u) << sends[0].body;
  EXPECT_NE(sends[0].body.find("\\u00e9"), std::string::npos) << sends[0].body;
  json message = json::parse(sends[0].body)["messages"][0];
  EXPECT_EQ(message["content"], text);
  EXPECT_FALSE(message.contains("messageId"));
}

// 200 and 202 succeed. 201 fails with the "HTTP Error" text and 400 with "Protocol Error", each
// quoting FakeService's send reply.
TEST_F(MyMobileApiTest, SendStatusDecidesTheOutcome) {
  authenticate();
  struct Case {
    int status;
    bool ok;
    std::string error;
  };
  const std::vector<Case> cases = {
      {200, true, ""},
      {202, true, ""},
      {201, false, "HTTP Error: 201 - Created. Server Response: {\"cost\":1}"},
      {400, false, "HTTP Protocol Error: 400. Server Response: {\"cost\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    service_.sendStatus = c.status;
    EXPECT_EQ(api_.SendSingleMessage("0821234567", "x", "i"), c.ok);
    EXPECT_EQ(api_.LastErrorMessage(), c.error);
  }
}

TEST_F(MyMobileApiTest, BatchSendsEveryMessageInOrderAndKeepsTheList) {
  authenticate();
  // An empty list fails before any send and writes a log line starting "? ".
  EXPECT_FALSE(api_.SendBulkMessages());
  EXPECT_EQ(api_.LastErrorMessage(), "No messages in BulkMessages list to send.");
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.back().rfind("? ", 0), 0u) << log_.back();
  EXPECT_TRUE(service_.to("/rest/v3/bulkmessages").empty());

  // The three values become destination, messageId and content in that order; the second has an
  // empty id, which is left out of the body.
  api_.BulkMessages().emplace_back("0821111111", "m1", "first");
  api_.BulkMessages().emplace_back("0822222222", "", "second");
  ASSERT_TRUE(api_.SendBulkMessages()) << api_.LastErrorMessage();
  auto sends = service_.to("/rest/v3/bulkmessages");
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(json::parse(sends[0].body), json::parse(R"({"messages":[
      {"destination":"0821111111","content":"first","messageId":"m1"},
      {"destination":"0822222222","content":"second"}]})"));
  // Sending does not clear the list.
  EXPECT_EQ(api_.BulkMessages().size(), 2u);
}

TEST_F(MyMobileApiTest, BalanceReadsNumbersAndTexts) {
  authenticate();
  struct Case {
    std::string reply;
    bool ok;
    double balance;
    std::string error;
  };
  // Numbers and number texts with blanks around them are read. Other texts, NaN, infinities,
  // overflowing values, booleans and objects still succeed but give 0. A missing member or a reply
  // that is not an object fails.
  const std::vector<Case> cases = {
      {R"({"balance":12.5})", true, 12.5, ""},
      {R"({"balance":"12.5"})", true, 12.5, ""},
      {R"({"balance":" 7 "})", true, 7, ""},
      {R"({"balance":"abc"})", true, 0, ""},
      {R"({"balance":"nan"})", true, 0, ""},
      {R"({"balance":"NaN"})", true, 0, ""},
      {R"({"balance":"inf"})", true, 0, ""},
      {R"({"balance":"-Infinity"})", true, 0, ""},
      {R"({"balance":"1e400"})", true, 0, ""},
      {R"({"balance":true})", true, 0, ""},
      {R"({"balance":{"x":1}})", true, 0, ""},
      {R"({"credit":3})", false, 0, "Balance field not found in response."},
      {"[]", false, 0, "Failed to parse JSON response for GetBalance."},
      {"<html/>", false, 0, "Failed to parse JSON response for GetBalance."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service_.balanceReply = R"({"balance":99})";
    // A balance of 99 is read first, so a case expecting 0 proves the old value was reset.
    ASSERT_TRUE(api_.GetBalance());  // a balance left from before must not survive the next read
    service_.balanceReply = c.reply;
    EXPECT_EQ(api_.GetBalance(), c.ok);
    EXPECT_DOUBLE_EQ(api_.LastBalance(), c.balance);
    EXPECT_EQ(api_.LastErrorMessage(), c.error);
  }
}

TEST_F(MyMobileApiTest, KeyCheckReadsTheAuthenticatedMember) {
  authenticate();
  struct Case {
    std::string reply;
    bool ok;
    std::string error;
  };
  // Only the JSON boolean true passes; the string "true" or a missing member fails, and
  // LastAuthCheck follows the result.
  const std::vector<Case> cases = {
      {R"({"authenticated":true})", true, ""},
      {R"({"authenticated":false})", false, "Authentication check returned false."},
      {R"({"authenticated":"true"})", false, "Authentication check returned false."},
      {R"({})", false, "Authentication check returned false."},
      {"true", false, "Failed to parse JSON response for CheckAPIKeyValid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    service_.checkReply = c.reply;
    EXPECT_EQ(api_.CheckAPIKeyValid(), c.ok);
    EXPECT_EQ(api_.LastAuthCheck(), c.ok);
    EXPECT_EQ(api_.LastErrorMessage(), c.error);
  }
}

TEST_F(MyMobileApiTest, OnlyGetAndPostAreSent) {
  authenticate();
  std::string body;
  // A method other than GET or POST is refused before anything is sent.
  EXPECT_FALSE(api_.DoRequest("PUT", "v3/balance", body, nullptr));
  EXPECT_EQ(api_.LastErrorMessage(), "Unsupported HTTP method: PUT");
  EXPECT_TRUE(service_.to("/rest/v3/balance").empty());
}

TEST_F(MyMobileApiTest, LogShowsEachStepWithoutPasswordOrKey) {
  authenticate();
  ASSERT_TRUE(api_.SendSingleMessage("0821234567", "Hello", "id-9"));
  service_.sendStatus = 500;
  EXPECT_FALSE(api_.SendSingleMessage("0821234567", "Hello", "id-9"));

  const std::string all = logText();
  // Besides the plain password and key, the base64 forms of both Basic credentials must also be
  // absent from the log.
  for (const std::string& secret : {std::string(kPassword), std::string(kKey),
                                   test::base64(std::string(kUser) + ":" + kPassword),
                                   test::base64(std::string(kKey) + ":")}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
  }
  // Outgoing lines, replies and the error, each stamped with month/day and time.
  EXPECT_NE(all.find(" -> [03/07-14:05:09]  POST " + service_.server.url("/rest/Authentication")), std::string::npos) << all;
  EXPECT_NE(all.find("\"messageId\":\"id-9\""), std::string::npos) << all;
  // Replies are logged with their status behind " <- ", errors behind "!  ", and the secret
  // members appear as asterisks.
  EXPECT_NE(all.find(" <- [03/07-14:05:09]  Status: 200"), std::string::npos) << all;
  EXPECT_NE(all.find("!  [03/07-14:05:09]  HTTP Protocol Error: 500."), std::string::npos) << all;
  EXPECT_NE(all.find("\"password\":\"********\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"token\":\"********\""), std::string::npos) << all;
}

TEST(MyMobileApiTransport, FailuresOfTheConnectionAreReportedNotThrown) {
  FixedClock clock;
  {
    TSysMyMobileAPI api(&clock);
    // Nothing listens on closedPort, so the failure is a libcurl connect error; "onnect" matches
    // either capitalisation of "Connect".
    api.SetBaseURL("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/rest");
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage().rfind("libcurl: ", 0), 0u) << api.LastErrorMessage();
    EXPECT_NE(api.LastErrorMessage().find("onnect"), std::string::npos) << api.LastErrorMessage();
  }
  {
    LocalServer server;
    server.hang();
    TSysMyMobileAPI api(&clock);
    api.SetBaseURL(server.url("/rest"));
    // The server never answers, so the short response timeout ends the login with a libcurl
    // timeout text.
    api.SetReponseTimeOut(300);
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage().rfind("libcurl: Timeout", 0), 0u) << api.LastErrorMessage();
  }
  {
    LocalServer server;
    // 3 << 20 is 3145728 bytes, three times the 1048576-byte limit named in the error.
    server.reply(200, std::string(3 << 20, 'x'));
    TSysMyMobileAPI api(&clock);
    api.SetBaseURL(server.url("/rest"));
    EXPECT_FALSE(api.Authenticate());
    EXPECT_EQ(api.LastErrorMessage(), "libcurl: The reply is larger than 1048576 bytes");
  }
}

TEST(MyMobileApiTransport, HttpsInCapitalsUsesTls) {
  // A plain HTTP server cannot complete a TLS handshake, so an attempt shows as a TLS failure.
  LocalServer server;
  server.reply(200, R"({"token":"k"})");
  FixedClock clock;
  TSysMyMobileAPI api(&clock);
  // The scheme in capitals still selects TLS, which fails against the plain server; the same
  // server then answers over http.
  api.SetBaseURL("HTTPS://127.0.0.1:" + std::to_string(server.port()) + "/rest");
  EXPECT_FALSE(api.Authenticate());
  EXPECT_EQ(api.LastErrorMessage().rfind("libcurl: SSL", 0), 0u) << api.LastErrorMessage();

  api.SetBaseURL(server.url("/rest"));
  EXPECT_TRUE(api.Authenticate()) << api.LastErrorMessage();
}

// For a text target, strings and numbers are taken, the number as "12"; anything else returns
// false and writes the default over "junk". For a bool target only a JSON boolean is taken, and a
// non-object returns false.
TEST(MyMobileApiValues, TryGetValueTakesOnlyConvertibleMembers) {
  json obj = json::parse(R"({"s":"text","n":12,"b":true,"z":null,"o":{}})");
  struct TextCase {
    std::string name;
    bool ok;
    std::string value;
  };
  for (const auto& c : std::vector<TextCase>{
           {"s", true, "text"}, {"n", true, "12"}, {"b", false, "dflt"}, {"z", false, "dflt"},
           {"o", false, "dflt"}, {"missing", false, "dflt"}}) {
    std::string out = "junk";
    EXPECT_EQ(TSysMyMobileAPI::TryGetValue(obj, c.name, "dflt", out), c.ok) << c.name;
    EXPECT_EQ(out, c.value) << c.name;
  }
  bool flag = false;
  EXPECT_TRUE(TSysMyMobileAPI::TryGetValue(obj, "b", false, flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(TSysMyMobileAPI::TryGetValue(obj, "s", true, flag));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(TSysMyMobileAPI::TryGetValue(json::array(), "b", false, flag));
}

}  // namespace
}  // namespace qrv
