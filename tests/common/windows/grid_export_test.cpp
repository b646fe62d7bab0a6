/*
 * Checks the grid's XLSX, CSV and PDF exports against a grid that has been reordered, has a hidden
 * column and is sorted. Each export must contain exactly the shown columns in shown order and the
 * rows in sorted order, and never the masked password. The expected order comes from sorting the
 * sample rows independently of the grid. Unwritable destinations must give an error text and leave
 * no file behind.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <numeric>

#include "common/windows/grid_fixture.h"
#include "support/sheet_files.h"

namespace qrv {
namespace {

using nlohmann::json;
using test::GridFixture;
using test::sampleRow;

// Enough rows for the PDF to span many pages.
constexpr int kRows = 10000;

// The grid as a user leaves it: quantity first, the date column hidden, sorted by quantity from
// the largest; the password column is shown (masked) but never leaves the program.
class GridExport : public ::testing::Test, public GridFixture {
 protected:
  void SetUp() override {
    grid_ = makeGridWithRows(kRows);
    grid_->moveColumn("Qty", 0);
    grid_->setColumnShown("DateLogged", false);
    grid_->table()->sortByColumn(test::kQty, Qt::DescendingOrder);
    order_.resize(kRows);
    std::iota(order_.begin(), order_.end(), 0);
    // order_[i] is the sample index expected at shown position i, sorted by quantity from the
    // largest.
    std::sort(order_.begin(), order_.end(), [](int a, int b) { return sampleRow(a).qty > sampleRow(b).qty; });
  }

  std::unique_ptr<GridView> grid_;
  std::vector<int> order_;  // sample row shown at each position
};

// Cells are typed, with "n" for numbers and "s" for text. The header lists Qty first and has no
// date or password column.
TEST_F(GridExport, XlsxHoldsExactlyTheShownRowsAndColumnsAsTyped) {
  const std::string path = app.dir().file("list.xlsx");
  ASSERT_EQ(grid_->exportXlsx(path), "");
  json book = test::readXlsx(path);
  ASSERT_TRUE(book.is_object());
  EXPECT_EQ(book["sheet"], "Sample List");
  const json& rows = book["rows"];
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows + 1));
  EXPECT_EQ(rows[0], json::parse(R"([{"s":"Qty"},{"s":"Code"},{"s":"Name"},{"s":"Amount"},{"s":"Hours"}])"));
  int wrong = 0;
  // Reporting stops after five wrong rows to keep the output readable.
  for (int i = 0; i < kRows && wrong < 5; ++i) {
    const test::SampleRow r = sampleRow(order_[static_cast<std::size_t>(i)]);
    const json expected = {{{"n", r.qty}}, {{"s", r.code}}, {{"s", r.name}}, {{"n", r.amount}}, {{"n", r.hours}}};
    if (rows[static_cast<std::size_t>(i + 1)] != expected) {
      ++wrong;
      ADD_FAILURE() << "row " << i << ": " << rows[static_cast<std::size_t>(i + 1)].dump() << " != " << expected.dump();
    }
  }
  // The raw file bytes are searched, so the secret must be absent in any part of the package.
  EXPECT_EQ(test::readFile(path).find("pw-secret"), std::string::npos);
}

// Only text holding a comma, quote, CR or LF is quoted, with inner quotes doubled, so a"b,c
// becomes "a""b,c".
std::string quotedForCsv(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// to_chars without a precision gives the shortest text that reads back exactly, so 3.0 becomes "3"
// and 2.5 becomes "2.5".
std::string numberText(double v) {
  char b[32];
  return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

TEST_F(GridExport, CsvHoldsTheSameRows) {
  const std::string path = app.dir().file("list.csv");
  ASSERT_EQ(grid_->exportCsv(path), "");
  // The file starts with a UTF-8 byte order mark, and every line ends in CRLF.
  std::string expected = "\xEF\xBB\xBFQty,Code,Name,Amount,Hours\r\n";
  for (int i : order_) {
    const test::SampleRow r = sampleRow(i);
    expected += std::to_string(r.qty) + "," + r.code + "," + quotedForCsv(r.name) + "," + numberText(r.amount) + "," +
                numberText(r.hours) + "\r\n";
  }
  EXPECT_TRUE(test::readFile(path) == expected) << "the CSV differs from the shown rows";
}

// The PDF's fonts join "ffi" and the like into one glyph, which pdftotext gives back as one letter.
std::string withoutLigatures(std::string text) {
  for (auto [from, to] : {std::pair{"\uFB03", "ffi"}, {"\uFB04", "ffl"}, {"\uFB00", "ff"}, {"\uFB01", "fi"}, {"\uFB02", "fl"}}) {
    // Every occurrence is replaced, so a word with several ligatures comes back whole.
    for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, std::strlen(from), to);
  }
  return text;
}

TEST_F(GridExport, PdfHasOnePagePerPageOfRowsEachWithTheHeader) {
  const std::string path = app.dir().file("list.pdf");
  PrintHeader header = grid_->printHeader();
  EXPECT_EQ(header.company, "01 - Demo Company");
  EXPECT_EQ(header.branch, "001 - Head Office");
  EXPECT_EQ(header.date, "2025/12/10");
  header.title = "QUORVEL : Sample List";
  PrintOutcome out = grid_->printToPdf(path, header);
  ASSERT_EQ(out.error, "");
  ASSERT_GT(out.rowsPerPage, 10);
  // Ceiling division: at 45 rows per page, 10000 rows need 223 pages.
  const int pages = (kRows + out.rowsPerPage - 1) / out.rowsPerPage;
  EXPECT_EQ(out.pages, pages);
  ASSERT_EQ(test::pdfPageCount(path), pages);

  int status = 0;
  const std::string text = withoutLigatures(test::runCommand("pdftotext -layout " + test::shellQuoted(path) + " -", status));
  ASSERT_EQ(status, 0);
  std::vector<std::string> pageTexts;
  // pdftotext ends each page with a form feed, so the text splits into exactly one piece per page.
  for (std::size_t start = 0, ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pageTexts.push_back(text.substr(start, ff - start));
  ASSERT_EQ(pageTexts.size(), static_cast<std::size_t>(pages));
  for (int p = 0; p < pages; ++p) {
    const std::string& page = pageTexts[static_cast<std::size_t>(p)];
    const int first = p * out.rowsPerPage, last = std::min(kRows, first + out.rowsPerPage) - 1;
    for (const std::string& wanted :
         {std::string("QUORVEL : Sample List"), std::string("Company: 01 - Demo Company"),
          std::string("Branch: 001 - Head Office"), std::string("2025/12/10"),
          "Page " + std::to_string(p + 1) + " of " + std::to_string(pages), std::string("Qty"), std::string("Hours"),
          sampleRow(order_[static_cast<std::size_t>(first)]).code, sampleRow(order_[static_cast<std::size_t>(last)]).code})
      EXPECT_NE(page.find(wanted), std::string::npos) << "page " << p + 1 << " lacks " << wanted;
    // The row after a page's last row must not appear on that page, which catches pages that hold
    // too many rows.
    if (last + 1 < kRows) {
      EXPECT_EQ(page.find(sampleRow(order_[static_cast<std::size_t>(last + 1)]).code), std::string::npos)
          << "page " << p + 1 << " runs over";
    }
  }
  EXPECT_EQ(text.find("pw-secret"), std::string::npos);
  EXPECT_EQ(text.find("Password"), std::string::npos);
  // The date shown only in the hidden column must not be printed anywhere.
  EXPECT_EQ(text.find("2025/01/01"), std::string::npos);  // the hidden date column
}

TEST_F(GridExport, UnwritablePlacesSaySoAndLeaveNothing) {
  std::filesystem::path file = app.dir().path() / "a-file";
  test::writeFile(file, "x");
  // Three kinds of bad folder are tried: a system folder that cannot be written, a folder that
  // does not exist, and a path under an ordinary file.
  for (const std::string& folder : {std::string("/proc"), app.dir().file("missing"), file.string()}) {
    EXPECT_NE(grid_->exportXlsx(folder + "/g.xlsx").find("cannot be written"), std::string::npos) << folder;
    EXPECT_NE(grid_->exportCsv(folder + "/g.csv").find("cannot be written"), std::string::npos) << folder;
    EXPECT_TRUE(grid_->printToPdf(folder + "/g.pdf", grid_->printHeader()).error.contains("cannot be written")) << folder;
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(app.dir().path())) ++entries;
  // Only the test file and the fixture's two entries remain.
  EXPECT_EQ(entries, 3);  // a-file, SQL and Session: nothing half-written
}

}  // namespace
}  // namespace qrv
