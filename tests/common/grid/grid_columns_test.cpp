/*
 * Tests parsing and showing grid cell values, and saving column layouts. hoursFromText and
 * parseDateText turn text into hours or date parts. cellForKind converts a value to its column's
 * kind, cellText formats the kept value, and MemoryRows hands out rows whose cells already have
 * their column's kind. formatGridLayout writes a layout as name:width:flag entries joined by '|'.
 * mergeGridLayout reads that text back against the grid's columns, using defaults wherever an
 * entry cannot be used, and gridLayoutKey builds a storage key per window, grid and user.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "common/grid_columns.h"
#include "common/grid_layout.h"
#include "common/grid_rows.h"

namespace qrv {
namespace {

// Hours may exceed 24 and carry a sign, but minutes and seconds must be 0 to 59, so "1:60" and
// "1:30:75" fail. For example, "1:00:36" is 1 + 0/60 + 36/3600 = 1.01 hours. Plain decimals are
// accepted with surrounding spaces, while an empty hour part or more than three parts is refused.
TEST(GridColumns, HoursFromText) {
  const struct {
    const char* text;
    std::optional<double> hours;
  } cases[] = {
      {"1:30", 1.5},       {"01:30:00", 1.5}, {"0:15", 0.25},  {"26:45", 26.75}, {"1:00:36", 1.01},
      {"2.75", 2.75},      {" 7.5 ", 7.5},    {"-1:30", -1.5}, {"1:60", {}},     {"1:30:75", {}},
      {"abc", {}},         {"1::", {}},       {"", {}},        {":30", {}},      {"1:2:3:4", {}},
  };
  for (const auto& c : cases) {
    auto h = hoursFromText(c.text);
    ASSERT_EQ(h.has_value(), c.hours.has_value()) << c.text;
    if (h) {
      // Compared within 1e-12 because fractions such as 36/3600 have no exact binary value.
      EXPECT_NEAR(*h, *c.hours, 1e-12) << c.text;
    }
  }
}

// The date parts may be separated by '/' or '-', but the two separators must match and the year
// comes first. The day must exist in the calendar: 2024/02/29 does, 2025/02/29 does not. The time
// is optional and its seconds may be left off, hour 24 is refused, and any trailing text rejects
// the whole.
TEST(GridColumns, DateTexts) {
  // Year, month, day, hour, minute, second, has time; all zero for a text that is no date.
  using Parts = std::array<int, 7>;
  const struct {
    const char* text;
    Parts parts;
  } cases[] = {
      {"2025/03/07", {2025, 3, 7, 0, 0, 0, 0}},
      {"2025-03-07", {2025, 3, 7, 0, 0, 0, 0}},
      {"2025/03/07 14:05:09", {2025, 3, 7, 14, 5, 9, 1}},
      {"2025/03/07 14:05", {2025, 3, 7, 14, 5, 0, 1}},
      {"2024/02/29", {2024, 2, 29, 0, 0, 0, 0}},
      {"2025/02/29", {}},
      {"2025/13/01", {}},
      {"2025/04/31", {}},
      {"2025/03/07 24:00:00", {}},
      {"2025/03-07", {}},
      {"07/03/2025", {}},
      {"2025/03/07x", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    auto d = parseDateText(c.text);
    Parts got{};
    // A failed parse leaves `got` all zero, which equals the zero-filled Parts of a rejected case.
    if (d) got = {d->year, d->month, d->day, d->hour, d->minute, d->second, d->hasTime ? 1 : 0};
    EXPECT_EQ(got, c.parts) << c.text;
  }
}

// A text that reads as the column's number kind is stored as that number. A text that does not is
// kept unchanged as text, and an empty text becomes null. In an Integer column 12.0 becomes 12
// while 12.5 stays a double. A Decimal column shows its set number of decimals, so 1.5 is "1.500",
// and an Hours column reads "1:45" as 1.75.
TEST(GridColumns, ValuesTakeTheirColumnsKindAndShowByIt) {
  GridColumn integer{"No.", "No", ColumnKind::Integer};
  GridColumn decimal{"Amount", "Amount", ColumnKind::Decimal};
  decimal.decimals = 3;
  GridColumn hours{"Hours", "Hours", ColumnKind::Hours};
  GridColumn text{"Name", "Name"};
  const struct {
    const GridColumn* column;
    CellValue in;
    CellValue kept;
    const char* shown;
  } cases[] = {
      {&integer, std::string("42"), std::int64_t{42}, "42"},
      {&integer, std::string(" -7 "), std::int64_t{-7}, "-7"},
      {&integer, std::string("4x"), std::string("4x"), "4x"},  // not a number: kept as given
      {&integer, std::string(""), std::monostate{}, ""},
      {&integer, 12.0, std::int64_t{12}, "12"},
      {&integer, 12.5, 12.5, "12.5"},
      {&decimal, std::string("1.5"), 1.5, "1.500"},
      {&decimal, std::int64_t{3}, 3.0, "3.000"},
      {&decimal, std::string("n/a"), std::string("n/a"), "n/a"},
      {&hours, std::string("1:45"), 1.75, "1.75"},
      {&hours, 0.25, 0.25, "0.25"},
      {&text, std::string("007"), std::string("007"), "007"},
      {&text, std::monostate{}, std::monostate{}, ""},
  };
  for (const auto& c : cases) {
    CellValue kept = cellForKind(c.column->kind, c.in);
    EXPECT_EQ(kept, c.kept) << c.shown;
    EXPECT_EQ(cellText(*c.column, kept), c.shown);
  }
  // A double is shown as "0.1" rather than as its longer exact binary expansion, and NaN is shown
  // as the empty text.
  EXPECT_EQ(shortestNumberText(0.1), "0.1");
  EXPECT_EQ(shortestNumberText(std::nan("")), "");
}

// The second row has one cell for two columns, so its missing cell comes back as null. next
// returns false once the rows run out.
TEST(GridColumns, MemoryRowsKeepKindsAndFillShortRows) {
  std::vector<GridColumn> cols{{"A", "A", ColumnKind::Integer}, {"B", "B", ColumnKind::Text}};
  MemoryRows rows({{std::string("5"), std::string("x")}, {std::string("6")}}, cols);
  std::vector<CellValue> cells;
  ASSERT_TRUE(rows.next(cells));
  EXPECT_EQ(cells, (std::vector<CellValue>{std::int64_t{5}, std::string("x")}));
  ASSERT_TRUE(rows.next(cells));
  EXPECT_EQ(cells, (std::vector<CellValue>{std::int64_t{6}, std::monostate{}}));
  EXPECT_FALSE(rows.next(cells));
}

// Defaults for the layout tests: Account is 80 wide, Hours is hidden, and Name keeps the default
// width, which the merge cases show to be 100.
std::vector<GridColumn> layoutColumns() {
  std::vector<GridColumn> cols{{"Account", "Account"}, {"Name", "Name"}, {"Hours", "Hours", ColumnKind::Hours}};
  cols[0].width = 80;
  cols[2].visible = false;
  return cols;
}

TEST(GridLayout, FormatsAndReadsBack) {
  // The layout's order differs from the grid's column order, so reading it back must keep the
  // saved order rather than the grid's.
  GridLayout layout{{"Name", 150, true}, {"Account", 60, false}, {"Hours", 70, true}};
  std::string text = formatGridLayout(layout);
  EXPECT_EQ(text, "Name:150:Y|Account:60:N|Hours:70:Y");
  EXPECT_EQ(mergeGridLayout(text, layoutColumns()), layout);
}

// Entries match columns by name regardless of case and with spaces trimmed, as "name" and "
// Account : 30 : N " show. Usable entries come first in their saved order, and the grid's
// remaining columns follow in grid order with their default width and visibility. A value with no
// usable entry gives the defaults unchanged.
TEST(GridLayout, DamagedOrOldValuesFallBackColumnByColumn) {
  const auto defaults = defaultLayout(layoutColumns());
  const struct {
    const char* saved;
    GridLayout expected;
  } cases[] = {
      {"", defaults},
      {"garbage", defaults},
      // a column the grid no longer has is dropped; missing columns follow with their defaults
      {"Gone:10:Y|name:90:N", {{"Name", 90, false}, {"Account", 80, true}, {"Hours", 100, false}}},
      // repeats, bad widths and bad flags are skipped
      {"Hours:50:Y|Hours:60:N|Account:-5:Y|Name:70:maybe",
       {{"Hours", 50, true}, {"Account", 80, true}, {"Name", 100, true}}},
      {" Account : 30 : N ", {{"Account", 30, false}, {"Name", 100, true}, {"Hours", 100, false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(mergeGridLayout(c.saved, layoutColumns()), c.expected) << c.saved;
}

// The parts are joined by '.', and the user name is trimmed. Other characters are escaped as '_'
// followed by their hex code, so '=' becomes "_3D". This keeps a '.' inside one part, or an
// escape-like user name, from producing the same key as a different triple, as the two inequality
// checks show.
TEST(GridLayout, KeysAreDistinctPerUserWindowAndGrid) {
  EXPECT_EQ(gridLayoutKey("TSH000", "cxGrid1", "JOE"), "Grid.TSH000.cxGrid1.JOE");
  EXPECT_EQ(gridLayoutKey("TSH000", "cxGrid1", " jo=e "), "Grid.TSH000.cxGrid1.jo_3De");
  EXPECT_NE(gridLayoutKey("A", "B", "C.D"), gridLayoutKey("A", "B.C", "D"));
  EXPECT_NE(gridLayoutKey("A", "B", "C_2ED"), gridLayoutKey("A", "B", "C.D"));
}

}  // namespace
}  // namespace qrv
