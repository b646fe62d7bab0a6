/*
 * Gives a modal window its object name, its title (also its accessible name) and modality.
 */
#include "common/windows/modal_window.h"

#include <QDialog>

namespace qrv {

void setUpModalWindow(QDialog* window, const QString& objectName, const QString& title) {
  window->setObjectName(objectName);
  window->setWindowTitle(title);
  window->setAccessibleName(title);
  window->setModal(true);
}

}  // namespace qrv
