// The "Security Access" window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "common/windows/access_window.h"

namespace qrv {
namespace {

// The content's first three fields fill the three labels. With offsets 0 and 5 the window sits
// vertically centred and 50 pixels right of horizontal centre on its screen.
TEST(AccessWindow, ShowsTheRuleProgramAndRoutineAndIsPlacedByItsOffsets) {
  AccessWindowContent content{"DEB [44]", "SysFuncQuorvel", "sfqrv_CheckUserAccess", 0, 5};
  TfrmCMN008 window(content);
  EXPECT_EQ(window.windowTitle(), "Security Access");
  const std::pair<const char*, const char*> labels[] = {
      {"lblErrorNo", "DEB [44]"}, {"lblPrgName", "SysFuncQuorvel"}, {"lblRoutine", "sfqrv_CheckUserAccess"}};
  for (const auto& [name, text] : labels) {
    auto* label = window.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text().toStdString(), text) << name;
    // Each label must also carry a name a screen reader can announce.
    EXPECT_FALSE(label->accessibleName().isEmpty()) << name;
  }
  bool advice = false;
  // The advice line is found by its text among all labels, since it has no object name checked
  // here.
  for (auto* l : window.findChildren<QLabel*>())
    advice |= l->text() == "Contact the System Administrator for Access Rights";
  EXPECT_TRUE(advice);
  EXPECT_EQ(window.findChild<QPushButton*>("btnClose")->text(), "Close");

  // Position is measured only once the window is shown and placed on a screen.
  window.show();
  const QRect screen = window.screen()->geometry();
  EXPECT_EQ(window.y() - screen.top(), (screen.height() - window.height()) / 2);
  EXPECT_EQ(window.x() - screen.left(), (screen.width() - window.width()) / 2 + 50);
}

}  // namespace
}  // namespace qrv
