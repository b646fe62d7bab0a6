// The period a time report covers: this or last week, this or last month, this year, a range the
// user types, or one of the company's accounting periods. Dates are yyyy/mm/dd texts, both ends
// included; a week runs from Monday to Sunday.
#pragma once

#include <string>
#include <vector>

#include "common/helpers.h"
#include "platform/sql/connection.h"

namespace qrv {

enum class PeriodKind { ThisWeek, LastWeek, ThisMonth, LastMonth, ThisYear, Custom, AccountingPeriod };

// The words a period kind is saved and listed under ("this-week" ...), and back; an unknown word
// gives false.
const char* periodKindKey(PeriodKind kind);
bool periodKindFromKey(const std::string& key, PeriodKind& kind);
// The caption of the period list: "This week", "Last month", "Accounting period" ...
const char* periodKindCaption(PeriodKind kind);
const std::vector<PeriodKind>& periodKinds();

// One row of the company's accounting periods (SYSAP).
struct AccountingPeriodRow {
  int ap = 0;
  std::string from, to;
};

// The periods of a company, oldest first. Bound parameter :CO. Throws sql::SqlError.
std::vector<AccountingPeriodRow> readAccountingPeriods(sql::Connection& db, const std::string& co);

// What the user chose: a kind, the typed range (Custom) or the period number (AccountingPeriod).
struct PeriodChoice {
  PeriodKind kind = PeriodKind::LastMonth;
  std::string from, to;
  int ap = 0;
};

// The longest range a report covers: five years of days.
inline constexpr int kMaxReportDays = 5 * 366;

// The dates of a choice on `today`, or why there are none: a typed date that is no date, an end
// before the start, a range longer than kMaxReportDays, an accounting period the company does not
// have. The messages are whole sentences for the status bar.
struct ResolvedPeriod {
  std::string from, to;
  std::string error;  // empty when the dates are good
  bool ok() const { return error.empty(); }
};
ResolvedPeriod resolvePeriod(const PeriodChoice& choice, const std::string& today,
                             const std::vector<AccountingPeriodRow>& periods);

// Days from one yyyy/mm/dd date to another (0 for the same day, negative when `to` comes first).
// A text that is no date throws std::invalid_argument.
int daysBetween(const std::string& from, const std::string& to);

// "2025/11/01 to 2025/11/30", with the kind's caption for a named period: "Last month, 2025/11/01
// to 2025/11/30"; an accounting period names its number.
std::string periodText(const PeriodChoice& choice, const ResolvedPeriod& dates);

}  // namespace qrv
