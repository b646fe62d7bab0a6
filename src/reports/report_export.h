// A time report leaving the program: as a workbook (.xlsx: the head with period, filters, company,
// branch and date, the table with numbers as numbers, hours as decimal hours, subtotal and total
// rows in bold, and the chart as a native chart of the workbook over a sheet of its figures) or as
// CSV (the table). Both are written beside the destination and renamed into place when complete.
#pragma once

#include <string>
#include <vector>

#include "common/sheet_export.h"
#include "reports/time_report.h"

namespace qrv {

// What heads every exported sheet and printed page.
struct ReportHead {
  std::string title;  // "QUORVEL : Time Reports"
  std::string company, branch;
  std::string period, grouping, filter, rounding;
  std::string date;  // the day of the export or print
  // The lines of the head in order: "Company: ...", "Branch: ...", "Period: ...", ...
  std::vector<std::string> lines() const;
};

// The report's table as a sheet: the grouping columns, "Tasks", "Hours", "Rounded Hours" (when
// rounded), "First Date", "Last Date"; subtotal rows say "Subtotal" in the second grouping's
// column, the last row is the total.
class ReportSheet : public SheetTable {
 public:
  explicit ReportSheet(const TimeReport& report);
  const std::vector<GridColumn>& sheetColumns() const override { return columns_; }
  int sheetRowCount() const override { return static_cast<int>(cells_.size()); }
  CellValue sheetCell(int row, int column) const override {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }
  // The kind of each row (the last is the total).
  LineKind rowKind(int row) const { return kinds_[static_cast<std::size_t>(row)]; }

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<CellValue>> cells_;
  std::vector<LineKind> kinds_;
};

// "" or the reason the file could not be written (the destination is then left as it was).
std::string writeReportXlsx(const TimeReport& report, const ReportHead& head, const std::string& path);
std::string writeReportCsv(const TimeReport& report, const std::string& path);

}  // namespace qrv
