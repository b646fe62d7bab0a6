// Driving the security windows in tests: activation, modal windows opened by entry points, the
// status bar's message and pictures of a window for looking at.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/windows/look.h"
#include "common/windows/status_bar_widget.h"

namespace qrv::test {

// The program's style, palette and font, as the windows look in the program.
inline void useProgramLook() { applyLook(*qApp); }

// Shows the window and makes it the active one, so that focus moves send their events.
inline void activate(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

template <class T>
T* child(const QWidget& window, const char* name) {
  T* c = window.findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Types into a field the way a user does, replacing what it held.
inline void typeInto(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
}

inline void pressEnter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

// What the message panel (slot 1) of a window's status bar shows, and the slot's kind.
inline std::string shownMessage(const StatusBarWidget* bar) { return bar->shownText(1).toStdString(); }

// True when the message panel shows its whole message: text in 8 points after a 16 px icon.
inline bool messageFits(const StatusBarWidget* bar) {
  QFont font = bar->panel(1)->font();
  font.setPointSize(8);
  const int needed = QFontMetrics(font).horizontalAdvance(bar->shownText(1)) + 16 + 6 + 2;
  return bar->panel(1)->contentsRect().width() >= needed;
}

// True when the window sits in the middle of its screen's free area (within a pixel of rounding).
inline bool isCentred(const QWidget& window) {
  const QRect area = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  return std::abs(frame.center().x() - area.center().x()) <= 1 && std::abs(frame.center().y() - area.center().y()) <= 1;
}

// Runs `drive` on the modal window an entry point opens, once it is up. A window still open
// after five seconds is closed, so that a broken drive fails instead of hanging.
inline void whenModal(std::function<void(QWidget*)> drive) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(poll, &QTimer::timeout, [poll, drive, started] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      poll->stop();
      poll->deleteLater();
      drive(modal);
      return;
    }
    if (started->elapsed() > 5000) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window came up";
    }
  });
  poll->start(10);
}

// Closes any modal window that comes up within `ms` and counts it: for entry points that must
// not show a window at all.
inline std::shared_ptr<int> closeAnyModal(int ms) {
  auto shown = std::make_shared<int>(0);
  QTimer::singleShot(ms, [shown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ++*shown;
      modal->close();
    }
  });
  return shown;
}

// Saves the window as PNG under screenshots/ beside the test program, at its usual size and as a
// screen scaled to 150% would show it.
inline void saveScreenshots(QWidget& window, const QString& name) {
  const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(window.grab().save(dir + "/" + name + ".png"));
  QPixmap scaled(window.size() * 1.5);
  scaled.setDevicePixelRatio(1.5);
  scaled.fill(window.palette().color(QPalette::Window));
  window.render(&scaled);
  EXPECT_TRUE(scaled.save(dir + "/" + name + "@150.png"));
}

}  // namespace qrv::test
