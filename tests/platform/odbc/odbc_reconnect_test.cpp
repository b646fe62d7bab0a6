/*
 * Covers what happens when an ODBC link drops. isConnectionLostState picks which SQLSTATEs count
 * as a lost connection. onLostConnection maps the automatic-reconnect setting, the activity and
 * whether the transaction already did work to an action. runUnderLostConnectionRule carries out
 * that action through hooks. ScriptedLink supplies the hooks and records attempts, reconnects,
 * whether the transaction was kept and whether the link was marked lost, so each test can read
 * back what the rule did.
 */
#include "platform/sql/odbc/odbc_reconnect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {
namespace {

TEST(ConnectionLostState, CommunicationFailuresOnly) {
  for (const char* lost : {"08S01", "08003", "08007", "HYT01"}) EXPECT_TRUE(isConnectionLostState(lost)) << lost;
  // Syntax errors, constraint violations, query timeouts and failures to connect at all are no
  // lost connection.
  for (const char* other : {"42000", "23000", "HYT00", "08001", "HY000", "01000", ""})
    EXPECT_FALSE(isConnectionLostState(other)) << other;
}

struct PolicyCase {
  bool autoReconnect;
  Activity activity;
  bool workInTransaction;
  LostConnectionAction expected;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
  *os << "autoReconnect " << c.autoReconnect << " activity " << static_cast<int>(c.activity) << " work "
      << c.workInTransaction;
}

class LostConnectionPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

// The decision comes from the three inputs alone, with no connection involved.
TEST_P(LostConnectionPolicyTest, Decides) {
  const PolicyCase& c = GetParam();
  EXPECT_EQ(onLostConnection(c.autoReconnect, c.activity, c.workInTransaction), c.expected);
}

using A = Activity;
using L = LostConnectionAction;
INSTANTIATE_TEST_SUITE_P(
    Cases, LostConnectionPolicyTest,
    ::testing::Values(
        // With the rule: a statement runs again, an opening result set fails after reconnecting,
        // everything else fails as it is.
        PolicyCase{true, A::Executing, false, L::ReconnectAndRetry},
        PolicyCase{true, A::Opening, false, L::ReconnectAndFail},
        PolicyCase{true, A::Other, false, L::Fail},
        // Earlier work of a transaction went with the link: running the statement again would apply
        // it without that work.
        PolicyCase{true, A::Executing, true, L::ReconnectAndFail},
        PolicyCase{true, A::Opening, true, L::ReconnectAndFail},
        PolicyCase{true, A::Other, true, L::Fail},
        // Without the rule a dropped connection fails the statement.
        PolicyCase{false, A::Executing, false, L::Fail},
        PolicyCase{false, A::Opening, false, L::Fail},
        PolicyCase{false, A::Other, false, L::Fail},
        PolicyCase{false, A::Executing, true, L::Fail}));

}  // namespace
}  // namespace qrv::sql::odbc

namespace qrv::sql::odbc {
namespace {

// A connection stand-in: each attempt takes the next outcome from a script ("ok", "lost", "error").
class ScriptedLink {
 public:
  explicit ScriptedLink(std::vector<std::string> outcomes) : outcomes_(std::move(outcomes)) {}

  // Each call builds fresh hooks that capture this object, so the ScriptedLink must outlive the
  // rule's run. at() throws std::out_of_range if the rule attempts more often than the script
  // allows.
  LostConnectionHooks hooks() {
    LostConnectionHooks h;
    h.attempt = [this] {
      std::string outcome = outcomes_.at(attempts++);
      // The second argument, true, flags the error as a lost connection; the "error" outcome uses
      // the one-argument form, which is not flagged.
      if (outcome == "lost") throw SqlError("[FreeTDS][SQL Server]Write to the server failed", true);
      if (outcome == "error") throw SqlError("[FreeTDS][SQL Server]Invalid object name 'X'.");
    };
    // Records whether the rule asked to keep the transaction. When reconnectFails is set, it
    // throws a lost-connection error just as a failed reconnect would.
    h.reconnect = [this](bool transactionSurvives) {
      ++reconnects;
      keptTransaction = transactionSurvives;
      if (reconnectFails) throw SqlError("[FreeTDS][SQL Server]Unable to connect to data source", true);
    };
    h.markLost = [this] { markedLost = true; };
    return h;
  }

  int attempts = 0;
  int reconnects = 0;
  bool keptTransaction = false;
  bool markedLost = false;
  bool reconnectFails = false;

 private:
  std::vector<std::string> outcomes_;
};

// The message the caller sees, or "" when the call succeeded.
std::string runRule(ScriptedLink& link, bool autoReconnect, Activity activity, bool work = false) {
  try {
    runUnderLostConnectionRule(autoReconnect, activity, work, link.hooks());
    return "";
  } catch (const SqlError& e) {
    EXPECT_TRUE(e.connectionLost()) << e.what();
    return e.what();
  }
}

TEST(LostConnectionRule, StatementRunsAgainOnANewLink) {
  ScriptedLink link({"lost", "ok"});
  // Script "lost" then "ok": one reconnect keeping the transaction, then a second attempt that
  // succeeds. Nothing is reported and the link is never marked lost.
  EXPECT_EQ(runRule(link, true, Activity::Executing), "");
  EXPECT_EQ(link.attempts, 2);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_TRUE(link.keptTransaction);
  EXPECT_FALSE(link.markedLost);
}

TEST(LostConnectionRule, OpeningAResultSetReconnectsAndFails) {
  ScriptedLink link({"lost"});
  // An opening attempt is not repeated; after reconnecting, the original lost-connection message
  // reaches the caller.
  EXPECT_EQ(runRule(link, true, Activity::Opening), "[FreeTDS][SQL Server]Write to the server failed");
  EXPECT_EQ(link.attempts, 1);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_FALSE(link.markedLost);
}

TEST(LostConnectionRule, WithoutAutomaticReconnectTheStatementFails) {
  for (Activity activity : {Activity::Executing, Activity::Opening, Activity::Other}) {
    ScriptedLink link({"lost"});
    // Without the setting, no activity triggers a reconnect, and the link is marked lost each
    // time.
    EXPECT_NE(runRule(link, false, activity), "");
    EXPECT_EQ(link.attempts, 1);
    EXPECT_EQ(link.reconnects, 0);
    EXPECT_TRUE(link.markedLost);
  }
}

TEST(LostConnectionRule, StatementAfterEarlierWorkOfATransactionIsNotRunAgain) {
  ScriptedLink link({"lost"});
  // Earlier work in the transaction makes the rule ask the reconnect not to keep it, and the
  // statement is not attempted again.
  EXPECT_NE(runRule(link, true, Activity::Executing, /*work=*/true), "");
  EXPECT_EQ(link.attempts, 1);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_FALSE(link.keptTransaction);
}

TEST(LostConnectionRule, FailedReconnectIsTheCallersError) {
  ScriptedLink link({"lost"});
  link.reconnectFails = true;
  // The reconnect's own error replaces the original one, and no second attempt follows.
  EXPECT_EQ(runRule(link, true, Activity::Executing), "[FreeTDS][SQL Server]Unable to connect to data source");
  EXPECT_EQ(link.attempts, 1);
}

TEST(LostConnectionRule, SecondDropIsNotChased) {
  // A drop on the retry brings no further reconnect: two attempts, one reconnect, and the link
  // marked lost.
  ScriptedLink link({"lost", "lost"});
  EXPECT_NE(runRule(link, true, Activity::Executing), "");
  EXPECT_EQ(link.attempts, 2);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_TRUE(link.markedLost);
}

TEST(LostConnectionRule, OrdinaryErrorsPassThroughWithoutReconnecting) {
  ScriptedLink link({"error"});
  // This error is caught here directly rather than through runRule, because runRule expects every
  // escaping error to be a lost connection.
  try {
    runUnderLostConnectionRule(true, Activity::Executing, false, link.hooks());
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_FALSE(e.connectionLost());
    EXPECT_STREQ(e.what(), "[FreeTDS][SQL Server]Invalid object name 'X'.");
  }
  EXPECT_EQ(link.attempts, 1);
  EXPECT_EQ(link.reconnects, 0);
  EXPECT_FALSE(link.markedLost);
}

}  // namespace
}  // namespace qrv::sql::odbc
