#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/packed_rows.h"

namespace qrv {
namespace {

using namespace std::string_literals;

// Equal as a grid needs: the same alternative, the same number (bit for bit for doubles, so that
// -0.0 and NaN are told apart), the same bytes of text.
::testing::AssertionResult sameCell(const CellValue& expected, const CellValue& actual) {
  if (expected.index() != actual.index())
    return ::testing::AssertionFailure() << "alternative " << actual.index() << ", expected " << expected.index();
  if (const auto* d = std::get_if<double>(&expected)) {
    const double a = std::get<double>(actual);
    if (std::memcmp(d, &a, sizeof a) != 0) return ::testing::AssertionFailure() << a << ", expected " << *d;
  } else if (expected != actual) {
    return ::testing::AssertionFailure() << "different value";
  }
  return ::testing::AssertionSuccess();
}

// Values a compact encoding could get wrong: null beside empty text, the ends of the whole numbers
// and the edges of each length of a variable-length integer, doubles of every sort, texts with
// NUL bytes and letters outside ASCII, and texts on either side of the short-text limit.
std::vector<CellValue> edgeValues() {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  return {
      std::monostate{},
      ""s,
      std::int64_t{0},
      std::int64_t{-1},
      std::int64_t{63},
      std::int64_t{64},
      std::int64_t{-64},
      std::int64_t{-65},
      std::int64_t{8191},
      std::int64_t{8192},
      std::int64_t{1} << 35,
      kMin,
      kMin + 1,
      kMax,
      kMax - 1,
      0.0,
      -0.0,
      1.5,
      -123456.789,
      std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      "a\0b"s,
      "\0"s,
      "\0\0\0"s,
      "Zo\u00EB \u2615 \u6771\u4EAC \U0001F600"s,
      "line one\r\nline two\ttab"s,
      std::string(250, 'x'),
      std::string(251, 'y'),
      std::string(252, 'z'),
      std::string(253, '\xE9'),
      std::string(70000, 'q') + "\0end"s,
  };
}

TEST(PackedRows, EveryValueReadsBackAsItWasAppended) {
  const std::vector<CellValue> values = edgeValues();
  // One value per row, in a row of three beside a text and an integer, so that each must also be
  // stepped over correctly to reach the cell after it.
  PackedRows rows(3);
  for (const auto& v : values) rows.append({"before"s, v, std::int64_t{-7}});
  ASSERT_EQ(rows.size(), values.size());
  for (std::size_t r = 0; r < values.size(); ++r) {
    EXPECT_TRUE(sameCell("before"s, rows.cell(r, 0))) << "row " << r;
    EXPECT_TRUE(sameCell(values[r], rows.cell(r, 1))) << "row " << r;
    EXPECT_TRUE(sameCell(std::int64_t{-7}, rows.cell(r, 2))) << "row " << r;
    // A text read in place: the same bytes; nothing for a cell that holds no text.
    const auto text = rows.text(r, 1);
    const auto* expected = std::get_if<std::string>(&values[r]);
    ASSERT_EQ(text.has_value(), expected != nullptr) << "row " << r;
    if (expected) EXPECT_EQ(*text, *expected) << "row " << r;
  }
  EXPECT_FALSE(rows.text(values.size(), 0).has_value());
  EXPECT_FALSE(rows.text(0, 3).has_value());
  // All of them in one row, too: each cell is found after every other kind of cell.
  PackedRows wide(values.size());
  wide.append(values);
  for (std::size_t c = 0; c < values.size(); ++c) EXPECT_TRUE(sameCell(values[c], wide.cell(0, c))) << "column " << c;
}

TEST(PackedRows, NullAndEmptyTextStayApart) {
  PackedRows rows(2);
  rows.append({std::monostate{}, ""s});
  rows.append({""s, std::monostate{}});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.cell(0, 0)));
  EXPECT_EQ(rows.cell(0, 1), CellValue(""s));
  EXPECT_EQ(rows.cell(1, 0), CellValue(""s));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.cell(1, 1)));
}

TEST(PackedRows, ShortRowsArePaddedWithNullsAndLongRowsCut) {
  PackedRows rows(2);
  rows.append({std::int64_t{1}});
  rows.append({std::int64_t{2}, "two"s, "not kept"s});
  EXPECT_EQ(rows.cell(0, 0), CellValue(std::int64_t{1}));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.cell(0, 1)));
  EXPECT_EQ(rows.cell(1, 1), CellValue("two"s));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.cell(1, 2)));  // out of range: null
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rows.cell(2, 0)));
}

TEST(PackedRows, RowsAcrossManyBlocks) {
  const std::vector<CellValue> values = edgeValues();
  // Blocks ended by their number of rows, and by their size (the long texts end a block early).
  const struct {
    std::size_t rowsPerBlock, blockBytes;
  } shapes[] = {{7, PackedRows::kBlockBytes}, {1, PackedRows::kBlockBytes}, {1000, 600}};
  for (const auto& shape : shapes) {
    PackedRows rows(2, shape.rowsPerBlock, shape.blockBytes);
    const std::size_t count = 500;
    for (std::size_t i = 0; i < count; ++i)
      rows.append({static_cast<std::int64_t>(i) * 1000003 - 250000000, values[i % values.size()]});
    ASSERT_EQ(rows.size(), count);
    EXPECT_GT(rows.blockCount(), 2u) << shape.rowsPerBlock << " rows, " << shape.blockBytes << " bytes";
    // Read in an order other than the appending one.
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = (k * 389) % count;
      EXPECT_TRUE(sameCell(static_cast<std::int64_t>(i) * 1000003 - 250000000, rows.cell(i, 0))) << i;
      EXPECT_TRUE(sameCell(values[i % values.size()], rows.cell(i, 1))) << i;
    }
  }
}

TEST(PackedRows, HoldsFarLessThanCellVariants) {
  // A task-like row: numbers, dates, codes and a description.
  const std::vector<CellValue> row = {
      std::int64_t{1234567}, "QRV"s, "HQ"s, "S0004242"s, "Pretoria Trading 4242"s, "2025/11/03"s, "08:15:00"s,
      "2025/11/03"s,         1.5,    "STD"s, "DEV"s,     "CODE"s,    std::monostate{},  "Installed the new server"s};
  PackedRows rows(row.size());
  for (int i = 0; i < 5000; ++i) rows.append(row);
  const std::size_t variants = 5000 * row.size() * sizeof(CellValue);
  EXPECT_LT(rows.heldBytes() * 3, variants);
  EXPECT_EQ(rows.cell(4999, 13), row[13]);
}

TEST(PackedRows, ResetEmptiesAndChangesTheWidth) {
  PackedRows rows(1);
  rows.append({"a"s});
  rows.reset(2);
  EXPECT_EQ(rows.size(), 0u);
  EXPECT_EQ(rows.blockCount(), 0u);
  rows.append({"b"s, std::int64_t{2}});
  EXPECT_EQ(rows.cell(0, 1), CellValue(std::int64_t{2}));
}

}  // namespace
}  // namespace qrv
