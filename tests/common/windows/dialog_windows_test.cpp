/*
 * Exercises the error window, the three message window kinds and the yes/no prompt, each built
 * directly and, where it needs a running dialog, driven by single-shot timers. These timers fire
 * inside exec's event loop and close the dialog so exec returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include "common/windows/error_window.h"
#include "common/windows/message_window.h"
#include "common/windows/prompt_window.h"

namespace qrv {
namespace {

using DialogWindows = ::testing::Test;

// The first window is built with no suggestion text and keeps the fixed height, while adding
// suggestion text shows the panel and makes the window taller.
TEST_F(DialogWindows, ErrorWindowHidesAnEmptySuggestionPanelAndIs320High) {
  ErrorWindowContent c{"999999", "\rSQL Error on Table: SPID :-", "Uni", "QRV_GetSPID", "", "14.47.41", " "};
  ErrorWindow bare(c);
  EXPECT_FALSE(bare.suggestionsShown());
  EXPECT_EQ(bare.height(), ErrorWindow::kHeightWithoutSuggestions);

  c.suggestions = "\rCheck the connection";
  ErrorWindow full(c);
  EXPECT_TRUE(full.suggestionsShown());
  EXPECT_GT(full.height(), ErrorWindow::kHeightWithoutSuggestions);
  EXPECT_EQ(full.windowTitle(), "System Error");
}

// The Information caption has two spaces and its text gains two leading newlines, while the other
// kinds gain one.
TEST_F(DialogWindows, MessageWindowsCarryTheirCaptionAndText) {
  const struct {
    MessageWindow::Kind kind;
    const char* caption;
    const char* text;
  } cases[] = {
      {MessageWindow::Kind::Information, "System  Information Message", "\n\nSaved"},
      {MessageWindow::Kind::Message, "System Message", "\nSaved"},
      {MessageWindow::Kind::Warning, "System Warning", "\nSaved"},
  };
  for (const auto& c : cases) {
    MessageWindow w(c.kind, "Saved", 0);
    EXPECT_EQ(w.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(w.findChild<QPlainTextEdit*>("text")->toPlainText().toStdString(), c.text);
  }
}

// A time of 20 starts a timer that accepts the dialog, so exec returns without any input.
TEST_F(DialogWindows, MessageWindowWithATimeClosesByItself) {
  MessageWindow w(MessageWindow::Kind::Message, "bye", 20);
  EXPECT_EQ(w.exec(), QDialog::Accepted);  // returns only because the timer closed it
}

// With a time of 0 nothing closes it: after 100 ms the window is still visible, and Return is then
// sent only so exec can return.
TEST_F(DialogWindows, MessageWindowWithoutATimeWaitsForTheUser) {
  MessageWindow w(MessageWindow::Kind::Message, "stay", 0);
  bool stillOpen = false;
  QTimer::singleShot(100, [&] {
    stillOpen = w.isVisible();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
  });
  w.exec();
  EXPECT_TRUE(stillOpen);
}

TEST_F(DialogWindows, PromptAnswersByKey) {
  // Y answers yes, while N and Escape both answer no.
  for (auto [key, expected] : {std::pair{Qt::Key_Y, true}, std::pair{Qt::Key_N, false}, std::pair{Qt::Key_Escape, false}}) {
    PromptWindow w("Delete", "Delete this entry?");
    // The key is copied into the lambda so the timer sees this pass's value.
    QTimer::singleShot(0, [&w, key = key] {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(&w, &press);
    });
    w.exec();
    EXPECT_EQ(w.answer(), expected) << key;
  }
}

}  // namespace
}  // namespace qrv
