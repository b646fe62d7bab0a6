/*
 * Writes a `TimeReport` to .xlsx through libxlsxwriter, loaded at run time, or to CSV.
 * `writeReportXlsx` stages the target file, and `ReportXlsxWriter` fills it with two sheets. "Time
 * Report" holds the head lines, the column titles and one row per `ReportSheet` row. "Chart data"
 * holds the chart's figures, with the bar chart placed beside the table. The staged file is
 * committed only when the workbook was written without error. `ReportSheet` turns the report's
 * lines and total into the cells that both outputs use.
 */
#include "reports/report_export.h"

#include <xlsxwriter.h>

#include <cmath>

#include "platform/shared_library.h"
#include "platform/staged_file.h"

namespace qrv {
namespace {

// X-macro listing every libxlsxwriter function used. The same list declares the members and binds
// them, so a name added here is both declared and looked up.
#define QRV_REPORT_XLSX_FUNCTIONS(X)                                                                          \
  X(workbook_new) X(workbook_add_worksheet) X(workbook_add_format) X(workbook_add_chart) X(workbook_close)    \
  X(format_set_bold) X(format_set_num_format) X(worksheet_set_column) X(worksheet_write_string)               \
  X(worksheet_write_number) X(worksheet_write_datetime) X(worksheet_insert_chart) X(chart_add_series)         \
  X(chart_series_set_name) X(chart_title_set_name) X(chart_axis_set_name) X(lxw_strerror)

struct ReportXlsxApi : LibraryApi {
  QRV_REPORT_XLSX_FUNCTIONS(QRV_LIBRARY_FUNCTION)
};

// libxlsxwriter is loaded by the first report exported to .xlsx.
const ReportXlsxApi& reportXlsxApi() {
  // A function-local static: the library is loaded once, by the first call, and every later call
  // reuses the result. A failed load is left in `error`, which `write` checks first.
  static const ReportXlsxApi api =
      loadLibraryApi<ReportXlsxApi>("libxlsxwriter.so.4", [](SharedLibrary& lib, ReportXlsxApi& a) {
        QRV_REPORT_XLSX_FUNCTIONS(QRV_LIBRARY_BIND)
      });
  return api;
}

// A sheet's cell reference for a chart range: "='Chart data'!$B$2:$B$9".
std::string columnLetters(int column) {
  std::string letters;
  // Bijective base 26 from a zero-based column: 0 gives "A", 25 gives "Z" and 26 gives "AA" (c =
  // 27 gives 'A', then c = 1 gives another 'A').
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}
std::string range(const std::string& sheet, int column, int firstRow, int lastRow) {
  // Rows are zero-based here and one-based in the sheet, so column 0 with rows 1 to 3 gives
  // "='Chart data'!$A$2:$A$4".
  const std::string col = "$" + columnLetters(column) + "$";
  return "='" + sheet + "'!" + col + std::to_string(firstRow + 1) + ":" + col + std::to_string(lastRow + 1);
}
std::string cellRef(const std::string& sheet, int column, int row) {
  return "='" + sheet + "'!$" + columnLetters(column) + "$" + std::to_string(row + 1);
}

class ReportXlsxWriter {
 public:
  ReportXlsxWriter(const TimeReport& report, const ReportHead& head, const std::string& path)
      : report_(report), head_(head), path_(path), sheet_(report) {}

  std::string write() {
    // A library that failed to load returns its load error before any file is opened.
    if (!x_.error.empty()) return x_.error;
    book_ = x_.workbook_new(path_.c_str());
    if (!book_) return "The workbook could not be started.";
    std::string failure = fill();
    // The workbook is closed even after `fill` fails, so its resources are released. `fill`'s
    // message takes precedence over any close error.
    const lxw_error e = x_.workbook_close(book_);
    if (!failure.empty()) return failure;
    return e == LXW_NO_ERROR ? std::string() : std::string("The workbook could not be written: ") + x_.lxw_strerror(e);
  }

 private:
  std::string fill() {
    lxw_worksheet* ws = x_.workbook_add_worksheet(book_, "Time Report");
    lxw_worksheet* data = x_.workbook_add_worksheet(book_, "Chart data");
    // Both sheets are added before any formats or cells.
    if (!ws || !data) return "The worksheet could not be started (temporary file).";
    // Formats belong to the workbook and are released by `workbook_close`.
    bold_ = x_.workbook_add_format(book_);
    x_.format_set_bold(bold_);
    hours_ = x_.workbook_add_format(book_);
    x_.format_set_num_format(hours_, "0.00");
    boldHours_ = x_.workbook_add_format(book_);
    x_.format_set_bold(boldHours_);
    x_.format_set_num_format(boldHours_, "0.00");
    integer_ = x_.workbook_add_format(book_);
    x_.format_set_num_format(integer_, "0");
    boldInteger_ = x_.workbook_add_format(book_);
    x_.format_set_bold(boldInteger_);
    x_.format_set_num_format(boldInteger_, "0");
    date_ = x_.workbook_add_format(book_);
    x_.format_set_num_format(date_, "yyyy/mm/dd");

    // Layout: the bold title, the head lines, a blank row, the bold column titles, then the data
    // rows.
    lxw_row_t row = 0;
    x_.worksheet_write_string(ws, row++, 0, sheetSafeText(head_.title).c_str(), bold_);
    for (const auto& line : head_.lines()) x_.worksheet_write_string(ws, row++, 0, sheetSafeText(line).c_str(), nullptr);
    ++row;
    const auto& columns = sheet_.sheetColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // Grid widths are divided by 7 to get the sheet's column width; 220 gives about 31.4.
      x_.worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), columns[c].width / 7.0, nullptr);
      x_.worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), columns[c].title.c_str(), bold_);
    }
    ++row;
    // An empty report still gets its total row below this note, because the sheet rows include the
    // total.
    if (report_.empty())
      x_.worksheet_write_string(ws, row++, 0, "No hours were logged in this period for the report's choices.", nullptr);
    for (int r = 0; r < sheet_.sheetRowCount(); ++r, ++row) {
      // Subtotal and total rows are written bold.
      const bool strong = sheet_.rowKind(r) != LineKind::Detail;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // The first failed cell write ends the fill with that error.
        if (lxw_error e = writeCell(ws, row, static_cast<lxw_col_t>(c), columns[c], sheet_.sheetCell(r, static_cast<int>(c)), strong))
          return std::string("The workbook could not be written: ") + x_.lxw_strerror(e);
      }
    }
    // The chart goes one column past the table's last column, leaving a blank column between them.
    return addChart(ws, data, static_cast<lxw_col_t>(columns.size() + 1));
  }

  lxw_error writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const GridColumn& col, const CellValue& v, bool strong) {
    if (const auto* text = std::get_if<std::string>(&v)) {
      // Empty text leaves the cell blank.
      if (text->empty()) return LXW_NO_ERROR;
      if (col.kind == ColumnKind::Date) {
        // Dates before 1900 fall outside the spreadsheet's date range and are written as text,
        // like any date that does not parse.
        if (auto d = parseDateText(*text); d && d->year >= 1900) {
          lxw_datetime dt{d->year, d->month, d->day, 0, 0, 0};
          return x_.worksheet_write_datetime(ws, r, c, &dt, date_);
        }
      }
      return x_.worksheet_write_string(ws, r, c, sheetSafeText(*text).c_str(), strong ? bold_ : nullptr);
    }
    if (const auto* i = std::get_if<std::int64_t>(&v))
      return x_.worksheet_write_number(ws, r, c, static_cast<double>(*i), strong ? boldInteger_ : integer_);
    if (const auto* d = std::get_if<double>(&v))
      return std::isfinite(*d) ? x_.worksheet_write_number(ws, r, c, *d, strong ? boldHours_ : hours_) : LXW_NO_ERROR;
    return LXW_NO_ERROR;
  }

  // The chart's figures on their own sheet (a column of groups, a column per stack) and the chart
  // over them beside the table.
  std::string addChart(lxw_worksheet* ws, lxw_worksheet* data, lxw_col_t at) {
    // The data sheet is written even when there are no groups; only the chart is skipped then.
    const ChartData chart = reportChartData(report_);
    const std::string sheet = "Chart data";
    x_.worksheet_write_string(data, 0, 0, "Group", bold_);
    for (std::size_t s = 0; s < chart.series.size(); ++s)
      x_.worksheet_write_string(data, 0, static_cast<lxw_col_t>(s + 1), sheetSafeText(chart.series[s].name).c_str(), bold_);
    for (std::size_t i = 0; i < chart.categories.size(); ++i) {
      const auto r = static_cast<lxw_row_t>(i + 1);
      x_.worksheet_write_string(data, r, 0, sheetSafeText(chart.categories[i]).c_str(), nullptr);
      for (std::size_t s = 0; s < chart.series.size(); ++s)
        x_.worksheet_write_number(data, r, static_cast<lxw_col_t>(s + 1), chart.series[s].values[i], hours_);
    }
    if (chart.categories.empty()) return {};
    lxw_chart* c = x_.workbook_add_chart(book_, chart.stacked ? LXW_CHART_BAR_STACKED : LXW_CHART_BAR);
    if (!c) return "The chart could not be added to the workbook.";
    // Data sits in rows 1 to n under the header row, so `last` is n. With 8 groups, the ranges
    // cover sheet rows 2 to 9.
    const int last = static_cast<int>(chart.categories.size());
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
      const std::string cats = range(sheet, 0, 1, last);
      const std::string vals = range(sheet, static_cast<int>(s + 1), 1, last);
      lxw_chart_series* series = x_.chart_add_series(c, cats.c_str(), vals.c_str());
      // Each series takes its name from its header cell, so the legend follows that sheet.
      if (series) x_.chart_series_set_name(series, cellRef(sheet, static_cast<int>(s + 1), 0).c_str());
    }
    // The title names the report's grouping.
    x_.chart_title_set_name(c, ("Hours by " + groupingText(report_.request)).c_str());
    x_.chart_axis_set_name(c->y_axis, "Hours");
    x_.worksheet_insert_chart(ws, 1, at, c);
    return {};
  }

  // Declared first, so the library is bound before the other members are set up.
  const ReportXlsxApi& x_ = reportXlsxApi();
  const TimeReport& report_;
  const ReportHead& head_;
  std::string path_;
  ReportSheet sheet_;
  lxw_workbook* book_ = nullptr;
  lxw_format *bold_ = nullptr, *hours_ = nullptr, *boldHours_ = nullptr, *integer_ = nullptr,
             *boldInteger_ = nullptr, *date_ = nullptr;
};

}  // namespace

std::vector<std::string> ReportHead::lines() const {
  // The head lines, in a fixed order, below the title.
  return {"Company: " + company, "Branch: " + branch, "Period: " + period, "Grouped by: " + grouping,
          "Filter: " + filter, "Rounding: " + rounding, "Date: " + date};
}

ReportSheet::ReportSheet(const TimeReport& report) {
  const ReportRequest& r = report.request;
  const GroupingInfo* g1 = groupingInfo(r.first);
  const GroupingInfo* g2 = groupingInfo(r.second);
  // A "Rounded Hours" column exists only when rounding is on, and a second group column only when
  // a second grouping is set.
  const bool rounded = r.rounding.scope != RoundingScope::Off;
  columns_.push_back({g1 ? g1->caption : "Group", "Group1", ColumnKind::Text, 220});
  if (g2) columns_.push_back({g2->caption, "Group2", ColumnKind::Text, 200});
  columns_.push_back({"Tasks", "Tasks", ColumnKind::Integer, 60});
  columns_.push_back({"Hours", "Hours", ColumnKind::Hours, 80});
  if (rounded) columns_.push_back({"Rounded Hours", "RoundedHours", ColumnKind::Hours, 100});
  columns_.push_back({"First Date", "FirstDate", ColumnKind::Date, 90});
  columns_.push_back({"Last Date", "LastDate", ColumnKind::Date, 90});
  // The cells must be added in the same order as the columns above. The total line shows "Total"
  // in place of its first label, and a subtotal shows "Subtotal" in place of its second.
  const auto add = [&](const ReportLine& l) {
    std::vector<CellValue> cells;
    cells.emplace_back(l.kind == LineKind::Total ? std::string("Total") : l.label1);
    if (g2) cells.emplace_back(l.kind == LineKind::Subtotal ? std::string("Subtotal") : l.label2);
    cells.emplace_back(l.tasks);
    cells.emplace_back(l.hours);
    if (rounded) cells.emplace_back(l.rounded);
    cells.emplace_back(l.firstDate);
    cells.emplace_back(l.lastDate);
    cells_.push_back(std::move(cells));
    kinds_.push_back(l.kind);
  };
  for (const ReportLine& l : report.lines) add(l);
  // The total is always the last row.
  add(report.total);
}

std::string writeReportXlsx(const TimeReport& report, const ReportHead& head, const std::string& path) {
  StagedFile file(path);
  if (!file.ok()) return file.error();
  // The workbook is written to the staged temporary path, and the target is committed only after a
  // successful write.
  if (std::string e = ReportXlsxWriter(report, head, file.tempPath()).write(); !e.empty()) return e;
  return file.commit() ? std::string() : file.error();
}

// CSV uses the same `ReportSheet` rows, without the head lines or the chart.
std::string writeReportCsv(const TimeReport& report, const std::string& path) { return writeCsv(ReportSheet(report), path); }

}  // namespace qrv
