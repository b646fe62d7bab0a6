// A stand-in of the SMS service on 127.0.0.1 with one account: login with its user name and
// password gives the API key; every other call needs that key. A test changes one answer by
// setting the matching member.
#pragma once

#include <string>
#include <vector>

#include "messaging/support/local_server.h"

namespace qrv::test {

inline constexpr const char* kUser = "acct@example";
inline constexpr const char* kPassword = "pw-S3cret!";
inline constexpr const char* kKey = "KEY-7f3a9c";

struct FakeService {
  LocalServer server;
  int loginStatus = 200;
  std::string loginReply = std::string(R"({"token":")") + kKey + R"("})";
  std::string checkReply = R"({"authenticated":true})";
  std::string balanceReply = R"({"balance":42})";
  int sendStatus = 200;
  std::string sendReply = R"({"cost":1})";

  FakeService() {
    server.onRequest([this](const httplib::Request& req, httplib::Response& res) {
      const std::string auth = req.get_header_value("Authorization");
      const bool login = auth == "Basic " + test::base64(std::string(kUser) + ":" + kPassword);
      const bool key = auth == "Basic " + test::base64(std::string(kKey) + ":");
      if (req.method == "POST" && req.path == "/rest/Authentication") {
        res.status = login ? loginStatus : 401;
        res.set_content(login ? loginReply : "Unauthorized", "application/json");
      } else if (!key) {
        res.status = 401;
        res.set_content("Unauthorized", "text/plain");
      } else if (req.method == "GET" && req.path == "/rest/Authentication") {
        res.set_content(checkReply, "application/json");
      } else if (req.method == "GET" && req.path == "/rest/v3/balance") {
        res.set_content(balanceReply, "application/json");
      } else if (req.method == "POST" && req.path == "/rest/v3/bulkmessages") {
        res.status = sendStatus;
        res.set_content(sendReply, "application/json");
      } else {
        res.status = 404;
      }
    });
  }

  std::vector<ReceivedRequest> to(const std::string& path) const {
    std::vector<ReceivedRequest> out;
    for (auto& r : server.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
};

}  // namespace qrv::test
