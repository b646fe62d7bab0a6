// The message box of the dialog port under its title, and the error window's button that ends the
// program: named for screen readers and out of reach of the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "common/windows/error_window.h"
#include "common/windows/qt_dialog_port.h"

namespace qrv {
namespace {

// The title and text of the message box the port shows, read while it is open and then closed.
struct ShownBox {
  QString title, text;
};

template <typename Show>
ShownBox boxOf(Show show) {
  ShownBox seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {box->windowTitle(), box->text()};
    box->accept();
  });
  show();
  return seen;
}

TEST(ErrorBox, CarriesTheTitleItIsGiven) {
  QtDialogPort port;
  const struct {
    const char* title;  // null: the standard box
    const char* expectedTitle;
  } cases[] = {
      {"Log-in Process", "Log-in Process"},
      {nullptr, "Error"},
  };
  for (const auto& c : cases) {
    const ShownBox box = boxOf([&] {
      if (c.title)
        port.errorBoxTitled(c.title, "Password is INVALID");
      else
        port.errorBox("Password is INVALID");
    });
    EXPECT_EQ(box.title.toStdString(), c.expectedTitle);
    EXPECT_EQ(box.text.toStdString(), "Password is INVALID");
  }
  // A carriage return of the suite's texts is a line break.
  EXPECT_EQ(boxOf([&] { port.errorBox("SQL Error\rno such table"); }).text.toStdString(), "SQL Error\nno such table");
}

// The caption-less button ends the program at once: a screen reader names it, and neither Tab nor
// Space from the Close button can reach it.
TEST(ErrorWindow, TheEndProgramButtonIsNamedAndOutOfTheTabChain) {
  ErrorWindow window(ErrorWindowContent{"999999", "\rfailed", "Uni", "Open", "", "14.47.41", ""});
  window.show();
  QApplication::processEvents();
  auto* end = window.findChild<QPushButton*>("endProgram");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->text(), "");
  EXPECT_EQ(end->accessibleName(), "End Program");
  EXPECT_EQ(end->focusPolicy(), Qt::NoFocus);
  // Walking the whole Tab chain from the first field never lands on it.
  QWidget* w = window.nextInFocusChain();
  for (int i = 0; i < 50; ++i, w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) EXPECT_NE(w, end);
}

}  // namespace
}  // namespace qrv
