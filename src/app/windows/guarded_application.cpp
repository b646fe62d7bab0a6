/*
 * Turns an exception thrown during event delivery into a report and a not-handled result, so it
 * never leaves notify.
 */
#include "app/windows/guarded_application.h"

#include <exception>

namespace qrv {

bool deliverGuarded(const std::function<bool()>& deliver, const FailureReport& report) {
  std::string text;
  try {
    return deliver();
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "An unknown error occurred.";
  }
  // Without a report set, the failure is simply dropped.
  if (report) report(text);
  return false;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  return deliverGuarded([&] { return QApplication::notify(receiver, event); }, report_);
}

}  // namespace qrv
