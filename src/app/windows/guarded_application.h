// The application object of the program: a failure that escapes a window's handler (a transaction
// that cannot start on a lost or locked database, say) is shown to the user, and the program goes
// on, instead of ending it with everything on the screen.
#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace qrv {

using FailureReport = std::function<void(const std::string& text)>;

// Runs `deliver`; a failure it throws is given to `report` (when set) and the event counts as not
// handled.
bool deliverGuarded(const std::function<bool()>& deliver, const FailureReport& report);

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  void setFailureReport(FailureReport report) { report_ = std::move(report); }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  FailureReport report_;
};

}  // namespace qrv
