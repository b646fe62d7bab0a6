// The choices of a time report, and saving them under a name per user: the session file (one per
// company, branch and user) keeps each saved report as one line of text and the list of names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reports/time_report.h"

namespace qrv {

enum class ReportView { Hours, DaysNotFullyLogged };

struct ReportChoice {
  PeriodChoice period;
  Grouping first = Grouping::Customer;
  Grouping second = Grouping::None;
  ReportFilter filter;
  Rounding rounding;
  ReportView view = ReportView::Hours;
};

// One line: "period=last-month;from=;to=;ap=0;first=customer;second=none;..." with ';', ',', '='
// and '%' inside values written as %3B, %2C, %3D and %25. Reading takes what it knows and keeps
// the defaults for the rest; a text with no known key at all gives nothing.
std::string choiceText(const ReportChoice& choice);
std::optional<ReportChoice> choiceFromText(const std::string& text);

// The session file's reader and writer (sfg_ReadSession_INIFile / sfg_WriteSession_INIFile).
using SessionRead = std::function<std::string(const std::string& key)>;
using SessionWrite = std::function<void(const std::string& key, const std::string& value)>;

// The names saved, in the order they were first saved.
std::vector<std::string> savedReportNames(const SessionRead& read);
// Saves (or replaces) a report under a name; false for a name that is blank after trimming.
bool saveReport(const SessionRead& read, const SessionWrite& write, const std::string& name,
                const ReportChoice& choice);
std::optional<ReportChoice> openSavedReport(const SessionRead& read, const std::string& name);
// Removes a name and its choices.
void deleteSavedReport(const SessionRead& read, const SessionWrite& write, const std::string& name);

}  // namespace qrv
