// TfrmTSH001, "Select a Job Service": the open service jobs of one account, newest first. Enter, a
// double click or "Select Job" takes the job number; Escape or "Exit" leaves with none (0).
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "session/context.h"

class QLineEdit;

namespace qrv {

class GridView;
class StatusBarWidget;

class TfrmTSH001 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTSH001(AppContext& ctx, QWidget* parent = nullptr);

  // The account whose jobs are listed, and its name; set before the window shows.
  void setAccount(const std::string& account, const std::string& name);

  std::int64_t xJobNo = 0;  // the chosen job; 0 when none

  GridView* grid() const { return grid_; }
  // Lists the jobs (runs when the window shows).
  void FormShow();
  void selectJob();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& ctx_;
  std::string account_;
  QLineEdit* edAccount_;
  QLineEdit* edName_;
  GridView* grid_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
