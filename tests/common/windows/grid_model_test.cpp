// The grid model over rows kept packed: values come back exactly as the source gave them, a read
// that fails part way keeps whole rows only, and sorting, filtering and finding cover rows stored
// across several of the packed buffers.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "common/windows/grid_model.h"

namespace qrv {
namespace {

using namespace std::string_literals;

// Rows as given, without conversion by column kind; optionally failing at one row, after it has
// filled part of that row (as a source whose second column cannot be read).
class GivenRows : public GridRowSource {
 public:
  explicit GivenRows(std::vector<std::vector<CellValue>> rows, int failAt = -1)
      : rows_(std::move(rows)), failAt_(failAt) {}
  bool next(std::vector<CellValue>& cells) override {
    if (static_cast<int>(position_) == failAt_) {
      cells.assign(1, "half a row"s);
      throw sql::SqlError("Communication link failure", true);
    }
    if (position_ == rows_.size()) return false;
    cells = rows_[position_++];
    return true;
  }

 private:
  std::vector<std::vector<CellValue>> rows_;
  int failAt_;
  std::size_t position_ = 0;
};

std::vector<GridColumn> columns() {
  return {{"Code", "Code"},
          {"Name", "Name"},
          {"Qty", "Qty", ColumnKind::Integer},
          {"Amount", "Amount", ColumnKind::Decimal}};
}
enum { kCodeColumn, kNameColumn, kQtyColumn, kAmountColumn };

// Row i: a unique code, a name with letters outside ASCII or an embedded NUL byte (one in five),
// null and empty names among them, a quantity that is unique and not in row order (null in one row
// in a hundred, the extremes of 64 bits in two rows) and an amount.
std::vector<CellValue> row(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "R%05d", i);
  CellValue name;
  switch (i % 5) {
    case 0: name = "Zo\u00EB \u6771\u4EAC "s + std::to_string(i); break;
    case 1: name = "nul\0byte "s + std::to_string(i); break;
    case 2: name = std::monostate{}; break;
    case 3: name = ""s; break;
    default: name = "plain "s + std::to_string(i); break;
  }
  CellValue qty = std::int64_t{(static_cast<std::int64_t>(i) * 7919) % 10007};
  if (i % 100 == 42) qty = std::monostate{};
  if (i == 17) qty = std::numeric_limits<std::int64_t>::min();
  if (i == 1234) qty = std::numeric_limits<std::int64_t>::max();
  return {std::string(code), name, qty, i * 0.1 - 50.0};
}

std::vector<std::vector<CellValue>> rows(int count) {
  std::vector<std::vector<CellValue>> out;
  for (int i = 0; i < count; ++i) out.push_back(row(i));
  return out;
}

// More rows than two packed buffers hold, not a whole number of fetch batches.
constexpr int kManyRows = static_cast<int>(2 * PackedRows::kRowsPerBlock) + GridModel::kBatchRows + 77;

class GridModelTest : public ::testing::Test {
 protected:
  GridModelTest() { model.setColumns(columns()); }
  GridModel model;
};

TEST_F(GridModelTest, EveryCellComesBackAsTheSourceGaveIt) {
  model.setRows(std::make_unique<GivenRows>(rows(kManyRows)));
  ASSERT_TRUE(model.fetchAll());
  ASSERT_EQ(model.rowCount(), kManyRows);
  for (int r = 0; r < kManyRows; ++r) {
    const auto expected = row(r);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(model.cell(r, c), expected[static_cast<std::size_t>(c)]) << r << "," << c;
  }
  // Out of range: null.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(model.cell(kManyRows, 0)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(model.cell(0, 4)));
}

TEST_F(GridModelTest, AReadFailingPartWayKeepsWholeRowsOnly) {
  // Failing inside the second fetch batch, and inside the second packed buffer: the rows before
  // stay, exact; the half-filled row is not kept.
  for (const int failAt : {GridModel::kBatchRows + 10, static_cast<int>(PackedRows::kRowsPerBlock) + 3}) {
    model.setRows(std::make_unique<GivenRows>(rows(kManyRows), failAt));
    QSignalSpy failed(&model, &GridModel::fetchFailed);
    EXPECT_FALSE(model.fetchAll()) << failAt;
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(model.fetchError(), "Communication link failure");
    ASSERT_EQ(model.rowCount(), failAt);
    EXPECT_FALSE(model.canFetchMore({}));
    for (int r = 0; r < failAt; ++r) ASSERT_EQ(model.cell(r, kNameColumn), row(r)[kNameColumn]) << r;
    // What follows the kept rows is read as it should be: sorting and filtering see those rows only.
    model.sort(kCodeColumn, Qt::DescendingOrder);
    EXPECT_EQ(model.cell(0, kCodeColumn), row(failAt - 1)[kCodeColumn]);
    model.setFilter(kNameColumn, "half");
    EXPECT_EQ(model.rowCount(), 0);
  }
  // Failing in the first batch of setRows: thrown, and the model is empty.
  EXPECT_THROW(model.setRows(std::make_unique<GivenRows>(rows(50), 5)), sql::SqlError);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(GridModelTest, SortsEveryRowAcrossBuffers) {
  model.setRows(std::make_unique<GivenRows>(rows(kManyRows)));
  model.sort(kQtyColumn, Qt::AscendingOrder);
  ASSERT_EQ(model.rowCount(), kManyRows);
  // Nulls first, then the numbers rising; every row once.
  std::set<int> seen;
  int nulls = 0;
  for (int r = 0; r < kManyRows; ++r) {
    seen.insert(model.sourceRow(r));
    if (std::holds_alternative<std::monostate>(model.cell(r, kQtyColumn))) {
      ++nulls;
      EXPECT_EQ(nulls, r + 1) << "a null after a number at row " << r;
    }
  }
  EXPECT_EQ(static_cast<int>(seen.size()), kManyRows);
  int expectedNulls = 0;
  for (int i = 0; i < kManyRows; ++i) expectedNulls += i % 100 == 42;
  EXPECT_EQ(nulls, expectedNulls);
  // The 64-bit extremes at the ends (sorted as doubles they still order).
  EXPECT_EQ(model.cell(nulls, kQtyColumn), CellValue(std::numeric_limits<std::int64_t>::min()));
  EXPECT_EQ(model.cell(kManyRows - 1, kQtyColumn), CellValue(std::numeric_limits<std::int64_t>::max()));
  for (int r = nulls + 1; r < kManyRows - 1; ++r)
    ASSERT_LT(std::get<std::int64_t>(model.cell(r, kQtyColumn)), std::get<std::int64_t>(model.cell(r + 1, kQtyColumn))) << r;
  // Descending by code, then back to source order.
  model.sort(kCodeColumn, Qt::DescendingOrder);
  EXPECT_EQ(model.cell(0, kCodeColumn), row(kManyRows - 1)[kCodeColumn]);
  EXPECT_EQ(model.cell(kManyRows - 1, kCodeColumn), row(0)[kCodeColumn]);
  model.sort(-1);
  for (int r = 0; r < kManyRows; r += 97) EXPECT_EQ(model.cell(r, kCodeColumn), row(r)[kCodeColumn]);
}

TEST_F(GridModelTest, FiltersAndFindsAcrossBuffers) {
  model.setRows(std::make_unique<GivenRows>(rows(kManyRows)));
  // Finding a row not read yet reads on to it.
  const int last = model.findPrefix(kCodeColumn, "r0" + QString::number(kManyRows - 1), 0);
  ASSERT_GE(last, 0);
  EXPECT_EQ(model.cell(last, kCodeColumn), row(kManyRows - 1)[kCodeColumn]);
  EXPECT_EQ(model.findPrefix(kNameColumn, "ZO\u00CB \u6771\u4EAC 0", 5), 0);  // wraps to the top
  EXPECT_EQ(model.findPrefix(kCodeColumn, "X", 0), -1);

  // A filter without regard to case, letters outside ASCII included; the rows it should keep
  // counted from the rows' own description.
  const struct {
    QString text;
    std::function<bool(int)> keeps;
  } cases[] = {
      {"zo\u00EB", [](int i) { return i % 5 == 0; }},
      {"\u6771\u4EAC 2", [](int i) { return i % 5 == 0 && std::to_string(i).front() == '2'; }},
      {"PLAIN", [](int i) { return i % 5 == 4; }},
      {"BYTE 7", [](int i) { return i % 5 == 1 && std::to_string(i).front() == '7'; }},
      {"no such text", [](int) { return false; }},
  };
  for (const auto& c : cases) {
    int expected = 0;
    for (int i = 0; i < kManyRows; ++i) expected += c.keeps(i);
    model.setFilter(kNameColumn, c.text);
    EXPECT_TRUE(model.isFiltered());
    EXPECT_EQ(model.rowCount(), expected) << c.text.toStdString();
    for (int r = 0; r < model.rowCount(); ++r)
      ASSERT_TRUE(model.cellDisplay(r, kNameColumn).contains(c.text, Qt::CaseInsensitive)) << r;
  }
  // Filtered and sorted: the rows of the filter in the sort's order; cleared: every row again.
  model.setFilter(kNameColumn, "plain");
  model.sort(kAmountColumn, Qt::DescendingOrder);
  ASSERT_GT(model.rowCount(), 2);
  EXPECT_EQ(model.cell(0, kCodeColumn), row(kManyRows - 1 - (kManyRows - 1 - 4) % 5)[kCodeColumn]);
  model.clearFilter();
  EXPECT_EQ(model.rowCount(), kManyRows);
  EXPECT_EQ(model.cell(0, kCodeColumn), row(kManyRows - 1)[kCodeColumn]);
}

}  // namespace
}  // namespace qrv
