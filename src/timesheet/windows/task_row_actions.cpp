// The time logging grid's "Close Task" and "Delete Task" on the current row. The rules and the
// writes are the core's (timesheet/task_actions); here the grid and the totals follow, and the
// entry form keeps to the truth about a row it has loaded for change.
#include <algorithm>

#include "common/windows/grid_model.h"
#include "common/windows/grid_view.h"
#include "common/windows/status_bar_widget.h"
#include "timesheet/task_actions.h"
#include "timesheet/week_lock.h"
#include "timesheet/windows/grid_values.h"
#include "common/windows/qt_text.h"
#include "timesheet/windows/time_logging_window.h"

namespace qrv {
namespace {

constexpr const char* kTaskClosed = "The task is closed : [F7] Show Open no longer lists it";
constexpr const char* kTaskNotClosed = "The task was NOT closed";
constexpr const char* kTaskDeleted = "The task was deleted";
constexpr const char* kTaskNotDeleted = "The task was NOT deleted";
constexpr const char* kTaskGone = "This task is no longer on file : the grid shows the tasks as they are now";

// Rebuilds the grid (and with it the day and week totals) and puts the current row back where it
// was, or on the last row where the list got shorter.
void refreshGrid(TfrmTSH000& w, int row) {
  w.BuildGrid();
  const int rows = w.grid()->model()->rowCount();
  if (rows > 0) w.grid()->setCurrentRow(std::min(row, rows - 1));
}

// A refused close or delete of a row dated before the lock date says why; another refusal (the
// right to delete another technician's task) was said by its access window alone.
void showLockRefusal(TfrmTSH000& w, AppContext& ctx, int row, const char* notDone) {
  const std::string locked = lockedDateNote(ctx, ss(gridText(w.grid(), row, "DateStarted")));
  if (!locked.empty()) w.statusBar()->display("Warn", std::string(notDone) + " : " + locked, 1);
}

}  // namespace

void TfrmTSH000::closeTaskClick() {
  const int row = grid()->currentRow();
  if (row < 0) return;
  const std::int64_t recID = gridText(grid(), row, "RecID").toLongLong();
  statusBar()->reset(1);
  const TaskCompletion done = closeTask(ctx_, recID);
  switch (done.outcome) {
    case TaskActionOutcome::Done:
      // A row loaded for change keeps its completion when SAVE UPDATE writes it back.
      if (st_.sUpdateMode == "Y" && st_.sRecID == recID) {
        st_.sDateComplete = done.dateComplete;
        st_.sTimeComplete = done.timeComplete;
      }
      refreshGrid(*this, row);
      statusBar()->display("Info", kTaskClosed, 1);
      break;
    case TaskActionOutcome::AlreadyComplete:
      statusBar()->display("Warn", "This task is already complete (closed " + done.dateComplete + " " +
                                       done.timeComplete + ") : nothing was changed", 1);
      break;
    case TaskActionOutcome::Missing:
      refreshGrid(*this, row);
      statusBar()->display("Warn", kTaskGone, 1);
      break;
    case TaskActionOutcome::Refused:  // the access window said so; nothing changed
      showLockRefusal(*this, ctx_, row, kTaskNotClosed);
      break;
    default:
      refreshGrid(*this, row);
      statusBar()->display("Error", kTaskNotClosed, 1);
      break;
  }
}

void TfrmTSH000::deleteTaskClick() {
  const int row = grid()->currentRow();
  if (row < 0) return;
  const std::int64_t recID = gridText(grid(), row, "RecID").toLongLong();
  statusBar()->reset(1);
  switch (deleteTask(ctx_, recID, st_.sDefaultTechCode)) {
    case TaskActionOutcome::Done:
      // The row loaded for change is gone: an update of it would store nothing.
      if (st_.sUpdateMode == "Y" && st_.sRecID == recID)
        InitForm();
      else
        refreshGrid(*this, row);
      statusBar()->display("Info", kTaskDeleted, 1);
      break;
    case TaskActionOutcome::Missing:
      refreshGrid(*this, row);
      statusBar()->display("Warn", kTaskGone, 1);
      break;
    case TaskActionOutcome::Failed:
      refreshGrid(*this, row);
      statusBar()->display("Error", kTaskNotDeleted, 1);
      break;
    case TaskActionOutcome::Refused:  // the access window said so; nothing changed
      showLockRefusal(*this, ctx_, row, kTaskNotDeleted);
      break;
    default:  // answered No: nothing changed
      break;
  }
}

}  // namespace qrv
