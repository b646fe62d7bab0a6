// "Customise Grid": the grid's columns in the order shown, each with a tick for shown; Move Up and
// Move Down change the order. At least one column stays shown.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;
class QPushButton;

namespace qrv {

struct ColumnChoice {
  QString field;
  QString title;
  bool shown = true;
  bool operator==(const ColumnChoice&) const = default;
};

class ColumnChoiceDialog : public QDialog {
  Q_OBJECT
 public:
  ColumnChoiceDialog(const std::vector<ColumnChoice>& columns, QWidget* parent = nullptr);

  // The columns as the window shows them now.
  std::vector<ColumnChoice> choices() const;
  QListWidget* list() const { return list_; }
  // Moves the selected column one place up (-1) or down (+1).
  void moveSelected(int step);

 private:
  void updateButtons();

  QListWidget* list_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* ok_;
};

}  // namespace qrv
