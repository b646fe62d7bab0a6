/*
 * Gives drop-down lists marked by nameListByLabel their own accessible interface. nameListByLabel
 * installs the factory once per process, then marks the list with a dynamic property and sets its
 * accessible name. When Qt asks for an interface, namedListFactory builds a NamedListAccessible
 * for marked combo boxes only and returns null for anything else. That interface reports the shown
 * entry as its value and as read-only text, exposes the popup view as its single child, and
 * toggles the popup for its press and show-menu actions.
 */
#include "timesheet/windows/named_list.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>

namespace qrv {
namespace {

// The dynamic property nameListByLabel sets and namedListFactory checks; the two must use the same
// name.
constexpr const char* kNamedByLabel = "qrvNamedByLabel";

// A combo box as a screen reader sees it: named by its label, the entry shown as its value and its
// text, the open list as its one child, and the actions to open and close that list.
class NamedListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit NamedListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

  QComboBox* list() const { return static_cast<QComboBox*>(widget()); }

  // Hands out the text interface so a screen reader can read the shown entry as text. Every other
  // interface type goes to the base.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return shown();
    return QAccessibleWidget::text(t);  // the name: the accessible name, else the label's text
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    // Expanded and collapsed follow the popup's visibility at the moment of asking, so they change
    // as the list opens and closes.
    s.expanded = list()->view()->isVisible();
    s.collapsed = !s.expanded;
    s.readOnly = !list()->isEditable();
    return s;
  }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Returns -1 for a null child or any object other than the popup view.
    return child && child->object() == list()->view() ? 0 : -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    // Both action names toggle the list: an open popup is hidden, a closed one is shown.
    if (action == showMenuAction() || action == pressAction()) {
      if (list()->view()->isVisible())
        list()->hidePopup();
      else
        list()->showPopup();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

  // ---- the entry shown, as read-only text without a cursor or selection
  QString text(int startOffset, int endOffset) const override {
    const QString all = shown();
    // Clamps the range to the shown text. For example, with "Hours" shown, text(2, -1) sets the
    // end to 5 and returns "urs". A start at or past the end gives an empty string.
    if (startOffset < 0) startOffset = 0;
    if (endOffset < 0 || endOffset > all.size()) endOffset = static_cast<int>(all.size());
    return startOffset >= endOffset ? QString() : all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(shown().size()); }
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QRect characterRect(int offset) const override {
    const QString all = shown();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(list()->font());
    const QRect box = rect();
    // The box starts at the widget's left edge, moves past the preceding characters' advance plus
    // a 4-pixel inset, and spans the widget's full height. An offset out of range gives an empty
    // rect.
    const int left = box.x() + metrics.horizontalAdvance(all.left(offset)) + 4;
    return QRect(left, box.y(), metrics.horizontalAdvance(all.at(offset)), box.height());
  }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return {};
  }

 private:
  // With no current entry (index -1), the list reads as empty instead of giving currentText.
  QString shown() const { return list()->currentIndex() < 0 ? QString() : list()->currentText(); }
};

QAccessibleInterface* namedListFactory(const QString&, QObject* object) {
  auto* list = qobject_cast<QComboBox*>(object);
  // A null here lets later-asked factories or Qt's own combo box interface answer for unmarked
  // lists and other objects.
  if (!list || !list->property(kNamedByLabel).toBool()) return nullptr;
  return new NamedListAccessible(list);
}

}  // namespace

void nameListByLabel(QComboBox* list, const QString& label) {
  // Factories installed later are asked first, so this one comes before Qt's own for these lists.
  static const bool installed = [] {
    QAccessible::installFactory(&namedListFactory);
    return true;
  }();
  (void)installed;
  list->setProperty(kNamedByLabel, true);
  list->setAccessibleName(label);
}

}  // namespace qrv
