// TfrmQRV002, "Select a Debtor": the debtors of the session's debtor branch by name (at most 500
// rows until "Show All"), four searches in a search panel, Enter or a double click to choose.
// deb_BrowseDEBMaster shows it modally and hands the choice back.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qrv {

class GridView;
class StatusBarWidget;

class TfrmQRV002 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmQRV002(AppContext& ctx, QWidget* parent = nullptr);

  // Results: the chosen debtor, all empty when none was chosen.
  std::string xAccount, xName, xDefBranch;
  // The text the list starts filtered on (set before showing).
  std::string xStartSearch;
  // The active search, for the status bar.
  std::string sSearchStatus;

  // Empties the results and lists the debtors (runs when the window shows); false when the first
  // list failed (the error was shown and the window closes).
  bool FormShow();
  // Lists the debtors with a condition; throws std::runtime_error with the unit's text on failure.
  void BuildGrid(const std::string& condition);
  // Opens the search panel for a label ("Account No.", "Debtors Name", "*Name Generic*", "CRM Acc.No.").
  void openSearch(const QString& label);
  void btnSearchClick();
  void closeSearch();
  void showAll();
  void selectDebtor();
  void exitCommand();     // Escape
  void restoreCommand();  // Ctrl+R

  GridView* grid() const { return grid_; }
  QWidget* searchPanel() const { return searchPanel_; }
  QLineEdit* searchText() const { return edSearch_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  // Runs BuildGrid for a command and shows a failure in the program's error box.
  void rebuild(const std::string& condition);

  AppContext& ctx_;
  bool shown_ = false;
  GridView* grid_;
  QWidget* searchPanel_;
  QLabel* searchLabel_;
  QLineEdit* edSearch_;
  QPushButton* btnSearch_;
  StatusBarWidget* statusBar_;
  bool searching_ = false;
};

// Shows the debtor selection owned by `owner` with a start text ("?" counts as none) and returns
// the chosen account; gSParam1 receives the name and gSParam2 the default branch. All exchange
// fields are cleared first.
std::string deb_BrowseDEBMaster(AppContext& ctx, QWidget* owner, const std::string& startText);

}  // namespace qrv
