#include "app/windows/look.h"

#include <fontconfig/fontconfig.h>

#include <optional>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>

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

// The background of fields that show a value but take no typing, and of disabled fields.
const QColor kReadOnlyBase(232, 236, 242);
const QColor kDisabledBase(240, 243, 247);

// Whether a field takes typing; nothing for widgets that are not fields.
std::optional<bool> readOnlyOf(const QObject* object) {
  if (auto* edit = qobject_cast<const QLineEdit*>(object)) {
    // The line edit inside a spin box or date field follows its field.
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(edit->parent())) return spin->isReadOnly();
    return edit->isReadOnly();
  }
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(object)) return spin->isReadOnly();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(object)) return text->isReadOnly();
  if (auto* text = qobject_cast<const QTextEdit*>(object)) return text->isReadOnly();
  return std::nullopt;
}

// Gives read-only fields the read-only background as they are made ready to show and whenever they
// turn read-only or back (the application's palette has one background per state, not per field).
class ReadOnlyLook : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::ReadOnlyChange) return false;
    const std::optional<bool> readOnly = readOnlyOf(watched);
    if (!readOnly) return false;
    auto* field = static_cast<QWidget*>(watched);
    apply(field, *readOnly);
    // A spin box's own line edit is painted over it: it follows.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
      if (auto* edit = spin->findChild<QLineEdit*>()) apply(edit, *readOnly);
    return false;
  }

 private:
  static void apply(QWidget* field, bool readOnly) {
    const bool marked = field->property(kMarked).toBool();
    if (readOnly == marked) return;
    QPalette p = field->palette();
    if (readOnly) {
      field->setProperty(kOwnBase, QVariant::fromValue(p.brush(QPalette::Active, QPalette::Base)));
      p.setBrush(QPalette::Active, QPalette::Base, kReadOnlyBase);
      p.setBrush(QPalette::Inactive, QPalette::Base, kReadOnlyBase);
    } else {
      const QBrush own = field->property(kOwnBase).value<QBrush>();
      p.setBrush(QPalette::Active, QPalette::Base, own);
      p.setBrush(QPalette::Inactive, QPalette::Base, own);
    }
    field->setProperty(kMarked, readOnly);
    field->setPalette(p);
  }
  static constexpr const char* kMarked = "qrvReadOnlyLook";
  static constexpr const char* kOwnBase = "qrvEditableBase";
};

}  // namespace

void applyLook(QApplication& app) {
  app.setStyle(QStyleFactory::create("Fusion"));
  QPalette p = app.style()->standardPalette();
  p.setColor(QPalette::Window, QColor(240, 243, 247));
  // Typing goes where the field is white; disabled fields take the window's colour and grey text.
  p.setColor(QPalette::Active, QPalette::Base, Qt::white);
  p.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::Base, kDisabledBase);
  p.setColor(QPalette::AlternateBase, QColor(246, 248, 251));
  p.setColor(QPalette::Highlight, QColor(31, 78, 121));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Button, QColor(232, 236, 242));
  app.setPalette(p);
  static ReadOnlyLook* readOnlyLook = nullptr;
  if (!readOnlyLook) {
    readOnlyLook = new ReadOnlyLook(&app);
    app.installEventFilter(readOnlyLook);
  }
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
