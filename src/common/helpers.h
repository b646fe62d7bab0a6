// Small stateless helpers for the program's text conventions: dates as yyyy/mm/dd, times as
// HH:MM:SS, list entries as code " - " description, and the session's exchange fields.
//
// Conversion failures (a time part that is no whole number, a number text that is no number, a
// date text that is no date) throw std::invalid_argument; the caller's default error handling
// shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text_grid.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "session/dialog_port.h"
#include "session/error_window.h"  // sfg_ResetParamFields
#include "session/session.h"

namespace qrv {

// Dates and times (the clock and date text forms are in platform/text.h).

// Checks a yyyy/mm/dd text: its length, separators, a year from 2000, and that it is a day of the
// calendar (2026/02/30 and 2025/13/45 are not); on false the reason is in session.gErrorMsg, on true
// gErrorMsg is empty.
bool sfg_Validate_DateFormat(Session& session, const std::string& text);
// True when text is exactly yyyy/mm/dd in digits and names a day of the (proleptic Gregorian)
// calendar from year 0001 on.
bool isCalendarDate(const std::string& text);
// Seconds as a duration text HH:MM:SS; more than 99 hours keep all their digits; 0 or less gives
// "00:00:00".
std::string sfg_SecToTime(std::int64_t seconds);
// A duration text H:MM:SS as seconds; an empty text is 0.
std::int64_t sfg_TimeToSec(const std::string& text);

// Text and numbers.

// text with fill prepended up to length characters; a longer text is returned unchanged.
std::string sfg_PADL(const std::string& text, char fill, int length);
// The code part of a list entry: the text before the first separator, trimmed; with keepBlanks "N"
// the blanks inside it are dropped too.
std::string sfg_StripCode(const std::string& text, char separator, const std::string& keepBlanks);
// The number a text of digits, "." and "-" stands for; 0 for an empty text or one holding any other
// character (a blank included).
double sfg_IsNumeric(const std::string& text);

// Lists. A single-column list is its entries; a multi-column list is rows of column texts.

using ColumnList = std::vector<std::vector<std::string>>;

// The trimmed text in column of the selected row; empty when either is out of range.
std::string sfg_StripColCode(const ColumnList& list, int selected, int column);
// The index of the first entry whose code (the entry's code part when strip, else the whole entry)
// equals code, both trimmed; -1 when none does.
int sfg_FindComboIndex(const std::string& code, const std::vector<std::string>& list, bool strip);
// The index of the last row whose text in column, trimmed, equals code, trimmed; 0 when none does,
// so that "not found" selects the first row.
int sfg_FindColComboIndex(const std::string& code, const ColumnList& list, int column);

// Screen and session.

// Sets the program's cursor ("RESET", "BUSY", "HAND", "SQL", any letter case; other names leave it)
// and lets pending events run so that it shows at once.
void sfg_SetCursor(DialogPort& port, const std::string& name);
// Empties the grid back to its header rows and one empty data row, plus an empty totals row when
// totalsRow. The footer is drawn apart from the rows, so footer changes nothing here.
void sfg_ClearGrid(TextGrid& grid, bool totalsRow, bool footer);

}  // namespace qrv
