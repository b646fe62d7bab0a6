// The columns of a list grid described as data, and the cell values a grid holds. One description
// serves the window (titles, widths, alignment), the session file (field names), the export (kinds)
// and the print.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/connection.h"

namespace qrv {

// How a column's values are read, shown, sorted and exported.
enum class ColumnKind {
  Text,     // text as stored
  Integer,  // whole numbers
  Decimal,  // numbers shown with `decimals` digits
  Hours,    // durations as decimal hours; "H:MM" or "H:MM:SS" texts are converted
  Date,     // "yyyy/mm/dd" or "yyyy/mm/dd HH:MM:SS" texts
};

enum class ColumnAlign { Auto, Left, Centre, Right };

struct GridColumn {
  std::string title;  // header caption
  std::string field;  // result-set column name; also the column's key in the saved layout
  ColumnKind kind = ColumnKind::Text;
  int width = 100;  // pixels on screen
  bool visible = true;
  // Password-like values: the grid shows a fixed mask, never their length; export and print leave
  // the column out, and it can be neither searched nor sorted.
  bool secret = false;
  int decimals = 2;  // Decimal and Hours
  ColumnAlign align = ColumnAlign::Auto;  // Auto: numbers right, everything else left
};

// A cell: null, whole number, number or text (the bound-value type of the SQL layer).
using CellValue = sql::Value;

// What a secret cell shows instead of its value.
inline constexpr const char* kSecretMask = "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF";

// The value in the form the column's kind keeps: texts that hold numbers become numbers for
// Integer, Decimal and Hours ("1:30" is 1.5 hours); a text that is no number stays text, so nothing
// the source gave is lost. Empty text is null for the number kinds.
CellValue cellForKind(ColumnKind kind, CellValue value);

// A duration "H:MM" or "H:MM:SS" (hours may exceed 24) or a plain number as decimal hours.
std::optional<double> hoursFromText(std::string_view text);

// A date "yyyy/mm/dd" or "yyyy-mm-dd", optionally followed by " HH:MM[:SS]".
struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool hasTime = false;
};
std::optional<DateParts> parseDateText(std::string_view text);

// The text a cell shows: numbers by kind ("12", "3.50"), texts as they are, null as "".
// Secret columns are not masked here; the window does that.
std::string cellText(const GridColumn& column, const CellValue& value);

// The shortest text that reads back as the same number ("1.5", "0.1", "1e+20"), with a full stop;
// "" for infinities and NaN.
std::string shortestNumberText(double value);

// Index of the column with that field name (compared without regard to case); -1 when none.
int findColumn(const std::vector<GridColumn>& columns, std::string_view field);

}  // namespace qrv
