#include "timesheet/windows/side_bar.h"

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

QPushButton* SideBar::add(const QString& caption, const QString& keyText, std::function<void()> run) {
  auto* button = new QPushButton(caption, this);
  button->setAccessibleName(caption);
  button->setFocusPolicy(Qt::NoFocus);
  button->setMinimumHeight(30);
  if (!keyText.isEmpty()) button->setToolTip(caption + "  [" + keyText + "]");
  connect(button, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
  layout_->addWidget(button);
  return button;
}

void SideBar::addGap() { layout_->addSpacing(12); }
void SideBar::addStretch() { layout_->addStretch(1); }

void addWindowKey(QWidget* owner, const QKeySequence& key, std::function<void()> run) {
  auto* shortcut = new QShortcut(key, owner);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(shortcut, &QShortcut::activated, owner, [run = std::move(run)] { run(); });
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
