/*
 * Builds a time report from the tasks of SVMTimeSheet. Group totals come either from a GROUP BY
 * statement run by the database or, on SQLite, from every task totalled here; both paths give the
 * same GroupRow form, with codes the collation finds equal spelled one way. foldReport then folds
 * those rows into detail lines by the chosen groupings, rounds them, labels them, sorts them by
 * hours, and adds subtotal and total lines. The rest builds statements for a line's tasks and a
 * technician's days, the texts of the report's head, and the figures of its chart.
 */
#include "reports/time_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/text.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

// Each grouping's saved key, caption and SQL expression. Day and Week share the date column,
// because weeks are folded into their Mondays only after reading; a month is the date's first
// seven characters, yyyy/mm.
const std::vector<GroupingInfo> kGroupings = {
    {Grouping::Customer, "customer", "Customer", "[Account]"},
    {Grouping::Job, "job", "Job", "[JobNo]"},
    {Grouping::Project, "project", "Project", "[ProjCode]"},
    {Grouping::Technician, "technician", "Technician", "[TechCode]"},
    {Grouping::BillCode, "billing-code", "Billing Code", "[BillCode]"},
    {Grouping::Category, "category", "Category", "[Category]"},
    {Grouping::LineOfBusiness, "line-of-business", "Line of Business", "[LOB]"},
    {Grouping::Day, "day", "Day", "[DateStarted]"},
    {Grouping::Week, "week", "Week", "[DateStarted]"},
    {Grouping::Month, "month", "Month", "SUBSTRING([DateStarted], 1, 7)"},
};

bool usesGrouping(const ReportRequest& r, Grouping g) { return r.first == g || r.second == g; }

// Appends " AND [Column] IN (:P1, :P2 ...)" for a non-empty list of values.
void addInList(ReportStatement& st, const char* column, const char* prefix, const std::vector<std::string>& values) {
  if (values.empty()) return;
  st.text += "\n   AND " + std::string(column) + " IN (";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Names are numbered from 1 after the prefix, so two technicians give :Tech1 and :Tech2; the
    // values are trimmed before binding.
    const std::string name = prefix + std::to_string(i + 1);
    st.text += (i ? ", :" : ":") + name;
    st.params.emplace_back(name, trimText(values[i]));
  }
  st.text += ")";
}

void addFilter(ReportStatement& st, const ReportRequest& r) {
  st.text += "\n WHERE [CO] = :CO AND [Branch] = :Branch AND [DateStarted] >= :DateFrom AND [DateStarted] <= :DateTo";
  // The parameters are assigned, not appended, so this must run before any other parameter is
  // added to the statement. Both ends of the date range are included.
  st.params = {{"CO", r.co}, {"Branch", r.branch}, {"DateFrom", r.from}, {"DateTo", r.to}};
  addInList(st, "[TechCode]", "Tech", r.filter.techCodes);
  addInList(st, "[Account]", "Account", r.filter.accounts);
  addInList(st, "[BillCode]", "Bill", r.filter.billCodes);
}

// The group key of a stored value: a week's Monday, a trimmed code otherwise.
std::string foldKey(Grouping g, const std::string& value) {
  const std::string v = trimText(value);
  // Only a 10-character text can be a yyyy/mm/dd date here.
  if (g == Grouping::Week && v.size() == 10) {
    try {
      return weekOfDate(v).first;
    } catch (const std::exception&) {
      return v;  // a task date in another form stays a group of its own
    }
  }
  return v;
}

std::string labelOf(Grouping g, const std::string& key, const std::string& name,
                    const std::map<std::string, std::string>& technicianNames) {
  // Job numbers have no name, and an empty key and "0" both stand for tasks without a job.
  if (g == Grouping::Job) return key.empty() || key == "0" ? "(no job)" : "Job " + key;
  if (key.empty()) return "(none)";
  if (g == Grouping::Customer && !trimText(name).empty()) return key + " - " + trimText(name);
  if (g == Grouping::Technician) {
    const auto it = technicianNames.find(key);
    if (it != technicianNames.end() && !it->second.empty()) return key + " - " + it->second;
  }
  if (g == Grouping::Week) return "Week of " + key;
  return key;
}

// Whole minutes of decimal hours, to the nearest second first (stored hours are decimal texts).
std::int64_t secondsOf(double hours) { return std::llround(hours * 3600.0); }

std::int64_t roundedMinutes(double hours, RoundingMode mode, int minutes) {
  // A step of zero or fewer minutes is taken as one minute, which keeps the divisions below from
  // dividing by zero.
  const std::int64_t step = static_cast<std::int64_t>(minutes > 0 ? minutes : 1) * 60;
  const std::int64_t s = secondsOf(hours);
  std::int64_t units = 0;
  switch (mode) {
    // For negative hours too, Up rounds toward higher values and Down toward lower ones, while
    // Nearest takes a half step away from zero. For example, 1.3 hours is 4680 seconds; with 15
    // minutes (900 s), Up gives 6 steps, or 90 minutes, and Down and Nearest give 5 steps, or 75
    // minutes.
    case RoundingMode::Up: units = s >= 0 ? (s + step - 1) / step : -((-s) / step); break;
    case RoundingMode::Down: units = s >= 0 ? s / step : -((-s + step - 1) / step); break;
    case RoundingMode::Nearest: units = s >= 0 ? (s + step / 2) / step : -((-s + step / 2) / step); break;
  }
  return units * (step / 60);
}

void addInto(ReportLine& to, const ReportLine& from) {
  to.tasks += from.tasks;
  to.hours += from.hours;
  to.rounded += from.rounded;
  // An empty first date means none has been seen yet, and an empty last date loses any text
  // comparison.
  if (!from.firstDate.empty() && (to.firstDate.empty() || from.firstDate < to.firstDate)) to.firstDate = from.firstDate;
  if (from.lastDate > to.lastDate) to.lastDate = from.lastDate;
  for (const auto& [code, hours] : from.byBillCode) to.byBillCode[code] += hours;
}

// Most hours come first; lines of equal hours are ordered by their keys, so their order does not
// depend on the order of the rows.
bool moreHours(const ReportLine& a, const ReportLine& b) {
  if (a.hours != b.hours) return a.hours > b.hours;
  return std::tie(a.key1, a.key2) < std::tie(b.key1, b.key2);
}

}  // namespace

const std::vector<GroupingInfo>& groupings() { return kGroupings; }

const GroupingInfo* groupingInfo(Grouping grouping) {
  for (const auto& g : kGroupings)
    if (g.grouping == grouping) return &g;
  return nullptr;
}

std::optional<Grouping> groupingFromKey(const std::string& key) {
  // An empty key also means no grouping; an unknown key gives nothing, so callers can keep their
  // default.
  if (key.empty() || key == "none") return Grouping::None;
  for (const auto& g : kGroupings)
    if (key == g.key) return g.grouping;
  return std::nullopt;
}

double roundHours(double hours, RoundingMode mode, int minutes) {
  return static_cast<double>(roundedMinutes(hours, mode, minutes)) / 60.0;
}

std::string roundingText(const Rounding& r) {
  if (r.scope == RoundingScope::Off) return "Not rounded";
  const char* how = r.mode == RoundingMode::Up ? "up" : r.mode == RoundingMode::Down ? "down" : "to the nearest";
  return std::string("Rounded ") + how + " " + std::to_string(r.minutes) + " minutes " +
         (r.scope == RoundingScope::PerTask ? "per task" : "per group");
}

ReportStatement reportStatement(const ReportRequest& r) {
  const GroupingInfo* g1 = groupingInfo(r.first);
  const GroupingInfo* g2 = groupingInfo(r.second);
  const std::string e1 = g1 ? g1->expression : "''";
  const std::string e2 = g2 ? g2->expression : "''";
  const bool perTask = r.rounding.scope == RoundingScope::PerTask;
  ReportStatement st;
  // The column order is fixed, because readReportGroups reads the columns by position, 0 to 8.
  st.text = "SELECT " + e1 + " AS [Key1], " + e2 + " AS [Key2], [BillCode] AS [BillCode], " +
            (usesGrouping(r, Grouping::Customer) ? "MAX([Name])" : std::string("''")) + " AS [Name], " +
            (perTask ? "[Hours]" : "0") + " AS [TaskHours]," +
            "\n COUNT(*) AS [Tasks], SUM([Hours]) AS [Hours], MIN([DateStarted]) AS [FirstDate], "
            "MAX([DateStarted]) AS [LastDate]"
            "\n FROM SVMTimeSheet WITH (NOLOCK)";
  addFilter(st, r);
  st.text += "\n GROUP BY ";
  if (g1) st.text += e1 + ", ";
  // A second grouping equal to the first is not grouped again.
  if (g2 && g2 != g1) st.text += e2 + ", ";
  // Billing code is always grouped so that each line can split its hours by code for the chart.
  // Per-task rounding also groups by the task's hours, so every row holds tasks of one length that
  // foldReport rounds once and multiplies by the count.
  st.text += "[BillCode]";
  if (perTask) st.text += ", [Hours]";
  return st;
}

TimeReport foldReport(const ReportRequest& request, const std::vector<GroupRow>& rows,
                      const std::map<std::string, std::string>& technicianNames) {
  TimeReport report;
  report.request = request;
  const bool two = request.second != Grouping::None;
  const Rounding& rounding = request.rounding;
  struct Leaf {
    ReportLine line;
    std::string name;
    std::int64_t roundedMinutes = 0;
  };
  std::map<std::pair<std::string, std::string>, Leaf> leaves;
  std::map<std::string, std::string> names;
  std::map<std::string, bool> billCodes;
  for (const GroupRow& row : rows) {
    const std::string k1 = foldKey(request.first, row.key1);
    const std::string k2 = two ? foldKey(request.second, row.key2) : std::string();
    // Rows that fold into the same keys, such as other billing codes, other days of one week or
    // other task lengths, add into one leaf.
    Leaf& leaf = leaves[{k1, k2}];
    ReportLine& l = leaf.line;
    l.key1 = k1;
    l.key2 = k2;
    l.tasks += row.tasks;
    l.hours += row.hours;
    if (rounding.scope == RoundingScope::PerTask)
      leaf.roundedMinutes += row.tasks * roundedMinutes(row.taskHours, rounding.mode, rounding.minutes);
    const std::string first = trimText(row.firstDate), last = trimText(row.lastDate);
    if (!first.empty() && (l.firstDate.empty() || first < l.firstDate)) l.firstDate = first;
    if (last > l.lastDate) l.lastDate = last;
    const std::string bill = trimText(row.billCode);
    l.byBillCode[bill] += row.hours;
    billCodes[bill] = true;
    if (!trimText(row.name).empty()) {
      // The customer's name as its tasks carry it (the largest, as the statement's MAX).
      const std::string account = request.first == Grouping::Customer ? k1 : k2;
      std::string& kept = names[account];
      if (kept.empty() || sql::sqlite::compareText(trimText(row.name), kept) > 0) kept = trimText(row.name);
    }
  }
  // The map's keys give each billing code once, in byte order.
  for (const auto& [code, _] : billCodes) report.billCodes.push_back(code);

  std::vector<ReportLine> details;
  details.reserve(leaves.size());
  report.total.kind = LineKind::Total;
  report.total.label1 = "Total";
  for (auto& [key, leaf] : leaves) {
    ReportLine& l = leaf.line;
    switch (rounding.scope) {
      case RoundingScope::Off: l.rounded = l.hours; break;
      case RoundingScope::PerTask: l.rounded = static_cast<double>(leaf.roundedMinutes) / 60.0; break;
      case RoundingScope::PerGroup:
        l.rounded = static_cast<double>(roundedMinutes(l.hours, rounding.mode, rounding.minutes)) / 60.0;
        break;
    }
    // names[...] gives an empty name for keys that are not customers.
    l.label1 = labelOf(request.first, l.key1, names[l.key1], technicianNames);
    if (two) l.label2 = labelOf(request.second, l.key2, names[l.key2], technicianNames);
    // The total adds only the detail lines, so the subtotals built below are not counted in it
    // again.
    addInto(report.total, l);
    details.push_back(std::move(l));
  }
  // Sorted through their positions: the lines themselves are moved once, into place.
  std::vector<std::size_t> order(details.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&details](std::size_t a, std::size_t b) { return moreHours(details[a], details[b]); });
  // With one grouping, the lines are the details alone, ordered by hours; the total stays outside
  // the lines.
  if (!two) {
    report.lines.reserve(details.size());
    for (std::size_t i : order) report.lines.push_back(std::move(details[i]));
    return report;
  }
  std::map<std::string, ReportLine> groups;  // first level, with the positions of their lines by hours
  std::map<std::string, std::vector<std::size_t>> members;
  // Walking the details in hours order keeps each group's members in that order too.
  for (std::size_t i : order) {
    const ReportLine& d = details[i];
    ReportLine& g = groups[d.key1];
    g.kind = LineKind::Subtotal;
    g.key1 = d.key1;
    g.label1 = d.label1;
    addInto(g, d);
    members[d.key1].push_back(i);
  }
  std::vector<const ReportLine*> ordered;
  for (const auto& [_, g] : groups) ordered.push_back(&g);
  std::sort(ordered.begin(), ordered.end(), [](const ReportLine* a, const ReportLine* b) { return moreHours(*a, *b); });
  report.lines.reserve(details.size() + groups.size());
  // Each first-level group lists its detail lines and then its subtotal line, and the groups are
  // ordered by their own hours.
  for (const ReportLine* g : ordered) {
    for (std::size_t i : members[g->key1]) report.lines.push_back(std::move(details[i]));
    report.lines.push_back(*g);
  }
  return report;
}

GroupTotals groupTotalsFor(const sql::Connection& db) {
  // SQLite totals the tasks in the program; any other backend gets the GROUP BY statement.
  return db.backendName() == "SQLite" ? GroupTotals::ByProgram : GroupTotals::ByDatabase;
}

ReportStatement reportTasksStatement(const ReportRequest& r) {
  const GroupingInfo* g1 = groupingInfo(r.first);
  const GroupingInfo* g2 = groupingInfo(r.second);
  ReportStatement st;
  // Gives one row per task, with columns 0 to 5 in the order totalTasks reads them, under the same
  // filter as reportStatement.
  st.text = std::string("SELECT ") + (g1 ? g1->expression : "''") + " AS [Key1], " + (g2 ? g2->expression : "''") +
            " AS [Key2], [BillCode] AS [BillCode], " + (usesGrouping(r, Grouping::Customer) ? "[Name]" : "''") +
            " AS [Name], [Hours] AS [Hours], [DateStarted] AS [DateStarted]"
            "\n FROM SVMTimeSheet WITH (NOLOCK)";
  addFilter(st, r);
  return st;
}

namespace {

// The groups' keys spelled one way each: the database groups codes that its collation finds equal
// ('t01', 'T01 '), but one spelling of them stands for each group, and groups that share a code
// (one per billing code, or per second key) may show it differently. The report folds groups by
// their codes, so every spelling of a code becomes the same one (the first in byte order).
void unifySpellings(std::vector<GroupRow>& rows) {
  for (std::string GroupRow::*field : {&GroupRow::key1, &GroupRow::key2, &GroupRow::billCode}) {
    std::vector<std::string_view> spellings;
    spellings.reserve(rows.size());
    for (const GroupRow& r : rows) spellings.push_back(r.*field);
    std::sort(spellings.begin(), spellings.end());
    spellings.erase(std::unique(spellings.begin(), spellings.end()), spellings.end());
    // Distinct spellings are sorted by bytes and then stably by the collation, so equal codes sit
    // together with the byte-order first one leading them.
    std::stable_sort(spellings.begin(), spellings.end(),
                     [](std::string_view a, std::string_view b) { return sql::sqlite::compareText(a, b) < 0; });
    // Each spelling that has an equal before it, and the first of its equals (copies: the rows'
    // texts change below).
    std::unordered_map<std::string, std::string> respelled;
    // lead is the first code of the current run of equal codes, and each later member of the run
    // maps to it.
    for (std::size_t i = 1, lead = 0; i < spellings.size(); ++i) {
      if (sql::sqlite::compareText(spellings[lead], spellings[i]) != 0) lead = i;
      else respelled.emplace(spellings[i], spellings[lead]);
    }
    if (respelled.empty()) continue;
    for (GroupRow& r : rows) {
      const auto it = respelled.find(r.*field);
      if (it != respelled.end()) r.*field = it->second;
    }
  }
}

// Each part is prefixed with its 4-byte length, so ("ab", "c") and ("a", "bc") make different
// keys.
void appendPart(std::string& key, const std::string& part) {
  const auto n = static_cast<std::uint32_t>(part.size());
  key.append(reinterpret_cast<const char*>(&n), sizeof n);
  key += part;
}

// The tasks of the period totalled here, by the exact texts of their keys (one hash lookup a task);
// unifySpellings() then makes codes the collation finds equal one group, as the database would.
std::vector<GroupRow> totalTasks(sql::Connection& db, const ReportRequest& request, const std::atomic<bool>* cancel,
                                 bool* cancelled) {
  const bool perTask = request.rounding.scope == RoundingScope::PerTask;
  const ReportStatement st = reportTasksStatement(request);
  struct Group {
    GroupRow row;
    double compensation = 0;  // of the sum of hours, which adds as SQLite's SUM does (Kahan-Babuska-Neumaier)
  };
  std::unordered_map<std::string, Group> groups;
  auto rs = db.query(st.text, st.params);
  std::string key;
  for (std::size_t n = 0; rs->next(); ++n) {
    // Cancellation is checked every 1024 rows, and a cancelled read returns no rows.
    if ((n & 1023) == 0 && cancel && cancel->load()) {
      if (cancelled) *cancelled = true;
      return {};
    }
    std::string k1 = rs->text(0), k2 = rs->text(1), bill = rs->text(2);
    double hours = rs->real(4);
    if (hours == 0) hours = 0;  // -0 is 0 to GROUP BY
    key.clear();
    appendPart(key, k1);
    appendPart(key, k2);
    appendPart(key, bill);
    // With per-task rounding, the hours' own bytes become part of the key, as [Hours] is in the
    // GROUP BY; the -0 step above puts both zeros in one group.
    if (perTask) key.append(reinterpret_cast<const char*>(&hours), sizeof hours);
    auto [it, added] = groups.try_emplace(key);
    Group& g = it->second;
    if (added) {
      g.row.key1 = std::move(k1);
      g.row.key2 = std::move(k2);
      g.row.billCode = std::move(bill);
      if (perTask) g.row.taskHours = hours;
    }
    ++g.row.tasks;
    const double sum = g.row.hours + hours;
    // The part of the smaller addend lost in the rounded sum is kept apart and added once, at the
    // end.
    g.compensation += std::fabs(g.row.hours) >= std::fabs(hours) ? (g.row.hours - sum) + hours : (hours - sum) + g.row.hours;
    g.row.hours = sum;
    std::string date = rs->text(5);
    if (g.row.firstDate.empty() || date < g.row.firstDate) g.row.firstDate = date;
    if (date > g.row.lastDate) g.row.lastDate = std::move(date);
    std::string name = rs->text(3);  // the largest, as MAX([Name]) compares
    // The inequality test skips the collation comparison for a repeated name.
    if (name != g.row.name && sql::sqlite::compareText(name, g.row.name) > 0) g.row.name = std::move(name);
  }
  std::vector<GroupRow> rows;
  rows.reserve(groups.size());
  for (auto& [_, g] : groups) {
    g.row.hours += g.compensation;
    rows.push_back(std::move(g.row));
  }
  // In the order of their codes, as a GROUP BY gives them: the report folds them into ordered maps.
  std::sort(rows.begin(), rows.end(), [](const GroupRow& a, const GroupRow& b) {
    return std::tie(a.key1, a.key2, a.billCode) < std::tie(b.key1, b.key2, b.billCode);
  });
  return rows;
}

}  // namespace

std::vector<GroupRow> readReportGroups(sql::Connection& db, const ReportRequest& request, GroupTotals how,
                                       const std::atomic<bool>* cancel, bool* cancelled) {
  if (cancelled) *cancelled = false;
  std::vector<GroupRow> rows;
  if (how == GroupTotals::ByProgram) {
    rows = totalTasks(db, request, cancel, cancelled);
  } else {
    const ReportStatement st = reportStatement(request);
    auto rs = db.query(st.text, st.params);
    while (rs->next()) {
      // On this path the cancel flag is read on every row.
      if (cancel && cancel->load()) {
        if (cancelled) *cancelled = true;
        return {};
      }
      GroupRow row;
      row.key1 = rs->text(0);
      row.key2 = rs->text(1);
      row.billCode = rs->text(2);
      row.name = rs->text(3);
      row.taskHours = rs->real(4);
      row.tasks = rs->integer(5);
      row.hours = rs->real(6);
      row.firstDate = rs->text(7);
      row.lastDate = rs->text(8);
      rows.push_back(std::move(row));
    }
  }
  // Both paths pass through the same respelling, so foldReport gets one spelling per code
  // whichever backend ran.
  unifySpellings(rows);
  return rows;
}

TimeReport runTimeReport(sql::Connection& db, const ReportRequest& request, const std::atomic<bool>* cancel) {
  bool cancelled = false;
  std::vector<GroupRow> rows = readReportGroups(db, request, groupTotalsFor(db), cancel, &cancelled);
  // A cancelled run gives an empty report marked as cancelled, and no technician names are read.
  if (cancelled) {
    TimeReport r;
    r.request = request;
    r.cancelled = true;
    return r;
  }
  std::map<std::string, std::string> names;
  // Technician names are read only when a level groups by technician.
  if (usesGrouping(request, Grouping::Technician)) {
    auto rs = db.query("SELECT [TechCode], [TechName], [Branch] FROM SVMTechMaster WITH (NOLOCK) WHERE [CO] = :CO",
                       {{"CO", request.co}});
    while (rs->next()) {
      const std::string code = trimText(rs->text(0));
      // The technician's name in the report's branch first, else in any branch.
      if (names.count(code) == 0 || trimText(rs->text(2)) == request.branch) names[code] = trimText(rs->text(1));
    }
  }
  return foldReport(request, rows, names);
}

ReportStatement lineTasksStatement(const ReportRequest& request, const ReportLine& line) {
  ReportStatement st;
  st.text = "SELECT * FROM SVMTimeSheet WITH (NOLOCK)";
  addFilter(st, request);
  const auto keyCondition = [&](Grouping g, const std::string& key, const char* name) {
    const GroupingInfo* info = groupingInfo(g);
    if (!info) return;
    const std::string p = name;
    if (g == Grouping::Week) {
      st.text += "\n   AND [DateStarted] >= :" + p + "From AND [DateStarted] <= :" + p + "To";
      st.params.emplace_back(p + "From", key);
      // A week key is its Monday and covers through Sunday; a key that is not a date matches that
      // one day only.
      st.params.emplace_back(p + "To", isCalendarDate(key) ? addDaysToDateText(key, 6) : key);
    } else if (g == Grouping::Job) {
      st.text += "\n   AND [JobNo] = :" + p;
      std::int64_t job = 0;
      try {
        // The job is bound as a number, and an empty or unreadable key binds 0.
        job = key.empty() ? 0 : std::stoll(key);
      } catch (const std::exception&) {
      }
      st.params.emplace_back(p, job);
    } else {
      st.text += "\n   AND " + std::string(info->expression) + " = :" + p;
      st.params.emplace_back(p, key);
    }
  };
  // The total line needs no key condition, a subtotal needs its first key, and a detail line needs
  // both.
  if (line.kind != LineKind::Total) keyCondition(request.first, line.key1, "Key1");
  if (line.kind == LineKind::Detail) keyCondition(request.second, line.key2, "Key2");
  // Newest tasks come first, with RecID breaking ties within a day.
  st.text += "\n ORDER BY [DateStarted] DESC, [RecID] DESC";
  return st;
}

std::vector<WeekOfDays> readTechnicianWeeks(sql::Connection& db, const ReportRequest& request,
                                            const std::string& techCode) {
  // The request's other filters stay, and only the technician list is replaced by this one code.
  ReportRequest one = request;
  one.filter.techCodes = {techCode};
  ReportStatement st;
  st.text = "SELECT [DateStarted], SUM([Hours]) AS [Hours] FROM SVMTimeSheet WITH (NOLOCK)";
  addFilter(st, one);
  st.text += "\n GROUP BY [DateStarted]";
  std::map<std::string, double> days;
  // Days are summed by their trimmed text, so a date stored with trailing spaces adds into the
  // same day.
  auto rs = db.query(st.text, st.params);
  while (rs->next()) days[trimText(rs->text(0))] += rs->real(1);
  std::vector<WeekOfDays> weeks;
  if (!isCalendarDate(request.from) || !isCalendarDate(request.to)) return weeks;
  // Weeks start from the Monday of the first date and continue while that Monday is not after the
  // last date; days without tasks are left as WeekOfDays starts them.
  for (std::string monday = weekOfDate(request.from).first; monday <= request.to; monday = addDaysToDateText(monday, 7)) {
    WeekOfDays w;
    w.monday = monday;
    for (int d = 0; d < 7; ++d) {
      const auto it = days.find(addDaysToDateText(monday, d));
      if (it != days.end()) w.hours[d] = it->second;
    }
    weeks.push_back(w);
  }
  return weeks;
}

std::string groupingText(const ReportRequest& r) {
  const GroupingInfo* g1 = groupingInfo(r.first);
  const GroupingInfo* g2 = groupingInfo(r.second);
  // No first grouping reads "Everything", and two groupings read like "Customer, then Job".
  std::string text = g1 ? g1->caption : "Everything";
  if (g2) text += std::string(", then ") + g2->caption;
  return text;
}

std::string filterText(const ReportFilter& f) {
  std::string text;
  const auto add = [&](const char* what, const std::vector<std::string>& values) {
    if (values.empty()) return;
    if (!text.empty()) text += "; ";
    text += what;
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : ": ") + trimText(values[i]);
  };
  add("Technicians", f.techCodes);
  add("Customers", f.accounts);
  add("Billing codes", f.billCodes);
  // Lists read like "Technicians: T01, T02; Customers: C100"; with no list at all, the text is "No
  // filter".
  return text.empty() ? "No filter" : text;
}

std::string hoursText(double hours) {
  char buf[48];
  // Adding 0.0 turns -0.0 into 0.0, so it prints as 0.00.
  std::snprintf(buf, sizeof buf, "%.2f", hours + 0.0);
  return buf;
}

}  // namespace qrv

namespace qrv {

ChartData reportChartData(const TimeReport& report, int maxBars) {
  ChartData chart;
  const ReportRequest& r = report.request;
  const bool two = r.second != Grouping::None;
  std::vector<const ReportLine*> bars;
  for (const ReportLine& l : report.lines)
    if (l.kind == (two ? LineKind::Subtotal : LineKind::Detail)) bars.push_back(&l);
  // Bars are stacked by billing code unless a level already groups by it; then there is one
  // "Hours" series.
  chart.stacked = r.first != Grouping::BillCode && r.second != Grouping::BillCode;
  const std::vector<std::string> stacks = chart.stacked ? report.billCodes : std::vector<std::string>{""};
  for (const auto& code : stacks) chart.series.push_back({chart.stacked ? (code.empty() ? "(none)" : code) : "Hours", {}});
  // At least one bar is shown, and the rest become one "Others" bar: with maxBars 10 and 14 bars,
  // there are 11 categories, the last summing the 11th to 14th bars.
  const std::size_t shown = std::min(bars.size(), static_cast<std::size_t>(maxBars > 0 ? maxBars : 1));
  const bool others = bars.size() > shown;
  for (std::size_t i = 0; i < shown + (others ? 1 : 0); ++i) {
    // Customers and technicians by their codes: short enough for an axis (the table has the names).
    const bool byCode = r.first == Grouping::Customer || r.first == Grouping::Technician;
    chart.categories.push_back(i >= shown ? std::string("Others")
                               : byCode && !bars[i]->key1.empty() ? bars[i]->key1
                                                                  : bars[i]->label1);
    for (std::size_t s = 0; s < stacks.size(); ++s) {
      double v = 0;
      // A shown bar sums only itself, while the Others bar sums every bar from its position to the
      // end.
      for (std::size_t b = i; b < (i < shown ? i + 1 : bars.size()); ++b) {
        if (!chart.stacked) {
          v += bars[b]->hours;
        } else {
          const auto it = bars[b]->byBillCode.find(stacks[s]);
          if (it != bars[b]->byBillCode.end()) v += it->second;
        }
      }
      chart.series[s].values.push_back(v);
    }
  }
  return chart;
}

}  // namespace qrv
