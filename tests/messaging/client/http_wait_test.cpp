#include "platform/http.h"

#include <gtest/gtest.h>

#include <atomic>

#include "messaging/support/local_server.h"

namespace qrv {
namespace {

// A transfer on another thread than the user's asks its own callback while it waits, and that
// callback can end it: how a program that is closing stops a request its server never answers.
TEST(HttpWaiting, TheWaitCallbackIsAskedAndCanEndTheTransfer) {
  test::LocalServer server;
  server.hang();
  std::atomic<int> asked{0};
  http::Request request;
  request.url = server.url("/slow");
  request.timeoutMs = 120000;
  request.whileWaiting = [&asked] { return ++asked < 3; };
  http::Client client;
  const http::Result result = client.perform(request);
  EXPECT_FALSE(result.ok);
  EXPECT_GE(asked.load(), 3);
  EXPECT_NE(result.error.find("aborted"), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find("Timeout"), std::string::npos) << result.error;
}

TEST(HttpWaiting, AWaitCallbackThatGoesOnLetsTheReplyArrive) {
  test::LocalServer server;
  server.reply(200, R"({"status":"1"})");
  http::Request request;
  request.url = server.url("/fast");
  request.whileWaiting = [] { return true; };
  http::Client client;
  const http::Result result = client.perform(request);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.response.body, R"({"status":"1"})");
}

}  // namespace
}  // namespace qrv
