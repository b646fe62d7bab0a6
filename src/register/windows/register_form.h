// Building blocks shared by the register's record windows: labelled fields that carry their
// label as accessible name, password fields shown only on request, and cell reading.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <string>

#include "common/grid_columns.h"

class QFormLayout;
class QAction;
class QSpinBox;
class QToolButton;

namespace qrv {
class GridView;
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

// Adds a row "label: field" and gives the field the label as its accessible name.
void addFieldRow(QFormLayout* form, const QString& label, QWidget* field);
// A form layout with the program's margins, spacing and right-aligned labels.
QFormLayout* newForm(QWidget* parent = nullptr);

// The grid's right-click menu: "Export Grid to Excel" and "Print Grid" (the grid's own save window
// and print preview). More actions can be added to the table before or after.
void addGridCommands(GridView* grid);

// The whole number a cell holds (a number, or a text of digits); 0 otherwise.
int cellInt(const CellValue& cell);
std::string cellString(const CellValue& cell);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}  // namespace qrv::regform
