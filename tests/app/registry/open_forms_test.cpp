// The open-form registry and the toolbar mask, without windows.
#include <gtest/gtest.h>

#include "app/open_forms.h"

namespace qrv {
namespace {

// Each case passes one mask to toolbarButtonsOfMask. Only the first three characters count, and
// only an upper-case "Y" turns a button on: the first gives print, the second the five grid
// buttons, the third export alone. For example "YYNNNNNNNN" gives all six, and "NNNYYYYYYY" gives
// none.
TEST(ToolbarMask, EachPositionEnablesItsButtons) {
  struct Case {
    const char* mask;
    ToolbarButtons expected;  // print, custom, excel, restore, group, colsort
  };
  const ToolbarButtons none;
  const ToolbarButtons grid{false, true, true, true, true, true};
  const ToolbarButtons all{true, true, true, true, true, true};
  const Case cases[] = {
      {"NNNNNNNNNN", none},
      {"NNN", none},
      {"YNN", {true, false, false, false, false, false}},
      {"NYN", grid},
      {"NNY", {false, false, true, false, false, false}},  // export alone
      {"YYYYNYNNNN", all},
      {"YYNNNNNNNN", all},
      {"yyy", none},         // letters other than "Y" have no effect
      {"NNNYYYYYYY", none},  // positions beyond the third have no effect
      {"Y", {true, false, false, false, false, false}},
      {"", none},
  };
  for (const Case& c : cases) EXPECT_EQ(toolbarButtonsOfMask(c.mask), c.expected) << c.mask;
}

// Each add appends an entry holding the pending gSTitle and the current gFormCount, in call order,
// and then clears gSTitle.
TEST(OpenFormRegistry, AddTakesThePendingTitleAndTheCurrentNumber) {
  Session s;
  s.gFormCount = 1;
  s.gSTitle = "QUORVEL : Time Sheets";
  smdi_Add_FormGrid(s, "TSH000");
  s.gFormCount = 2;
  s.gSTitle = "QUORVEL : Licnesed Servers";
  smdi_Add_FormGrid(s, "TSH200");
  ASSERT_EQ(s.gOpenForms.size(), 2u);
  EXPECT_EQ(s.gOpenForms[0].FormTitle, "QUORVEL : Time Sheets");
  EXPECT_EQ(s.gOpenForms[0].FormName, "TSH000");
  EXPECT_EQ(s.gOpenForms[0].FormNumber, 1);
  EXPECT_EQ(s.gOpenForms[1].FormName, "TSH200");
  EXPECT_EQ(s.gOpenForms[1].FormNumber, 2);
  EXPECT_TRUE(s.gSTitle.empty());
}

// The number arrives as text, and only a whole integer (blanks around it are allowed) removes an
// entry: " 3 " removes form 3, while "", "abc", "2x" and the unknown "9" leave all three entries.
TEST(OpenFormRegistry, DeleteRemovesOnlyTheEntryOfThatNumber) {
  struct Case {
    const char* number;
    std::vector<int> left;
  };
  const Case cases[] = {
      {"2", {1, 3}}, {" 3 ", {1, 2}}, {"", {1, 2, 3}}, {"abc", {1, 2, 3}}, {"2x", {1, 2, 3}}, {"9", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Session s;
    for (int n = 1; n <= 3; ++n) {
      s.gFormCount = n;
      s.gSTitle = "Form " + std::to_string(n);
      smdi_Add_FormGrid(s, "TSH000");
    }
    smdi_Delete_FormGrid(s, c.number);
    std::vector<int> left;
    for (const auto& f : s.gOpenForms) left.push_back(f.FormNumber);
    EXPECT_EQ(left, c.left) << "'" << c.number << "'";
  }
}

}  // namespace
}  // namespace qrv
