// TfrmTSH010, "QUORVEL : My Week": the signed-in technician's week (Monday to Sunday) in one grid,
// one row per account and codes, one column per day. Hours typed into a cell change the cell's
// task, create one (its description asked for) or, with 0, delete it; every write goes through the
// time logging window's checks and save. Day totals under the user's targets and the week's
// shortfall show in colour and in words.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "common/windows/working_window.h"
#include "session/context.h"
#include "timesheet/week.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace qrv {

class StatusBarWidget;

// The small window that asks for the description of a task a cell creates; it offers the row's
// last description, selected, so that typing replaces it and Enter takes it.
class TaskDescriptionPrompt : public QDialog {
  Q_OBJECT
 public:
  TaskDescriptionPrompt(const QString& cell, const QString& offered, QWidget* parent = nullptr);
  QLineEdit* field() const { return edit_; }
  QString description() const;

 private:
  QLineEdit* edit_;
};

class TfrmTSH010 : public WorkingWindow {
  Q_OBJECT
 public:
  // The grid's columns: the row's account and codes, then Monday to Sunday, then the row's total.
  static constexpr int kAccountColumn = 0;
  static constexpr int kNameColumn = 1;
  static constexpr int kFirstDayColumn = 7;
  static constexpr int kTotalColumn = kFirstDayColumn + 7;

  explicit TfrmTSH010(AppContext& ctx, QWidget* parent = nullptr);
  ~TfrmTSH010() override;

  // Shows the week (Monday to Sunday) of a yyyy/mm/dd date.
  void showWeekOf(const std::string& date);
  void previousWeek();  // Ctrl+Left
  void nextWeek();      // Ctrl+Right
  void thisWeek();      // F8
  // Reads the shown week again (F5).
  void reload();
  // Hours typed into the cell of a week row (0 the first) and day (0 Monday). Writes what the text
  // asks for (a change, a new task, a deletion) and shows the week as it then is. True when
  // something was written; a refusal leaves the cell as it was and the status bar says why.
  bool enterHours(int row, int day, const QString& text);
  // The hours to log on a weekday (0 Monday), stored per user in the session file.
  void setTarget(int day, double hours);
  // Another window asked for a day: its week.
  void showDay(const std::string& date) override { showWeekOf(date); }

  // Rows without hours: "Add Row" (Ctrl+N) asks for one, offering the rows of the last four weeks
  // and the starred ones; addWeekRow adds one and makes its first day current (false, and the
  // existing row current, when the week has it already).
  void addRow();
  bool addWeekRow(const WeekRow& row);
  // Ctrl+D: stars the current row, so that it shows in every week, or takes its star away.
  void toggleStar();
  bool isStarred(const WeekRow& row) const;
  const std::vector<WeekRow>& favourites() const { return favourites_; }
  // Ctrl+L: last week's rows, without hours. The number of rows added.
  int copyLastWeek();
  // Ctrl+Shift+L: last week's tasks to the same weekdays of this week, after a question that says
  // how many; one transaction, so a refusal copies none. True when they were written.
  bool copyLastWeekWithHours();
  // F6, and Enter on a cell of several tasks: the time logging window on the current cell's day.
  void openTimeLogging();
  void exitClick();  // Esc
  // The session moved to another company or branch: its technician's week of the same dates.
  void sessionBranchChanged() override;

  // ---- state and controls, for the window's tests and the desktop
  const Week& week() const { return week_; }
  const std::string& techCode() const { return techCode_; }
  const WeekTargets& targets() const { return targets_; }
  const std::string& lockDateShown() const { return lock_; }
  QTableWidget* grid() const { return grid_; }
  // The rows below the week's rows: the day totals, then the shortfall against the targets.
  int totalsRow() const { return static_cast<int>(week_.rows.size()); }
  int shortfallRow() const { return totalsRow() + 1; }
  QDoubleSpinBox* targetBox(int day) const { return targetBoxes_[static_cast<std::size_t>(day)]; }
  QDateEdit* dateField() const { return edDate_; }
  QLabel* weekLabel() const { return lblWeek_; }
  QLabel* shortfallLabel() const { return lblShortfall_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildLayout();
  void fillGrid();
  void fillTotals();
  void cellEdited(int row, int day, const QString& text);
  bool changeTask(const WeekRow& row, int day, int quarters);
  bool createTask(const WeekRow& row, int day, int quarters);
  bool deleteCellTask(const WeekRow& row, int day);
  bool saveCell(CellTask& cell);
  std::string lastDescription(const WeekRow& row);
  void writeFavourites();
  int currentDay() const;
  bool typedCellDiscarded();
  QString cellName(const WeekRow& row, int day) const;
  void moveTo(int row, int column);

  AppContext& ctx_;
  bool shown_ = false;
  bool loading_ = false;
  std::string techCode_;
  std::string monday_;
  std::string lock_;
  Week week_;
  WeekTargets targets_;
  std::vector<WeekRow> favourites_;
  // Rows added by hand or from last week to the week of addedFor_, until another week shows.
  std::vector<WeekRow> addedRows_;
  std::string addedFor_;
  // An editor's text reached the grid (itemChanged) before the editor closed: Enter on a cell left
  // as it was moves down without it.
  bool editorChanged_ = false;
  bool closing_ = false;

  QDateEdit* edDate_;
  QLabel* lblWeek_;
  QLabel* lblShortfall_;
  QTableWidget* grid_;
  std::array<QDoubleSpinBox*, 7> targetBoxes_{};
  StatusBarWidget* statusBar_;
};

// The reminder of the signed-in user's technician after sign-in: the working days among the last
// ten (before the server's date) that hold less than the user's targets. None when the user has no
// technician in the branch or the tasks could not be read (a reminder never stops the sign-in).
MissingDays signedInMissingDays(AppContext& ctx);

// The window for the main window to host.
WorkingWindow* createMyWeekWindow(AppContext& ctx, QWidget* parent);

}  // namespace qrv
