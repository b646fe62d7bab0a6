// Driving the time logging windows as a user does: keys to the focused control, and actions on the
// modal windows they open.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace qrv::test {

// Runs `act` on the next modal window of type W as soon as it shows (checked every 10 ms for up to
// five seconds). A window that never shows leaves `act` unrun, which the caller's checks notice; a
// modal window still open then (one `act` failed to close) is closed, so that a test fails rather
// than waits for ever.
template <class W>
void onNextModal(std::function<void(W*)> act) {
  auto* timer = new QTimer;
  auto started = std::make_shared<int>(0);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, started, act] {
    if (++*started > 500) {
      timer->stop();
      timer->deleteLater();
      if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
      return;
    }
    auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(window);
  });
  timer->start();
}

// Makes a window the active one, so that its keys (window-wide short-cuts included) reach it.
inline void activate(QWidget* window) {
  if (QApplication::activeWindow() == window) return;
  QApplication::setActiveWindow(window);
  window->activateWindow();
  [[maybe_unused]] bool active = QTest::qWaitForWindowActive(window, 2000);
}

inline void showActive(QWidget& w) {
  w.show();
  activate(&w);
  QApplication::processEvents();
}

// The control of `widget`'s window that holds (or last held) the focus there.
inline QWidget* focusIn(QWidget* widget) {
  QWidget* top = widget->window();
  return top->focusWidget() ? top->focusWidget() : top;
}

// A key to the focused control of `widget`'s window, which becomes the active one.
inline void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  activate(widget->window());
  QTest::keyClick(focusIn(widget), key, modifiers);
  QApplication::processEvents();
}

// Text typed into the focused control of `widget`'s window.
inline void typeText(QWidget* widget, const QString& text) {
  activate(widget->window());
  QTest::keyClicks(focusIn(widget), text);
  QApplication::processEvents();
}

// The name a screen reader (or a desktop test) finds a control by: its accessible interface's.
inline QString accessibleNameOf(QWidget* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// Every control of the window carries an accessible name, and every labelled one the text of its
// label, as its accessible interface gives it (a drop-down list included, whatever it shows).
inline void expectNamedControls(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->buddy()) {
      const std::string caption = QString(label->text()).remove('&').toStdString();
      EXPECT_EQ(label->buddy()->accessibleName().toStdString(), caption);
      EXPECT_EQ(accessibleNameOf(label->buddy()).toStdString(), caption);
    }
  }
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (qobject_cast<QAbstractItemView*>(control->parentWidget())) continue;  // a view's own parts
    const bool isControl = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                           qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QAbstractButton*>(control);
    if (isControl) {
      EXPECT_FALSE(control->accessibleName().isEmpty())
          << control->metaObject()->className() << " " << control->objectName().toStdString();
      EXPECT_EQ(accessibleNameOf(control).toStdString(), control->accessibleName().toStdString())
          << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
  }
}

}  // namespace qrv::test
