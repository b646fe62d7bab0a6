// The pieces the over-ride and password windows share: the upper-case code and password fields of
// at most 10 characters (the program's UpperCaseEdit: passwords masked with "#"), the show-password
// button, the form layout (the look's margins and spacing, labels right-aligned) and placement in
// the middle of the screen.
#pragma once

#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

#include "app/windows/look.h"

class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qrv {

struct AppContext;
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

// The user the password windows work on ("edUser"): shown only, never focused.
QLineEdit* userField();

// A bold line of text in the form; its text is its accessible name.
QLabel* boldNote(const QString& objectName, const QString& text);

// A field with a button right after it, the rest of the row left empty.
QHBoxLayout* fieldWithButton(QLineEdit* field, QToolButton* button);

// The window's two buttons at the right of their row: the one that goes on, with the apply icon,
// and "btnCancel" with the cancel icon and the tip "Cancel (Esc)". Neither is connected.
struct ButtonRow {
  QPushButton* go;
  QPushButton* cancel;
  QHBoxLayout* row;
};
ButtonRow goAndCancelButtons(QWidget* window, const QString& goName, const QString& goCaption,
                             const QString& cancelCaption);

// A body layout with the window's spacing and margins.
QVBoxLayout* windowBody();

// The status bar of these windows: the form code and caption, and a message panel wide enough for
// `characters` characters.
StatusBarWidget* messageStatusBar(AppContext& ctx, const QString& formCode, const QString& caption, int characters);

// Lays the window out at a fixed size: the body above the status bar, edge to edge.
void setBodyAndStatusBar(QDialog* window, QLayout* body, StatusBarWidget* bar);

// The keys the whole window answers: Esc runs `cancel`, F10 runs `proceed` (when given), and Enter
// does nothing here (fields move on by themselves; a focused button presses itself). False for any
// other key.
bool windowKey(QKeyEvent* event, const std::function<void()>& cancel, const std::function<void()>& proceed = {});

// Makes the message panel of the bar wide enough for a message of `characters` characters in the
// status bar's 8-point font, with the kind's icon in front.
void reserveMessageWidth(StatusBarWidget* bar, int characters);

// The window's top-level layout spacing and margins.
void applyWindowSpacing(QLayout* layout);

// Moves the window to the middle of the screen it is on (never off screen).
void centreOnScreen(QDialog* window);

}  // namespace qrv
