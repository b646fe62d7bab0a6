#include "app/windows/upper_case_edit.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace qrv {
namespace {

// The program's style, with "#" for the characters of a password.
class HashPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

QStyle* hashPasswordStyle() {
  // One for all password fields, made with the application's style and gone with the application.
  static QPointer<QStyle> style;
  if (!style) {
    style = new HashPasswordStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

// Palette and style rather than a style sheet: a style sheet costs the first window that has one a
// good part of its building time, and the sign-in window is the first the user waits for.
UpperCaseEdit::UpperCaseEdit(const QString& accessibleName, int maxLength, bool password, QWidget* parent)
    : QLineEdit(parent) {
  setAccessibleName(accessibleName);
  setMaxLength(maxLength);
  setValidator(new UpperCaseValidator(this));
  if (password) {
    setEchoMode(QLineEdit::Password);
    setStyle(hashPasswordStyle());
  }
}

// RGB(255, 236, 168) while focused.
void UpperCaseEdit::focusInEvent(QFocusEvent* event) {
  QPalette p = palette();
  p.setColor(QPalette::Base, QColor(255, 236, 168));
  setPalette(p);
  QLineEdit::focusInEvent(event);
}

void UpperCaseEdit::focusOutEvent(QFocusEvent* event) {
  setPalette(QPalette());  // back to the window's
  QLineEdit::focusOutEvent(event);
}

}  // namespace qrv
