#include "app/windows/look.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace qrv {

void applyLook(QApplication& app) {
  app.setStyle(QStyleFactory::create("Fusion"));
  QPalette p = app.style()->standardPalette();
  p.setColor(QPalette::Window, QColor(240, 243, 247));
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::AlternateBase, QColor(246, 248, 251));
  p.setColor(QPalette::Highlight, QColor(31, 78, 121));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Button, QColor(232, 236, 242));
  app.setPalette(p);
  QFont f = app.font();
  f.setFamily("DejaVu Sans");
  f.setPointSize(10);
  app.setFont(f);
}

}  // namespace qrv
