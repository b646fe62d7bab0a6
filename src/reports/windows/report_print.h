// Printing a time report: every page carries the window's title, the period, grouping, filters and
// rounding, the company, branch and date, and its page number; the first page shows the chart,
// then the table follows with its subtotal and total rows in bold.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "common/sheet_export.h"
#include "common/windows/grid_print.h"
#include "reports/report_export.h"

class QChart;
class QPrinter;

namespace qrv {

// The chart drawn into an image of the given size (in pixels); the chart is taken over and freed.
QImage chartImage(QChart* chart, const QSize& size);

// `strong(row)` tells subtotal and total rows, printed in bold.
PrintOutcome paintReport(QPrinter& printer, const ReportHead& head, const QImage& chart, const SheetTable& sheet,
                         const std::function<bool(int row)>& strong);

// The same as a PDF file on A4 landscape, written beside `path` and renamed into place when complete.
PrintOutcome printReportToPdf(const std::string& path, const ReportHead& head, const QImage& chart,
                              const SheetTable& sheet, const std::function<bool(int row)>& strong);

}  // namespace qrv
