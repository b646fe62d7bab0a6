/*
 * Turns report choices into one line of key=value pairs and back, and keeps those lines in the
 * session file through the read and write callbacks. Each report sits under a key built from its
 * encoded name, and a separate key holds the comma list of names; saving and deleting update both.
 * Values are percent-escaped so that the separators inside them survive.
 */
#include "reports/saved_reports.h"

#include <map>

#include "platform/text.h"

namespace qrv {
namespace {

constexpr const char* kNamesKey = "TSH300-REPORTS";

std::string reportKey(const std::string& name) { return "TSH300-REPORT-" + name; }

// Escapes the separators of both levels and the escape sign itself, plus line breaks so that a
// value stays on one line of the session file: "a;b" becomes "a%3Bb".
std::string encode(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case ';': out += "%3B"; break;
      case ',': out += "%2C"; break;
      case '=': out += "%3D"; break;
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      default: out += c;
    }
  }
  return out;
}

// A '%' becomes a byte only when two hex digits follow it; otherwise it is kept as written, so
// unescaped text passes through unchanged.
std::string decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string hex = text.substr(i + 1, 2);
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  // An empty text gives no parts, so an empty list reads back as empty rather than as one blank
  // value; "a,,b" gives three parts, and a trailing separator gives an empty last part.
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

// Each value is escaped before joining, so {"A,B", "C"} becomes "A%2CB,C" and splits back into two
// values.
std::string list(const std::vector<std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += encode(values[i]);
  }
  return out;
}

std::vector<std::string> unlist(const std::string& text) {
  std::vector<std::string> values;
  for (const auto& v : split(text, ',')) values.push_back(decode(v));
  return values;
}

// The whole text must be the number: "15x", an empty text or a value out of int's range all give
// the fallback.
int intOr(const std::string& text, int fallback) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(text, &used);
    return used == text.size() ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

const char* scopeKey(RoundingScope s) {
  return s == RoundingScope::PerTask ? "task" : s == RoundingScope::PerGroup ? "group" : "off";
}
const char* modeKey(RoundingMode m) { return m == RoundingMode::Up ? "up" : m == RoundingMode::Down ? "down" : "nearest"; }

}  // namespace

std::string choiceText(const ReportChoice& c) {
  const GroupingInfo* g1 = groupingInfo(c.first);
  const GroupingInfo* g2 = groupingInfo(c.second);
  return std::string("period=") + periodKindKey(c.period.kind) + ";from=" + encode(c.period.from) +
         ";to=" + encode(c.period.to) + ";ap=" + std::to_string(c.period.ap) + ";first=" + (g1 ? g1->key : "none") +
         ";second=" + (g2 ? g2->key : "none") + ";techs=" + list(c.filter.techCodes) +
         ";accounts=" + list(c.filter.accounts) + ";bills=" + list(c.filter.billCodes) +
         ";round=" + scopeKey(c.rounding.scope) + ";mode=" + modeKey(c.rounding.mode) +
         ";minutes=" + std::to_string(c.rounding.minutes) +
         ";view=" + (c.view == ReportView::DaysNotFullyLogged ? "days" : "hours");
}

std::optional<ReportChoice> choiceFromText(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const auto& part : split(text, ';')) {
    const auto eq = part.find('=');
    if (eq != std::string::npos) values[part.substr(0, eq)] = part.substr(eq + 1);
  }
  ReportChoice c;
  bool known = false;
  // Marks the text as known when any key at all is found, even one whose value is then rejected.
  const auto get = [&](const char* key, std::string& out) {
    const auto it = values.find(key);
    if (it == values.end()) return false;
    out = it->second;
    known = true;
    return true;
  };
  std::string v;
  // An unknown kind word leaves the default kind.
  if (get("period", v)) periodKindFromKey(v, c.period.kind);
  if (get("from", v)) c.period.from = decode(v);
  if (get("to", v)) c.period.to = decode(v);
  if (get("ap", v)) c.period.ap = intOr(v, 0);
  // A first grouping of none is refused, and a second grouping that repeats the first is dropped,
  // so the defaults stay in both cases.
  if (get("first", v))
    if (auto g = groupingFromKey(v); g && *g != Grouping::None) c.first = *g;
  if (get("second", v))
    if (auto g = groupingFromKey(v); g && *g != c.first) c.second = *g;
  if (get("techs", v)) c.filter.techCodes = unlist(v);
  if (get("accounts", v)) c.filter.accounts = unlist(v);
  if (get("bills", v)) c.filter.billCodes = unlist(v);
  if (get("round", v))
    c.rounding.scope = v == "task" ? RoundingScope::PerTask : v == "group" ? RoundingScope::PerGroup : RoundingScope::Off;
  if (get("mode", v))
    c.rounding.mode = v == "down" ? RoundingMode::Down : v == "nearest" ? RoundingMode::Nearest : RoundingMode::Up;
  // Only 6, 15 or 30 minutes are taken; anything else becomes 15.
  if (get("minutes", v)) {
    const int m = intOr(v, 15);
    c.rounding.minutes = m == 6 || m == 15 || m == 30 ? m : 15;
  }
  if (get("view", v)) c.view = v == "days" ? ReportView::DaysNotFullyLogged : ReportView::Hours;
  if (!known) return std::nullopt;
  return c;
}

std::vector<std::string> savedReportNames(const SessionRead& read) {
  std::vector<std::string> names;
  // Blank entries, such as an empty list or a doubled comma gives, are skipped.
  for (const auto& n : unlist(read(kNamesKey)))
    if (!trimText(n).empty()) names.push_back(n);
  return names;
}

bool saveReport(const SessionRead& read, const SessionWrite& write, const std::string& name,
                const ReportChoice& choice) {
  const std::string n = trimText(name);
  if (n.empty()) return false;
  std::vector<std::string> names = savedReportNames(read);
  bool present = false;
  for (const auto& existing : names) present = present || existing == n;
  // The choices are written every time, replacing any report of the same name. The list changes
  // only for a new name, so names keep the order in which they were first saved.
  write(reportKey(encode(n)), choiceText(choice));
  if (!present) {
    names.push_back(n);
    write(kNamesKey, list(names));
  }
  return true;
}

std::optional<ReportChoice> openSavedReport(const SessionRead& read, const std::string& name) {
  const std::string text = read(reportKey(encode(trimText(name))));
  // A missing key and a deleted report both read as empty text.
  if (text.empty()) return std::nullopt;
  return choiceFromText(text);
}

void deleteSavedReport(const SessionRead& read, const SessionWrite& write, const std::string& name) {
  const std::string n = trimText(name);
  std::vector<std::string> kept;
  for (const auto& existing : savedReportNames(read))
    if (existing != n) kept.push_back(existing);
  // Blanking the value is what makes openSavedReport find nothing. The list is rewritten even when
  // the name was not in it.
  write(reportKey(encode(n)), "");
  write(kNamesKey, list(kept));
}

}  // namespace qrv
