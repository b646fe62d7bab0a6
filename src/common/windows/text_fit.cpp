#include "common/windows/text_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QSpacerItem>
#include <QStyleOptionHeader>
#include <algorithm>

namespace qrv {
namespace {

// The room QLineEdit keeps between its frame and its text on each side.
constexpr int kLineEditTextMargin = 2;

}  // namespace

int lineEditWidthFor(const QLineEdit* edit, const QString& text) {
  const QFontMetrics fm = edit->fontMetrics();
  const QMargins tm = edit->textMargins();
  const QMargins cm = edit->contentsMargins();
  // One character more than the text: the cursor and the rounding of a scaled font's advances.
  const int inner = fm.horizontalAdvance(text) + fm.averageCharWidth() + 2 * kLineEditTextMargin + tm.left() +
                    tm.right() + cm.left() + cm.right();
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = edit->rect();
  opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  if (edit->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
  opt.features = QStyleOptionFrame::None;
  return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fm.height()), edit).width();
}

void fitLineEditTo(QLineEdit* edit, const QString& text, int limit) {
  const QString shown = text.size() > limit ? text.left(limit) : text;
  const int width = lineEditWidthFor(edit, shown);
  if (edit->minimumWidth() < width) edit->setMinimumWidth(width);
}

int columnWidthFor(const QHeaderView* header, const QString& title, const QString& widestValue) {
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.text = title;
  opt.orientation = Qt::Horizontal;
  opt.section = 0;
  opt.position = QStyleOptionHeader::Middle;
  opt.sortIndicator = QStyleOptionHeader::SortDown;  // room for it, whichever column is sorted
  opt.textAlignment = header->defaultAlignment();
  QFont bold = header->font();
  bold.setBold(true);  // some styles draw the sorted column's caption bold
  opt.fontMetrics = QFontMetrics(bold);
  const QSize section = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
  const int titleWidth = std::max(section.width(), opt.fontMetrics.horizontalAdvance(title) +
                                                       2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, header));
  if (widestValue.isEmpty()) return titleWidth;
  // A cell: the item's text margins on both sides and the grid line.
  const int margin = header->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, header) + 1;
  const QFontMetrics cell = header->parentWidget() ? header->parentWidget()->fontMetrics() : header->fontMetrics();
  const int valueWidth = cell.horizontalAdvance(widestValue) + cell.averageCharWidth() + 2 * margin + 1;
  return std::max(titleWidth, valueWidth);
}

int titleBarWidthFor(const QWidget* window) {
  QString title = window->windowTitle();
  title.replace(QLatin1String("[*]"), QString());
  const QString program = QGuiApplication::applicationDisplayName();
  // The window system's title for a window of the program: Qt adds the program's name.
  if (!program.isEmpty() && title != program) title += QString::fromUtf8(" \u2014 ") + program;
  QFont bold = QApplication::font("QMdiSubWindowTitleBar");
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // The icon and three buttons of a title bar are about as wide as its height each; and a margin.
  const int bar = std::max(fm.height() + 8, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
  return fm.horizontalAdvance(title) + 5 * bar;
}

void fitWidthToTitle(QWidget* window) {
  int width = titleBarWidthFor(window);
  if (const QScreen* screen = window->screen()) width = std::min(width, screen->availableGeometry().width());
  if (window->minimumWidth() < width) window->setMinimumWidth(width);
  if (window->width() < width) window->resize(width, window->height());
}

void fitMessageBoxToTitle(QMessageBox* box) {
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!grid) return;
  const QMargins m = grid->contentsMargins();
  int width = titleBarWidthFor(box) - m.left() - m.right();
  if (const QScreen* screen = box->screen()) width = std::min(width, screen->availableGeometry().width() * 3 / 4);
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

}  // namespace qrv
