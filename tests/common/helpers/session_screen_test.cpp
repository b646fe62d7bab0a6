/*
 * Checks three screen helpers against hand-built state: clearing the session's parameter groups by
 * a kind letter, setting the cursor through a dialog port by name, and clearing a text grid down
 * to its header. Each case builds fresh input, calls the helper once and compares the result field
 * by field. The cursor test uses a port subclass that counts event processing alongside the calls
 * the recording port keeps.
 */
#include <gtest/gtest.h>

#include "common/helpers.h"

namespace qrv {
namespace {

// Puts a non-default value in every slot of all four parameter groups, so a cleared slot can be
// told apart from a kept one.
Session filledSession() {
  Session s;
  s.gSParam.fill("x");
  s.gIParam.fill(7);
  s.gDParam.fill(1.5);
  s.gBParam.fill(true);
  return s;
}

// An empty kind clears all four groups, and each of "S", "I", "D" and "B" clears only its own
// group. An unknown "X" and a lower-case "s" clear nothing, so the letter is matched
// case-sensitively.
TEST(ResetParamFieldsTest, ClearsOnlyTheGroupAsked) {
  struct {
    const char* kind;
    bool s, i, d, b;  // which groups end up cleared
  } cases[] = {{"", true, true, true, true},     {"S", true, false, false, false}, {"I", false, true, false, false},
               {"D", false, false, true, false}, {"B", false, false, false, true}, {"X", false, false, false, false},
               {"s", false, false, false, false}};
  for (const auto& c : cases) {
    // Each case starts from a newly filled session, so clearing done by an earlier case cannot
    // carry over.
    Session s = filledSession();
    sfg_ResetParamFields(s, c.kind);
    for (const auto& v : s.gSParam) EXPECT_EQ(v, c.s ? "" : "x") << "kind '" << c.kind << "'";
    for (auto v : s.gIParam) EXPECT_EQ(v, c.i ? 0 : 7) << "kind '" << c.kind << "'";
    for (auto v : s.gDParam) EXPECT_EQ(v, c.d ? 0.0 : 1.5) << "kind '" << c.kind << "'";
    // A cleared boolean slot reads false, so the expected value is the negation of the flag: for
    // "B", b is true and every slot must be false.
    for (auto v : s.gBParam) EXPECT_EQ(v, !c.b) << "kind '" << c.kind << "'";
  }
}

// Counts processEvents calls on top of the recorded port calls, so the test can check event
// processing separately from the cursor call.
class CountingPort : public RecordingDialogPort {
 public:
  void processEvents() override { ++processed; }
  int processed = 0;
};

// Names match in any letter case and the cursor text is recorded upper-cased ("busy" gives
// "BUSY"). "WAIT" and an empty name record no call, yet processEvents still runs exactly once in
// every case.
TEST(SetCursorTest, KnownNamesInAnyCaseAndEventsAlwaysRun) {
  struct {
    const char* name;
    const char* cursor;  // nullptr: the cursor is left alone
  } cases[] = {{"RESET", "RESET"}, {"busy", "BUSY"}, {"Hand", "HAND"}, {"sql", "SQL"}, {"WAIT", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    CountingPort port;
    sfg_SetCursor(port, c.name);
    if (c.cursor) {
      ASSERT_EQ(port.calls.size(), 1u) << c.name;
      EXPECT_EQ(port.calls[0].kind, "cursor");
      EXPECT_EQ(port.calls[0].text, c.cursor);
    } else {
      EXPECT_TRUE(port.calls.empty()) << c.name;
    }
    EXPECT_EQ(port.processed, 1) << c.name;
  }
}

// A list grid with two header rows, three data rows (one coloured) and a totals row.
TextGrid filledGrid() {
  TextGrid g;
  g.columnCount = 3;
  g.headerRows = 2;
  g.rows = {{"Date", "Hours", "Task"}, {"", "", ""}, {"2025/03/07", "2", "A"}, {"2025/03/08", "1", "B"},
            {"2025/03/09", "4", "C"}, {"", "7", "Total"}};
  // There is one colour entry per row, aligned by index; data row 2 and the totals row carry
  // colours, so the tests can see that clearing removes them.
  g.rowColours = {std::nullopt, std::nullopt, 0xFF0000u, std::nullopt, 0x00FF00u, 0x0000FFu};
  return g;
}

// Without a totals row, the two header rows stay and one blank data row follows, so six rows
// become three; the colour list shrinks with them and the new row has no colour.
TEST(ClearGridTest, KeepsHeaderAndOneEmptyRow) {
  TextGrid g = filledGrid();
  sfg_ClearGrid(g, /*totalsRow=*/false, /*footer=*/false);
  ASSERT_EQ(g.rows.size(), 3u);
  EXPECT_EQ(g.rows[0], (std::vector<std::string>{"Date", "Hours", "Task"}));
  EXPECT_EQ(g.rows[2], (std::vector<std::string>{"", "", ""}));
  ASSERT_EQ(g.rowColours.size(), 3u);
  EXPECT_FALSE(g.rowColours[2].has_value());
}

// With a totals row the grid ends with four rows: the first header row, the already blank second
// header row, a blank data row and the emptied totals row, which loses its colour.
TEST(ClearGridTest, TotalsRowStaysButIsEmptied) {
  TextGrid g = filledGrid();
  sfg_ClearGrid(g, /*totalsRow=*/true, /*footer=*/true);
  ASSERT_EQ(g.rows.size(), 4u);
  EXPECT_EQ(g.rows[1], (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(g.rows[2], (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(g.rows[3], (std::vector<std::string>{"", "", ""}));
  EXPECT_FALSE(g.rowColours[2].has_value());
  EXPECT_FALSE(g.rowColours[3].has_value());
}

// A grid that has only its header still gets a blank data row and a blank totals row, each
// columnCount (2) cells wide, and its colour list grows to match.
TEST(ClearGridTest, GridWithOnlyAHeaderGetsItsEmptyRows) {
  TextGrid g;
  g.columnCount = 2;
  g.headerRows = 1;
  g.rows = {{"A", "B"}};
  g.rowColours = {std::nullopt};
  sfg_ClearGrid(g, true, false);
  ASSERT_EQ(g.rows.size(), 3u);
  EXPECT_EQ(g.rows[1].size(), 2u);
  EXPECT_EQ(g.rows[2].size(), 2u);
  EXPECT_EQ(g.rowColours.size(), 3u);
}

}  // namespace
}  // namespace qrv
