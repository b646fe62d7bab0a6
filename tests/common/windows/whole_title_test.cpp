// The error and message boxes are wide enough for their whole title as the window system shows it
// ("Error — QUORVEL : Time Sheets"), which it otherwise cuts ("Error — QUORV…"). Run at the scaling of
// the test program and once more at QT_SCALE_FACTOR 1.5.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/windows/error_window.h"
#include "common/windows/message_window.h"
#include "common/windows/qt_dialog_port.h"
#include "support/qt/scaled_run.h"

namespace qrv {
namespace {

const char* const kProgram = "QUORVEL : Time Sheets";

// The width the title needs: the title and the program's name in a bold title font, and a title
// bar's icon and three buttons (each about as wide as the bar is high).
int neededFor(const QString& title) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  return fm.horizontalAdvance(title + QString::fromUtf8(" \u2014 ") + kProgram) + 4 * fm.height();
}

class WholeTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(kProgram);
  }
  void TearDown() override { QGuiApplication::setApplicationDisplayName(saved_); }

 private:
  QString saved_;
};

// The port's error box, read while it is open.
TEST_F(WholeTitle, ErrorBoxesShowTheirWholeTitle) {
  QtDialogPort port;
  const struct {
    const char* title;  // null: the standard box
    const char* text;
  } cases[] = {
      {nullptr, "Password is INVALID"},
      {nullptr, "x"},
      {"Log-in Process", "No"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int width = 0;
    QString title;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      width = box->width();
      title = box->windowTitle();
      box->accept();
    });
    if (c.title)
      port.errorBoxTitled(c.title, c.text);
    else
      port.errorBox(c.text);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_GE(width, neededFor(title)) << title.toStdString();
  }
}

TEST_F(WholeTitle, MessageAndErrorWindowsShowTheirWholeTitle) {
  const std::function<QWidget*()> windows[] = {
      [] { return new MessageWindow(MessageWindow::Kind::Information, "Saved", 0); },
      [] { return new MessageWindow(MessageWindow::Kind::Message, "Saved", 0); },
      [] { return new MessageWindow(MessageWindow::Kind::Warning, "Careful", 0); },
      [] { return new ErrorWindow(ErrorWindowContent{"999999", "\rfailed", "Uni", "Open", "", "14.47.41", ""}); },
  };
  for (const auto& make : windows) {
    std::unique_ptr<QWidget> w(make());
    w->show();
    QApplication::processEvents();
    SCOPED_TRACE(w->windowTitle().toStdString());
    EXPECT_GE(w->width(), neededFor(w->windowTitle()));
  }
}

// In the child run: the scaling asked for is the one the windows are drawn at.
TEST(WholeTitleScaling, IsTheOneAsked) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  if (!test::runningScaled() || !scale) GTEST_SKIP() << "runs in the scaled child";
  EXPECT_DOUBLE_EQ(qApp->devicePixelRatio(), std::atof(scale));
}

TEST(WholeTitleScaling, AtOneAndAHalf) {
  if (test::runningScaled()) GTEST_SKIP() << "the child itself";
  std::string output;
  EXPECT_TRUE(test::scaledRun("WholeTitle.*:WholeTitleScaling.IsTheOneAsked", "1.5", output)) << output;
  EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

}  // namespace
}  // namespace qrv
