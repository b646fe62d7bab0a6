#include "platform/sql/odbc/odbc_reconnect.h"

#include <gtest/gtest.h>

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

class LostConnectionPolicyTest : public ::testing::TestWithParam<PolicyCase> {};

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
