// A failure that escapes a window's handler is shown, and the event loop goes on.
#include <gtest/gtest.h>

#include <QProcess>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/windows/guarded_application.h"
#include "platform/sql/connection.h"

namespace qrv {
namespace {

struct Case {
  const char* what;
  std::function<bool()> deliver;
  bool handled;
  std::vector<std::string> reported;
};

TEST(GuardedDelivery, FailuresAreReportedAndTheEventCountsAsNotHandled) {
  const std::vector<Case> cases = {
      {"handled event", [] { return true; }, true, {}},
      {"event nobody took", [] { return false; }, false, {}},
      {"database failure", []() -> bool { throw sql::SqlError("database is locked"); }, false, {"database is locked"}},
      {"other failure", []() -> bool { throw std::runtime_error("no such file"); }, false, {"no such file"}},
      {"not an exception class", []() -> bool { throw 42; }, false, {"An unknown error occurred."}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> reported;
    const bool handled = deliverGuarded(c.deliver, [&](const std::string& text) { reported.push_back(text); });
    EXPECT_EQ(handled, c.handled) << c.what;
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

TEST(GuardedDelivery, WithoutAReportAFailureIsStillContained) {
  EXPECT_FALSE(deliverGuarded([]() -> bool { throw std::runtime_error("lost"); }, {}));
}

// The real thing: a handler that throws inside Qt's event delivery, called directly and through a
// mouse click, is reported each time and the program goes on to its normal end.
TEST(GuardedApplication, AThrowingHandlerIsReportedAndTheProgramGoesOn) {
  QProcess probe;
  probe.start(GUARDED_PROBE, {});
  ASSERT_TRUE(probe.waitForFinished(30000));
  const QString out = QString::fromUtf8(probe.readAllStandardOutput());
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.exitCode(), 0);
  EXPECT_EQ(out, "reported: database is locked\nreported: database is locked\nstill running\n");
}

}  // namespace
}  // namespace qrv
