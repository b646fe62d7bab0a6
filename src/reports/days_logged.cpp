/*
 * Builds the "days not fully logged" matrix. `readReportTechnicians` picks the technicians and
 * `workingDays` lists the Monday-to-Friday dates. `readDaysLogged` runs the time report's
 * statement once, regrouped by technician and day, and sums the hours into a map. It then compares
 * each technician's hours on each day with that weekday's target. `DaysLoggedSheet` flattens the
 * finished matrix into columns and cells for export.
 */
#include "reports/days_logged.h"

#include <map>

#include "platform/text.h"

namespace qrv {

std::vector<ReportTechnician> readReportTechnicians(sql::Connection& db, const std::string& co,
                                                    const std::string& branch, const std::vector<std::string>& only) {
  std::vector<ReportTechnician> techs;
  auto rs = db.query("SELECT [TechCode], [TechName], [QuorvelUserCode] FROM SVMTechMaster WITH (NOLOCK)"
                     " WHERE [CO] = :CO AND [Branch] = :Branch ORDER BY [TechCode]",
                     {{"CO", co}, {"Branch", branch}});
  while (rs->next()) {
    ReportTechnician t{trimText(rs->text(0)), trimText(rs->text(1)), trimText(rs->text(2))};
    // An empty `only` keeps every technician; otherwise a code is kept when any trimmed entry
    // equals it, so duplicate entries do no harm.
    bool wanted = only.empty();
    for (const auto& o : only)
      if (trimText(o) == t.techCode) wanted = true;
    // Rows with a blank technician code are dropped.
    if (wanted && !t.techCode.empty()) techs.push_back(std::move(t));
  }
  return techs;
}

std::vector<std::string> workingDays(const std::string& from, const std::string& to) {
  std::vector<std::string> days;
  // A date that is not a calendar date gives no days. So does a `to` before `from`, because the
  // loop never starts.
  if (!isCalendarDate(from) || !isCalendarDate(to)) return days;
  // Plain string comparison orders the dates correctly because yyyy/mm/dd text has a fixed width.
  for (std::string d = from; d <= to; d = addDaysToDateText(d, 1))
    if (weekdayOfDate(d) < 5) days.push_back(d);
  return days;
}

DaysLogged readDaysLogged(sql::Connection& db, const ReportRequest& request,
                          const std::vector<ReportTechnician>& technicians,
                          const std::function<WeekTargets(const std::string& userCode)>& targetsOf,
                          const std::atomic<bool>* cancel) {
  DaysLogged matrix;
  matrix.days = workingDays(request.from, request.to);
  // A copy of the caller's request with its filter and period kept, but its grouping forced to
  // technician then day. Rounding is cleared so the raw hours are summed.
  ReportRequest byDay = request;
  byDay.first = Grouping::Technician;
  byDay.second = Grouping::Day;
  byDay.rounding = {};
  // The report's own statement, grouped by technician and day: one read of the period.
  const ReportStatement st = reportStatement(byDay);
  std::map<std::pair<std::string, std::string>, double> logged;
  auto rs = db.query(st.text, st.params);
  while (rs->next()) {
    // Checked once per result row. A cancel returns the days with no technician rows and
    // `cancelled` set.
    if (cancel && cancel->load()) {
      matrix.cancelled = true;
      return matrix;
    }
    // Columns 0 and 1 are the technician and day groups and column 6 holds the hours. `+=` adds up
    // any key that appears twice.
    logged[{trimText(rs->text(0)), trimText(rs->text(1))}] += rs->real(6);
  }
  for (const ReportTechnician& t : technicians) {
    DaysLoggedRow row;
    row.techCode = t.techCode;
    row.label = t.name.empty() ? t.techCode : t.techCode + " - " + t.name;
    // Without a `targetsOf`, default-constructed `WeekTargets` are used.
    const WeekTargets targets = targetsOf ? targetsOf(t.userCode) : WeekTargets{};
    for (const std::string& day : matrix.days) {
      const auto it = logged.find({t.techCode, day});
      const double hours = it == logged.end() ? 0 : it->second;
      // Targets are kept in quarter hours by weekday (0 = Monday), so 32 quarters give 8.0 hours.
      const double target = targets.quarters[static_cast<std::size_t>(weekdayOfDate(day))] / 4.0;
      row.hours.push_back(hours);
      row.targets.push_back(target);
      // The 1e-9 margin stops rounding noise from marking a full day short. If 6.5 hours are
      // logged against 8, the day counts short and adds 1.5 to `shortHours`.
      if (hours + 1e-9 < target) {
        ++row.shortDays;
        row.shortHours += target - hours;
      }
    }
    matrix.rows.push_back(std::move(row));
  }
  return matrix;
}

std::string shortDayCaption(const std::string& date) {
  static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  const int wd = weekdayOfDate(date);
  if (wd < 0) return date;
  // Characters 8-9 are the day and 5-6 the month, so a yyyy/mm/dd date becomes "Mon dd/mm". A date
  // without a weekday is returned unchanged.
  return std::string(names[wd]) + " " + date.substr(8, 2) + "/" + date.substr(5, 2);
}

DaysLoggedSheet::DaysLoggedSheet(const DaysLogged& m) {
  columns_.push_back({"Technician", "Technician", ColumnKind::Text, 180});
  // Each day column is keyed by its date text, and its caption is the short weekday form.
  for (const auto& day : m.days) columns_.push_back({shortDayCaption(day), day, ColumnKind::Hours, 70});
  columns_.push_back({"Short Days", "ShortDays", ColumnKind::Integer, 80});
  columns_.push_back({"Hours Short", "HoursShort", ColumnKind::Hours, 90});
  for (const auto& row : m.rows) {
    std::vector<CellValue> cells;
    cells.emplace_back(row.label);
    for (double h : row.hours) cells.emplace_back(h);
    cells.emplace_back(static_cast<std::int64_t>(row.shortDays));
    cells.emplace_back(row.shortHours);
    cells_.push_back(std::move(cells));
  }
}

}  // namespace qrv
