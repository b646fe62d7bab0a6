// Drop-down lists named by their label for screen readers and desktop tests. Qt's own accessible
// combo box on Linux gives the entry it shows as its name, so a list could only be found by what it
// happens to show ("00 - hours"); a list marked here keeps its label as its name and gives the entry
// shown as its value and as its (read-only) text.
#pragma once

#include <QString>

class QComboBox;

namespace qrv {

// Names `list` by `label` (its accessible name) and gives it the accessible interface above. Call it
// before the list is first shown.
void nameListByLabel(QComboBox* list, const QString& label);

}  // namespace qrv
