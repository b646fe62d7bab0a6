/*
 * Runs the dialog port's operations as Qt windows. Each operation builds its window over owner()
 * and shows it with exec, then calls processEvents so pending events run before the caller goes
 * on. Results are read from the window after exec returns: the prompt's Yes or No, the version
 * window's exit kind, or the grant from a supervisor callback.
 */
#include "common/windows/qt_dialog_port.h"

#include <QApplication>
#include <QMessageBox>

#include "common/windows/access_window.h"
#include "common/windows/error_window.h"
#include "common/windows/message_window.h"
#include "common/windows/prompt_window.h"
#include "common/windows/text_fit.h"
#include "common/windows/version_window.h"

namespace qrv {

// When a parent is set but not yet shown, the modal window in front, if there is one, becomes the
// owner so new windows stack over it. Otherwise the parent is the owner, which may be null.
QWidget* QtDialogPort::owner() const {
  if (parent_ && !parent_->isVisible())
    if (QWidget* front = QApplication::activeModalWidget()) return front;
  return parent_;
}

void QtDialogPort::errorBox(const std::string& text) { errorBoxTitled("Error", text); }

void QtDialogPort::errorBoxTitled(const std::string& title, const std::string& text) {
  // Carriage returns in the text become line breaks. A spacer widens the box so its title bar text
  // fits.
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text).replace('\r', '\n'),
                  QMessageBox::Ok, owner());
  box.setObjectName("errorBox");
  fitMessageBoxToTitle(&box);
  box.exec();
  processEvents();
}

void QtDialogPort::errorWindow(const ErrorWindowContent& content) {
  ErrorWindow window(content, owner());
  window.exec();
  processEvents();
}

void QtDialogPort::infoWindow(const std::string& text, int ms) {
  MessageWindow(MessageWindow::Kind::Information, text, ms, owner()).exec();
  processEvents();
}

void QtDialogPort::messageWindow(const std::string& text, int ms) {
  MessageWindow(MessageWindow::Kind::Message, text, ms, owner()).exec();
  processEvents();
}

void QtDialogPort::warningWindow(const std::string& text, int ms) {
  MessageWindow(MessageWindow::Kind::Warning, text, ms, owner()).exec();
  processEvents();
}

bool QtDialogPort::questionWindow(const std::string& title, const std::string& text) {
  PromptWindow window(title, text, owner());
  window.exec();
  processEvents();
  return window.answer();
}

void QtDialogPort::accessWindow(const AccessWindowContent& content) {
  TfrmCMN008 window(content, owner());
  window.exec();
  processEvents();
}

VersionWindowExit QtDialogPort::versionWindow(const VersionWindowContent& content) {
  VersionWindow window(content, owner());
  window.exec();
  processEvents();
  return window.exitKind();
}

namespace {

bool refuseOverride(QtDialogPort& port, const std::string& module, int accessNo) {
  port.warningWindow("Supervisor over-ride is not available for " + module + " [" + std::to_string(accessNo) + "]", 0);
  return false;
}

}  // namespace

bool QtDialogPort::supervisorCheck(const std::string& module, int accessNo) {
  // With no window handed in, the over-ride is refused: a warning that stays until it is closed,
  // then false.
  if (!single_) return refuseOverride(*this, module, accessNo);
  const bool granted = single_(module, accessNo, owner());
  processEvents();
  return granted;
}

bool QtDialogPort::doubleSupervisorCheck(const std::string& module, int accessNo) {
  if (!double_) return refuseOverride(*this, module, accessNo);
  const bool granted = double_(module, accessNo, owner());
  processEvents();
  return granted;
}

void QtDialogPort::setCursor(const std::string& name) {
  // Only the four known names touch the cursor. Each one first pops every override cursor; RESET
  // then leaves none, and the other three push one. An unknown name changes nothing but still lets
  // pending events run.
  const bool known = name == "RESET" || name == "BUSY" || name == "HAND" || name == "SQL";
  if (known) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (name == "BUSY") QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (name == "HAND") QApplication::setOverrideCursor(Qt::PointingHandCursor);
    else if (name == "SQL") QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  processEvents();
}

void QtDialogPort::processEvents() { QApplication::processEvents(); }

}  // namespace qrv
