// The tasks behind one line of a time report, in the program's grid (search, sort, export and
// print as every grid), opened by a double click on the line.
#pragma once

#include <QDialog>

#include "reports/time_report.h"
#include "session/context.h"

namespace qrv {

class GridView;

class ReportTasksWindow : public QDialog {
  Q_OBJECT
 public:
  // Reads the line's tasks on the main database (a failure is shown in the error window and the
  // grid stays empty).
  ReportTasksWindow(AppContext& ctx, const ReportRequest& request, const ReportLine& line, QWidget* parent = nullptr);
  GridView* grid() const { return grid_; }

 private:
  GridView* grid_;
};

}  // namespace qrv
