/*
 * Paints the working area's picture over the standard MDI background, on the viewport, while the
 * image flag is set; setImageShown repaints the viewport so that a change shows at once.
 */
#include "app/windows/main_area.h"

#include <QPainter>
#include <QPainterPath>

namespace qrv {

MainArea::MainArea(QWidget* parent) : QMdiArea(parent) {
  setObjectName("mdiArea");
  setAccessibleName("Open Forms Area");
  setBackground(QColor(226, 232, 240));
}

void MainArea::setImageShown(bool shown) {
  imageShown_ = shown;
  viewport()->update();
}

void MainArea::paintEvent(QPaintEvent* event) {
  QMdiArea::paintEvent(event);
  if (!imageShown_) return;
  // The picture: a time-sheet card with a clock face and the product's name, in the colours of the
  // sign-in window, quiet enough to sit behind the work.
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  const QRect area = viewport()->rect();
  // The card is a third of the area's shorter side, held between 120 and 260 pixels: a 900 by 600
  // area gives 200.
  const int size = qBound(120, qMin(area.width(), area.height()) / 3, 260);
  // Centred across and lifted by a sixth of its size so that the title below fits: a size of 200
  // lifts it 33 pixels.
  const QRect card(area.center().x() - size / 2, area.center().y() - size / 2 - size / 6, size, size);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(31, 78, 121, 28));
  p.drawRoundedRect(card, size / 8, size / 8);

  const QPointF centre = card.center();
  const qreal radius = size * 0.32;
  p.setPen(QPen(QColor(31, 78, 121, 90), size / 26.0));
  p.setBrush(QColor(255, 236, 168, 90));
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(QColor(31, 78, 121, 120), size / 22.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, centre + QPointF(0, -radius * 0.72));
  p.drawLine(centre, centre + QPointF(radius * 0.5, radius * 0.18));
  // Twelve hour dots, 30 degrees apart, at 0.86 of the radius.
  for (int hour = 0; hour < 12; ++hour) {
    p.save();
    p.translate(centre);
    p.rotate(hour * 30.0);
    p.drawPoint(QPointF(0, -radius * 0.86));
    p.restore();
  }

  QFont title = font();
  title.setBold(true);
  // The title never goes below 12 points.
  title.setPointSizeF(qMax(12.0, size / 9.0));
  p.setFont(title);
  p.setPen(QColor(31, 78, 121, 110));
  const QRect text(area.left(), card.bottom() + size / 12, area.width(), size / 3);
  p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, "QUORVEL  Time Sheets");
}

}  // namespace qrv
