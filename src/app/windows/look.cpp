#include "app/windows/look.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

namespace qrv {

namespace {

// Toolbar and button pictures come from the desktop's icon theme, and from Adwaita where the
// desktop names none (or only hicolor, which has no action icons). A platform without a desktop
// (offscreen) gives Qt no place to look for themes: the system's icon folders are added, so that
// every platform shows the same pictures.
void useIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = QDir(data).filePath("icons");
    if (!paths.contains(icons) && QDir(icons).exists()) paths.append(icons);
  }
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == "hicolor") QIcon::setThemeName("Adwaita");
}

}  // namespace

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
  useIconTheme();
}

FontWarmUp::FontWarmUp()
    : thread_([this] {
        FcInit();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_ || abandoned_; });
        if (abandoned_) return;
        lock.unlock();
        QFontDatabase::families();  // the database is shared by all threads
      }) {}

FontWarmUp::~FontWarmUp() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = !ready_;
  }
  changed_.notify_all();
  wait();
}

void FontWarmUp::applicationReady() {
  {
    std::lock_guard lock(mutex_);
    ready_ = true;
  }
  changed_.notify_all();
}

void FontWarmUp::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace qrv
