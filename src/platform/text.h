// Small text operations shared by every layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qrv {

// Equal without regard to the case of ASCII letters.
bool equalsNoCase(std::string_view a, std::string_view b);

// Without the blanks and control characters (everything up to ' ') at both ends.
std::string_view trimView(std::string_view s);
std::string trimText(std::string_view s);

// True when the text holds nothing but blanks and control characters.
bool isBlank(std::string_view s);

// Dates and times as the suite writes them.

// A number with at least two digits ("07", "12", "123").
std::string twoDigits(std::int64_t value);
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
