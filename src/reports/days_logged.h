// "Days not fully logged": for the office, the technicians of the branch by the working days
// (Monday to Friday) of a period, each cell the hours logged against the technician's target for
// that weekday (the targets a user keeps for the week, else 8 hours), short days marked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/sheet_export.h"
#include "platform/sql/connection.h"
#include "reports/time_report.h"
#include "timesheet/week.h"

namespace qrv {

struct ReportTechnician {
  std::string techCode, name, userCode;
};
// The technicians of a company and branch (SVMTechMaster), by code; only `only` when that is not
// empty. Throws sql::SqlError.
std::vector<ReportTechnician> readReportTechnicians(sql::Connection& db, const std::string& co,
                                                    const std::string& branch, const std::vector<std::string>& only = {});

struct DaysLoggedRow {
  std::string techCode, label;
  std::vector<double> hours;    // one per day of the matrix
  std::vector<double> targets;  // one per day
  int shortDays = 0;
  double shortHours = 0;
  bool isShort(std::size_t day) const { return hours[day] + 1e-9 < targets[day]; }
};

struct DaysLogged {
  std::vector<std::string> days;  // the working days of the period, in order
  std::vector<DaysLoggedRow> rows;
  bool cancelled = false;
};

// The working days (Monday to Friday) from one date to another, both included.
std::vector<std::string> workingDays(const std::string& from, const std::string& to);

// One statement (hours per technician and day over the period, the request's filter applied);
// technicians without tasks show every day short. `targetsOf` gives a technician's targets by the
// user code they sign in with. Throws sql::SqlError.
DaysLogged readDaysLogged(sql::Connection& db, const ReportRequest& request,
                          const std::vector<ReportTechnician>& technicians,
                          const std::function<WeekTargets(const std::string& userCode)>& targetsOf,
                          const std::atomic<bool>* cancel = nullptr);

// The matrix as a sheet for export: technician, one column per day ("Mon 01/12") with the hours
// as numbers, then the number of short days and the hours short.
class DaysLoggedSheet : public SheetTable {
 public:
  explicit DaysLoggedSheet(const DaysLogged& matrix);
  const std::vector<GridColumn>& sheetColumns() const override { return columns_; }
  int sheetRowCount() const override { return static_cast<int>(cells_.size()); }
  CellValue sheetCell(int row, int column) const override {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<CellValue>> cells_;
};

// "Mon 01/12" for a yyyy/mm/dd date.
std::string shortDayCaption(const std::string& date);

}  // namespace qrv
