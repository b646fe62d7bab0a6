// TfrmTSH200, "Quorvel Licensed Customers": the customers of the installation register, searched
// by name or by suite account; a customer opens its servers and databases (TfrmTSH201). The window
// holds the register connection open while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/context.h"
#include "common/windows/grid_host.h"
#include "common/windows/working_window.h"
#include "register/register_lists.h"
#include "register/register_search.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace qrv {

class RegisterConnectionLease;

class TfrmTSH200 : public WorkingWindow, public GridHost {
  Q_OBJECT
 public:
  // The window's mask for the main window's toolbar, active or not.
  static constexpr const char* kToolbarMask = "NNN";

  TfrmTSH200(AppContext& ctx, std::unique_ptr<RegisterConnectionLease> connection, QWidget* parent = nullptr);
  ~TfrmTSH200() override;

  // Lists the customers with `condition` (empty: every customer by name). A read failure is shown
  // in the error window and leaves the list empty.
  void BuildGrid(const std::string& condition);
  // F2 / F3: the search panel for a name or a suite account, with the focus in its text.
  void showSearch(CustomerSearch search);
  // Enter in the search text: hides the panel and lists what the trimmed text finds.
  void runSearch();
  // Esc: hides a shown search panel (focus to the list), otherwise closes the window.
  void exitCommand();
  // Enter or a double click on a customer: its servers and databases, modally.
  void selectCustomer();
  // Closes the list, and the main window's frame around it when it has one.
  void closeWindow();

  GridView* grid() const { return grid_; }
  // ---- One search across the register: the field at the top finds customers, servers,
  // databases and companies as the user types; Enter (or a double click on a hit) opens it.
  // Puts the focus in the search field (the main window's key for the register search).
  Q_INVOKABLE void focusFind();
  // Runs the search for what the field holds now (typing runs it after a short pause).
  void runFind();
  // Opens the hit of a row of the hit list: a customer's servers, a server, a database or a
  // company record.
  void openHit(int row);
  QLineEdit* findText() const { return edFind_; }
  GridView* hitGrid() const { return hitGrid_; }
  const std::vector<SearchHit>& hits() const { return hits_; }

  bool searchShown() const;
  QString searchLabel() const;
  QLineEdit* searchText() const { return edSearch_; }

  // The toolbar's grid and print commands act on the customer list.
  void toolbarCommand(int code) override;
  GridView* activeGrid() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void leaveRegistry();

  AppContext& ctx_;
  std::unique_ptr<RegisterConnectionLease> connection_;
  CustomerSearch search_ = CustomerSearch::Name;
  bool shown_ = false;
  bool registryLeft_ = false;
  QWidget* searchPanel_;
  QLabel* lblSearch_;
  QLineEdit* edSearch_;
  QPushButton* btnSearch_;
  GridView* grid_;
  QLineEdit* edFind_;
  QTimer* findTimer_;
  GridView* hitGrid_;
  std::vector<SearchHit> hits_;
  IncrementalSearch finder_;
};

}  // namespace qrv
