// The command column at the side of the time logging windows, and the window-wide keys that run
// the same commands.
#pragma once

#include <QKeySequence>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace qrv {

class SideBar : public QWidget {
  Q_OBJECT
 public:
  explicit SideBar(const QString& accessibleName, QWidget* parent = nullptr);
  // A button named by its caption that shows its key after it, as "Show Open [F7]" (Esc, which
  // every window's Exit answers to, is left to the tip). The buttons take no focus: the keys reach
  // them, and Tab stays among the fields.
  QPushButton* add(const QString& caption, const QString& keyText, std::function<void()> run);
  void addGap();
  void addStretch();

 private:
  QVBoxLayout* layout_;
};

// The text of a command button: the caption, then its key in brackets ("Save [F10]"); the caption
// alone without a key.
QString captionWithKey(const QString& caption, const QString& keyText);
// Gives a side bar button another caption (its accessible name too), keeping the key it shows.
void setSideBarCaption(QPushButton* button, const QString& caption);

// A key that runs `run` while the focus is anywhere inside `owner`.
void addWindowKey(QWidget* owner, const QKeySequence& key, std::function<void()> run);

// The body of a window with a command column: the window's margins and spacing, the column first.
QHBoxLayout* sideBarBody(SideBar* side);

// The window's top-level layout: `body` takes the spare height, the status bar sits below it, edge
// to edge.
QVBoxLayout* bodyOverStatusBar(QWidget* window, QLayout* body, QWidget* statusBar);

}  // namespace qrv
