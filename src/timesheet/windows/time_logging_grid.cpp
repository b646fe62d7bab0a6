// The grid of the time logging window: the list, the day and week totals, loading a row for change
// and copying one as a new task.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/helpers.h"
#include "common/messages.h"
#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/entry_widgets.h"
#include "timesheet/windows/grid_values.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/time_logging_window.h"

namespace qrv {
namespace {

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

}  // namespace

// ---- the grid

void TfrmTSH000::BuildGrid() {
  try {
    grid_->setRows(ctx_.gData.query(timeSheetListStatement(ctx_.session, st_.sTechCode, st_.sShowAll)));
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeLoggingModule,
                 "BuildGrid");
    return;
  }
  grid_->table()->setFocus();
  showDayTotal(sfg_Date(ctx_, 0));
}

void TfrmTSH000::showDay(const std::string& date) {
  // The day's tasks may be complete: they show only among every row.
  if (st_.sShowAll != "Y") showAllClick();
  GridModel* model = grid_->model();
  const int column = model->columnOf("DateStarted");
  const int row = column < 0 ? -1 : model->findPrefix(column, qs(date), 0);
  if (row >= 0) grid_->table()->setCurrentIndex(model->index(row, column));
  grid_->table()->setFocus();
  showDayTotal(date);
}

void TfrmTSH000::myWeekClick() {
  GridModel* model = grid_->model();
  const int column = model->columnOf("DateStarted");
  const QModelIndex current = grid_->table()->currentIndex();
  QString date = current.isValid() && column >= 0 ? model->cellDisplay(current.row(), column).left(10) : QString();
  if (date.isEmpty()) date = qs(sfg_Date(ctx_, 0));
  emit openFormOnDay("TSH010", date);
}

double TfrmTSH000::Sum_Hours(const std::string& date) { return qrv::Sum_Hours(ctx_, st_.sTechCode, date); }

void TfrmTSH000::showDayTotal(const std::string& date) {
  lblTodaysHours_->setText(qs("Total Hours Logged to " + date));
  edTodaysHours_->setAccessibleName(lblTodaysHours_->text());
  edTodaysHours_->setText(twoDecimals(Sum_Hours(date)));
  lblWeekHours_->setText(qs("Week of " + weekOfDate(date).first));
  edWeekHours_->setAccessibleName(lblWeekHours_->text());
  edWeekHours_->setText(twoDecimals(Sum_WeekHours(ctx_, st_.sTechCode, date)));
}

void TfrmTSH000::showAllClick() {
  st_.sShowAll = "Y";
  BuildGrid();
}

void TfrmTSH000::showOpenClick() {
  st_.sShowAll = "N";
  BuildGrid();
}

void TfrmTSH000::dxSumHoursClick() {
  const int row = grid_->currentRow();
  if (row >= 0) showDayTotal(ss(gridText(grid_, row, "DateStarted")));
}

void TfrmTSH000::gridClick(int row) {
  // While no task is open the description shows the clicked row's notes; a task being typed or
  // changed keeps its own, so that a click can never put another row's notes into it.
  if (!entryOpen_) memNotes_->setPlainText(gridText(grid_, row, "Notes"));
  showDayTotal(ss(gridText(grid_, row, "DateStarted")));
}

void TfrmTSH000::showGridMenu(const QPoint& at) { gridMenu_->popup(grid_->table()->viewport()->mapToGlobal(at)); }

TimeSheetRow TfrmTSH000::gridRow(int row) const {
  auto text = [&](const char* field) { return ss(gridText(grid_, row, field)); };
  auto number = [&](const char* field) { return gridText(grid_, row, field).toLongLong(); };
  TimeSheetRow r;
  r.RecID = number("RecID");
  r.Notes = text("Notes");
  r.DateLogged = text("DateLogged");
  r.TimeLogged = text("TimeLogged");
  r.Account = text("Account");
  r.Name = text("Name");
  r.Contact = text("Contact");
  r.Cellphone = text("Cellphone");
  r.TechCode = text("TechCode");
  r.BillCode = text("BillCode");
  r.Category = text("Category");
  r.DateStarted = text("DateStarted");
  r.TimeStarted = text("TimeStarted");
  r.DateComplete = text("DateComplete");
  r.TimeComplete = text("TimeComplete");
  r.JobNo = number("JobNo");
  r.TotalHours = text("TotalHours");
  r.Hours = gridText(grid_, row, "Hours").toDouble();
  r.LOB = text("LOB");
  r.JobType = text("JobType");
  r.TicketNo = number("TicketNo");
  r.MondayTaskID = number("MondayTaskID");
  r.ProjCode = text("ProjCode");
  return r;
}

void TfrmTSH000::loadRowIntoForm(const TimeSheetRow& r) {
  takeRowIntoState(r, st_);
  edAccount_->setFullText(qs(r.Account));
  edName_->setText(qs(r.Name));
  edContact_->setFullText(qs(r.Contact));
  edContactPhone_->setText(qs(r.Cellphone));
  edJobNo_->setText(QString::number(r.JobNo));
  edDateStarted_->setText(qs(r.DateStarted));
  memNotes_->setPlainText(qs(r.Notes));
  edTicketNo_->setText(QString::number(r.TicketNo));
  edMondayTaskID_->setText(QString::number(r.MondayTaskID));

  selectByCode(cmbTechCode_, r.TechCode);
  selectByCode(cmbLOB_, r.LOB);
  // The billing codes of the row's technician, whatever technician the list was loaded for; the
  // row keeps its own billing code and category even where the lists no longer offer them (or hold
  // another line of business's categories), instead of taking the first entry of a list.
  loadBillCodes(r.TechCode, "ORDER BY T1.Code");
  cmbBillCode_->selectOwnCode(r.BillCode);
  if (!isBlank(r.ProjCode)) selectByCode(cmbProjCode_, r.ProjCode);
  selectByCode(cmbHours_, st_.sHH);
  selectByCode(cmbMinutes_, st_.sMM);
  if (!isBlank(r.LOB)) loadCategories(r.LOB);
  cmbTimeSheetCategory_->selectOwnCode(r.Category);
}

void TfrmTSH000::Update_Task() {
  if (st_.sUpdateMode == "Y") return;
  const int row = grid_->currentRow();
  if (row < 0) return;
  // The row would replace a new task being typed.
  if (!mayDiscardTask()) return;
  statusBar_->reset(1);
  loadRowIntoForm(gridRow(row));
  st_.sUpdateMode = "Y";
  setSaveCaption("SAVE UPDATE");
  btnSave_->show();
  btnSave_->setEnabled(true);
  btnCancelUpdate_->show();
  setEntryEnabled(true);
  setUpdateStyle(true);
  const std::string locked = lockedDateNote(ctx_, ss(edDateStarted_->text()));
  statusBar_->display("Warn", locked.empty() ? std::string("Update Mode") : "Update Mode : " + locked, 1);
  cmbTechCode_->setFocus();
  rememberShownTask();
}

void TfrmTSH000::copyAsNewTask() {
  const int row = grid_->currentRow();
  if (row < 0) return;
  if (!mayDiscardTask()) return;
  TimeSheetRow r = gridRow(row);
  InitForm();
  // A new task: no key, dated today, logged now, open, without the source's total text.
  r.RecID = 0;
  r.DateStarted = sfg_Date(ctx_, 0);
  r.DateLogged = st_.sDateLogged;
  r.TimeLogged = st_.sTimeLogged;
  r.DateComplete.clear();
  r.TimeComplete.clear();
  r.TotalHours.clear();
  loadRowIntoForm(r);
  setEntryEnabled(true);
  st_.sCanExit = false;
  btnSave_->show();
  btnSave_->setEnabled(true);
  statusBar_->display("Info", "New Task copied from the Grid : press [F10] to save it", 1);
  cmbTechCode_->setFocus();
  rememberShownTask();
}

}  // namespace qrv
