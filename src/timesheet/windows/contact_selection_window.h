// TfrmQRV002A, "Select a Debtor Contact": the contacts of one account by name, two searches, and
// the contact maintenance commands (Insert adds, Ctrl+Enter changes, Delete deletes the current row).
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "session/context.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace qrv {

class GridView;
class StatusBarWidget;

class TfrmQRV002A : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmQRV002A(AppContext& ctx, QWidget* parent = nullptr);

  // The account and its debtor's name (set before showing).
  void setAccount(const std::string& account, const std::string& name);
  // The text the list starts filtered on; the time logging window passes none.
  std::string xStartSearch;
  // The chosen contact; empty when none was chosen.
  std::string xName, xCellPhone, xEmail;

  void FormShow();
  // Lists the contacts with a condition; a failure shows the error window and leaves the grid empty.
  void BuildGrid(const std::string& condition);
  void openSearch(const QString& label);
  void runSearch();
  void cancelSearch();
  void selectContact();
  // Contact maintenance: 1 add, 2 change, 3 delete (the current row).
  void maintain(int function);

  GridView* grid() const { return grid_; }
  QWidget* searchPanel() const { return searchPanel_; }
  QLineEdit* searchText() const { return edSearch_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AppContext& ctx_;
  bool shown_ = false;
  std::string account_, name_;
  QLineEdit* edAccount_;
  QLineEdit* edName_;
  GridView* grid_;
  QWidget* searchPanel_;
  QLabel* searchLabel_;
  QLineEdit* edSearch_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
