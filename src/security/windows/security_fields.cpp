#include "security/windows/security_fields.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include "app/windows/upper_case_edit.h"
#include "common/messages.h"
#include "common/windows/status_bar_widget.h"

namespace qrv {
namespace {

// Enter on a focused button presses it. Handled at the button, not the window: Enter in a field
// moves the focus on and then reaches the window, where it must not press the button it moved to.
class EnterPresses : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    static_cast<QPushButton*>(watched)->click();
    return true;
  }
};

QIcon eyeIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = QApplication::palette().color(QPalette::ButtonText);
  QPainterPath lid;
  lid.moveTo(3, 16);
  lid.quadTo(16, 3, 29, 16);
  lid.quadTo(16, 29, 3, 16);
  p.setPen(QPen(ink, 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(lid);
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(16, 16), 5, 5);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(14, 14), 1.6, 1.6);
  return QIcon(pixmap);
}

}  // namespace

QLineEdit* upperCaseField(const QString& objectName, const QString& accessibleName, bool password) {
  auto* field = new UpperCaseEdit(accessibleName, kFieldLength, password);
  field->setObjectName(objectName);
  // Wide enough for ten of the widest capitals.
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(kFieldLength, 'W')) + 16);
  return field;
}

void showInClear(QLineEdit* field, bool clear) {
  field->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

QFormLayout* fieldForm() {
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
  form->setHorizontalSpacing(kWindowSpacing);
  form->setVerticalSpacing(kWindowSpacing);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return form;
}

QLabel* addField(QFormLayout* form, const QString& label, QWidget* field) {
  auto* l = new QLabel(label);
  l->setBuddy(field);
  form->addRow(l, field);
  return l;
}

QLabel* addFieldRow(QFormLayout* form, const QString& label, QWidget* field, QLayout* row) {
  auto* l = new QLabel(label);
  l->setBuddy(field);
  form->addRow(l, row);
  return l;
}

QPushButton* captionButton(const QString& objectName, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(objectName);
  b->setAccessibleName(QString(caption).remove('&').trimmed());
  // Enter is handled by each window: the focused button is pressed, a field moves on.
  b->setAutoDefault(false);
  b->setDefault(false);
  b->installEventFilter(new EnterPresses(b));
  return b;
}

QToolButton* showPasswordButton(const QString& objectName) {
  auto* b = new QToolButton;
  b->setObjectName(objectName);
  b->setAccessibleName("Show Password");
  b->setToolTip("Show Password");
  b->setIcon(eyeIcon());
  b->setIconSize(QSize(18, 18));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

void reserveMessageWidth(StatusBarWidget* bar, int characters) {
  QFont font = bar->panel(1)->font();
  font.setPointSize(8);
  const int text = QFontMetrics(font).averageCharWidth() * characters;
  bar->panel(1)->setMinimumWidth(text + 16 + 6 + 12);  // icon, gap, frame and margins
}

void applyWindowSpacing(QLayout* layout) {
  layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
  layout->setSpacing(kWindowSpacing);
}

void centreOnScreen(QDialog* window) {
  // The status bar settles its panels when shown; take the window's final size first.
  if (window->layout()) window->layout()->activate();
  window->adjustSize();
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  window->move(area.left() + std::max(0, sfg_SetFormLeft(area.width(), size.width(), 0)),
               area.top() + std::max(0, sfg_SetFormTop(area.height(), size.height(), 0)));
}

}  // namespace qrv
