/*
 * Turns a period choice into a pair of yyyy/mm/dd dates and checks them. The named kinds are
 * measured from the server's `today`, Custom takes the typed dates as they are, and
 * AccountingPeriod looks up its number in the rows that readAccountingPeriods returns. Every kind
 * then passes the same checks at the end of resolvePeriod. kPeriodKinds is the single table behind
 * each kind's saved key, its caption and the order of the list of kinds.
 */
#include "reports/report_period.h"

#include <chrono>
#include <stdexcept>
#include <tuple>

#include "platform/text.h"
#include "timesheet/time_sheet.h"

namespace qrv {
namespace {

struct KindInfo {
  PeriodKind kind;
  const char* key;
  const char* caption;
};

// The order of this table is the order in which periodKinds() lists the kinds, and the keys here
// are the words saved with a report.
const KindInfo kPeriodKinds[] = {
    {PeriodKind::ThisWeek, "this-week", "This week"},
    {PeriodKind::LastWeek, "last-week", "Last week"},
    {PeriodKind::ThisMonth, "this-month", "This month"},
    {PeriodKind::LastMonth, "last-month", "Last month"},
    {PeriodKind::ThisYear, "this-year", "This year"},
    {PeriodKind::Custom, "custom", "From - To"},
    {PeriodKind::AccountingPeriod, "accounting-period", "Accounting period"},
};

// A kind missing from the table falls back to the first entry, so its key reads "this-week".
const KindInfo& infoOf(PeriodKind kind) {
  for (const auto& k : kPeriodKinds)
    if (k.kind == kind) return k;
  return kPeriodKinds[0];
}

// Accepts only the exact form yyyy/mm/dd, with digits around the two slashes, a year from 1900 and
// a day that exists in its month: "2024/02/29" passes, while "2023/02/29" and "2024/2/29" do not.
bool parseDate(const std::string& text, int& y, int& m, int& d) {
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  y = std::stoi(text.substr(0, 4));
  m = std::stoi(text.substr(5, 2));
  d = std::stoi(text.substr(8, 2));
  return y >= 1900 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// Days since 1970/01/01 of a civil date.
long civilDays(int y, int m, int d) {
  using namespace std::chrono;
  // Goes through std::chrono's civil calendar, so leap years count: 1970/01/02 gives 1, and
  // 2020/03/01 minus 2020/02/01 is 29.
  return static_cast<long>(
      sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}}.time_since_epoch().count());
}

// Keeps "yyyy/mm/" and puts day 01 on it, so the text must already be a date.
std::string monthStart(const std::string& date) { return date.substr(0, 8) + "01"; }
std::string monthEnd(const std::string& date) {
  const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2));
  return dateText(y, m, daysInMonth(y, m));
}

}  // namespace

const char* periodKindKey(PeriodKind kind) { return infoOf(kind).key; }
const char* periodKindCaption(PeriodKind kind) { return infoOf(kind).caption; }

bool periodKindFromKey(const std::string& key, PeriodKind& kind) {
  for (const auto& k : kPeriodKinds)
    if (key == k.key) {
      kind = k.kind;
      return true;
    }
  return false;
}

const std::vector<PeriodKind>& periodKinds() {
  static const std::vector<PeriodKind> all = [] {
    std::vector<PeriodKind> v;
    for (const auto& k : kPeriodKinds) v.push_back(k.kind);
    return v;
  }();
  return all;
}

std::vector<AccountingPeriodRow> readAccountingPeriods(sql::Connection& db, const std::string& co) {
  std::vector<AccountingPeriodRow> rows;
  auto rs = db.query("SELECT [AP], [FromDate], [ToDate] FROM SYSAP WITH (NOLOCK) WHERE [CO] = :CO ORDER BY [FromDate]",
                     {{"CO", co}});
  while (rs->next())
    rows.push_back({static_cast<int>(rs->integer(0)), trimText(rs->text(1)), trimText(rs->text(2))});
  return rows;
}

int daysBetween(const std::string& from, const std::string& to) {
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  if (!parseDate(from, y1, m1, d1) || !parseDate(to, y2, m2, d2))
    throw std::invalid_argument("not a date: " + (parseDate(from, y1, m1, d1) ? to : from));
  return static_cast<int>(civilDays(y2, m2, d2) - civilDays(y1, m1, d1));
}

ResolvedPeriod resolvePeriod(const PeriodChoice& choice, const std::string& today,
                             const std::vector<AccountingPeriodRow>& periods) {
  ResolvedPeriod r;
  // Only the kinds measured from today need it to be a date, because Custom and AccountingPeriod
  // never read it.
  if (choice.kind != PeriodKind::Custom && choice.kind != PeriodKind::AccountingPeriod && !isCalendarDate(today)) {
    r.error = "The server's date could not be read";
    return r;
  }
  switch (choice.kind) {
    case PeriodKind::ThisWeek:
    case PeriodKind::LastWeek: {
      // Last week is the Monday-to-Sunday week that holds the day seven days back.
      const std::string day = choice.kind == PeriodKind::ThisWeek ? today : addDaysToDateText(today, -7);
      std::tie(r.from, r.to) = weekOfDate(day);
      break;
    }
    case PeriodKind::ThisMonth:
      r.from = monthStart(today);
      r.to = monthEnd(today);
      break;
    case PeriodKind::LastMonth: {
      // The day before this month's first day is last month's last day: on 2025/03/15 that is
      // 2025/02/28, so the period runs from 2025/02/01 to 2025/02/28.
      const std::string last = addDaysToDateText(monthStart(today), -1);
      r.from = monthStart(last);
      r.to = last;
      break;
    }
    case PeriodKind::ThisYear:
      r.from = today.substr(0, 4) + "/01/01";
      r.to = today.substr(0, 4) + "/12/31";
      break;
    case PeriodKind::Custom:
      r.from = trimText(choice.from);
      r.to = trimText(choice.to);
      break;
    case PeriodKind::AccountingPeriod: {
      // A number listed twice takes the dates of its last row.
      for (const auto& p : periods)
        if (p.ap == choice.ap) {
          r.from = p.from;
          r.to = p.to;
        }
      // Only a number with no row at all gets this message; a row with one blank date falls
      // through to the check below.
      if (r.from.empty() && r.to.empty()) {
        r.error = "Accounting period " + std::to_string(choice.ap) + " is not defined for the company";
        return r;
      }
      break;
    }
  }
  // The checks run in this order and keep the first failure. Comparing texts is enough for order
  // because the form is fixed-width, and the length check only runs on two good dates: 2020/01/01
  // to 2024/12/31 is 1826 days and passes, while 1830 days or more fails.
  if (r.from.empty() || r.to.empty()) {
    r.error = "Enter the first and the last date of the period";
  } else if (!isCalendarDate(r.from) || !isCalendarDate(r.to)) {
    r.error = "Date format is INVALID";
  } else if (r.to < r.from) {
    r.error = "The last date of the period is before its first date";
  } else if (daysBetween(r.from, r.to) >= kMaxReportDays) {
    r.error = "The period is longer than five years: choose a shorter one";
  }
  return r;
}

std::string periodText(const PeriodChoice& choice, const ResolvedPeriod& dates) {
  const std::string range = dates.from + " to " + dates.to;
  switch (choice.kind) {
    // A typed range has no caption, so only its dates are shown.
    case PeriodKind::Custom: return range;
    case PeriodKind::AccountingPeriod: return "Accounting period " + std::to_string(choice.ap) + ", " + range;
    default: return std::string(periodKindCaption(choice.kind)) + ", " + range;
  }
}

}  // namespace qrv
