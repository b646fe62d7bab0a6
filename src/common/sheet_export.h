// Writing a table of cells as an Excel workbook (.xlsx, through libxlsxwriter) or as CSV. The table
// is read through an interface, so a grid hands over its rows a cell at a time, without a copy of
// the whole. Both writers write to a temporary file beside the destination and rename it into
// place when it is complete: a failure leaves the destination as it was and no partial file behind.
#pragma once

#include <string>
#include <vector>

#include "common/grid_columns.h"

namespace qrv {

// The rows and columns to write, in order. Column kinds decide the cell types: Integer, Decimal and
// Hours as numbers (Hours are decimal hours), Date as Excel dates where the text is a valid date,
// Text as text. Column widths are screen pixels.
class SheetTable {
 public:
  virtual ~SheetTable() = default;
  virtual const std::vector<GridColumn>& sheetColumns() const = 0;
  virtual int sheetRowCount() const = 0;
  // The value of one cell, read in row order, each row's columns in order. A copy: a grid keeps its
  // rows packed and decodes a cell when it is asked for.
  virtual CellValue sheetCell(int row, int column) const = 0;
};

// The columns that leave the program, in order: every column but the secret ones.
std::vector<int> exportedColumns(const SheetTable& table);

// The largest number of data rows a worksheet holds (Excel's rows less the header row).
inline constexpr int kMaxSheetRows = 1048575;
// The longest text a worksheet cell holds, in UTF-16 units as Excel counts them.
inline constexpr int kMaxSheetText = 32767;

// Writes `path` as a workbook with one worksheet named `sheetName` (cleaned to Excel's rules): a
// bold header row of the column titles, frozen, then the rows. Returns "" on success, otherwise the
// reason, and the destination is left as it was.
std::string writeXlsx(const SheetTable& table, const std::string& path, const std::string& sheetName);

// Writes `path` as CSV: UTF-8 with a byte-order mark (so spreadsheet programs read the letters right),
// comma separated, CR LF line ends, a header row of the column titles. Numbers are written with a full
// stop and without grouping; hours as decimal hours. A text that begins with =, +, -, @, a tab or a
// carriage return gets a single quote in front, so that a spreadsheet program shows it instead of
// running it as a formula; numbers (and number texts of number columns) are written as they are.
// Returns "" or the reason, as writeXlsx.
std::string writeCsv(const SheetTable& table, const std::string& path);

// One CSV field: quoted when it holds a comma, a double quote, a line break or blanks at either end;
// double quotes inside are doubled.
std::string csvField(const std::string& text);

// Text as a worksheet can hold it: invalid UTF-8 becomes U+FFFD, control characters other than tab,
// line feed and carriage return are dropped (XML cannot carry them), and the text is cut at
// kMaxSheetText UTF-16 units without splitting a character.
std::string sheetSafeText(const std::string& text);

// A worksheet name Excel accepts: without []:*?/\ and apostrophes at the ends, at most 31
// characters, "Sheet1" when nothing is left.
std::string sheetSafeName(const std::string& name);

}  // namespace qrv
