#include "common/windows/status_bar_widget.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTimer>

#include "session/context.h"

namespace qrv {
namespace {

// The pictures of the shared image list that the message kinds use, drawn from the style's icons.
QIcon kindIcon(int imageNumber) {
  QStyle* style = QApplication::style();
  switch (imageNumber) {
    case 29: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case 28: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case 72: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 50: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case 101: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default: return style->standardIcon(QStyle::SP_FileDialogInfoView);
  }
}

QColor toColor(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

}  // namespace

StatusPanel::StatusPanel(StatusBarWidget* bar, int index, const QString& ownText)
    : QLabel(ownText), bar_(bar), index_(index), ownText_(ownText) {
  setObjectName(QString("panel%1").arg(index));
  // No accessible name of its own: a panel's name is the text it shows, which is what a screen
  // reader should read.
  setMinimumHeight(20);
  setContentsMargins(4, 0, 4, 0);
}

void StatusPanel::setOwnText(const QString& text) {
  ownText_ = text;
  if (!ownerDrawn_) setText(text);
}

void StatusPanel::setOwnerDrawn(bool ownerDrawn) {
  ownerDrawn_ = ownerDrawn;
  if (!ownerDrawn) setText(ownText_);
  update();
}

void StatusPanel::paintEvent(QPaintEvent* event) {
  if (!ownerDrawn_) {
    QLabel::paintEvent(event);
    return;
  }
  auto paint = sfg_StatusBarDisplay(bar_->context(), *bar_, index_);
  if (!paint) {
    QLabel::paintEvent(event);
    return;
  }
  const QString message = QString::fromStdString(paint->message);
  // Keep the label's text (what screen readers read) equal to what is painted; not from within
  // the paint itself.
  if (text() != message) QTimer::singleShot(0, this, [this, message] { setText(message); });

  QPainter p(this);
  QRect r = rect();
  QColor textColour = palette().color(QPalette::WindowText);
  if (paint->style.coloured) {
    p.fillRect(r, toColor(paint->style.background));
    textColour = toColor(paint->style.text);
  }
  const int iconSize = qMin(16, r.height() - 2);
  kindIcon(paint->style.icon).paint(&p, QRect(r.left() + 2, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize));
  QFont f = font();
  f.setPointSize(paint->fontPoints);
  p.setFont(f);
  p.setPen(textColour);
  p.drawText(r.adjusted(iconSize + 6, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             QString(message).replace('\r', ' '));
}

StatusBarWidget::StatusBarWidget(AppContext& ctx, const QString& name, const std::vector<QString>& panelTexts,
                                 int stretchPanel, QWidget* parent)
    : QStatusBar(parent), ctx_(ctx) {
  setObjectName(name);
  setAccessibleName(name);
  setSizeGripEnabled(false);
  for (size_t i = 0; i < panelTexts.size(); ++i) {
    auto* panel = new StatusPanel(this, static_cast<int>(i), panelTexts[i]);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel that takes the spare width gives it back first on a narrow screen (it shows what it
    // can), so that no status bar makes its window wider than the screen.
    if (static_cast<int>(i) == stretchPanel) panel->setMinimumWidth(40);
    panels_.push_back(panel);
    addPermanentWidget(panel, static_cast<int>(i) == stretchPanel ? 1 : 0);
  }
}

void StatusBarWidget::setPanelText(int index, const QString& text) { panel(index)->setOwnText(text); }

QString StatusBarWidget::shownText(int index) const {
  StatusPanel* p = panel(index);
  if (!p->ownerDrawn()) return p->ownText();
  auto paint = sfg_StatusBarDisplay(ctx_, *this, index);
  return paint ? QString::fromStdString(paint->message) : p->ownText();
}

void StatusBarWidget::display(const std::string& kind, const std::string& message, int slot) {
  sfg_DisplayBar(ctx_, kind, message, *this, slot);
  const int index = statusPanelOfSlot(*this, slot);
  if (index >= 0 && index < panelCount()) panel(index)->setText(QString::fromStdString(message));
}

void StatusBarWidget::reset(int slot) { sfg_ResetStatusBar(*this, slot); }

bool StatusBarWidget::isButtonPanel(int) const { return false; }

void StatusBarWidget::setOwnerDrawn(int index, bool ownerDrawn) {
  if (index >= 0 && index < panelCount()) panel(index)->setOwnerDrawn(ownerDrawn);
}

}  // namespace qrv
