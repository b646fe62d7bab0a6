/*
 * Builds the widgets, layouts and key handling that the over-ride and password windows share, so
 * each window only picks its fields and connects them to its core. captionButton gives every
 * button no default role and an EnterPresses filter, and windowKey swallows Enter at the window.
 * Together these make Enter in a field only move the focus, while Enter on a focused button
 * presses that button once. messageStatusBar and setBodyAndStatusBar fix the window's size around
 * the body and a status bar whose message panel fits the longest refusal, and centreOnScreen then
 * places the window.
 */
#include "security/windows/security_fields.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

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
  // Any key press other than Return or Enter, and any other event, passes through untouched. In
  // this file only captionButton installs the filter, and it installs it on a QPushButton, which
  // the cast relies on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    static_cast<QPushButton*>(watched)->click();
    // Returning true consumes the key, so it never reaches the window as a second Enter.
    return true;
  }
};

// Draws the eye on a transparent 32-pixel square. Two quadratic curves from (3,16) to (29,16),
// pulled towards y 3 and y 29, make the lid; a filled circle of radius 5 is the pupil, and a small
// white dot is the highlight. The ink is the palette's button text colour at the time of drawing.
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
  // kFieldLength caps the input at 10 characters.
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
  // Fields keep their size hint instead of stretching, so the minimum widths set on them decide
  // the form's width.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  return form;
}

QLabel* addField(QFormLayout* form, const QString& label, QWidget* field) {
  auto* l = new QLabel(label);
  // The buddy lets the label's mnemonic, if it has one, move the focus to the field.
  l->setBuddy(field);
  form->addRow(l, field);
  return l;
}

QLabel* addFieldRow(QFormLayout* form, const QString& label, QWidget* field, QLayout* row) {
  auto* l = new QLabel(label);
  l->setBuddy(field);
  // The buddy is the field itself, not the row, so the label still leads to the field beside its
  // button.
  form->addRow(l, row);
  return l;
}

QPushButton* captionButton(const QString& objectName, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(objectName);
  // The accessible name drops "&" and outer blanks: " Proceed" becomes "Proceed", and "&Cancel"
  // becomes "Cancel".
  b->setAccessibleName(QString(caption).remove('&').trimmed());
  // Enter is handled by each window: the focused button is pressed, a field moves on.
  b->setAutoDefault(false);
  b->setDefault(false);
  // The filter's parent is the button, so it is deleted along with the button.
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
  // NoFocus keeps the eye out of the tab order, and clicking it leaves the focus in the password
  // field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QLineEdit* userField() {
  auto* field = new QLineEdit;
  field->setObjectName("edUser");
  field->setAccessibleName("User");
  field->setReadOnly(true);
  // The user is shown for reference only: it can't be edited or tabbed to.
  field->setFocusPolicy(Qt::NoFocus);
  field->setMinimumWidth(260);
  return field;
}

QLabel* boldNote(const QString& objectName, const QString& text) {
  auto* note = new QLabel(text);
  note->setObjectName(objectName);
  note->setAccessibleName(note->text());
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);
  return note;
}

QHBoxLayout* fieldWithButton(QLineEdit* field, QToolButton* button) {
  auto* row = new QHBoxLayout;
  row->setSpacing(kWindowSpacing);
  row->addWidget(field);
  row->addWidget(button);
  // The trailing stretch keeps the field and button at their own widths on the left of the row.
  row->addStretch();
  return row;
}

ButtonRow goAndCancelButtons(QWidget* window, const QString& goName, const QString& goCaption,
                             const QString& cancelCaption) {
  ButtonRow b;
  b.go = captionButton(goName, goCaption);
  b.go->setIcon(window->style()->standardIcon(QStyle::SP_DialogApplyButton));
  b.cancel = captionButton("btnCancel", cancelCaption);
  b.cancel->setIcon(window->style()->standardIcon(QStyle::SP_DialogCancelButton));
  b.cancel->setToolTip("Cancel (Esc)");
  b.row = new QHBoxLayout;
  b.row->setSpacing(kWindowSpacing);
  // The leading stretch pushes both buttons to the right edge.
  b.row->addStretch();
  b.row->addWidget(b.go);
  b.row->addWidget(b.cancel);
  return b;
}

QVBoxLayout* windowBody() {
  auto* body = new QVBoxLayout;
  applyWindowSpacing(body);
  return body;
}

StatusBarWidget* messageStatusBar(AppContext& ctx, const QString& formCode, const QString& caption, int characters) {
  // The windows write their refusals to panel 1 of this bar and clear it with reset(1).
  auto* bar = new StatusBarWidget(ctx, "StatusBar1", {formCode, caption}, 1);
  reserveMessageWidth(bar, characters);
  return bar;
}

void setBodyAndStatusBar(QDialog* window, QLayout* body, StatusBarWidget* bar) {
  auto* outer = new QVBoxLayout(window);
  // Zero margins and spacing put the status bar flush against the window's edges; the body keeps
  // its own margins.
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addLayout(body);
  outer->addWidget(bar);
  // SetFixedSize sets the window to the layout's size hint and stops the user from resizing it.
  outer->setSizeConstraint(QLayout::SetFixedSize);
}

bool windowKey(QKeyEvent* event, const std::function<void()>& cancel, const std::function<void()>& proceed) {
  switch (event->key()) {
    case Qt::Key_Escape: cancel(); return true;
    case Qt::Key_F10:
      // A window that passes no proceed leaves F10 to its caller's default handling.
      if (!proceed) return false;
      proceed();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;  // fields move on by themselves; a focused button presses itself
    default: return false;
  }
}

void reserveMessageWidth(StatusBarWidget* bar, int characters) {
  QFont font = bar->panel(1)->font();
  font.setPointSize(8);
  // Worked number: with an average width of 6 pixels, 50 characters take 300 pixels, plus 34 for
  // the icon, gap, frame and margins, 334 in all.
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
  // Falls back to the primary screen when the window has none yet; with no screen at all, the
  // window stays where it is.
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Takes the larger of the frame and client sizes, so the title bar counts once the frame is
  // known.
  const QSize size = window->frameGeometry().size().expandedTo(window->size());
  // Any negative offset is clamped to 0, so the window's top-left corner stays inside the
  // available area even when the window is larger than that area.
  window->move(area.left() + std::max(0, sfg_SetFormLeft(area.width(), size.width(), 0)),
               area.top() + std::max(0, sfg_SetFormTop(area.height(), size.height(), 0)));
}

}  // namespace qrv
