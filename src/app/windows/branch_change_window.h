// TfrmCMN997, "Change Default Branch": moves the signed-in session to another company and branch
// without signing in again.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qrv {

class StatusBarWidget;
class SysLogIn;

class TfrmCMN997 : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN997(AppContext& ctx, SysLogIn& login, QWidget* parent = nullptr);

  // Fills the fields and lists from the session (done when the window shows).
  void FormShow();
  // Selects a company entry by its code and fills its trading branches (nothing selected).
  void selectCompany(const std::string& co);
  // Selects the branch entry with that code; false when the list has none.
  bool selectBranch(const std::string& branch);
  // "Select Branch": closes when the choice is the session's own or the move succeeded.
  void selectBranchClick();
  // "View Shares Branches".
  void viewSharedBranches();

  // The company and branch being chosen.
  std::string sCO, sBranch;

  QComboBox* companyList() const { return cmbCompany_; }
  QComboBox* branchList() const { return cmbBranch_; }
  QLineEdit* companyField() const { return edCompany_; }
  QLineEdit* branchField() const { return edBranch_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LoadBranchCombo();

  AppContext& ctx_;
  SysLogIn& login_;
  bool shown_ = false;
  QLineEdit* edCompany_;
  QLineEdit* edBranch_;
  QComboBox* cmbCompany_;
  QComboBox* cmbBranch_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
