/*
 * Checks how message kinds map to colours and icons, and how status bar slots are written,
 * repainted and read back. A slot number from 1 to 6 is stored in the session arrays gStatusType
 * and gStatusMsg at index slot minus one. Each write is recorded on a RecordingStatusBar as its
 * panel being switched off and then on, so the tests read the repaint order from `switches`. A bar
 * built with {1} has a button in panel 1, which moves every slot one panel up. AppFixture supplies
 * the context, the session and the dialog counters that each call needs.
 */
#include <gtest/gtest.h>

#include "common/status_slots.h"
#include "support/app_fixture.h"

namespace qrv {
namespace {

using test::AppFixture;

// Kind names are matched by exact case: "error" and the empty text both get the uncoloured style
// with icon 49. Colours are checked only for coloured kinds, since an uncoloured style's colours
// carry no meaning here.
TEST(StatusSlots, KindStyles) {
  struct Case {
    const char* kind;
    bool coloured;
    Rgb background, text;
    int icon;
  } cases[] = {
      {"Msg", true, {213, 255, 213}, {0, 0, 0}, 29},   {"Info", true, {255, 243, 159}, {0, 0, 0}, 28},
      {"Error", true, {255, 0, 0}, {255, 255, 255}, 72}, {"Warn", true, {255, 255, 0}, {0, 0, 0}, 50},
      {"Alert", true, {255, 166, 166}, {0, 0, 0}, 101}, {"error", false, {}, {}, 49},
      {"", false, {}, {}, 49},
  };
  for (const auto& c : cases) {
    MessageKindStyle st = messageKindStyle(c.kind);
    EXPECT_EQ(st.coloured, c.coloured) << c.kind;
    if (c.coloured) {
      EXPECT_EQ(st.background, c.background) << c.kind;
      EXPECT_EQ(st.text, c.text) << c.kind;
    }
    EXPECT_EQ(st.icon, c.icon) << c.kind;
  }
}

TEST(StatusSlots, DisplayWritesTheSlotAndRepaintsItsPanel) {
  AppFixture f;
  RecordingStatusBar plain;
  RecordingStatusBar withButton({1});
  // Slot 2 on a plain bar is stored at index 1 and repaints panel 2, and the dialogs record one
  // processed event pass.
  sfg_DisplayBar(f.ctx(), "Error", "The Supervisor Code entered is INVALID", plain, 2);
  EXPECT_EQ(f.session().gStatusType[1], "Error");
  EXPECT_EQ(f.session().gStatusMsg[1], "The Supervisor Code entered is INVALID");
  EXPECT_EQ(plain.switches, (std::vector<RecordingStatusBar::Switch>{{2, false}, {2, true}}));
  EXPECT_EQ(f.dialogs().eventsProcessed, 1);

  sfg_DisplayBar(f.ctx(), "Msg", "Saved", withButton, 1);
  EXPECT_EQ(withButton.switches, (std::vector<RecordingStatusBar::Switch>{{2, false}, {2, true}}));

  // A reset switches the slot's panel off but leaves the session's type and message for that slot
  // unchanged, as the last check shows.
  sfg_ResetStatusBar(withButton, 1);
  EXPECT_EQ(withButton.switches.back(), (RecordingStatusBar::Switch{2, false}));
  EXPECT_EQ(f.session().gStatusMsg[0], "Saved");  // the slot keeps its values
}

// Slots 0 and 7, and -1 for a reset, are out of range: no panel is switched and every session
// message stays empty.
TEST(StatusSlots, SlotsOutsideOneToSixAreIgnored) {
  AppFixture f;
  RecordingStatusBar bar;
  sfg_DisplayBar(f.ctx(), "Msg", "x", bar, 0);
  sfg_DisplayBar(f.ctx(), "Msg", "x", bar, 7);
  sfg_ResetStatusBar(bar, -1);
  EXPECT_TRUE(bar.switches.empty());
  for (const auto& m : f.session().gStatusMsg) EXPECT_EQ(m, "");
}

// Each window's status line is its own: a message written to one bar is painted by that bar only
// (in its first slot panel: panel 1, or panel 2 behind a button); the session keeps the last one.
TEST(StatusSlots, EachBarPaintsItsOwnSlots) {
  AppFixture f;
  RecordingStatusBar first;
  RecordingStatusBar second({1});
  sfg_DisplayBar(f.ctx(), "Warn", "Check the date", second, 1);
  sfg_DisplayBar(f.ctx(), "Info", "Records Displayed : 50", first, 1);
  // sfg_StatusBarDisplay takes a panel number, not a slot. On the bar with a button, panel 2 maps
  // back to slot 1, and panel 7 still yields slot 6. On the plain bar, panel 7 gives nothing. Each
  // result's message comes from that bar, not from the session's last write.
  auto a = sfg_StatusBarDisplay(f.ctx(), first, 1);
  auto b = sfg_StatusBarDisplay(f.ctx(), second, 2);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->slot, 1);
  EXPECT_EQ(b->slot, 1);
  EXPECT_EQ(a->message, "Records Displayed : 50");
  EXPECT_EQ(b->message, "Check the date");
  // The style (Warn's icon 50) and the 8-point font come back together with the message.
  EXPECT_EQ(b->style.icon, 50);
  EXPECT_EQ(b->fontPoints, 8);
  EXPECT_EQ(f.session().gStatusMsg[0], "Records Displayed : 50");
  // A slot this bar never wrote paints empty, in the panel's own colours.
  auto never = sfg_StatusBarDisplay(f.ctx(), second, 3);
  ASSERT_TRUE(never);
  EXPECT_EQ(never->message, "");
  EXPECT_FALSE(never->style.coloured);
  EXPECT_FALSE(sfg_StatusBarDisplay(f.ctx(), first, 0));
  EXPECT_FALSE(sfg_StatusBarDisplay(f.ctx(), second, 1));  // the button panel
  EXPECT_FALSE(sfg_StatusBarDisplay(f.ctx(), first, 7));
  EXPECT_EQ(sfg_StatusBarDisplay(f.ctx(), second, 7)->slot, 6);
}

}  // namespace
}  // namespace qrv
