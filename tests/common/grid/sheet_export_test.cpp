/*
 * Tests writing grid data to xlsx and CSV files. writeXlsx and writeCsv read columns and cells
 * from a SheetTable and return an empty text on success or a reason on failure. VectorTable feeds
 * the writers from vectors, and can report more rows than it holds or throw on a chosen row.
 * test::readXlsx turns a written workbook into JSON whose cells are objects keyed "n" for a
 * number, "s" for a text or "d" for a date, or null for an empty cell. The tests cover cell types,
 * secret columns, CSV quoting, formula neutralising and failure messages. They also check that a
 * failed write keeps the old file and that only the target file is left in the folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "common/sheet_export.h"
#include "support/sheet_files.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

using nlohmann::json;
using test::readFile;
using test::TempDir;

// A SheetTable over rows held in memory. When rowCount_ is zero or more it replaces the real row
// count, so a test can report more rows than exist without building them. throwAtRow_ makes
// sheetCell throw on that one row, so a read fails part way through.
class VectorTable : public SheetTable {
 public:
  VectorTable(std::vector<GridColumn> columns, std::vector<std::vector<CellValue>> rows)
      : columns_(std::move(columns)), rows_(std::move(rows)) {}
  const std::vector<GridColumn>& sheetColumns() const override { return columns_; }
  int sheetRowCount() const override { return rowCount_ >= 0 ? rowCount_ : static_cast<int>(rows_.size()); }
  CellValue sheetCell(int row, int column) const override {
    if (row == throwAtRow_) throw std::runtime_error("read failed");
    // at() throws std::out_of_range for a row past the vectors. A rowCount_ above the real count
    // is therefore only usable where the writer refuses before reading any cell, as the row-limit
    // case expects.
    return rows_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  }
  int rowCount_ = -1;
  int throwAtRow_ = -1;

 private:
  std::vector<GridColumn> columns_;
  std::vector<std::vector<CellValue>> rows_;
};

// Names in the folder, so a test can see that no temporary file was left.
std::vector<std::string> folderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted, so that comparing with an expected list does not depend on the directory iteration
  // order.
  std::sort(names.begin(), names.end());
  return names;
}

// Decimals default to 2 for tests where the number of decimals plays no part.
GridColumn column(const char* title, ColumnKind kind, int decimals = 2) {
  GridColumn c{title, title, kind};
  c.decimals = decimals;
  return c;
}

// Build expected cells in readXlsx's shape: a number, a text or a date.
json n(double v) { return {{"n", v}}; }
json s(const std::string& v) { return {{"s", v}}; }
json d(const std::string& v) { return {{"d", v}}; }

// Every case is one column of a single data row, so the header row is the list of titles. Control
// characters other than tab and newline are dropped, a bad UTF-8 byte becomes U+FFFD, and long
// texts are cut to 32767 characters. Markup and formula-like texts stay literal text. An integer
// as large as 1234567890123456789 is written as text, since a double cannot hold it exactly.
// Non-finite numbers, nulls and empty texts become empty cells, and a date text that is no
// calendar day, or is as early as 1899/12/31, stays text.
TEST(SheetExport, XlsxCellsReadBackAsTheirTypes) {
  TempDir dir;
  std::string longText(40000, 'x');
  const struct {
    GridColumn column;
    CellValue value;
    json expected;
  } cases[] = {
      {column("Text", ColumnKind::Text), std::string("He said \"hi\", 'then' left"), s("He said \"hi\", 'then' left")},
      {column("Unicode", ColumnKind::Text), std::string("Zoë – Ελλάδα 東京 \u25CF 🙂"), s("Zoë – Ελλάδα 東京 \u25CF 🙂")},
      {column("Controls", ColumnKind::Text), std::string("a\x01" "b\tc\nd"), s("ab\tc\nd")},
      {column("Bad UTF-8", ColumnKind::Text), std::string("a\xC3(b"), s("a\uFFFD(b")},
      {column("Long", ColumnKind::Text), longText, s(std::string(32767, 'x'))},
      {column("Markup", ColumnKind::Text), std::string("<b>&amp;</b>"), s("<b>&amp;</b>")},
      {column("Formula-like", ColumnKind::Text), std::string("=1+1"), s("=1+1")},
      {column("Integer", ColumnKind::Integer), std::int64_t{-123456}, n(-123456)},
      {column("Big integer", ColumnKind::Integer), std::int64_t{1234567890123456789}, s("1234567890123456789")},
      {column("Integer as text", ColumnKind::Integer), std::string("12a"), s("12a")},
      {column("Decimal", ColumnKind::Decimal), 1234.5678, n(1234.5678)},
      {column("Hours", ColumnKind::Hours), 1.75, n(1.75)},
      {column("Not finite", ColumnKind::Decimal), std::numeric_limits<double>::infinity(), nullptr},
      {column("Date", ColumnKind::Date), std::string("2025/03/07"), d("2025-03-07T00:00:00")},
      {column("Date time", ColumnKind::Date), std::string("2025/03/07 14:05:09"), d("2025-03-07T14:05:09")},
      {column("Bad date", ColumnKind::Date), std::string("2025/02/30"), s("2025/02/30")},
      {column("Old date", ColumnKind::Date), std::string("1899/12/31"), s("1899/12/31")},
      {column("Null", ColumnKind::Text), std::monostate{}, nullptr},
      {column("Empty", ColumnKind::Text), std::string(), nullptr},
  };
  std::vector<GridColumn> columns;
  std::vector<CellValue> row;
  json expectedRow = json::array(), header = json::array();
  for (const auto& c : cases) {
    columns.push_back(c.column);
    row.push_back(c.value);
    expectedRow.push_back(c.expected);
    header.push_back(s(c.column.title));
  }
  VectorTable table(columns, {row});
  // The title loses ':', '[' and ']' to give the sheet name "Time Logging 1". The header row is
  // bold, and the panes are frozen at A2, just under it.
  ASSERT_EQ(writeXlsx(table, dir.file("cells.xlsx"), "Time: Logging [1]"), "");
  json book = test::readXlsx(dir.file("cells.xlsx"));
  ASSERT_TRUE(book.is_object());
  EXPECT_EQ(book["sheet"], "Time Logging 1");
  EXPECT_EQ(book["frozen"], "A2");
  EXPECT_TRUE(book["bold_header"].get<bool>());
  ASSERT_EQ(book["rows"].size(), 2u);
  EXPECT_EQ(book["rows"][0], header);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(book["rows"][1][i], expectedRow[i]) << cases[i].column.title;
  // Only the target file is in the folder after the write.
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"cells.xlsx"});
}

// A column marked secret is left out of both formats, title and values together. The xlsx
// therefore has two columns, and the CSV contains neither the title nor the value.
TEST(SheetExport, SecretColumnsAreNeverWritten) {
  TempDir dir;
  GridColumn secret = column("Password", ColumnKind::Text);
  secret.secret = true;
  VectorTable table({column("User", ColumnKind::Text), secret, column("Group", ColumnKind::Text)},
                    {{std::string("JOE"), std::string("hunter2"), std::string("ADMIN")}});
  ASSERT_EQ(writeXlsx(table, dir.file("u.xlsx"), "Users"), "");
  ASSERT_EQ(writeCsv(table, dir.file("u.csv")), "");
  json book = test::readXlsx(dir.file("u.xlsx"));
  EXPECT_EQ(book["rows"], json::parse(R"([[{"s":"User"},{"s":"Group"}],[{"s":"JOE"},{"s":"ADMIN"}]])"));
  std::string csv = readFile(dir.path() / "u.csv");
  EXPECT_EQ(csv.find("hunter2"), std::string::npos);
  EXPECT_EQ(csv.find("Password"), std::string::npos);
}

// A field is quoted when it holds a comma, a quote, CR, LF or a leading or trailing space, and its
// inner quotes are doubled. Single quotes and letters outside ASCII need no quotes. In the file,
// lines end in CRLF and three fixed bytes come before the header. Numbers are written in their
// shortest form, such as 0.1 and -2, and null cells become empty fields.
TEST(SheetExport, CsvQuotesWhatNeedsQuotingAndWritesNumbersPlainly) {
  const struct {
    const char* in;
    const char* out;
  } fields[] = {
      {"plain", "plain"},         {"a,b", "\"a,b\""},          {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""}, {" padded ", "\" padded \""},
      {"", ""},                   {"Zoë 東京", "Zoë 東京"},   {"'single'", "'single'"},
  };
  for (const auto& f : fields) EXPECT_EQ(csvField(f.in), f.out) << f.in;

  TempDir dir;
  VectorTable table({column("Name, full", ColumnKind::Text), column("No", ColumnKind::Integer),
                     column("Amount", ColumnKind::Decimal), column("Hours", ColumnKind::Hours),
                     column("Date", ColumnKind::Date)},
                    {{std::string("O'Neil, \"Jim\""), std::int64_t{7}, 0.1, 1.5, std::string("2025/03/07")},
                     {std::monostate{}, std::monostate{}, -2.0, 0.25, std::string()}});
  ASSERT_EQ(writeCsv(table, dir.file("t.csv")), "");
  EXPECT_EQ(readFile(dir.path() / "t.csv"),
            "\xEF\xBB\xBF\"Name, full\",No,Amount,Hours,Date\r\n"
            "\"O'Neil, \"\"Jim\"\"\",7,0.1,1.5,2025/03/07\r\n"
            ",,-2,0.25,\r\n");
}

// A spreadsheet program reads a CSV field that begins with =, +, -, @, a tab or a carriage return as a
// formula: such texts are written behind a single quote, while numbers stay numbers.
TEST(SheetExport, CsvTextsThatWouldRunAsFormulasAreNeutralised) {
  // The quote prefix is added before CSV quoting, so "\r=1+1" gets its prefix inside the quotes. A
  // leading space or an '=' further in is left alone. Number values, and texts in Integer or
  // Decimal columns that read as numbers such as "+3", stay unprefixed. A text that is no number
  // is prefixed even in an Integer or Date column.
  const struct {
    ColumnKind kind;
    CellValue value;
    const char* written;
  } cases[] = {
      {ColumnKind::Text, std::string("=cmd|' /C calc'!A0"), "'=cmd|' /C calc'!A0"},
      {ColumnKind::Text, std::string("+27 82 555 0001"), "'+27 82 555 0001"},
      {ColumnKind::Text, std::string("-2+3"), "'-2+3"},
      {ColumnKind::Text, std::string("@SUM(A1:A9)"), "'@SUM(A1:A9)"},
      {ColumnKind::Text, std::string("\t=1+1"), "'\t=1+1"},
      {ColumnKind::Text, std::string("\r=1+1"), "\"'\r=1+1\""},
      {ColumnKind::Text, std::string("=HYPERLINK(\"http://x\",\"y\")"), "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {ColumnKind::Date, std::string("=1+1"), "'=1+1"},
      {ColumnKind::Integer, std::string("=1+1"), "'=1+1"},
      // What is no formula is written as it was.
      {ColumnKind::Text, std::string("a=b"), "a=b"},
      {ColumnKind::Text, std::string(" =1"), "\" =1\""},
      {ColumnKind::Text, std::string(), ""},
      // Numbers, and number texts in a number column, stay numbers.
      {ColumnKind::Integer, std::int64_t{-5}, "-5"},
      {ColumnKind::Decimal, -2.5, "-2.5"},
      {ColumnKind::Integer, std::string("-5"), "-5"},
      {ColumnKind::Decimal, std::string("-1.25"), "-1.25"},
      {ColumnKind::Decimal, std::string("+3"), "+3"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    VectorTable table({column("A", c.kind)}, {{c.value}});
    ASSERT_EQ(writeCsv(table, dir.file("f.csv")), "");
    // The same file is rewritten for each case, so each check sees only that case's header and
    // single row.
    EXPECT_EQ(readFile(dir.path() / "f.csv"), "\xEF\xBB\xBF" "A\r\n" + std::string(c.written) + "\r\n")
        << c.written;
  }
}

// Each target is tried with both writers: a missing parent folder, a path under a plain file, an
// unwritable path under /proc, and a folder itself. The folder is used without an extension, so
// that the path names the folder. Each message must contain the expected reason, and afterwards
// the folder holds only the plain file.
TEST(SheetExport, FailuresSayWhyAndLeaveNothingBehind) {
  TempDir dir;
  VectorTable table({column("A", ColumnKind::Text)}, {{std::string("new")}});
  std::filesystem::path file = dir.path() / "plain-file";
  test::writeFile(file, "x");
  const struct {
    std::string path;
    const char* because;
  } targets[] = {
      {dir.file("missing/out"), "cannot be written"},
      {(file / "out").string(), "cannot be written"},
      {"/proc/qrv-grid-out", "cannot be written"},
      {dir.path().string(), "is a folder"},
  };
  for (const auto& t : targets) {
    for (const char* ext : {".xlsx", ".csv"}) {
      std::string path = t.path + (t.path == dir.path().string() ? "" : ext);
      std::string error = std::string(ext) == ".xlsx" ? writeXlsx(table, path, "A") : writeCsv(table, path);
      EXPECT_NE(error.find(t.because), std::string::npos) << path << ": " << error;
    }
  }
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"plain-file"});
}

// A read that throws part way passes out of both writers as the exception. A row count over
// kMaxSheetRows is refused with a message naming the limit. In each case the old files keep their
// contents and no other file appears.
TEST(SheetExport, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  test::writeFile(dir.path() / "old.xlsx", "old workbook");
  test::writeFile(dir.path() / "old.csv", "old list");
  VectorTable table({column("A", ColumnKind::Text)}, {{std::string("a")}, {std::string("b")}, {std::string("c")}});
  table.throwAtRow_ = 2;  // the read fails part way
  EXPECT_THROW(writeXlsx(table, dir.file("old.xlsx"), "A"), std::runtime_error);
  EXPECT_THROW(writeCsv(table, dir.file("old.csv")), std::runtime_error);
  table.throwAtRow_ = -1;
  table.rowCount_ = kMaxSheetRows + 1;  // more than a worksheet holds
  EXPECT_NE(writeXlsx(table, dir.file("old.xlsx"), "A").find("at most 1048575"), std::string::npos);
  EXPECT_EQ(readFile(dir.path() / "old.xlsx"), "old workbook");
  EXPECT_EQ(readFile(dir.path() / "old.csv"), "old list");
  EXPECT_EQ(folderNames(dir.path()), (std::vector<std::string>{"old.csv", "old.xlsx"}));
}

// A successful write replaces the existing file's content, and no second file is left beside it.
TEST(SheetExport, ASuccessfulWriteReplacesTheOldFile) {
  TempDir dir;
  test::writeFile(dir.path() / "t.csv", "old list");
  VectorTable table({column("A", ColumnKind::Text)}, {{std::string("new")}});
  ASSERT_EQ(writeCsv(table, dir.file("t.csv")), "");
  EXPECT_EQ(readFile(dir.path() / "t.csv"), "\xEF\xBB\xBF" "A\r\nnew\r\n");
  EXPECT_EQ(folderNames(dir.path()), std::vector<std::string>{"t.csv"});
}

TEST(SheetExport, SheetNamesAndTextsAreMadeSafe) {
  const struct {
    const char* in;
    const char* out;
  } names[] = {
      {"Parameters", "Parameters"},
      {"a/b\\c?d*e:f[g]h", "abcdefgh"},
      {"'quoted'", "quoted"},
      {"", "Sheet1"},
      {"[]", "Sheet1"},
      {"A very long window title that goes on", "A very long window title that g"},
      {"Ελλάδα Ελλάδα Ελλάδα Ελλάδα Ελλάδα", "Ελλάδα Ελλάδα Ελλάδα Ελλάδα Ελλ"},
  };
  for (const auto& c : names) EXPECT_EQ(sheetSafeName(c.in), c.out) << c.in;
  // Cut by UTF-16 units: a character outside the basic plane counts twice and is never split.
  std::string emoji;
  for (int i = 0; i < 20000; ++i) emoji += "🙂";
  std::string cut = sheetSafeText(emoji);
  // 16383 emoji take 32766 UTF-16 units, and one more would need 32768, past the 32767 limit. Each
  // emoji is 4 UTF-8 bytes, so the kept text is 16383 * 4 bytes.
  EXPECT_EQ(cut.size(), 16383u * 4);
}

}  // namespace
}  // namespace qrv
