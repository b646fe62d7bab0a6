/*
 * Builds the week grid of one technician and keeps track of the hours the technician is expected
 * to log. Typed hours are parsed into whole quarter hours. The tasks from Monday to Sunday are
 * read and grouped into rows by account, codes and job, each with totals per day. Day targets are
 * stored as text under a key per user, through read and write functions the caller passes in. They
 * are used to work out the shortfall of a week and the recent working days that are not fully
 * logged. An edit of one grid cell becomes a TaskForm and TaskState that go through Validation and
 * storeTask like a task from the entry form.
 */
#include "timesheet/week.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

using sqltext::q;

// The default targets, in quarter hours: 32 quarters (8 hours) on Monday to Friday and 0 on the
// weekend. A stored day target that does not parse gets the default for its day.
constexpr std::array<int, 7> kDefaultTargets{32, 32, 32, 32, 32, 0, 0};

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A whole number of at most four digits (more hours than that are refused anyway).
bool smallNumber(std::string_view s, int& value) {
  // At most four digits keeps the value at 9999 or less, so the sum cannot overflow an int.
  if (!allDigits(s) || s.size() > 4) return false;
  value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  return true;
}

bool splitDate(const std::string& date, int& y, int& m, int& d) {
  char tail = 0;
  // The %c catches anything after the day: "2025/06/11x" reads four items and is refused. The
  // month and the day must also be within range. Zero padding is not required, so "2025/6/1" is
  // accepted.
  return std::sscanf(date.c_str(), "%d/%d/%d%c", &y, &m, &d, &tail) == 3 && m >= 1 && m <= 12 && d >= 1 &&
         d <= daysInMonth(y, m);
}

// Grouping compares as the database does: without regard to case or trailing blanks.
std::string groupText(const std::string& text) {
  std::string key = trimText(text);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

// Turns typed hours into quarter hours. Examples: "2" gives 8, "1.5" gives 4 + 5*4/10 = 6, ".75"
// gives 3, "1:30" gives 6 and "2h" gives 8. These are refused: "1.3" (12 % 10 leaves a remainder),
// "1:5" (a colon needs two minute digits), "1:50", "1.", a blank text and a minus sign.
HoursEntry parseWeekHours(const std::string& input) {
  HoursEntry refused;
  refused.message = kTaskHoursMessage;
  const std::string text = trimText(input);

  int hours = 0;
  // -1 marks quarters as not set yet; every path that does not refuse assigns it.
  int quarters = -1;
  const std::size_t sep = text.find_first_of(".,:hH");
  if (sep == std::string::npos) {
    if (!smallNumber(text, hours)) return refused;
    quarters = hours * 4;
  } else {
    const std::string_view whole = std::string_view(text).substr(0, sep);
    const std::string_view rest = std::string_view(text).substr(sep + 1);
    const char mark = text[sep];
    if (mark == '.' || mark == ',') {
      // Decimal hours: "1.5", "1,25", ".75"; the fraction must be a whole number of quarters.
      if (!whole.empty() && !smallNumber(whole, hours)) return refused;
      // At most six fraction digits keep the denominator at 10^6 or less.
      if (!allDigits(rest) || rest.size() > 6) return refused;
      long numerator = 0, denominator = 1;
      for (char c : rest) {
        numerator = numerator * 10 + (c - '0');
        denominator *= 10;
      }
      if ((numerator * 4) % denominator != 0) return refused;
      quarters = hours * 4 + static_cast<int>(numerator * 4 / denominator);
    } else {
      // Hours and minutes: "1:30", "1h30", "2h"; minutes below 60 in quarters.
      int minutes = 0;
      if (!smallNumber(whole, hours)) return refused;
      if (mark == ':' ? !(rest.size() == 2 && smallNumber(rest, minutes))
                      : !(rest.empty() || (rest.size() <= 2 && smallNumber(rest, minutes))))
        return refused;
      if (minutes >= 60 || minutes % 15 != 0) return refused;
      quarters = hours * 4 + minutes / 15;
    }
  }
  // Catches totals above kMaxTaskQuarters, even when each part was valid on its own.
  if (quarters < 0 || quarters > kMaxTaskQuarters) return refused;
  HoursEntry accepted;
  accepted.accepted = true;
  accepted.quarters = quarters;
  return accepted;
}

// Example: 6 quarters is the value 1.5, which shortestDecimal then turns into text.
std::string quarterHoursText(int quarters) { return shortestDecimal(quarters / 4.0); }

int weekdayOfDate(const std::string& date) {
  int y = 0, m = 0, d = 0;
  // Gives -1 for any text splitDate refuses, and callers use -1 to mean an unusable date.
  if (!splitDate(date, y, m, d)) return -1;
  return weekdayOfCivil(y, m, d);
}

WeekDates weekDates(const std::string& date) {
  WeekDates dates;
  const int weekday = weekdayOfDate(date);
  if (weekday < 0) return dates;
  // Entry 0 is Monday and entry 6 is Sunday. For an unusable date the loop does not run, and
  // readWeek checks that entry 0 is empty.
  for (int i = 0; i < 7; ++i) dates[static_cast<std::size_t>(i)] = addDaysToDateText(date, i - weekday);
  return dates;
}

std::string technicianTasksSource(const Session& s, const std::string& techCode, const std::string& fromDate,
                                  const std::string& toDate) {
  std::string sql = "\n FROM SVMTimeSheet T WITH (NOLOCK)";
  // The LEFT join keeps tasks whose account has no debtor in the debtor branch; DebtorName is NULL
  // for those.
  sql += "\n LEFT OUTER JOIN DEBMaster D WITH (NOLOCK) ON D.[CO] = T.[CO] AND D.[Branch] = " + q(s.gDebBranch) +
         " AND D.[Account] = T.[Account]";
  sql += "\n WHERE T.[CO] = " + q(s.gCO);
  sql += "\n AND T.[Branch] = " + q(s.gStkBranch);
  sql += "\n AND T.[TechCode] = " + q(techCode);
  sql += "\n AND T.[DateStarted] >= " + q(fromDate) + " AND T.[DateStarted] <= " + q(toDate);
  return sql;
}

std::string weekTasksStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                               const std::string& toDate) {
  std::string sql = "SELECT T.[RecID], T.[Account], T.[Name], D.[Name] AS [DebtorName], T.[BillCode], T.[Category],";
  sql += " T.[LOB], T.[ProjCode], T.[JobNo], T.[DateStarted], T.[Hours]";
  sql += technicianTasksSource(s, techCode, fromDate, toDate);
  // Rows are added to the grid in order of first appearance, so this sort sets the order of the
  // grid rows.
  sql += "\n ORDER BY T.[Account], T.[BillCode], T.[Category], T.[LOB], T.[ProjCode], T.[JobNo], T.[RecID]";
  return sql;
}

Week readWeek(AppContext& ctx, const std::string& techCode, const std::string& date) {
  Week week;
  week.dates = weekDates(date);
  if (week.dates[0].empty()) return week;
  // Unlike Sum_Hours, this does not catch sql::SqlError, so a failed query reaches the caller.
  auto rs = ctx.gData.query(weekTasksStatement(ctx.session, techCode, week.dates[0], week.dates[6]));
  std::map<std::string, std::size_t> rowOfKey;
  while (rs->next()) {
    WeekRow found;
    found.account = rs->text("Account");
    found.billCode = rs->text("BillCode");
    found.category = rs->text("Category");
    found.lob = rs->text("LOB");
    found.projCode = rs->text("ProjCode");
    found.jobNo = rs->integer("JobNo");
    // The key is added only the first time it is seen. The index stored with it is the size before
    // the push, which is the position the new row is about to take.
    auto [it, added] = rowOfKey.emplace(weekRowKey(found), week.rows.size());
    if (added) {
      // The name comes from the first task of the group and prefers the debtor master's name over
      // the name typed on the task.
      found.name = rs->isNull("DebtorName") ? rs->text("Name") : rs->text("DebtorName");
      week.rows.push_back(std::move(found));
    }
    WeekRow& row = week.rows[it->second];
    const std::string started = rs->text("DateStarted");
    std::size_t day = 0;
    while (day < 7 && week.dates[day] != started) ++day;
    if (day == 7) continue;  // a date written otherwise (2025/12/8) that the range still let through
    // A NULL Hours counts as 0, but its RecID is still recorded for the cell.
    const double hours = rs->isNull("Hours") ? 0 : rs->real("Hours");
    row.hours[day] += hours;
    // A cell can hold several tasks, so every RecID of that day and row is kept.
    row.recIDs[day].push_back(rs->integer("RecID"));
    row.total += hours;
    week.dayTotals[day] += hours;
    week.total += hours;
  }
  return week;
}

std::string weekRowKey(const WeekRow& row) {
  // The 0x1f separator keeps the fields apart, so "AB" followed by "C" gives a different key from
  // "A" followed by "BC".
  return groupText(row.account) + '\x1f' + groupText(row.billCode) + '\x1f' + groupText(row.category) + '\x1f' +
         groupText(row.lob) + '\x1f' + groupText(row.projCode) + '\x1f' + std::to_string(row.jobNo);
}

std::string weekTargetsKey(const Session& s) { return "TSH021-TARGETS-" + trimText(s.gUserCode); }

WeekTargets parseWeekTargets(const std::string& text) {
  WeekTargets targets;
  std::size_t start = 0;
  // Splits the text on ';', one field per day from Monday on. A field that does not parse gets the
  // default for its day. An empty text still visits Monday, which gets 32. Days past the end of
  // the text are not visited and keep the values WeekTargets starts with.
  for (std::size_t day = 0; day < 7 && start <= text.size(); ++day) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const HoursEntry entry = parseWeekHours(text.substr(start, end - start));
    targets.quarters[day] = entry.accepted ? entry.quarters : kDefaultTargets[day];
    start = end + 1;
  }
  return targets;
}

std::string weekTargetsText(const WeekTargets& targets) {
  std::string text;
  for (std::size_t day = 0; day < 7; ++day) {
    if (day) text += ";";
    // Example: targets of 32 and 30 quarters become the texts for 8 and 7.5 hours, joined by ';'.
    text += quarterHoursText(targets.quarters[day]);
  }
  return text;
}

// The storage behind the key is whatever the caller's read function uses.
WeekTargets readWeekTargets(const Session& s, const std::function<std::string(const std::string& key)>& read) {
  return parseWeekTargets(read(weekTargetsKey(s)));
}

void writeWeekTargets(const Session& s, const WeekTargets& targets,
                      const std::function<void(const std::string& key, const std::string& value)>& write) {
  write(weekTargetsKey(s), weekTargetsText(targets));
}

WeekShortfall weekShortfall(const Week& week, const WeekTargets& targets) {
  WeekShortfall shortfall;
  for (std::size_t day = 0; day < 7; ++day) {
    // Only the hours below the target count: extra hours on one day do not make up for missing
    // hours on another.
    const double missing = targets.quarters[day] / 4.0 - week.dayTotals[day];
    shortfall.days[day] = missing > 0 ? missing : 0;
    shortfall.week += shortfall.days[day];
  }
  return shortfall;
}

// Walks back from the day before today and keeps only Monday to Friday, oldest first; today itself
// is never included. An unusable date for today gives an empty list.
std::vector<std::string> lastWorkingDays(const std::string& today, int count) {
  std::vector<std::string> days;
  if (weekdayOfDate(today) < 0) return days;
  std::string date = today;
  while (static_cast<int>(days.size()) < count) {
    date = addDaysToDateText(date, -1);
    if (weekdayOfDate(date) < 5) days.insert(days.begin(), date);
  }
  return days;
}

std::string dayHoursStatement(const Session& s, const std::string& techCode, const std::string& fromDate,
                              const std::string& toDate) {
  // Grouped by DateStarted, so the query returns one sum per date in the range.
  return "SELECT [DateStarted], SUM(Hours) AS Hours  FROM SVMTimeSheet WITH (NOLOCK)  WHERE CO = " + q(s.gCO) +
         " AND Branch = " + q(s.gStkBranch) + " AND TechCode = " + q(techCode) + " AND DateStarted >= " +
         q(fromDate) + " AND DateStarted <= " + q(toDate) + " GROUP BY [DateStarted]";
}

// Example: a count of 3 and the date 2025/06/09 give "3 days not fully logged since Mon 9 Jun".
// The day number is not zero padded.
std::string missingDaysText(int count, const std::string& firstDate) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int y = 0, m = 0, d = 0;
  // splitDate keeps the month between 1 and 12, so the month name index is in range and
  // weekdayOfDate is not -1.
  if (count <= 0 || !splitDate(firstDate, y, m, d)) return {};
  return std::to_string(count) + (count == 1 ? " day" : " days") + " not fully logged since " +
         kDays[weekdayOfDate(firstDate)] + " " + std::to_string(d) + " " + kMonths[m - 1];
}

MissingDays findMissingDays(AppContext& ctx, const std::string& techCode, const std::string& today,
                            const WeekTargets& targets) {
  MissingDays missing;
  const std::vector<std::string> days = lastWorkingDays(today);
  if (days.empty()) return missing;
  std::map<std::string, double> logged;
  // One query covers the range from the first to the last working day. Weekend dates inside that
  // range are read but never checked.
  auto rs = ctx.gData.query(dayHoursStatement(ctx.session, techCode, days.front(), days.back()));
  while (rs->next())
    if (!rs->isNull("Hours")) logged[rs->text("DateStarted")] += rs->real("Hours");
  for (const std::string& day : days) {
    const double target = targets.quarters[static_cast<std::size_t>(weekdayOfDate(day))] / 4.0;
    // Reading the map adds 0 for a date with no rows, so such a day is missing whenever its target
    // is above 0.
    if (logged[day] < target) missing.dates.push_back(day);
  }
  if (!missing.dates.empty()) {
    missing.text = missingDaysText(static_cast<int>(missing.dates.size()), missing.dates.front());
    missing.firstWeek = weekDates(missing.dates.front())[0];
  }
  return missing;
}

namespace {

void setHours(TaskForm& form, int quarters) {
  // A count outside the range becomes 0 quarters, which shows as "00 - hours" and "00 - Mins".
  // That makes taskHoursFromLists give 0, so Validation refuses the task.
  if (quarters < 0 || quarters > kMaxTaskQuarters) quarters = 0;  // left for Validation to refuse
  // Example: 10 quarters picks hours entry 2 ("02 - hours") and minutes entry 2 ("30 - Mins").
  form.hoursEntry = hoursListEntries()[static_cast<std::size_t>(quarters / 4)];
  form.minutesEntry = minutesListEntries()[static_cast<std::size_t>(quarters % 4)];
}

}  // namespace

// Refills the form from the stored task so that Validation checks it as if the task had been
// loaded into the entry form. Only the hours are replaced by the new quarters. sUpdateMode "Y"
// makes storeTask write an UPDATE keyed on the row's RecID.
CellTask changedCellTask(const TimeSheetRow& task, int quarters) {
  CellTask cell;
  TaskForm& f = cell.form;
  f.account = task.Account;
  f.name = task.Name;
  f.techEntry = task.TechCode;
  f.lobEntry = task.LOB;
  f.projEntry = task.ProjCode;
  f.billCode = task.BillCode;
  f.category = task.Category;
  f.dateStarted = task.DateStarted;
  f.ticketNo = task.TicketNo;
  f.mondayTaskID = task.MondayTaskID;
  f.jobNo = task.JobNo;
  f.contact = task.Contact;
  f.contactPhone = task.Cellphone;
  f.notes = task.Notes;
  setHours(f, quarters);
  takeRowIntoState(task, cell.state);
  cell.state.sDefaultTechCode = task.TechCode;
  cell.state.sUpdateMode = "Y";
  return cell;
}

// Builds a new task from a grid row's key fields. The ticket and Monday IDs stay 0 and sDateLogged
// stays empty, so Validation stamps the current date and time. sUpdateMode "N" makes storeTask
// write an INSERT.
CellTask newCellTask(const WeekRow& row, const std::string& techCode, const std::string& date, int quarters,
                     const std::string& notes) {
  CellTask cell;
  TaskForm& f = cell.form;
  f.account = row.account;
  f.name = row.name;
  f.techEntry = techCode;
  f.lobEntry = row.lob;
  f.projEntry = row.projCode;
  f.billCode = row.billCode;
  f.category = row.category;
  f.dateStarted = date;
  f.jobNo = row.jobNo;
  f.notes = notes;
  setHours(f, quarters);
  cell.state.sDefaultTechCode = techCode;
  cell.state.sTechCode = techCode;
  cell.state.sUpdateMode = "N";
  return cell;
}

}  // namespace qrv
