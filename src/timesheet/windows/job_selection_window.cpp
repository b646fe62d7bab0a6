/*
 * The "Select a Job Service" dialog. It is built once with a side bar, read-only account fields,
 * and a job grid whose column widths fit their captions and sample values. setAccount must come
 * before the dialog shows, because every showEvent runs FormShow, which lists the jobs of
 * `account_` and resets `xJobNo`. selectJob, reached by Enter, a double click or the side bar,
 * reads the JobNo field of the current grid row into `xJobNo` and accepts. Escape rejects, leaving
 * `xJobNo` at 0.
 */
#include "timesheet/windows/job_selection_window.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "common/messages.h"
#include "common/windows/modal_window.h"
#include "common/windows/status_bar_widget.h"
#include "common/windows/text_fit.h"
#include "data/modules.h"
#include "timesheet/debtor_lookup.h"
#include "common/windows/grid_view.h"
#include "timesheet/windows/grid_values.h"
#include "timesheet/windows/selection_panels.h"
#include "timesheet/windows/side_bar.h"

namespace qrv {

TfrmTSH001::TfrmTSH001(AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setUpModalWindow(this, "frmTSH001", "Select a Job Service");

  auto* side = new SideBar("Commands", this);
  side->add("Select Job", "Enter", [this] { selectJob(); });
  side->addGap();
  side->add("Exit", "Esc", [this] { reject(); });
  side->addStretch();

  // The two line edits are kept so that setAccount can fill them later. Their layout goes above
  // the grid.
  const AccountFields fields = accountFields();
  edAccount_ = fields.account;
  edName_ = fields.name;

  grid_ = new GridView(ctx_, "TSH001", "cxGrid1", "Service Jobs");
  // Columns wide enough for their captions and for the dates, times and codes they show.
  const QHeaderView* header = grid_->table()->horizontalHeader();
  // A column's width is the larger of the given minimum and the width columnWidthFor reports for
  // the caption and the widest sample text. For example, "Job No." with "000000" never gets less
  // than 70.
  auto fit = [header](const char* title, const char* widest, int width) {
    return std::max(width, columnWidthFor(header, title, widest));
  };
  // RecID is the last column and is hidden. It stays in the model, so gridText can still read it
  // by field name.
  grid_->setColumns({gridColumn("Status", "Status", ColumnKind::Text, fit("Status", "CRITICAL", 70)),
                     gridColumn("Priority", "Priority", ColumnKind::Text, fit("Priority", "Normal", 70)),
                     gridColumn("Job No.", "JobNo", ColumnKind::Integer, fit("Job No.", "000000", 70)),
                     gridColumn("Description", "Description", ColumnKind::Text, 220),
                     gridColumn("Date Logged", "DateLogged", ColumnKind::Text, fit("Date Logged", "0000/00/00", 90)),
                     gridColumn("Time Logged", "TimeLogged", ColumnKind::Text, fit("Time Logged", "00:00:00", 80)),
                     gridColumn("Technician", "TechCode", ColumnKind::Text, fit("Technician", "T00", 80)),
                     gridColumn("Contact", "Contact", ColumnKind::Text, 120),
                     gridColumn("Date Started", "DateStarted", ColumnKind::Text, fit("Date Started", "0000/00/00", 90)),
                     gridColumn("Time Started", "TimeStarted", ColumnKind::Text, fit("Time Started", "00:00:00", 80)),
                     gridColumn("Date Complete", "DateComplete", ColumnKind::Text, fit("Date Complete", "0000/00/00", 90)),
                     gridColumn("Time Complete", "TimeComplete", ColumnKind::Text, fit("Time Complete", "00:00:00", 80)),
                     gridColumn("RecID", "RecID", ColumnKind::Integer, 60, false)});
  // The row number passed by the signal is ignored, because selectJob reads the grid's current row
  // itself.
  connect(grid_, &GridView::rowActivated, this, [this](int) { selectJob(); });

  statusBar_ = new StatusBarWidget(ctx_, "StatusBar", {"TSH001", "Select a Job Service", ""}, 2);

  auto* right = new QVBoxLayout;
  right->addLayout(fields.form);
  right->addWidget(grid_, 1);
  auto* body = sideBarBody(side);
  body->addLayout(right, 1);
  bodyOverStatusBar(this, body, statusBar_);
  // Return and the keypad's Enter are separate keys, so both are mapped to selectJob.
  addWindowKey(this, QKeySequence(Qt::Key_Return), [this] { selectJob(); });
  addWindowKey(this, QKeySequence(Qt::Key_Enter), [this] { selectJob(); });
  resize(980, 480);
}

void TfrmTSH001::setAccount(const std::string& account, const std::string& name) {
  account_ = account;
  showAccount(edAccount_, edName_, account, name);
}

// There is no first-show guard, so every showing lists the jobs again and resets `xJobNo`.
void TfrmTSH001::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// `xJobNo` is cleared before the query, so a failed listing still leaves 0. The catch empties the
// grid, so rows from a previous showing do not remain selectable.
void TfrmTSH001::FormShow() {
  xJobNo = 0;
  try {
    setRowsWithStatusText(grid_, ctx_.gData.query(jobListStatement(ctx_.session, account_)), jobStatusText);
  } catch (const sql::SqlError& e) {
    grid_->model()->clearRows();
    sfg_ErrorDlg(ctx_, "999999", std::string("SQL Error Reading SVMJobHeader\r") + e.what(), kJobSelectModule,
                 "BuildGrid");
  }
  // The table gets the focus so that the arrow keys and Enter act on the rows at once.
  grid_->table()->setFocus();
}

// With no current row, `xJobNo` keeps its value (0 after FormShow) and the dialog still accepts,
// so callers must check `xJobNo` rather than the dialog result. A JobNo text that is not a number
// also gives 0.
void TfrmTSH001::selectJob() {
  const int row = grid_->currentRow();
  if (row >= 0) xJobNo = gridText(grid_, row, "JobNo").toLongLong();
  accept();
}

}  // namespace qrv
