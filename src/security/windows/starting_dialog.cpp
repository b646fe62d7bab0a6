/*
 * Runs start once, from exec or from the first show the program itself makes, and rejects the
 * window when start fails.
 */
#include "security/windows/starting_dialog.h"

#include <QShowEvent>

#include "security/windows/security_fields.h"

namespace qrv {

bool StartingDialog::startOnce() {
  // Set before start runs, so a failed start is never tried again.
  started_ = true;
  return start();
}

int StartingDialog::exec() {
  if (!startOnce()) return QDialog::Rejected;
  return QDialog::exec();
}

void StartingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (!started_ && !startOnce()) {
    reject();
    return;
  }
  centreOnScreen(this);
  firstField()->setFocus();
}

}  // namespace qrv
