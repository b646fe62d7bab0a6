// The six status-bar message slots of a window's status bar, and how a panel shows them. Each bar
// paints its own slots, so one window's message never shows in another's status line; the session
// keeps the message last written anywhere. The core decides what a panel shows (colours, icon,
// text); the Qt layer only paints it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

// The status bar of one window as the core sees it. Panels are counted from 0.
class StatusBar {
 public:
  virtual ~StatusBar() = default;
  // True when that panel holds a button; a button in panel 1 shifts every slot one panel right.
  virtual bool isButtonPanel(int panel) const = 0;
  // Owner-drawn panels show a slot (through sfg_StatusBarDisplay); plain ones their own text.
  virtual void setOwnerDrawn(int panel, bool ownerDrawn) = 0;

  // The kind and message of each slot as last written to this bar, slot 1 first.
  std::array<std::string, 6> slotKinds{};
  std::array<std::string, 6> slotMessages{};
};

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The look of one message kind. A kind outside the table keeps the panel's own colours.
struct MessageKindStyle {
  bool coloured = false;  // false: background and text colour stay as they are
  Rgb background;
  Rgb text;
  int icon = 49;  // image number in the shared image list
};

// The style of a kind, compared exactly ("error" is not "Error").
MessageKindStyle messageKindStyle(const std::string& kind);

// What one owner-drawn panel paints.
struct PanelPaint {
  int slot = 0;  // 1 to 6
  MessageKindStyle style;
  std::string message;
  int fontPoints = 8;
};

// The panel that shows slot `slot` (1 to 6) on this bar.
int statusPanelOfSlot(const StatusBar& bar, int slot);

// Writes kind and message into slot `slot` of the bar (and of the session) and has its panel painted again, then lets pending
// events run so the message shows before the caller goes on. Slots outside 1 to 6 are ignored.
void sfg_DisplayBar(AppContext& ctx, const std::string& kind, const std::string& message, StatusBar& bar,
                    int slot);

// Returns the slot's panel to its own text; the slot keeps its values.
void sfg_ResetStatusBar(StatusBar& bar, int slot);

// What panel `panel` of the bar paints (the bar's own slot); nothing when the panel shows no slot.
std::optional<PanelPaint> sfg_StatusBarDisplay(AppContext& ctx, const StatusBar& bar, int panel);

// A status bar for tests: panels without buttons unless listed, every switch recorded.
class RecordingStatusBar : public StatusBar {
 public:
  struct Switch {
    int panel;
    bool ownerDrawn;
    bool operator==(const Switch&) const = default;
  };
  explicit RecordingStatusBar(std::vector<int> buttonPanels = {}) : buttons_(std::move(buttonPanels)) {}
  bool isButtonPanel(int panel) const override {
    for (int b : buttons_)
      if (b == panel) return true;
    return false;
  }
  void setOwnerDrawn(int panel, bool ownerDrawn) override { switches.push_back({panel, ownerDrawn}); }

  std::vector<Switch> switches;

 private:
  std::vector<int> buttons_;
};

}  // namespace qrv
