/*
 * Turns a SheetTable into an .xlsx workbook or a CSV file, each written to a staged temporary path
 * that is committed only once complete. For xlsx, libxlsxwriter is bound once through xlsxApi,
 * then XlsxWriter writes the header and the rows in order, picking cell type and number format
 * from the column kind. Both writers take their columns from exportedColumns and read each cell
 * once through sheetCell; texts pass through sheetSafeText unless isCleanAscii shows no change is
 * needed.
 */
#include "common/sheet_export.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/shared_library.h"
#include "platform/staged_file.h"

namespace qrv {
namespace {

// Excel keeps 15 significant digits; larger whole numbers are written as text to keep every digit.
constexpr std::int64_t kLargestExactNumber = 999999999999999;

bool isCleanAscii(const std::string& text) {
  // Bytes are compared with the limit directly because each ASCII byte is one UTF-16 unit; only
  // printable ASCII with tab, line feed and carriage return passes.
  if (text.size() > static_cast<std::size_t>(kMaxSheetText)) return false;
  for (unsigned char c : text)
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at `i`; an invalid sequence gives U+FFFD and consumes one byte.
char32_t decodeUtf8(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte gives the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx four; a
  // stray continuation byte or 0xF8 and up gives 0.
  int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // 0x7F >> length masks off the length marker: five payload bits remain for two bytes, four for
  // three, three for four.
  char32_t cp = length == 1 ? c : c & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char cc = byte(i + static_cast<std::size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The smallest code point each length may encode; anything lower is an overlong form, so 0xC0
  // 0x80 yields U+FFFD and its lone 0x80 then yields another. Values past U+10FFFF and surrogates
  // are rejected too.
  static const char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(length);
  return cp;
}

// ---- xlsx

#define QRV_XLSX_FUNCTIONS(X)                                                                            \
  X(workbook_new_opt) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_close) X(format_set_bold) \
  X(format_set_num_format) X(worksheet_set_column) X(worksheet_freeze_panes) X(worksheet_write_string)     \
  X(worksheet_write_number) X(worksheet_write_datetime) X(lxw_strerror)

struct XlsxApi : LibraryApi {
  // The same function list is expanded here into the members and below into their bindings.
  QRV_XLSX_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

// libxlsxwriter is loaded by the first export to .xlsx.
const XlsxApi& xlsxApi() {
  // A function-local static, so the library is loaded and bound on the first call only, and C++
  // runs that initialisation once even with concurrent callers; write reports the api's error text
  // when it is not empty.
  static const XlsxApi api = loadLibraryApi<XlsxApi>("libxlsxwriter.so.4", [](SharedLibrary& lib, XlsxApi& a) {
    QRV_XLSX_FUNCTIONS(QRV_LIBRARY_BIND)
  });
  return api;
}

class XlsxWriter {
 public:
  XlsxWriter(const SheetTable& table, const std::string& path, const std::string& sheetName)
      : table_(table), path_(path), sheetName_(sheetSafeName(sheetName)), columns_(exportedColumns(table)) {}

  std::string write() {
    const int rows = table_.sheetRowCount();
    // Checked before the library state, so an oversized grid is reported by its row count even
    // when the library did not load.
    if (rows > kMaxSheetRows)
      return "The grid has " + std::to_string(rows) + " rows; a worksheet holds at most " +
             std::to_string(kMaxSheetRows) + ".";
    if (!x_.error.empty()) return x_.error;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go out as they are written; the grid writes in order
    workbook_ = x_.workbook_new_opt(path_.c_str(), &options);
    if (!workbook_) return "The workbook could not be started.";
    std::string failure;
    try {
      failure = fill(rows);
    } catch (...) {
      // A row that could not be read: the workbook is given back before the failure goes on.
      x_.workbook_close(workbook_);
      workbook_ = nullptr;
      throw;
    }
    if (!failure.empty()) {
      // The workbook is closed to release it even after a failed write; writeXlsx then returns
      // before committing, so the destination is untouched.
      x_.workbook_close(workbook_);
      workbook_ = nullptr;
      return failure;
    }
    lxw_error e = x_.workbook_close(workbook_);
    workbook_ = nullptr;
    return e == LXW_NO_ERROR ? std::string() : writeFailure(e);
  }

 private:
  std::string writeFailure(lxw_error e) const {
    return std::string("The workbook could not be written: ") + x_.lxw_strerror(e);
  }

  std::string fill(int rows) {
    sheet_ = x_.workbook_add_worksheet(workbook_, sheetName_.c_str());
    if (!sheet_) return "The worksheet could not be started (temporary file).";
    makeFormats();
    const auto& all = table_.sheetColumns();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const GridColumn& col = all[static_cast<std::size_t>(columns_[i])];
      const auto c = static_cast<lxw_col_t>(i);
      // Pixels to character widths at 7 pixels each: a 140-pixel column becomes 20, and a column
      // without a width gets 10.
      x_.worksheet_set_column(sheet_, c, c, col.width > 0 ? col.width / 7.0 : 10, nullptr);
      // Row 0 holds the bold titles, so data row r goes to worksheet row r + 1.
      if (lxw_error e = x_.worksheet_write_string(sheet_, 0, c, sheetSafeText(col.title).c_str(), bold_))
        return writeFailure(e);
    }
    x_.worksheet_freeze_panes(sheet_, 1, 0);
    for (int r = 0; r < rows; ++r) {
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const int source = columns_[i];
        // Rows are read and written strictly in order, as constant-memory mode requires.
        lxw_error e = writeCell(static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(i),
                                table_.sheetColumns()[static_cast<std::size_t>(source)], table_.sheetCell(r, source));
        if (e != LXW_NO_ERROR) return writeFailure(e);
      }
    }
    return {};
  }

  void makeFormats() {
    bold_ = x_.workbook_add_format(workbook_);
    x_.format_set_bold(bold_);
    integer_ = x_.workbook_add_format(workbook_);
    x_.format_set_num_format(integer_, "0");
    date_ = x_.workbook_add_format(workbook_);
    x_.format_set_num_format(date_, "yyyy/mm/dd");
    dateTime_ = x_.workbook_add_format(workbook_);
    x_.format_set_num_format(dateTime_, "yyyy/mm/dd hh:mm:ss");
  }

  lxw_format* decimalFormat(int decimals) {
    // Worked: 2 gives "0.00"; -1 counts as 0 and 20 as 15, the last of the 16 slots, and each
    // count's format is made on first use only.
    decimals = decimals < 0 ? 0 : decimals > 15 ? 15 : decimals;
    auto& f = decimalFormats_[static_cast<std::size_t>(decimals)];
    if (!f) {
      f = x_.workbook_add_format(workbook_);
      x_.format_set_num_format(f, decimals == 0 ? "0" : ("0." + std::string(static_cast<std::size_t>(decimals), '0')).c_str());
    }
    return f;
  }

  lxw_error writeText(lxw_row_t r, lxw_col_t c, const std::string& text) {
    if (text.empty()) return LXW_NO_ERROR;
    if (isCleanAscii(text)) return x_.worksheet_write_string(sheet_, r, c, text.c_str(), nullptr);
    return x_.worksheet_write_string(sheet_, r, c, sheetSafeText(text).c_str(), nullptr);
  }

  lxw_error writeNumber(lxw_row_t r, lxw_col_t c, double v, lxw_format* f) {
    if (!std::isfinite(v)) return LXW_NO_ERROR;  // a worksheet cannot hold it; leave the cell empty
    return x_.worksheet_write_number(sheet_, r, c, v, f);
  }

  lxw_error writeCell(lxw_row_t r, lxw_col_t c, const GridColumn& col, const CellValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (col.kind == ColumnKind::Date) {
        // A Date column text that parses to a year of 1900 or later becomes a datetime, with the
        // time format only when the text held a time; any other text goes out as plain text.
        if (auto d = parseDateText(*text); d && d->year >= 1900) {
          lxw_datetime dt{d->year, d->month, d->day, d->hour, d->minute, static_cast<double>(d->second)};
          return x_.worksheet_write_datetime(sheet_, r, c, &dt, d->hasTime ? dateTime_ : date_);
        }
      }
      return writeText(r, c, *text);
    }
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      // Worked: 1234567890123456 has sixteen digits and goes out as the text "1234567890123456";
      // 999999999999999 is still written as a number.
      if (*i > kLargestExactNumber || *i < -kLargestExactNumber) return writeText(r, c, std::to_string(*i));
      // A whole number in a Decimal or Hours column takes that column's decimal format; in any
      // other column it shows as "0", without decimals.
      lxw_format* f = col.kind == ColumnKind::Decimal || col.kind == ColumnKind::Hours ? decimalFormat(col.decimals)
                                                                                      : integer_;
      return writeNumber(r, c, static_cast<double>(*i), f);
    }
    if (const auto* d = std::get_if<double>(&value)) {
      // A double in an Integer column gets no format of its own rather than a fixed number of
      // decimals.
      lxw_format* f = col.kind == ColumnKind::Integer ? nullptr : decimalFormat(col.decimals);
      return writeNumber(r, c, *d, f);
    }
    return LXW_NO_ERROR;  // null: an empty cell
  }

  const SheetTable& table_;
  std::string path_;
  std::string sheetName_;
  std::vector<int> columns_;
  const XlsxApi& x_ = xlsxApi();
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format *bold_ = nullptr, *integer_ = nullptr, *date_ = nullptr, *dateTime_ = nullptr;
  lxw_format* decimalFormats_[16] = {};
};

// ---- csv

// A text a spreadsheet program would read as a formula (or as the start of one: tab and carriage
// return are dropped in front of a formula by some programs).
bool startsLikeFormula(const std::string& text) {
  // The '\0' test is needed because strchr counts the string's own terminator as a match, which
  // would make a text starting with a null byte look like a formula.
  return !text.empty() && text.front() != '\0' && std::strchr("=+-@\t\r", text.front()) != nullptr;
}

std::string csvText(ColumnKind kind, const CellValue& value) {
  if (const auto* d = std::get_if<double>(&value)) return shortestNumberText(*d);
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&value)) {
    // A number column's text that holds a number ("-5") is a number, not a formula.
    const bool number = !std::holds_alternative<std::string>(cellForKind(kind, *s));
    // Worked: "=SUM(A1)" in a text column goes out as '=SUM(A1).
    if (!number && startsLikeFormula(*s)) return csvField("'" + *s);
    return csvField(*s);
  }
  return {};
}

}  // namespace

std::vector<int> exportedColumns(const SheetTable& table) {
  std::vector<int> columns;
  const auto& all = table.sheetColumns();
  for (std::size_t c = 0; c < all.size(); ++c)
    if (!all[c].secret) columns.push_back(static_cast<int>(c));
  return columns;
}

std::string sheetSafeText(const std::string& text) {
  if (isCleanAscii(text)) return text;
  std::string out;
  out.reserve(text.size());
  // Counts UTF-16 units as Excel does: a code point from U+10000 up is a surrogate pair and counts
  // two.
  int units = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = decodeUtf8(text, i);
    // Dropped characters cost nothing toward the limit; U+FFFE and U+FFFF are left out along with
    // the controls.
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0x7F || cp == 0xFFFE || cp == 0xFFFF)
      continue;
    int width = cp >= 0x10000 ? 2 : 1;
    // The cut falls before a character that would pass the limit, so a pair is never split.
    if (units + width > kMaxSheetText) break;
    units += width;
    appendUtf8(out, cp);
  }
  return out;
}

std::string sheetSafeName(const std::string& name) {
  std::u32string kept;
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = decodeUtf8(name, i);
    // Worked: "'Q1: Sales'" loses the colon here, then its apostrophes at both ends below, leaving
    // "Q1 Sales".
    if (cp < 0x20 || cp == 0x7F || (cp < 0x80 && std::strchr("[]:*?/\\", static_cast<int>(cp)))) continue;
    kept += cp;
  }
  const auto trimmable = [](char32_t c) { return c == U'\'' || c == U' '; };
  while (!kept.empty() && trimmable(kept.front())) kept.erase(0, 1);
  // The limit counts code points; the end is trimmed after the cut because the cut can leave a
  // blank or apostrophe last.
  if (kept.size() > 31) kept.resize(31);
  while (!kept.empty() && trimmable(kept.back())) kept.pop_back();
  if (kept.empty()) return "Sheet1";
  std::string out;
  for (char32_t cp : kept) appendUtf8(out, cp);
  return out;
}

std::string csvField(const std::string& text) {
  // Worked: "a, b" is wrapped in quotes; He said "hi" becomes "He said ""hi""" with the outer
  // quotes added; " x" is quoted so a reader keeps its blank.
  bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  for (char c : text)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') quote = true;
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string writeXlsx(const SheetTable& table, const std::string& path, const std::string& sheetName) {
  StagedFile file(path);
  if (!file.ok()) return file.error();
  // The writer fills the temporary path; only a complete workbook is committed to path.
  if (std::string e = XlsxWriter(table, file.tempPath(), sheetName).write(); !e.empty()) return e;
  return file.commit() ? std::string() : file.error();
}

std::string writeCsv(const SheetTable& table, const std::string& path) {
  StagedFile file(path);
  if (!file.ok()) return file.error();
  // The unique_ptr closes the file on an early return; the normal path releases it below to check
  // fclose itself.
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.tempPath().c_str(), "wb"), &std::fclose);
  if (!out) return "The file \"" + path + "\" cannot be written: " + std::strerror(errno);
  std::setvbuf(out.get(), nullptr, _IOFBF, 1 << 16);
  const auto& all = table.sheetColumns();
  const std::vector<int> columns = exportedColumns(table);
  std::string line = "\xEF\xBB\xBF";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i) line += ',';
    line += csvField(all[static_cast<std::size_t>(columns[i])].title);
  }
  line += "\r\n";
  const int rows = table.sheetRowCount();
  // Each pass first writes the line built before it: pass 0 writes the header, pass r + 1 writes
  // row r, and the loop stops after the last row or on a short write. An empty table writes only
  // the header.
  for (int r = 0;; ++r) {
    if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size()) break;
    if (r == rows) break;
    line.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i) line += ',';
      line += csvText(all[static_cast<std::size_t>(columns[i])].kind, table.sheetCell(r, columns[i]));
    }
    line += "\r\n";
  }
  bool failed = std::ferror(out.get()) != 0;
  int savedErrno = errno;
  // fclose flushes the 64 KB buffer, so its failure is a write failure too; errno was saved before
  // it because fclose may change it, and release keeps the unique_ptr from closing the file again.
  if (std::fclose(out.release()) != 0 && !failed) {
    failed = true;
    savedErrno = errno;
  }
  if (failed) return "The file \"" + path + "\" cannot be written: " + std::strerror(savedErrno);
  return file.commit() ? std::string() : file.error();
}

}  // namespace qrv
