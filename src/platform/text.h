// The text module: the small text operations every layer shares. Letter case here is ASCII (codes
// and keys of the suite are ASCII; other bytes compare as they are); lengths and cuts count
// characters (UTF-8 code points) where the comment says so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qrv {

// Letter case.

inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);
// Equal without regard to the case of ASCII letters.
bool equalsNoCase(std::string_view a, std::string_view b);
// True when text starts with prefix, without regard to the case of ASCII letters.
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// Blanks.

// Without the blanks and control characters (everything up to ' ') at both ends.
std::string_view trimView(std::string_view s);
std::string trimText(std::string_view s);
// True when the text holds nothing but blanks and control characters.
bool isBlank(std::string_view s);

// Characters of a UTF-8 text.

// The number of characters (code points).
std::size_t characterCount(std::string_view text);
// The first `count` characters; never cuts a character in two.
std::string leftCharacters(std::string_view text, std::size_t count);

// Numbers.

// A number with at least two digits ("07", "12", "123").
std::string twoDigits(std::int64_t value);
// The shortest decimal text that reads back as the same double ("0.1", "15", "1e+20").
std::string shortestDecimal(double value);

// Filling the suite's printf-style formats ("[%s.routine] ... %s"): each %s takes the next text.
template <class... Texts>
std::string formatText(const char* format, const Texts&... texts) {
  int n = std::snprintf(nullptr, 0, format, std::string(texts).c_str()...);
  if (n < 0) return format;
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, std::string(texts).c_str()...);
  return out;
}

// Dates and times as the suite writes them.

// yyyy/mm/dd.
std::string dateText(int year, int month, int day);
// The number of days of the month (1 to 12) in the year, leap years counted.
int daysInMonth(int year, int month);
// The workstation's clock time as HH:MM:SS.
std::string sfg_Time(const Clock& clock);
// The workstation's date as yyyy/mm/dd (the server's date is sfg_Date).
std::string workstationDate(const Clock& clock);
// A 17-digit reference yyyymmddHHMMSSmmm from the workstation's clock.
std::string sfg_GenerateDTReference(const Clock& clock);
// A yyyy/mm/dd text (month and day may have one digit) moved by days (calendar arithmetic), as
// yyyy/mm/dd. A text that is no date throws std::invalid_argument.
std::string addDaysToDateText(const std::string& yyyyMmDd, int days);
// The compact form of a date text: characters 1-4, 6-7 and the last two (2025/03/07 -> 20250307).
// The text is not checked.
std::string dateTextToCompact(const std::string& dateText);

}  // namespace qrv
