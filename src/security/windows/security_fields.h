// The pieces the over-ride and password windows share: the upper-case code and password fields of
// at most 10 characters (the program's UpperCaseEdit: passwords masked with "#"), the show-password
// button, the form layout (the look's margins and spacing, labels right-aligned) and placement in
// the middle of the screen.
#pragma once

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>

#include "app/windows/look.h"

class QDialog;
class QLabel;
class QPushButton;

namespace qrv {

class StatusBarWidget;

inline constexpr int kFieldLength = 10;

// A text field that turns what is typed or pasted into upper case and takes at most 10
// characters. A password field shows "#" for every character.
QLineEdit* upperCaseField(const QString& objectName, const QString& accessibleName, bool password);

// Shows the password field's text in clear, or masked again.
void showInClear(QLineEdit* field, bool clear);

// A form with right-aligned labels, each the buddy of its field.
QFormLayout* fieldForm();
QLabel* addField(QFormLayout* form, const QString& label, QWidget* field);
// The same for a field that shares its row with other controls (`row` holds the field).
QLabel* addFieldRow(QFormLayout* form, const QString& label, QWidget* field, QLayout* row);

// A button with its caption; the accessible name is the caption without blanks and "&".
QPushButton* captionButton(const QString& objectName, const QString& caption);

// The button that shows the passwords in clear: an eye drawn by us.
QToolButton* showPasswordButton(const QString& objectName);

// Makes the message panel of the bar wide enough for a message of `characters` characters in the
// status bar's 8-point font, with the kind's icon in front.
void reserveMessageWidth(StatusBarWidget* bar, int characters);

// The window's top-level layout spacing and margins.
void applyWindowSpacing(QLayout* layout);

// Moves the window to the middle of the screen it is on (never off screen).
void centreOnScreen(QDialog* window);

}  // namespace qrv
