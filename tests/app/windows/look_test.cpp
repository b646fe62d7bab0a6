#include "app/windows/look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>

namespace qrv {
namespace {

// The program may end before its application object is ready (a start-up failure): the font
// preparation must end with it rather than wait for an application that never comes.
TEST(FontWarmUp, EndsWhenTheApplicationNeverBecomesReady) {
  { FontWarmUp fonts; }
  SUCCEED();
}

TEST(FontWarmUp, FillsQtsFontDatabaseOnceTheApplicationIsReady) {
  FontWarmUp fonts;
  fonts.applicationReady();
  fonts.wait();
  fonts.wait();  // a second wait returns at once
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// Without a desktop (offscreen) Qt knows no icon folder; the look adds the system's, so the toolbar
// shows the theme's pictures as it does on X11.
TEST(Look, FindsTheIconThemeWithoutADesktop) {
  applyLook(*qApp);
  EXPECT_EQ(QIcon::themeName(), "Adwaita");
  EXPECT_TRUE(QIcon::hasThemeIcon("document-print"));
}

}  // namespace
}  // namespace qrv
