#include "timesheet/windows/side_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/windows/look.h"

namespace qrv {

SideBar::SideBar(const QString& accessibleName, QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  setObjectName("SideBar");
  setAccessibleName(accessibleName);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(4);
  setMinimumWidth(130);
}

namespace {

constexpr const char* kKeyProperty = "qrvKeyText";

// The key a caption shows: every key but Esc, which closes every window alike.
QString shownKey(const QString& keyText) { return keyText == "Esc" ? QString() : keyText; }

}  // namespace

QString captionWithKey(const QString& caption, const QString& keyText) {
  return keyText.isEmpty() ? caption : caption + " [" + keyText + "]";
}

void setSideBarCaption(QPushButton* button, const QString& caption) {
  const QString keyText = button->property(kKeyProperty).toString();
  button->setText(captionWithKey(caption, shownKey(keyText)));
  button->setAccessibleName(caption);
  button->setToolTip(keyText.isEmpty() ? QString() : captionWithKey(caption, keyText));
}

QPushButton* SideBar::add(const QString& caption, const QString& keyText, std::function<void()> run) {
  auto* button = new QPushButton(this);
  button->setProperty(kKeyProperty, keyText);
  setSideBarCaption(button, caption);
  button->setFocusPolicy(Qt::NoFocus);
  button->setMinimumHeight(30);
  connect(button, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
  layout_->addWidget(button);
  return button;
}

void SideBar::addGap() { layout_->addSpacing(12); }
void SideBar::addStretch() { layout_->addStretch(1); }

namespace {

// Keeps Esc for an open drop-down list: the list is a child of the window, so the window's Esc
// would otherwise go off first and clear the form. Claiming the key (accepting its shortcut
// override) hands it to the list, which closes, and only it.
class ListKeepsItsEscape : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      event->accept();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void addWindowKey(QWidget* owner, const QKeySequence& key, std::function<void()> run) {
  auto* shortcut = new QShortcut(key, owner);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(shortcut, &QShortcut::activated, owner, [run = std::move(run)] { run(); });
  if (key == QKeySequence(Qt::Key_Escape)) {
    auto* keep = new ListKeepsItsEscape(owner);
    for (QComboBox* list : owner->findChildren<QComboBox*>()) list->view()->installEventFilter(keep);
  }
}

QHBoxLayout* sideBarBody(SideBar* side) {
  auto* body = new QHBoxLayout;
  body->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  body->setSpacing(kWindowSpacing);
  body->addWidget(side);
  return body;
}

QVBoxLayout* bodyOverStatusBar(QWidget* window, QLayout* body, QWidget* statusBar) {
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(body, 1);
  outer->addWidget(statusBar);
  return outer;
}

}  // namespace qrv
