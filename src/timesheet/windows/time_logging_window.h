// TfrmTSH000, "QUORVEL : Time Logging": the technician's working window. An account accepted with
// Enter opens the entry form; F10 saves the task into SVMTimeSheet; the grid lists the technician's
// rows, loads one for change (double click, Enter, "Update Task") or copies one as a new task; the
// day total (and the week's) follows the grid. Esc clears the form, then arms and closes the window.
#pragma once

#include <QString>
#include <string>

#include "session/context.h"
#include "common/windows/grid_host.h"
#include "common/windows/working_window.h"
#include "timesheet/task_checks.h"
#include "timesheet/time_sheet.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qrv {

class ColumnComboBox;
class DateTextEdit;
class LimitedLineEdit;
class GridView;
class StatusBarWidget;

class TfrmTSH000 : public WorkingWindow, public GridHost {
  Q_OBJECT
 public:
  explicit TfrmTSH000(AppContext& ctx, QWidget* parent = nullptr);
  ~TfrmTSH000() override;

  // ---- operations of the suite
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void InitForm();
  void BuildGrid();
  // Checks and stores the task. True when it was stored (the caller then clears the form); false
  // when a check failed or the database refused it (the form keeps what was typed).
  bool SaveTask();
  void Update_Task();
  bool Validation();
  double Sum_Hours(const std::string& date);
  void cmbTechCodeChange();
  void cmbLOBChange();
  // Checks the task date when the focus leaves it; false (focus kept) when it is no yyyy/mm/dd date.
  bool edDateStartedExit();
  void dxLinkJobClick();
  void dxSumHoursClick();
  void showAllClick();
  void showOpenClick();
  void saveClick();  // F10
  void cancelUpdateClick();
  void exitClick();  // Escape and the side bar's "Exit"
  void edAccountKeyPress();  // Enter in the account field
  void edAccountClickBtn();
  void edContactExit();
  void edContactClickBtn();
  bool GetDebtorAccount();
  bool GetDebtorContact();
  std::string BrowseDEBContacts(const std::string& account, const std::string& name);
  // The grid's "Copy as New Task": the current row into the entry form as a new task dated today.
  void copyAsNewTask();
  // The grid's "Close Task" and "Delete Task" on the current row (task_row_actions.cpp).
  void closeTaskClick();
  void deleteTaskClick();
  // Shows the total of `date` (and of its week) with the label "Total Hours Logged to " + date.
  void showDayTotal(const std::string& date);

  // The toolbar's grid commands (export, print, restore, columns, group box, sorting) on the grid.
  void toolbarCommand(int code) override;
  // The session moved to another company or branch: the lists, the default technician, the grid
  // and the totals follow it. A task being typed is kept when the user does not want it discarded;
  // its choices stay selected where the new branch's lists hold them.
  void sessionBranchChanged() override;
  // Another window asked for a day: every row listed, the day's first task current and the day's
  // total shown. A task being typed stays as it is.
  void showDay(const std::string& date) override;
  // Opens the week of the current row's task (today's week without one) in the week window.
  void myWeekClick();
  // Something was typed into (or changed on) the open task since the form was cleared, opened for
  // an account or loaded from the grid.
  bool taskTyped() const;
  GridView* activeGrid() override { return grid_; }

  // ---- state and controls, for the window's tests and the desktop
  const TaskState& state() const { return st_; }
  TaskState& state() { return st_; }
  LimitedLineEdit* accountField() const { return edAccount_; }
  QLineEdit* nameField() const { return edName_; }
  QComboBox* techList() const { return cmbTechCode_; }
  DateTextEdit* dateField() const { return edDateStarted_; }
  QLineEdit* ticketField() const { return edTicketNo_; }
  QLineEdit* mondayField() const { return edMondayTaskID_; }
  QLineEdit* jobField() const { return edJobNo_; }
  QComboBox* hoursList() const { return cmbHours_; }
  QComboBox* minutesList() const { return cmbMinutes_; }
  ColumnComboBox* categoryList() const { return cmbTimeSheetCategory_; }
  ColumnComboBox* billCodeList() const { return cmbBillCode_; }
  LimitedLineEdit* contactField() const { return edContact_; }
  QLineEdit* phoneField() const { return edContactPhone_; }
  QComboBox* lobList() const { return cmbLOB_; }
  QComboBox* projectList() const { return cmbProjCode_; }
  QPlainTextEdit* notesField() const { return memNotes_; }
  QLineEdit* todaysHoursField() const { return edTodaysHours_; }
  QLabel* todaysHoursLabel() const { return lblTodaysHours_; }
  QLineEdit* weekHoursField() const { return edWeekHours_; }
  QPushButton* saveButton() const { return btnSave_; }
  QPushButton* cancelUpdateButton() const { return btnCancelUpdate_; }
  QGroupBox* captureTimeGroup() const { return grpCaptureTime_; }
  QGroupBox* taskInformationGroup() const { return grpTaskInformation_; }
  GridView* grid() const { return grid_; }
  QMenu* gridMenu() const { return gridMenu_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildLayout();
  void buildKeys();
  TaskForm taskForm() const;
  void focusField(TaskField field);
  void acceptAccount();
  void setEntryEnabled(bool enabled);
  void setUpdateStyle(bool update);
  void loadBillCodes(const std::string& techCode, const std::string& ordering);
  void loadCategories(const std::string& lob);
  void selectByCode(QComboBox* list, const std::string& code);
  void selectColumnCode(ColumnComboBox* list, const std::string& code);
  TimeSheetRow gridRow(int row) const;
  void loadRowIntoForm(const TimeSheetRow& row);
  void gridClick(int row);
  void showGridMenu(const QPoint& at);
  void setLookupFailure(const std::exception& e);
  void loadFixedLists();
  void followBranchKeepingTask();
  void setSaveCaption(const QString& caption);
  // True when the open task may go: nothing was typed, or the user agreed to discard it (asked
  // once: the answer makes what is shown the task's starting point).
  bool mayDiscardTask();
  void rememberShownTask();

  AppContext& ctx_;
  TaskState st_;
  bool shown_ = false;
  // A task is open for entry or change (the field groups are enabled): the description is the user's.
  bool entryOpen_ = false;
  bool inContactExit_ = false;
  bool inAccountKey_ = false;
  // The task as the form showed it when it was cleared, opened for an account or loaded.
  TaskForm shownTask_;

  LimitedLineEdit* edAccount_;
  QToolButton* btnAccount_;
  QLineEdit* edName_;
  QComboBox* cmbTechCode_;
  DateTextEdit* edDateStarted_;
  QLineEdit* edTicketNo_;
  QLineEdit* edMondayTaskID_;
  QLineEdit* edJobNo_;
  QComboBox* cmbHours_;
  QComboBox* cmbMinutes_;
  ColumnComboBox* cmbTimeSheetCategory_;
  ColumnComboBox* cmbBillCode_;
  LimitedLineEdit* edContact_;
  QToolButton* btnContact_;
  QLineEdit* edContactPhone_;
  QComboBox* cmbLOB_;
  QComboBox* cmbProjCode_;
  QPlainTextEdit* memNotes_;
  QLabel* lblTodaysHours_;
  QLineEdit* edTodaysHours_;
  QLabel* lblWeekHours_;
  QLineEdit* edWeekHours_;
  QPushButton* btnSave_;
  QPushButton* btnCancelUpdate_;
  QGroupBox* grpAccount_;
  QGroupBox* grpCaptureTime_;
  QGroupBox* grpTaskInformation_;
  QGroupBox* pnlEntry_;
  QGroupBox* pnlNotes_;
  GridView* grid_;
  QMenu* gridMenu_;
  StatusBarWidget* statusBar_;
};

// The time logging window for the main window to host.
WorkingWindow* createTimeLoggingWindow(AppContext& ctx, QWidget* parent);

}  // namespace qrv
