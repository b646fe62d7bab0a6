/*
 * Turns the texts and numbers a grid receives into the value its column kind keeps, and turns that
 * value back into display text. The helpers in the anonymous namespace read a whole trimmed text
 * or nothing: a leftover byte, an empty text or an out-of-range value gives no value, never a
 * partial number. cellForKind applies them by kind, with hoursFromText adding the H:MM[:SS] form.
 * cellText formats the stored value again, so a value converted on the way in shows with the
 * column's decimals on the way out.
 */
#include "common/grid_columns.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/text.h"

namespace qrv {
namespace {

std::optional<std::int64_t> wholeNumberIn(std::string_view text) {
  text = trimView(text);
  // One leading plus is dropped here because from_chars accepts only a minus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> realNumber(std::string_view text) {
  text = trimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also reads "inf" and "nan", so the finiteness check keeps them from becoming cell
  // numbers; a value out of range fails through ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Digits only, at least one and at most `maxDigits`.
std::optional<int> digits(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Callers pass at most six digits, so v stays far inside the int range.
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string fixed(double v, int decimals) {
  char buffer[512];
  // Decimals are clamped to 0..15. The largest finite double has 309 integer digits, so its text
  // with a sign, a point and 15 decimals still fits the buffer.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : (decimals > 15 ? 15 : decimals), v);
  return buffer;
}

}  // namespace

std::optional<double> hoursFromText(std::string_view text) {
  text = trimView(text);
  if (text.find(':') == std::string_view::npos) return realNumber(text);
  // The sign is taken off the whole text and applied to the sum, so "-1:30" is -1.5 hours and not
  // -1 + 0.5.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // The text holds a colon, so there are at least two parts and parts[1] always exists; more than
  // three parts are refused. For example, "2:15:36" gives 2 + 15/60 + 36/3600 = 2.26 hours.
  if (parts.size() > 3) return std::nullopt;
  auto h = digits(parts[0], 6);
  auto m = digits(parts[1], 2);
  auto s = parts.size() == 3 ? digits(parts[2], 2) : std::optional<int>(0);
  if (!h || !m || !s || *m > 59 || *s > 59) return std::nullopt;
  double hours = *h + *m / 60.0 + *s / 3600.0;
  return negative ? -hours : hours;
}

std::optional<DateParts> parseDateText(std::string_view text) {
  text = trimView(text);
  // Positions are fixed: the year is at 0-3, the separator at 4 and 7 (the same "/" or "-" both
  // times), the month at 5-6 and the day at 8-9.
  if (text.size() < 10) return std::nullopt;
  char sep = text[4];
  if ((sep != '/' && sep != '-') || text[7] != sep) return std::nullopt;
  DateParts d;
  auto y = digits(text.substr(0, 4), 4), mo = digits(text.substr(5, 2), 2), da = digits(text.substr(8, 2), 2);
  if (!y || !mo || !da || *mo < 1 || *mo > 12 || *da < 1 || *da > 31) return std::nullopt;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
  // The table allows 29 February, and the leap rule then refuses it in years such as 2023 or 1900
  // while keeping it in 2000.
  if (*da > kDays[*mo - 1] || (*mo == 2 && *da == 29 && !leap)) return std::nullopt;
  d.year = *y, d.month = *mo, d.day = *da;
  std::string_view rest = text.substr(10);
  if (rest.empty()) return d;
  // After the date only a blank or "T" may follow, then "HH:MM" or "HH:MM:SS". For example,
  // "2024-02-29T08:05" gives hasTime with second 0.
  if (rest.front() != ' ' && rest.front() != 'T') return std::nullopt;
  rest = trimView(rest.substr(1));
  if (rest.size() != 5 && rest.size() != 8) return std::nullopt;
  auto hh = digits(rest.substr(0, 2), 2), mi = digits(rest.substr(3, 2), 2);
  auto ss = rest.size() == 8 ? digits(rest.substr(6, 2), 2) : std::optional<int>(0);
  if (rest[2] != ':' || (rest.size() == 8 && rest[5] != ':')) return std::nullopt;
  if (!hh || !mi || !ss || *hh > 23 || *mi > 59 || *ss > 59) return std::nullopt;
  d.hour = *hh, d.minute = *mi, d.second = *ss;
  d.hasTime = true;
  return d;
}

CellValue cellForKind(ColumnKind kind, CellValue value) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text) {
    if (kind == ColumnKind::Integer) {
      // A whole double below 9e15 in magnitude (under 2^53) converts to int64 exactly; 2.5 or 1e16
      // stay doubles.
      if (const auto* d = std::get_if<double>(&value); d && std::nearbyint(*d) == *d && std::fabs(*d) < 9e15)
        return static_cast<std::int64_t>(*d);
    }
    if ((kind == ColumnKind::Decimal || kind == ColumnKind::Hours) && std::holds_alternative<std::int64_t>(value))
      return static_cast<double>(std::get<std::int64_t>(value));
    return value;
  }
  switch (kind) {
    case ColumnKind::Integer:
      // For the number kinds a blank text becomes null, and a text that does not parse breaks out
      // of the switch and is returned as it came.
      if (isBlank(*text)) return std::monostate{};
      if (auto v = wholeNumberIn(*text)) return *v;
      break;
    case ColumnKind::Decimal:
      if (isBlank(*text)) return std::monostate{};
      if (auto v = realNumber(*text)) return *v;
      break;
    case ColumnKind::Hours:
      if (isBlank(*text)) return std::monostate{};
      if (auto v = hoursFromText(*text)) return *v;
      break;
    case ColumnKind::Text:
    case ColumnKind::Date:
      break;
  }
  return value;
}

std::string cellText(const GridColumn& column, const CellValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    // A whole number in a Decimal or Hours column is shown with the column's decimals, so 12 with
    // 2 decimals shows "12.00".
    if (column.kind == ColumnKind::Decimal || column.kind == ColumnKind::Hours)
      return fixed(static_cast<double>(*i), column.decimals);
    return std::to_string(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    if (!std::isfinite(*d)) return {};
    if (column.kind == ColumnKind::Decimal || column.kind == ColumnKind::Hours) return fixed(*d, column.decimals);
    // Doubles in Integer, Text or Date columns show their shortest exact text rather than a fixed
    // count of decimals.
    return shortestNumberText(*d);
  }
  return {};
}

std::string shortestNumberText(double value) { return std::isfinite(value) ? shortestDecimal(value) : std::string(); }

int findColumn(const std::vector<GridColumn>& columns, std::string_view field) {
  // The search is linear, and the first column with a matching field wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (equalsNoCase(columns[i].field, field)) return static_cast<int>(i);
  return -1;
}

}  // namespace qrv
