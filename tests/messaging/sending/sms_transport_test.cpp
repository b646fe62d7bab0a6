#include "messaging/sms_transport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>

#include "messaging/mymobile_api.h"
#include "messaging/support/fake_service.h"
#include "messaging/support/sms_parameters.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using nlohmann::json;
using test::AppFixture;
using test::FakeService;
using test::LocalServer;

// Parameters pointing at a gateway and a service stand-in; no database is needed to send.
class TransportTest : public ::testing::Test {
 protected:
  // Parameters 104 and 239 aim at the two local servers, and 240 and 241 hold the fake service's
  // only account, so login succeeds unless a test overrides it. Parameter 238 starts empty, which
  // routes to the gateway. serviceLog points at `log` so a test can search what the service route
  // logged.
  void SetUp() override {
    param(99, "QUORVEL");
    param(104, gateway.url("/gw?"));
    param(105, "gwuser");
    param(106, "gwpass");
    param(238, "");
    param(239, service.server.url("/rest"));
    param(240, test::kUser);
    param(241, test::kPassword);
    comms.transport.serviceLog = &log;
    comms.sysc_CellNo = "0821234567";
    comms.sysc_BodyHeader = "Test message";
  }

  // Writes through setSysParam, which updates the first matching parameter, so a test can call
  // this again mid-test to replace one value.
  void param(int number, const std::string& value) { test::setSysParam(f.session(), number, value); }

  AppFixture f;
  LocalServer gateway;
  FakeService service;
  SmsComms comms;
  std::vector<std::string> log;
};

// Status "1", as a string or a number, means sent. Any other JSON status reports status, message
// and details. A non-object body leaves all three empty. A non-200 HTTP status reports the status
// line whatever the body says. The last case is 3 << 20 = 3145728 bytes, three times the
// 1048576-byte limit.
TEST_F(TransportTest, GatewayReplyDecidesTheOutcome) {
  struct Case {
    int status;
    std::string reply;
    bool sent;
    std::string reason;
  };
  const std::string notSent = "SMS Not Sent\r\rResponse Status = ";
  const std::vector<Case> cases = {
      {200, R"({"status":"1"})", true, ""},
      {200, R"({"status":1,"message":"ok"})", true, ""},
      {200, R"({"status":0})", false, notSent + "0\rMessage = \rDetail = "},
      {200, R"({"status":"2","message":"Low credit","details":{"code":7}})", false,
       notSent + "2\rMessage = Low credit\rDetail = {\"code\":7}"},
      {200, "Message queued", false, notSent + "\rMessage = \rDetail = "},
      {200, R"([{"status":"1"}])", false, notSent + "\rMessage = \rDetail = "},
      {500, "<html><body>Internal error</body></html>", false,
       "Error Sending Text Message\rHTTP 500 Internal Server Error"},
      // A redirection is no answer of the gateway, whatever its body says.
      {302, R"({"status":"1"})", false, "Error Sending Text Message\rHTTP 302 Found"},
      {301, R"({"status":"1"})", false, "Error Sending Text Message\rHTTP 301 Moved Permanently"},
      {304, "", false, "Error Sending Text Message\rHTTP 304 Not Modified"},
      {200, std::string(3 << 20, ' '), false, "Error Sending Text Message\rThe reply is larger than 1048576 bytes"},
  };
  // Cleared before each call so the comparison sees only what this call wrote.
  for (const auto& c : cases) {
    // Only the first 60 characters are traced, so the 3 MiB case does not flood the output.
    SCOPED_TRACE(c.reply.substr(0, 60));
    gateway.reply(c.status, c.reply);
    comms.sysc_ReturnMsg.clear();
    EXPECT_EQ(sysc_SendSMS(f.ctx(), comms), c.sent);
    EXPECT_EQ(comms.sysc_ReturnMsg, c.reason);
  }
}

// A refused connection fails at once. A server that never answers fails after timeoutMs. Only the
// message prefix is compared because the text after it may vary.
TEST_F(TransportTest, GatewayThatCannotBeReachedFailsWithinTheTimeOut) {
  param(104, "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/gw?");
  EXPECT_FALSE(sysc_SendSMS(f.ctx(), comms));
  EXPECT_EQ(comms.sysc_ReturnMsg.rfind("Error Sending Text Message\rCouldn't connect to server", 0), 0u)
      << comms.sysc_ReturnMsg;

  // Held requests are released by the LocalServer destructor, so the server thread can still be
  // joined after the client gives up.
  gateway.hang();
  param(104, gateway.url("/gw?"));
  comms.transport.timeoutMs = 300;
  EXPECT_FALSE(sysc_SendSMS(f.ctx(), comms));
  EXPECT_EQ(comms.sysc_ReturnMsg.rfind("Error Sending Text Message\rTimeout was reached", 0), 0u)
      << comms.sysc_ReturnMsg;
}

// A name that is empty or only spaces falls back to parameter 99. If that parameter is a single
// space, "from" ends up empty rather than keeping the space.
TEST_F(TransportTest, SenderNameFallsBackToTheParameter) {
  gateway.reply(200, R"({"status":"1"})");
  struct Case {
    std::string name, param99, from;
  };
  for (const auto& c : std::vector<Case>{{"", "QUORVEL", "QUORVEL"}, {"  ", "QUORVEL", "QUORVEL"},
                                         {"ACME", "QUORVEL", "ACME"}, {"", " ", ""}}) {
    param(99, c.param99);
    comms.sysc_Name = c.name;
    ASSERT_TRUE(sysc_SendSMS(f.ctx(), comms)) << comms.sysc_ReturnMsg;
    EXPECT_EQ(gateway.requests().back().param("from"), c.from) << c.name << "|" << c.param99;
  }
}

// A number with spaces, one in +27 form, or an empty one is refused by both routes. The empty
// request lists show that neither server was contacted.
TEST_F(TransportTest, InvalidNumberIsRefusedBeforeAnyRequest) {
  for (const std::string number : {"082 123 4567", "+27821234567", ""}) {
    comms.sysc_CellNo = number;
    EXPECT_FALSE(sysc_SendSMS(f.ctx(), comms));
    EXPECT_EQ(comms.sysc_ReturnMsg, "CANNOT SEND SMS\rInvalid Cellphone Number Format");
    EXPECT_FALSE(sysc_SendMySMS(f.ctx(), comms));
    EXPECT_EQ(comms.sysc_ReturnMsg, "CANNOT SEND SMS\rInvalid Cellphone Number Format");
  }
  EXPECT_TRUE(gateway.requests().empty());
  EXPECT_TRUE(service.server.requests().empty());
}

// A wrong password makes the fake login answer 401, and a non-JSON login reply fails parsing. A
// send status of 500 puts the reply body into the reason. Afterwards the password and the key must
// not appear anywhere in the service log.
TEST_F(TransportTest, ServiceRouteFailuresCarryTheClientsReason) {
  struct Case {
    std::string password;
    std::string loginReply;
    int sendStatus;
    std::string reason;
  };
  const std::string token = std::string(R"({"token":")") + test::kKey + R"("})";
  const std::vector<Case> cases = {
      {test::kPassword, token, 200, ""},
      {"wrong", token, 200, "Authentication Failed:\r\nHTTP Protocol Error: 401. Server Response: Unauthorized"},
      {test::kPassword, "<html/>", 200, "Authentication Failed:\r\nFailed to parse JSON response from server."},
      {test::kPassword, token, 500, "SMS Not Sent\r\nHTTP Protocol Error: 500. Server Response: {\"cost\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    param(241, c.password);
    service.loginReply = c.loginReply;
    service.sendStatus = c.sendStatus;
    comms.sysc_ReturnMsg.clear();
    EXPECT_EQ(sysc_SendMySMS(f.ctx(), comms), c.reason.empty());
    EXPECT_EQ(comms.sysc_ReturnMsg, c.reason);
  }
  // All log lines are joined so one search covers every line.
  std::string all;
  for (auto& l : log) all += l + "\n";
  EXPECT_EQ(all.find(test::kPassword), std::string::npos) << all;
  EXPECT_EQ(all.find(test::kKey), std::string::npos) << all;
}

// Only "C", after surrounding spaces are trimmed, picks the service; "c", empty and "G" go to the
// gateway. Request counts are compared as differences because both servers keep requests from
// earlier iterations.
TEST_F(TransportTest, RouteParameterChoosesServiceOnlyForC) {
  gateway.reply(200, R"({"status":"1"})");
  struct Case {
    std::string route;
    bool service;
  };
  for (const auto& c : std::vector<Case>{{"C", true}, {" C ", true}, {"c", false}, {"", false}, {"G", false}}) {
    param(238, c.route);
    size_t gatewayBefore = gateway.requests().size();
    size_t serviceBefore = service.to("/rest/v3/bulkmessages").size();
    EXPECT_TRUE(sysc_SendByConfiguredRoute(f.ctx(), comms)) << comms.sysc_ReturnMsg;
    EXPECT_EQ(service.to("/rest/v3/bulkmessages").size() - serviceBefore, c.service ? 1u : 0u) << c.route;
    EXPECT_EQ(gateway.requests().size() - gatewayBefore, c.service ? 0u : 1u) << c.route;
  }
}

// The send fields are emptied, while the transport settings, the CA file and the log pointer,
// survive the reset.
TEST_F(TransportTest, ResetEmptiesSendFieldsAndKeepsTransport) {
  comms.sysc_Name = "n";
  comms.sysc_ReturnMsg = "r";
  comms.transport.caFile = "/ca.pem";
  sysc_InitCommsFelds(comms);
  EXPECT_EQ(comms.sysc_CellNo, "");
  EXPECT_EQ(comms.sysc_BodyHeader, "");
  EXPECT_EQ(comms.sysc_Name, "");
  EXPECT_EQ(comms.sysc_ReturnMsg, "");
  EXPECT_EQ(comms.transport.caFile, "/ca.pem");
  EXPECT_EQ(comms.transport.serviceLog, &log);
}

// Without the file the defaults are an empty CA file and 30000 ms. The section header matches in
// any case ("[sms]" and "[SMS]"), as do the keys, and spaces around "=" are ignored. A non-numeric
// TimeOut keeps the 30000 default.
TEST(SmsTransportOptions, ReadFromTheMachineConfiguration) {
  test::TempDir root;
  const std::string root_ = root.path().string() + "/";
  EXPECT_EQ(smsTransportOptions(root_).caFile, "");
  EXPECT_EQ(smsTransportOptions(root_).timeoutMs, 30000);

  auto folder = root.path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16";
  std::filesystem::create_directories(folder);
  test::writeFile(folder / "MSHelp16.cnf", "[Common]\nHost=x\n[sms]\ncafile = /etc/qrv/gateway-ca.pem\nTimeOut=5000\n");
  SmsTransportOptions o = smsTransportOptions(root_);
  EXPECT_EQ(o.caFile, "/etc/qrv/gateway-ca.pem");
  EXPECT_EQ(o.timeoutMs, 5000);

  test::writeFile(folder / "MSHelp16.cnf", "[SMS]\nTimeOut=soon\n");
  EXPECT_EQ(smsTransportOptions(root_).timeoutMs, 30000);
}

// A certificate for 127.0.0.1 that no system authority signed.
class PrivateCertificate {
 public:
  PrivateCertificate() {
    cert_ = dir_.file("cert.pem");
    key_ = dir_.file("key.pem");
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key_ + "' -out '" + cert_ +
                            "' >/dev/null 2>&1";
    ok_ = std::system(cmd.c_str()) == 0 && std::filesystem::exists(cert_);
  }
  bool ok() const { return ok_; }
  const std::string& cert() const { return cert_; }
  const std::string& key() const { return key_; }

 private:
  test::TempDir dir_;
  std::string cert_, key_;
  bool ok_ = false;
};

// Without a named authority the handshake fails, so the server records no HTTP request at all.
// Naming the test certificate as the CA file lets the service client (SetCAFile) and the gateway
// route (transport.caFile) connect.
TEST(SmsTls, CertificatesAreVerifiedAndAnExtraAuthorityCanBeNamed) {
  PrivateCertificate certificate;
  ASSERT_TRUE(certificate.ok()) << "the openssl program is needed to make a test certificate";
  LocalServer server(std::make_unique<httplib::SSLServer>(certificate.cert().c_str(), certificate.key().c_str()),
                     "https");
  server.reply(200, R"({"token":"K","status":"1"})");
  FixedClock clock;

  TSysMyMobileAPI api(&clock);
  api.SetBaseURL(server.url("/rest"));
  EXPECT_FALSE(api.Authenticate());
  EXPECT_EQ(api.LastErrorMessage().rfind("libcurl: SSL peer certificate", 0), 0u) << api.LastErrorMessage();
  EXPECT_TRUE(server.requests().empty());

  api.SetCAFile(certificate.cert());
  EXPECT_TRUE(api.Authenticate()) << api.LastErrorMessage();

  AppFixture f;
  test::setSysParam(f.session(), 104, server.url("/gw?"));
  SmsComms comms;
  comms.sysc_CellNo = "0821234567";
  comms.sysc_BodyHeader = "x";
  EXPECT_FALSE(sysc_SendSMS(f.ctx(), comms));
  EXPECT_EQ(comms.sysc_ReturnMsg.rfind("Error Sending Text Message\rSSL peer certificate", 0), 0u)
      << comms.sysc_ReturnMsg;
  comms.transport.caFile = certificate.cert();
  EXPECT_TRUE(sysc_SendSMS(f.ctx(), comms)) << comms.sysc_ReturnMsg;
}

}  // namespace
}  // namespace qrv
