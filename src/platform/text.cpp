/*
 * ASCII and UTF-8 text helpers and helpers for date and time text. Case changes and case-blind
 * comparison go byte by byte; character counts treat each byte that is not a UTF-8 continuation
 * byte as the start of a character. Dates are written as a four-digit year, two-digit month and
 * two-digit day separated by slashes; the clock-based functions read the Clock once per call, and
 * addDaysToDateText checks its input strictly before moving it with the std::chrono calendar.
 */
#include "platform/text.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace qrv {
namespace {

// Every byte up to the space counts as blank, control characters included; bytes from 0x80 up
// never do, because of the unsigned cast.
bool blankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The conversion failure the earlier program showed for a text that is no date.
[[noreturn]] void notADate(const std::string& s) { throw std::invalid_argument("'" + s + "' is not a valid date"); }

// Part of s like Delphi's Copy: out-of-range positions give a shorter or empty text, never an error.
std::string copyOf(const std::string& s, size_t pos, size_t count) {
  return pos >= s.size() ? std::string() : s.substr(pos, count);
}

std::string lastChars(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

}  // namespace

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Unequal byte lengths end the comparison before any character is compared.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Returns a view into `s`, so the result is valid only as long as the text it views.
std::string_view trimView(std::string_view s) {
  while (!s.empty() && blankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankChar(s.back())) s.remove_suffix(1);
  return s;
}

std::string trimText(std::string_view s) { return std::string(trimView(s)); }

bool isBlank(std::string_view s) { return trimView(s).empty(); }

namespace {
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

// Counts bytes not of the form 10xxxxxx, so a two-byte character such as é counts once.
std::size_t characterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!continuationByte(c)) ++n;
  return n;
}

std::string leftCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // Each step takes one lead byte and its continuation bytes, so the cut never splits a character;
  // a count beyond the text's length returns the whole text.
  for (std::size_t n = 0; i < text.size() && n < count; ++n) {
    ++i;
    while (i < text.size() && continuationByte(text[i])) ++i;
  }
  return std::string(text.substr(0, i));
}

std::string shortestDecimal(double value) {
  char text[32];  // the longest shortest form of a double is 24 characters
  // std::to_chars without a format gives the shortest text that reads back to the same double, so
  // 0.1 gives "0.1"; if it fails the result is "0".
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string dateText(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", year, month, day);
  return text;
}

int daysInMonth(int year, int month) {
  using namespace std::chrono;
  // Months outside 1 to 12 give 0; year_month_day_last takes leap years into account for February.
  if (month < 1 || month > 12) return 0;
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}}
          .day()));
}

std::string twoDigits(std::int64_t v) {
  std::string s = std::to_string(v);
  // Pads only single digits: 7 gives "07", and 123 stays "123".
  return s.size() < 2 ? "0" + s : s;
}

std::string sfg_Time(const Clock& clock) {
  LocalTime t = clock.now();
  return twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::string workstationDate(const Clock& clock) {
  LocalTime t = clock.now();
  return dateText(t.year, t.month, t.day);
}

std::string sfg_GenerateDTReference(const Clock& clock) {
  LocalTime t = clock.now();
  char buf[64];
  // The year is space-padded to four places, while the %2.2d and %3.3d precisions zero-pad the
  // other fields, so a four-digit year gives seventeen digits.
  std::snprintf(buf, sizeof buf, "%4d%2.2d%2.2d%2.2d%2.2d%2.2d%3.3d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, t.millisecond);
  return buf;
}

std::string addDaysToDateText(const std::string& text, int days) {
  // yyyy/m/d with one or two digits for month and day, as the date conversion accepts them.
  int parts[3] = {0, 0, 0};
  const int maxDigits[3] = {4, 2, 2};
  size_t pos = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (pos >= text.size() || text[pos] != '/') notADate(text);
      ++pos;
    }
    size_t start = pos;
    // Reading a part stops at its digit limit, so a five-digit year leaves its fifth digit where a
    // slash is expected and the text is rejected.
    while (pos < text.size() && isDigit(text[pos]) && pos - start < static_cast<size_t>(maxDigits[p]))
      parts[p] = parts[p] * 10 + (text[pos++] - '0');
    if (pos == start) notADate(text);
  }
  if (pos != text.size()) notADate(text);
  using namespace std::chrono;
  year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])}, day{static_cast<unsigned>(parts[2])}};
  // ok() rejects a day the month does not have, such as a 30th of February, and a month 0 or above
  // 12.
  if (parts[0] < 1 || !ymd.ok()) notADate(text);
  // Arithmetic on sys_days crosses month and year boundaries; `days` may be negative, and a result
  // outside years 1 to 9999 is rejected.
  year_month_day moved{sys_days{ymd} + std::chrono::days{days}};
  int y = static_cast<int>(moved.year());
  if (y < 1 || y > 9999) notADate(text);
  return dateText(y, static_cast<int>(static_cast<unsigned>(moved.month())),
                  static_cast<int>(static_cast<unsigned>(moved.day())));
}

std::string dateTextToCompact(const std::string& dateText) {
  // Takes characters 0 to 3, 5 and 6, and the last two, turning the padded slash form into eight
  // digits; shorter text gives a shorter result, never an error.
  return copyOf(dateText, 0, 4) + copyOf(dateText, 5, 2) + lastChars(dateText, 2);
}

}  // namespace qrv
