// The office's time report: the hours of SVMTimeSheet over a period, grouped by one or two of
// customer, job, project, technician, billing code, category, line of business, day, week and
// month, filtered by technicians, customers and billing codes, with totals, subtotals, the number
// of tasks and the first and last date, and optionally rounded for billing. One statement reads
// the groups (with the billing code beside them, for the chart's stacks); the values the user
// chose reach it only as bound parameters.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "reports/report_period.h"

namespace qrv {

enum class Grouping { None, Customer, Job, Project, Technician, BillCode, Category, LineOfBusiness, Day, Week, Month };

// One grouping: its saved key, its caption (the table's column title) and what it groups by.
struct GroupingInfo {
  Grouping grouping;
  const char* key;      // "customer" ...
  const char* caption;  // "Customer" ...
  // The SVMTimeSheet expression the statement groups by. Week groups by day and folds the days
  // into their Monday here, so that no date function of the database is needed.
  const char* expression;
};
// Every grouping but None, in the order the lists offer them.
const std::vector<GroupingInfo>& groupings();
const GroupingInfo* groupingInfo(Grouping grouping);  // nullptr for None
std::optional<Grouping> groupingFromKey(const std::string& key);  // "" and "none" give None

// ---- rounding for billing
enum class RoundingScope { Off, PerTask, PerGroup };
enum class RoundingMode { Up, Nearest, Down };
struct Rounding {
  RoundingScope scope = RoundingScope::Off;
  RoundingMode mode = RoundingMode::Up;
  int minutes = 15;  // 6, 15 or 30
};
// Hours rounded to a whole number of `minutes` (Nearest rounds half up). Works on whole seconds,
// so that 0.1 hours is exactly six minutes.
double roundHours(double hours, RoundingMode mode, int minutes);
// "Rounded up to 15 minutes per task", "Not rounded".
std::string roundingText(const Rounding& rounding);

// ---- the request
struct ReportFilter {
  std::vector<std::string> techCodes;  // empty: every technician
  std::vector<std::string> accounts;   // empty: every customer
  std::vector<std::string> billCodes;  // empty: every billing code
};

struct ReportRequest {
  std::string co, branch;  // the company and the branch tasks are stored under (gStkBranch)
  std::string from, to;    // yyyy/mm/dd, both included
  Grouping first = Grouping::Customer;
  Grouping second = Grouping::None;
  ReportFilter filter;
  Rounding rounding;
};

// The statement and its parameters. Billing code is always among the grouped columns (the chart
// stacks by it); the task's hours are too when tasks are rounded one by one.
struct ReportStatement {
  std::string text;
  sql::Params params;
};
ReportStatement reportStatement(const ReportRequest& request);

// ---- the answer
enum class LineKind { Detail, Subtotal, Total };

struct ReportLine {
  LineKind kind = LineKind::Detail;
  std::string key1, label1;  // the first grouping's value and what it shows (code and name)
  std::string key2, label2;  // the second's; empty on a subtotal and without a second grouping
  std::int64_t tasks = 0;
  double hours = 0;    // as logged
  double rounded = 0;  // as billed (equal to hours when rounding is off)
  std::string firstDate, lastDate;
  std::map<std::string, double> byBillCode;  // the hours per billing code, for the chart's stacks
};

struct TimeReport {
  ReportRequest request;
  // In the order shown: with two groupings each first-level group's details (by hours, most first)
  // followed by its subtotal; with one, the details. Groups follow each other by hours, most first.
  std::vector<ReportLine> lines;
  ReportLine total;  // kind Total
  std::vector<std::string> billCodes;  // every billing code in the report, in order
  bool empty() const { return total.tasks == 0; }
  bool cancelled = false;
};

// What the statement gives for one group before it is folded and rounded.
struct GroupRow {
  std::string key1, key2, billCode, name;
  double taskHours = 0;  // per task rounding only
  std::int64_t tasks = 0;
  double hours = 0;
  std::string firstDate, lastDate;
};

// How the groups are totalled: by the database (the statement's GROUP BY), or here from the tasks
// of the period read as they are. The embedded database can only group by sorting, which costs
// about a second per million tasks; a hash of the tasks' texts here does without. Either way the
// codes are grouped as the database's collation compares them (case and trailing blanks ignored),
// each spelled one way.
enum class GroupTotals { ByDatabase, ByProgram };
// What runTimeReport uses on `db`: ByProgram on the embedded database, ByDatabase on a server.
GroupTotals groupTotalsFor(const sql::Connection& db);

// The statement of the tasks behind the groups, when they are totalled here: the groups' keys, the
// billing code, the customer's name (when grouped by customer), the hours and the date of each
// task of the report's period and filter.
ReportStatement reportTasksStatement(const ReportRequest& request);

// The groups of the report, totalled as `how` says. Empty, with `cancelled` set, when `cancel` was
// set meanwhile. Throws sql::SqlError.
std::vector<GroupRow> readReportGroups(sql::Connection& db, const ReportRequest& request, GroupTotals how,
                                       const std::atomic<bool>* cancel = nullptr, bool* cancelled = nullptr);

// Folds the statement's rows into the report's lines, totals and rounding.
TimeReport foldReport(const ReportRequest& request, const std::vector<GroupRow>& rows,
                      const std::map<std::string, std::string>& technicianNames = {});

// Runs the statement and folds its rows. `cancel`, when set from another thread, stops the read
// (the report then comes back with `cancelled`). Throws sql::SqlError.
TimeReport runTimeReport(sql::Connection& db, const ReportRequest& request, const std::atomic<bool>* cancel = nullptr);

// The statement of the tasks behind one line of the report (double click): the line's groups and
// the report's filter, every column of the task, newest first.
ReportStatement lineTasksStatement(const ReportRequest& request, const ReportLine& line);

// ---- a technician's weeks, day by day
struct WeekOfDays {
  std::string monday;
  double hours[7] = {};
};
// The hours per day of one technician over the period, as weeks (Monday to Sunday) in order.
// Throws sql::SqlError.
std::vector<WeekOfDays> readTechnicianWeeks(sql::Connection& db, const ReportRequest& request,
                                            const std::string& techCode);

// Short texts of the choices, for print heads and exported sheets: "Customer, then Month";
// "Technicians: T01, T02; Billing codes: STD" or "No filter".
std::string groupingText(const ReportRequest& request);
std::string filterText(const ReportFilter& filter);

// Decimal hours with two decimals: "12.25".
std::string hoursText(double hours);

}  // namespace qrv

namespace qrv {

// What the chart draws: one bar per first-level group (the largest `maxBars`, the rest together as
// "Others"), stacked by billing code unless the report groups by billing code, where each bar is
// one piece. `series` are the stacks, each with one value per category. Customers and technicians
// are named by their codes, other groups as the table names them.
struct ChartSeries {
  std::string name;
  std::vector<double> values;
};
struct ChartData {
  std::vector<std::string> categories;
  std::vector<ChartSeries> series;
  bool stacked = false;
};
ChartData reportChartData(const TimeReport& report, int maxBars = 20);

}  // namespace qrv
