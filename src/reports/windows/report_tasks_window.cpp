/*
 * Builds the dialog of tasks behind one report line. The title names the line. A GridView with
 * fixed columns is filled by the statement that lineTasksStatement builds from the request and the
 * line. Export, Print and Close buttons sit beneath the grid. The query runs in the constructor on
 * the main database, so the dialog opens with its rows already read.
 */
#include "reports/windows/report_tasks_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windows/look.h"
#include "common/messages.h"
#include "common/windows/grid_view.h"
#include "data/modules.h"
#include "reports/report_rights.h"
#include "common/windows/qt_text.h"

namespace qrv {

ReportTasksWindow::ReportTasksWindow(AppContext& ctx, const ReportRequest& request, const ReportLine& line,
                                     QWidget* parent)
    : QDialog(parent) {
  // A Total line is named as the whole report; any other line is named by its first label.
  std::string what = line.kind == LineKind::Total ? std::string("All tasks of the report") : line.label1;
  // Only a Detail line with a second label adds it, e.g. labels "A" and "B" give the title "Tasks
  // : A / B".
  if (line.kind == LineKind::Detail && !line.label2.empty()) what += " / " + line.label2;
  setWindowTitle("Tasks : " + qs(what));
  setAccessibleName("Report Tasks");
  grid_ = new GridView(ctx, kTimeReportsForm, "grdTasks", "Tasks", this);
  grid_->setColumns({
      {"Started", "DateStarted", ColumnKind::Date, 90},
      {"Technician", "TechCode", ColumnKind::Text, 80},
      {"Account", "Account", ColumnKind::Text, 80},
      {"Name", "Name", ColumnKind::Text, 180},
      {"Hours", "Hours", ColumnKind::Hours, 60},
      {"Billing Code", "BillCode", ColumnKind::Text, 80},
      {"Category", "Category", ColumnKind::Text, 80},
      {"Line Of Business", "LOB", ColumnKind::Text, 80},
      {"Project", "ProjCode", ColumnKind::Text, 70},
      {"Job No.", "JobNo", ColumnKind::Integer, 70},
      {"Notes", "Notes", ColumnKind::Text, 320},
  });
  // On a database error the grid keeps no rows, the error window is shown, and the dialog still
  // opens.
  try {
    const ReportStatement st = lineTasksStatement(request, line);
    grid_->setRows(ctx.gData.query(st.text, st.params));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SVMTimeSheet :-\r") + e.what(), kTimeReportsForm,
                 "ReportTasks");
  }
  auto* exportButton = new QPushButton("Export", this);
  exportButton->setAccessibleName("Export");
  // Export and Print act on the grid's own rows, with the grid's search and sort, not on the
  // report table.
  connect(exportButton, &QPushButton::clicked, grid_, &GridView::exportGrid);
  auto* printButton = new QPushButton("Print", this);
  printButton->setAccessibleName("Print");
  connect(printButton, &QPushButton::clicked, grid_, &GridView::printGrid);
  auto* close = new QPushButton("Close", this);
  close->setAccessibleName("Close");
  // Close only accepts; the owner decides whether the dialog is deleted.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(exportButton);
  buttons->addWidget(printButton);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(1000, 520);
}

}  // namespace qrv
