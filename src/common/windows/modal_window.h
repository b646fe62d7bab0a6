// The set-up every modal window of the program starts with.
#pragma once

#include <QString>

class QDialog;

namespace qrv {

// Gives the window its object name and title (the title is also its accessible name) and makes it
// modal.
void setUpModalWindow(QDialog* window, const QString& objectName, const QString& title);

}  // namespace qrv
