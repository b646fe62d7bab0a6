#include "app/birthday_greetings.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>

#include "data/modules.h"
#include "messaging/support/local_server.h"
#include "messaging/support/sms_parameters.h"
#include "platform/wait_hook.h"
#include "support/suite_site.h"

namespace qrv {
namespace {

using test::LocalServer;
using test::SuiteSite;

// The functions handed to the user's thread, run when the test says so (as an event loop would).
class UserThreadQueue {
 public:
  BirthdayGreetings::PostToUserThread poster() {
    return [this](std::function<void()> f) {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(f));
    };
  }
  // Runs what was posted so far, once (as one pass of an event loop would).
  void drain() {
    std::deque<std::function<void()>> now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now.swap(queue_);
    }
    for (auto& f : now) f();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

// A site where employee E1 has a birthday today (the server's date 2025/12/10) and one contact that
// takes transaction messages, a POSEMP template, and the gateway route pointing at a local server.
class BirthdayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    site.connectMain();
    main("INSERT INTO EMPMaster ([CO], [Branch], [EmplNo], [EmplName], [BirthDate], [CellPhone], [IDNo]) VALUES "
         "('01', '001', 'E1', 'Zoe', '1990/12/10', '0825550100', '9012100000000')");
    main("INSERT INTO SysTxanSMS ([CO], [Branch], [TxTp], [MsgType], [TxtHeader], [TxtTrailer]) VALUES "
         "('01', '001', 'POSEMP', 'C', 'Happy birthday @AccName#', 'from the team')");
    main("INSERT INTO DEBContacts ([CO], [Branch], [Account], [Name], [CellPhone], [SMSTxans], [PrtySeq]) VALUES "
         "('01', '001', 'E1', 'Zoe', '0825550100', 'Y', 1)");
    signedIn();
  }

  // The session as a sign-in to company 01, branch 001 leaves it, with the gateway route.
  void signedIn() {
    Session& s = site.session();
    s.gUserCode = "TECH";
    s.gCO = "01";
    s.gBranch = s.gDebBranch = "001";
    test::setSysParam(s, 104, gateway.url("/sms?"));
    test::setSysParam(s, 238, "");
    site.connectMain();
  }

  void main(const std::string& sql) { site.exec(site.ctx().gData, sql); }
  std::string greeted() {
    return site.scalar(site.ctx().gData, "SELECT COUNT(*) FROM EMPTxans WHERE [EmplNo] = 'E1' AND [TxTp] = 'POSEMP'");
  }

  SuiteSite site;
  LocalServer gateway;
  UserThreadQueue userThread;
};

TEST_F(BirthdayFixture, OnlyADeliveredGreetingIsRecorded) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool recorded;
  };
  const Case cases[] = {
      {"accepted", 200, R"({"status":"1"})", true},
      {"refused by the gateway", 200, R"({"status":"0","message":"No credit"})", false},
      {"redirected", 302, "", false},
      {"server error", 500, R"({"status":"1"})", false},
      {"reply over the size limit", 200, std::string(2 << 20, ' ') + R"({"status":"1"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main("DELETE FROM EMPTxans");
    gateway.reply(c.status, c.body);
    const size_t before = gateway.requests().size();
    {
      BirthdayGreetings greetings(site.ctx());
      ASSERT_TRUE(greetings.start(userThread.poster()));
      greetings.waitForSending();
      userThread.drain();
      EXPECT_FALSE(greetings.busy());
    }
    EXPECT_EQ(gateway.requests().size(), before + 1);
    EXPECT_EQ(greeted(), c.recorded ? "1" : "0");
  }
}

TEST_F(BirthdayFixture, AGreetedEmployeeGetsNoSecondMessageTheSameDay) {
  gateway.reply(200, R"({"status":"1"})");
  for (int signIns = 0; signIns < 2; ++signIns) {
    BirthdayGreetings greetings(site.ctx());
    // The second sign-in of the day finds nobody due.
    EXPECT_EQ(greetings.start(userThread.poster()), signIns == 0);
    greetings.waitForSending();
    userThread.drain();
  }
  EXPECT_EQ(gateway.requests().size(), 1u);
  EXPECT_EQ(greeted(), "1");
}

TEST_F(BirthdayFixture, ASilentGatewayNeitherHoldsUpTheSignInNorTheProgramsEnd) {
  gateway.hang();
  {
    BirthdayGreetings greetings(site.ctx());
    // The sign-in goes on while the gateway still holds the request unanswered.
    ASSERT_TRUE(greetings.start(userThread.poster()));
    EXPECT_TRUE(greetings.busy());
    while (gateway.requests().empty()) std::this_thread::yield();
    // Leaving the scope ends the transfer under way (the gateway never answers by itself).
  }
  userThread.drain();
  EXPECT_EQ(greeted(), "0");
}

TEST_F(BirthdayFixture, TheRecordWaitsForAWriteUnderWay) {
  gateway.reply(200, R"({"status":"1"})");
  BirthdayGreetings greetings(site.ctx());
  ASSERT_TRUE(greetings.start(userThread.poster()));
  greetings.waitForSending();
  // The user's thread is inside a write of its own when the sending thread reports back.
  site.ctx().gData.connection().begin();
  userThread.drain();
  EXPECT_TRUE(greetings.busy());
  site.ctx().gData.connection().rollback();
  // Or it waits for another program's lock, letting the windows paint meanwhile.
  setWaitHook([] {});
  {
    WaitNote waiting("Waiting for another program to finish writing to the database ...");
    userThread.drain();
    EXPECT_TRUE(greetings.busy());
  }
  setWaitHook({});
  userThread.drain();
  EXPECT_FALSE(greetings.busy());
  EXPECT_EQ(greeted(), "1");
}

TEST_F(BirthdayFixture, AGreetingReadForAnotherBranchIsNotRecordedHere) {
  gateway.reply(200, R"({"status":"1"})");
  BirthdayGreetings greetings(site.ctx());
  ASSERT_TRUE(greetings.start(userThread.poster()));
  greetings.waitForSending();
  site.session().gBranch = "002";  // a branch change before the report comes back
  userThread.drain();
  EXPECT_EQ(greeted(), "0");
}

}  // namespace
}  // namespace qrv
