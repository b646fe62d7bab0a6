// TfrmCMN999E, "Select Log-in Database ": the database entries of the suite in one column; Enter or
// a double click chooses, typing searches, Esc closes the search box or leaves without a choice.
#pragma once

#include <QDialog>
#include <string>

#include "session/context.h"

class QLineEdit;
class QTableWidget;

namespace qrv {

class TfrmCMN999E : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCMN999E(AppContext& ctx, QWidget* parent = nullptr);

  std::string xDBName;  // the chosen display name; empty when none was chosen

  // Runs the query; false when it failed (the error was shown and the window should not show).
  bool FormShow();
  QTableWidget* grid() const { return grid_; }
  QLineEdit* searchBox() const { return search_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void choose();
  void openSearch(const QString& text);
  void closeSearch();
  void search(const QString& text);

  AppContext& ctx_;
  QTableWidget* grid_;
  QLineEdit* search_;
};

}  // namespace qrv
