// "Add Row" of the week window: an account and its codes, picked from the rows offered (the last
// four weeks' and the starred ones) or typed: the account (Enter, or "..." for the debtor search),
// the technician's billing code, the line of business and its categories, the project and the job.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "session/context.h"
#include "timesheet/week.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace qrv {

class ColumnComboBox;

class WeekRowDialog : public QDialog {
  Q_OBJECT
 public:
  WeekRowDialog(AppContext& ctx, const std::string& techCode, const std::vector<WeekRow>& offered,
                QWidget* parent = nullptr);

  // The row chosen; meaningful once the dialog was accepted.
  const WeekRow& row() const { return row_; }
  // Takes an offered row into the fields.
  void pick(int index);
  // Checks the fields (the account as the time logging window finds it); accepts when they hold a
  // row, else says why below the fields and keeps the dialog open.
  void accept() override;

  QListWidget* offeredList() const { return list_; }
  QLineEdit* accountField() const { return edAccount_; }
  ColumnComboBox* billCodeList() const { return cmbBillCode_; }
  QComboBox* lobList() const { return cmbLOB_; }
  ColumnComboBox* categoryList() const { return cmbCategory_; }
  QComboBox* projectList() const { return cmbProject_; }
  QLineEdit* jobField() const { return edJob_; }
  QLabel* messageLabel() const { return lblMessage_; }

 private:
  void loadCategories();
  void browseAccount(const std::string& startText);
  void refuse(const QString& message, QWidget* field);

  AppContext& ctx_;
  std::vector<WeekRow> offered_;
  WeekRow row_;
  QListWidget* list_;
  QLineEdit* edAccount_;
  QLabel* lblName_;
  ColumnComboBox* cmbBillCode_;
  QComboBox* cmbLOB_;
  ColumnComboBox* cmbCategory_;
  QComboBox* cmbProject_;
  QLineEdit* edJob_;
  QLabel* lblMessage_;
};

}  // namespace qrv
