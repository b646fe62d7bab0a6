// Small building blocks the program's own windows share: read-only fields and command buttons that
// carry their caption as accessible name and announce their key.
#pragma once

#include <QString>

class QLineEdit;
class QPushButton;

namespace qrv {

// A read-only text field named `objectName`, read by screen readers as `label`.
QLineEdit* readOnlyField(const char* objectName, const QString& label, const QString& text = QString());

// A button with a caption and the key that also presses it, shown in its tool tip ("F2", "Esc").
QPushButton* commandButton(const char* objectName, const QString& caption, const QString& key);

}  // namespace qrv
