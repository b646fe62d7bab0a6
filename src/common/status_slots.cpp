/*
 * Maps a status bar's six message slots onto its panels and back, stores each slot's kind and
 * message, and builds what an owner-drawn panel paints. A button in panel 1 shifts the slots one
 * panel right, so slot 1 sits in panel 1 or panel 2. statusPanelOfSlot goes from slot to panel,
 * and sfg_StatusBarDisplay goes back the other way. sfg_DisplayBar writes the values that
 * sfg_StatusBarDisplay later reads from the same bar.
 */
#include "common/status_slots.h"

namespace qrv {
namespace {

bool validSlot(int slot) { return slot >= 1 && slot <= 6; }

// The panel of slot 1, which gives the reverse of the offset in statusPanelOfSlot.
int firstSlotPanel(const StatusBar& bar) { return bar.isButtonPanel(1) ? 2 : 1; }

}  // namespace

MessageKindStyle messageKindStyle(const std::string& kind) {
  struct Row {
    const char* kind;
    MessageKindStyle style;
  };
  static const Row kRows[] = {
      {"Msg", {true, {213, 255, 213}, {0, 0, 0}, 29}},
      {"Info", {true, {255, 243, 159}, {0, 0, 0}, 28}},
      {"Error", {true, {255, 0, 0}, {255, 255, 255}, 72}},
      {"Warn", {true, {255, 255, 0}, {0, 0, 0}, 50}},
      {"Alert", {true, {255, 166, 166}, {0, 0, 0}, 101}},
  };
  // The match is linear, exact and case-sensitive; an unknown or empty kind gets the default
  // style, which is not coloured.
  for (const auto& row : kRows)
    if (kind == row.kind) return row.style;
  return MessageKindStyle{};
}

int statusPanelOfSlot(const StatusBar& bar, int slot) { return slot + (bar.isButtonPanel(1) ? 1 : 0); }

void sfg_DisplayBar(AppContext& ctx, const std::string& kind, const std::string& message, StatusBar& bar,
                    int slot) {
  if (!validSlot(slot)) return;
  int panel = statusPanelOfSlot(bar, slot);
  // Switching the panel to plain text and back is what makes it paint again.
  bar.setOwnerDrawn(panel, false);
  bar.setOwnerDrawn(panel, true);
  bar.slotKinds[static_cast<size_t>(slot - 1)] = kind;
  bar.slotMessages[static_cast<size_t>(slot - 1)] = message;
  ctx.session.gStatusType[static_cast<size_t>(slot - 1)] = kind;
  ctx.session.gStatusMsg[static_cast<size_t>(slot - 1)] = message;
  ctx.dialogs.processEvents();
}

void sfg_ResetStatusBar(StatusBar& bar, int slot) {
  if (!validSlot(slot)) return;
  bar.setOwnerDrawn(statusPanelOfSlot(bar, slot), false);
}

std::optional<PanelPaint> sfg_StatusBarDisplay(AppContext&, const StatusBar& bar, int panel) {
  // With a button in panel 1, panel 3 gives slot 2, and panel 1 gives slot 0, which is refused.
  int slot = panel - firstSlotPanel(bar) + 1;
  if (!validSlot(slot)) return std::nullopt;
  PanelPaint paint;
  paint.slot = slot;
  paint.style = messageKindStyle(bar.slotKinds[static_cast<size_t>(slot - 1)]);
  paint.message = bar.slotMessages[static_cast<size_t>(slot - 1)];
  // No event processing here: this runs inside a paint, and letting events run there would paint
  // again from within the paint.
  return paint;
}

}  // namespace qrv
