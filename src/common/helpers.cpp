/*
 * Implements the text conventions: date and time checks and conversions, padding, extracting codes
 * from list entries, list lookups, setting the cursor and clearing a grid. The whole-number and
 * number readers throw std::invalid_argument with Delphi-style wording, and sfg_TimeToSec and
 * sfg_IsNumeric let those exceptions reach their callers. No function keeps state; only the
 * routines that take a session, port or grid change anything outside their result.
 */
#include "common/helpers.h"

#include <charconv>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace qrv {
namespace {

// Delphi-style messages, so that the default error handling shows what the user of the earlier
// program saw.
[[noreturn]] void notAnInteger(const std::string& s) {
  throw std::invalid_argument("'" + s + "' is not a valid integer value");
}
[[noreturn]] void notANumber(const std::string& s) {
  throw std::invalid_argument("'" + s + "' is not a valid floating point value");
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number as the earlier program's conversion accepted it: leading blanks, an optional sign,
// digits.
std::int64_t toInteger(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // Only blanks are skipped, not tabs. The sign is consumed here, so from_chars sees only what
  // follows it, and "+-5" or " - 5" are refused.
  bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  // An empty digit part throws too, so an empty hours or minutes text is not read as 0.
  if (first == last || !isDigit(*first) || ec != std::errc() || end != last) notAnInteger(s);
  return negative ? -value : value;
}

// Part of s like Delphi's Copy: out-of-range positions give a shorter or empty text, never an error.
std::string copyOf(const std::string& s, size_t pos, size_t count) {
  return pos >= s.size() ? std::string() : s.substr(pos, count);
}

std::string lastChars(const std::string& s, size_t n) { return s.size() <= n ? s : s.substr(s.size() - n); }

}  // namespace

bool sfg_Validate_DateFormat(Session& session, const std::string& text) {
  const char* error = nullptr;
  // The checks run in order and only the first failing reason is kept. "1999/12/31" reports the
  // year, and "2024/02/30" reports that the date does not exist. The year is compared as text,
  // which for four digits orders like the number.
  if (text.size() != 10) error = "Date Format ERROR: Length INVALID";
  else if (text[4] != '/') error = "Date Format ERROR : Date has no Year seperator";
  else if (text[7] != '/') error = "Date Format ERROR : Date has no Month seperator";
  else if (text.substr(0, 4) < "2000") error = "Date Format ERROR : Year is INVALID (<2000)";
  else if (!isCalendarDate(text)) error = "Date Format ERROR : Date does not exist";
  session.gErrorMsg = error ? error : "";
  return error == nullptr;
}

bool isCalendarDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return false;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (!isDigit(text[i])) return false;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  using namespace std::chrono;
  const year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                           day{static_cast<unsigned>(parts[2])}};
  // year_month_day::ok checks the month range and the day against that month, leap years included;
  // year 0000 is refused separately.
  return parts[0] >= 1 && ymd.ok();
}

std::string sfg_SecToTime(std::int64_t seconds) {
  if (seconds <= 0) return "00:00:00";
  std::int64_t hours = seconds / 3600;
  // For example, 3725 seconds gives 1 hour, 62 - 60 = 2 minutes and 5 seconds, so "01:02:05".
  std::int64_t minutes = seconds / 60 - hours * 60;
  return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds % 60);
}

std::int64_t sfg_TimeToSec(const std::string& text) {
  if (trimText(text).empty()) return 0;
  size_t colon = text.find(':');
  std::string hours = colon == std::string::npos ? std::string() : text.substr(0, colon);
  std::string minutes = colon == std::string::npos ? std::string() : copyOf(text, colon + 1, 2);
  // Positions are fixed: hours before the first colon, minutes the two characters after it,
  // seconds the last two characters. So "12:34:56" gives 12*3600 + 34*60 + 56 = 45296. A non-blank
  // text without a colon has an empty hours part and throws.
  std::string seconds = lastChars(text, 2);
  std::int64_t h = toInteger(hours), m = toInteger(minutes), sec = toInteger(seconds);
  // Minutes and seconds have at most two digits; only the hours can be too large to count in seconds.
  if (h > INT64_MAX / 3600 - 1 || h < INT64_MIN / 3600 + 1) notAnInteger(hours);
  return h * 3600 + m * 60 + sec;
}

std::string sfg_PADL(const std::string& text, char fill, int length) {
  size_t have = characterCount(text);
  // Length counts characters as characterCount does, while the fill adds one byte per missing
  // character, so "7" padded with '0' to 3 gives "007".
  if (length <= 0 || have >= static_cast<size_t>(length)) return text;
  return std::string(static_cast<size_t>(length) - have, fill) + text;
}

std::string sfg_StripCode(const std::string& text, char separator, const std::string& keepBlanks) {
  // Only exactly "N" drops blanks. With "-" as separator, "AB C - Desc" gives "ABC" for "N" and
  // "AB C" for anything else.
  bool dropBlanks = keepBlanks == "N";
  std::string code;
  for (char c : text) {
    if (c == separator) break;
    if (dropBlanks && c == ' ') continue;
    code += c;
  }
  return trimText(code);
}

double sfg_IsNumeric(const std::string& text) {
  if (trimText(text).empty()) return 0;
  // A blank anywhere, a trailing one included, returns 0 rather than throwing; a misplaced "-" or
  // a second "." throws instead.
  for (char c : text)
    if (!isDigit(c) && c != '.' && c != '-') return 0;
  // What is left must be -digits[.digits] or -.digits; "-", ".", "1.2.3", "1-2" are no numbers.
  size_t i = text[0] == '-' ? 1 : 0;
  size_t digits = 0, dots = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] == '.') ++dots;
    else if (isDigit(text[j])) ++digits;
    else notANumber(text);  // a second "-"
  }
  if (digits == 0 || dots > 1) notANumber(text);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) notANumber(text);
  return value;
}

std::string sfg_StripColCode(const ColumnList& list, int selected, int column) {
  if (selected < 0 || column < 0 || static_cast<size_t>(selected) >= list.size()) return {};
  const auto& row = list[static_cast<size_t>(selected)];
  return static_cast<size_t>(column) < row.size() ? trimText(row[static_cast<size_t>(column)]) : std::string();
}

int sfg_FindComboIndex(const std::string& code, const std::vector<std::string>& list, bool strip) {
  const std::string wanted = trimText(code);
  for (size_t i = 0; i < list.size(); ++i) {
    // The code part is cut at the first "-", and blanks inside it are kept.
    std::string entryCode = strip ? sfg_StripCode(list[i], '-', "Y") : list[i];
    if (trimText(entryCode) == wanted) return static_cast<int>(i);
  }
  return -1;
}

int sfg_FindColComboIndex(const std::string& code, const ColumnList& list, int column) {
  const std::string wanted = trimText(code);
  int found = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    bool hasColumn = column >= 0 && static_cast<size_t>(column) < list[i].size();
    // The loop does not stop at a match, so the last matching row wins; a match in row 0 and no
    // match both return 0.
    if (hasColumn && sfg_StripColCode(list, static_cast<int>(i), column) == wanted) found = static_cast<int>(i);
  }
  return found;
}

void sfg_SetCursor(DialogPort& port, const std::string& name) {
  const std::string upper = upperAscii(name);
  // processEvents runs even when the name is not recognised.
  if (upper == "RESET" || upper == "BUSY" || upper == "HAND" || upper == "SQL") port.setCursor(upper);
  port.processEvents();
}

void sfg_ClearGrid(TextGrid& grid, bool totalsRow, bool /*footer*/) {
  size_t header = grid.headerRows > 0 ? static_cast<size_t>(grid.headerRows) : 0;
  // Header rows stay as they are. The next row, and the totals row when asked for, are reset to
  // columnCount empty cells with no colour. A grid with fewer rows is grown to this size.
  size_t keep = header + 1 + (totalsRow ? 1 : 0);
  grid.rows.resize(keep);
  grid.rowColours.resize(keep);
  for (size_t r = header; r < keep; ++r) {
    grid.rows[r].assign(static_cast<size_t>(grid.columnCount), std::string());
    grid.rowColours[r].reset();
  }
}

}  // namespace qrv
