// TfrmCMN997A, "Shard Branches ": the branches whose stock, creditors, debtors, general ledger,
// purchasing and loyalty cards the session's branch uses. Read only.
#pragma once

#include <QDialog>
#include <array>

#include "session/context.h"

class QLineEdit;

namespace qrv {

class TfrmCMN997A : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCMN997A(AppContext& ctx, QWidget* parent = nullptr);

  // Reads the sharing branches into the fields. False when there is nothing to show (the error
  // window has said why); the window is then not shown.
  bool FormShow();

  QLineEdit* field(const char* name) const;

 private:
  AppContext& ctx_;
  QLineEdit* edCompany_;
  QLineEdit* edBranch_;
  std::array<QLineEdit*, 6> shared_{};
};

// Opens the window when it has something to show.
void showSharedBranches(AppContext& ctx, QWidget* parent);

}  // namespace qrv
