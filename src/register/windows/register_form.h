// Building blocks shared by the register's record windows: labelled fields that carry their
// label as accessible name, password fields shown only on request, and cell reading.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "common/grid_columns.h"
#include "common/windows/qt_text.h"
#include "register/register_reveal.h"

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;

namespace qrv {
struct AppContext;
class GridView;
class StatusBarWidget;
struct StoreOutcome;
}

namespace qrv::regform {

// A text field of at most `maxLength` characters (0: no limit).
QLineEdit* textField(const QString& objectName, int maxLength, bool readOnly = false);
// A whole-number field.
QSpinBox* numberField(const QString& objectName, int minimum, int maximum);

// A password field: masked, with a "Show" button beside it that shows the text on request and
// masks it again on a second press, and a "Copy" button that puts the text on the clipboard. With a
// guard set, both ask it first (it checks the right and records the reveal) and do nothing when it
// says no. A shown text is masked again after the reveal time and when the window loses the focus;
// a copied text leaves the clipboard after the same time, unless the clipboard holds something
// else by then. The row widget holds the field and both buttons.
class PasswordBox : public QWidget {
  Q_OBJECT
 public:
  enum class Reveal { Show, Copy };
  using Guard = std::function<bool(Reveal)>;

  PasswordBox(const QString& objectName, const QString& label, int maxLength, bool readOnly = false,
                QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QToolButton* showButton() const { return show_; }
  QToolButton* copyButton() const { return copy_; }
  bool shown() const { return edit_->echoMode() == QLineEdit::Normal; }
  // Shows or masks the text without asking the guard.
  void setShown(bool shown);
  void setGuard(Guard guard) { guard_ = std::move(guard); }
  // The Show and Copy buttons: through the guard when there is one and the field holds a text.
  void requestShow(bool shown);
  void copyToClipboard();

  // How long a text stays shown or on the clipboard, in milliseconds (tests shorten it).
  static int revealMilliseconds();
  static void setRevealMilliseconds(int ms);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  bool allowed(Reveal reveal);

  QLineEdit* edit_;
  QToolButton* show_;
  QToolButton* copy_;
  QTimer* hideTimer_;
  Guard guard_;
  QWidget* watchedWindow_ = nullptr;
};

// A command button: its caption (with the key it answers to) and the plain command name as its
// accessible name; Enter in another control of the window never presses it.
QPushButton* commandButton(const QString& objectName, const QString& caption, const QString& accessibleName);

// The reveal a password box's button asks for.
inline RevealAction revealActionOf(PasswordBox::Reveal reveal) {
  return reveal == PasswordBox::Reveal::Show ? RevealAction::Show : RevealAction::Copy;
}

// Adds a row "label: field" and gives the field the label as its accessible name.
void addFieldRow(QFormLayout* form, const QString& label, QWidget* field);
// A form layout with the program's margins, spacing and right-aligned labels.
QFormLayout* newForm(QWidget* parent = nullptr);

// The row "label: [id][name]" of the customer a record belongs to: the label names the id field,
// the name field takes the rest of the row.
void addCustomerRow(QFormLayout* form, const QString& label, QLineEdit* id, QLineEdit* name);
// Shows the customer's number and name in those two fields.
void showCustomer(QLineEdit* id, QLineEdit* name, int custId, const std::string& custName);

// Adds "Save [F10]" and "Exit" to `buttons`: Save and the F10 key (anywhere in the window) run
// `save`, Exit closes the window. Returns the Save button.
QPushButton* addSaveAndExit(QDialog* window, QHBoxLayout* buttons, std::function<void()> save);

// Lays the record window out: `body` takes the spare height, the status bar (the form code and a
// message panel) sits below it, edge to edge. Returns the status bar.
StatusBarWidget* placeBodyAndStatusBar(QDialog* window, AppContext& ctx, const QString& formCode, QLayout* body);
StatusBarWidget* placeBodyAndStatusBar(QDialog* window, AppContext& ctx, const QString& formCode, QWidget* body);

// Ends a save: the window closes with "OK" when the change was stored; otherwise the failure is
// shown and the window stays open.
void closeWhenStored(AppContext& ctx, QDialog* window, const StoreOutcome& out, std::string& xReturn);

// The grid's right-click menu: "Export Grid to Excel" and "Print Grid" (the grid's own save window
// and print preview). More actions can be added to the table before or after.
void addGridCommands(GridView* grid);

// The whole number a cell holds (a number, or a text of digits); 0 otherwise.
int cellInt(const CellValue& cell);
std::string cellString(const CellValue& cell);

using qrv::qs;
using qrv::ss;

}  // namespace qrv::regform
