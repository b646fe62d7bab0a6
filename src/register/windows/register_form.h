// Building blocks shared by the register's record windows: labelled fields that carry their
// label as accessible name, password fields shown only on request, and cell reading.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "common/grid_columns.h"

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QSpinBox;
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
// masks it again on a second press. The row widget holds both.
class PasswordBox : public QWidget {
  Q_OBJECT
 public:
  PasswordBox(const QString& objectName, const QString& label, int maxLength, bool readOnly = false,
                QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QToolButton* showButton() const { return show_; }
  bool shown() const { return edit_->echoMode() == QLineEdit::Normal; }
  void setShown(bool shown);

 private:
  QLineEdit* edit_;
  QToolButton* show_;
};

// A command button: its caption (with the key it answers to) and the plain command name as its
// accessible name; Enter in another control of the window never presses it.
QPushButton* commandButton(const QString& objectName, const QString& caption, const QString& accessibleName);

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

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}  // namespace qrv::regform
