// The grid's export and opening compared with floors measured in the same run.
//
// Export: a 100,000-row grid of seven columns (text with quotes and letters outside ASCII, whole
// numbers, decimals, hours, dates, and a secret column that is left out) written to .xlsx through
// GridView::exportXlsx, against libxlsxwriter writing the same cells with the same formats directly
// from plain arrays. Also the same grid as CSV, and 10,000 rows printed to PDF.
// Opening: a 50,000-row list on the embedded database shown in the grid (first batch read) against
// reading the same first batch from the result set directly.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/context.h"
#include "common/windows/grid_view.h"
#include "data/app_context.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;

// The seven columns match, in order, the cells that grid() builds from a PlainRow. Index 6,
// Password, is marked secret, so the exports leave it out. That is why the libxlsxwriter floor
// writes only six titles and widths.
std::vector<GridColumn> columns() {
  std::vector<GridColumn> c{
      {"Code", "Code", ColumnKind::Text, 70},      {"Name", "Name", ColumnKind::Text, 160},
      {"Qty", "Qty", ColumnKind::Integer, 60},     {"Amount", "Amount", ColumnKind::Decimal, 80},
      {"Hours", "Hours", ColumnKind::Hours, 60},   {"Logged", "DateLogged", ColumnKind::Date, 90},
      {"Password", "Password", ColumnKind::Text, 80},
  };
  c[6].secret = true;
  return c;
}

// One row as plain values. It feeds the grid's cells, the libxlsxwriter floor and the database
// inserts, so each compared path writes the same data.
struct PlainRow {
  std::string code, name;
  std::int64_t qty;
  double amount, hours;
  int year, month, day;
  std::string password;
};

// The row depends only on i. For example, i = 7 gives code "R000007", name "O'Neil, Jim 7", qty
// 7*7919 % 100003 = 55433, amount 7*1.25-100.5 = -91.75, hours 7 + 3*0.25 = 7.75, date 2025/08/08
// and password "pw-7". The day stays in 1..28, so every month gives a real date.
PlainRow plainRow(int i) {
  static const char* const kNames[] = {"He said \"hi\" #", "Zo\u00EB \u2615 \u6771\u4EAC ", "O'Neil, Jim ",
                                       "two\nlines ", "plain name "};
  // "R%06d" fills 7 characters for i below 1,000,000, well inside the 16-byte buffer.
  char code[16];
  std::snprintf(code, sizeof code, "R%06d", i);
  return {code, kNames[i % 5] + std::to_string(i), (static_cast<std::int64_t>(i) * 7919) % 100003, i * 1.25 - 100.5,
          (i % 24) + (i % 4) * 0.25, 2025, 1 + i % 12, 1 + i % 28, "pw-" + std::to_string(i)};
}

// The date as "yyyy/mm/dd" text, e.g. "2025/08/08". This is the form the grid's Date column and
// the database hold. The floor writes the same date as an lxw_datetime with the matching number
// format.
std::string dateText(const PlainRow& r) {
  char d[16];
  std::snprintf(d, sizeof d, "%04d/%02d/%02d", r.year, r.month, r.day);
  return d;
}

// Shared set-up kept outside every timed loop: a temporary directory, the context, a cache of
// generated rows and one built grid per row count.
class Bench {
 public:
  Bench() : clock_(LocalTime{2025, 12, 10, 14, 5, 9, 0}) {
    // The process id in the name keeps parallel runs apart. The remove_all clears what an earlier
    // process with the same id left behind.
    dir_ = fs::temp_directory_path() / ("qrv_grid_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Session");
    ctx_ = std::make_unique<OwningAppContext>(dialogs_, clock_);
    // The trailing "/" lets names appended to gEXEPath land inside the temporary directory.
    ctx_->session.gEXEPath = dir_.string() + "/";
    ctx_->session.gUserCode = "USR01";
  }
  // The grids were built on *ctx_, so they are destroyed before it. The directory is removed last,
  // once nothing holds the context.
  ~Bench() {
    grids_.clear();
    ctx_.reset();
    fs::remove_all(dir_);
  }
  AppContext& ctx() { return *ctx_; }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  // Rows are generated lazily and kept. The returned vector may be longer than count (rows(10000)
  // after rows(100000)), so callers index only below count.
  const std::vector<PlainRow>& rows(int count) {
    while (static_cast<int>(rows_.size()) < count) rows_.push_back(plainRow(static_cast<int>(rows_.size())));
    return rows_;
  }

  // A grid holding `count` rows, every row read.
  GridView& grid(int count) {
    // The first call for a count builds and fully fetches the grid. Later calls return the same
    // one, so the export loops time only the export.
    auto& g = grids_[count];
    if (!g) {
      g = std::make_unique<GridView>(*ctx_, "BENCH", "grd" + QString::number(count), "Bench List");
      g->setColumns(columns());
      std::vector<std::vector<CellValue>> cells;
      const auto& plain = rows(count);
      for (int i = 0; i < count; ++i) {
        const PlainRow& r = plain[static_cast<std::size_t>(i)];
        cells.push_back({r.code, r.name, r.qty, r.amount, r.hours, dateText(r), r.password});
      }
      g->setRows(std::make_unique<MemoryRows>(std::move(cells), columns()));
      // Reading every row here keeps the cost of filling the model out of the timed exports.
      g->model()->fetchAll();
    }
    return *g;
  }

  // A main database with a 50,000-row list.
  void openDatabase() {
    // Both opening benchmarks call this, so the database is built and filled only once.
    if (ctx_->gData.connected()) return;
    ctx_->gData.ConnectDB_QRV("SQLite", "", (dir_ / "main.db").string(), "", "", "N");
    sql::Connection& c = ctx_->gData.connection();
    c.execute("CREATE TABLE GridRows ([Code] nvarchar(10), [Name] nvarchar(50), [Qty] int, [Amount] float, "
              "[Hours] float, [DateLogged] nvarchar(10), [Password] nvarchar(20))");
    // All 50,000 inserts run in one transaction rather than one per statement.
    c.begin();
    const auto& plain = rows(50000);
    for (int i = 0; i < 50000; ++i) {
      const PlainRow& r = plain[static_cast<std::size_t>(i)];
      c.execute("INSERT INTO GridRows VALUES (:C, :N, :Q, :A, :H, :D, :P)",
                {{"C", r.code}, {"N", r.name}, {"Q", r.qty}, {"A", r.amount}, {"H", r.hours}, {"D", dateText(r)},
                 {"P", r.password}});
    }
    c.commit();
  }

 private:
  fs::path dir_;
  RecordingDialogPort dialogs_;
  FixedClock clock_;
  std::unique_ptr<OwningAppContext> ctx_;
  std::vector<PlainRow> rows_;
  std::map<int, std::unique_ptr<GridView>> grids_;
};

// Made on first use, gone before the QApplication (its grids are widgets).
std::unique_ptr<Bench> theBench;
Bench& bench() {
  if (!theBench) theBench = std::make_unique<Bench>();
  return *theBench;
}

constexpr int kExportRows = 100000;
const char* const kListQuery = "SELECT * FROM GridRows WITH (NOLOCK) ORDER BY [Code]";

// Each iteration overwrites the same file. A non-empty error string ends the benchmark as skipped.
void BM_GridExportXlsx(benchmark::State& state) {
  GridView& grid = bench().grid(kExportRows);
  const std::string path = bench().file("grid.xlsx");
  for (auto _ : state) {
    std::string error = grid.exportXlsx(path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["rows"] = kExportRows;
  // The size is read after the loop, from the file the last iteration wrote.
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_GridExportXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same cells, formats and options, written by libxlsxwriter from plain arrays.
void BM_LibxlsxwriterDirect(benchmark::State& state) {
  const auto& rows = bench().rows(kExportRows);
  const std::string path = bench().file("direct.xlsx");
  const char* titles[] = {"Code", "Name", "Qty", "Amount", "Hours", "Logged"};
  const double widths[] = {70, 160, 60, 80, 60, 90};
  for (auto _ : state) {
    // In constant_memory mode libxlsxwriter writes each row out as it goes. Rows must then be
    // written top to bottom, as the loop below does.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Bench List");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* integer = workbook_add_format(wb);
    format_set_num_format(integer, "0");
    lxw_format* decimal = workbook_add_format(wb);
    format_set_num_format(decimal, "0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/mm/dd");
    for (lxw_col_t c = 0; c < 6; ++c) {
      // The grid's widths divided by 7.0 become column widths, e.g. 160 gives about 22.86.
      worksheet_set_column(ws, c, c, widths[c] / 7.0, nullptr);
      worksheet_write_string(ws, 0, c, titles[c], bold);
    }
    // Freezing at row 1, column 0 keeps the title row in view.
    worksheet_freeze_panes(ws, 1, 0);
    for (int i = 0; i < kExportRows; ++i) {
      const PlainRow& r = rows[static_cast<std::size_t>(i)];
      // Data rows start at 1, below the titles in row 0.
      const auto row = static_cast<lxw_row_t>(i + 1);
      worksheet_write_string(ws, row, 0, r.code.c_str(), nullptr);
      worksheet_write_string(ws, row, 1, r.name.c_str(), nullptr);
      worksheet_write_number(ws, row, 2, static_cast<double>(r.qty), integer);
      worksheet_write_number(ws, row, 3, r.amount, decimal);
      worksheet_write_number(ws, row, 4, r.hours, decimal);
      lxw_datetime d{r.year, r.month, r.day, 0, 0, 0};
      worksheet_write_datetime(ws, row, 5, &d, date);
    }
    // workbook_close writes the file and frees the workbook, so every iteration starts from a new
    // one.
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("workbook_close failed");
  }
  state.counters["rows"] = kExportRows;
  state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridExportCsv(benchmark::State& state) {
  GridView& grid = bench().grid(kExportRows);
  const std::string path = bench().file("grid.csv");
  for (auto _ : state) {
    std::string error = grid.exportCsv(path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["rows"] = kExportRows;
}
BENCHMARK(BM_GridExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridPrintPdf10000(benchmark::State& state) {
  GridView& grid = bench().grid(10000);
  const std::string path = bench().file("grid.pdf");
  int pages = 0;
  for (auto _ : state) {
    PrintOutcome out = grid.printToPdf(path, grid.printHeader());
    if (!out.error.isEmpty()) state.SkipWithError(out.error.toStdString().c_str());
    pages = out.pages;
  }
  state.counters["pages"] = pages;
}
// The PDF run is fixed at two iterations. The page count shown is the last iteration's.
BENCHMARK(BM_GridPrintPdf10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Opening a 50,000-row list: the query and the first batch of rows in the grid.
void BM_GridOpen50000(benchmark::State& state) {
  bench().openDatabase();
  AppContext& ctx = bench().ctx();
  // The grid is made once. Each iteration gives it a new result set, so only the query and the
  // first batch are timed.
  GridView grid(ctx, "BENCH", "grdOpen", "Open");
  grid.setColumns(columns());
  for (auto _ : state) {
    grid.setRows(ctx.gData.query(kListQuery));
    benchmark::DoNotOptimize(grid.model()->rowCount());
  }
  state.counters["rows shown"] = grid.model()->rowCount();
}
BENCHMARK(BM_GridOpen50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same query and the same first batch read from the result set directly.
void BM_QueryFirstBatchDirect(benchmark::State& state) {
  bench().openDatabase();
  AppContext& ctx = bench().ctx();
  for (auto _ : state) {
    auto rs = ctx.gData.query(kListQuery);
    std::size_t bytes = 0;
    // At most kBatchRows rows are read, fewer if the result set ends first. Summing the text sizes
    // makes every cell really be read.
    for (int i = 0; i < GridModel::kBatchRows && rs->next(); ++i)
      for (int c = 0; c < rs->columnCount(); ++c) bytes += rs->text(c).size();
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_QueryFirstBatchDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qrv

int main(int argc, char** argv) {
  // The last argument 0 keeps a platform the user has already set. Otherwise the run is offscreen,
  // so no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The bench and its grid widgets go while app still exists.
  qrv::theBench.reset();
  return 0;
}
