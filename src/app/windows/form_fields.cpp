/*
 * Two factory functions for the program's windows: a read-only line edit and a command button that
 * is not auto-default, each named for screen readers. Button captions lose their & mnemonic
 * markers before they become accessible names and tool tips.
 */
#include "app/windows/form_fields.h"

#include <QLineEdit>
#include <QPushButton>

namespace qrv {
namespace {

// A caption as it reads: mnemonic markers dropped, "&&" kept as one "&".
QString plainCaption(const QString& caption) {
  QString text;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "Save && &Close" reads "Save & Close"; a lone trailing "&" is dropped.
      if (i + 1 < caption.size() && caption[i + 1] == '&') text += '&', ++i;
      continue;
    }
    text += caption[i];
  }
  return text.trimmed();
}

}  // namespace

QLineEdit* readOnlyField(const char* objectName, const QString& label, const QString& text) {
  auto* field = new QLineEdit(text);
  field->setObjectName(objectName);
  field->setAccessibleName(label);
  field->setReadOnly(true);
  // The field takes focus only when clicked, so tabbing passes over it.
  field->setFocusPolicy(Qt::ClickFocus);
  // The cursor is put at the start so that long text shows its beginning.
  field->setCursorPosition(0);
  return field;
}

QPushButton* commandButton(const char* objectName, const QString& caption, const QString& key) {
  auto* button = new QPushButton(caption);
  button->setObjectName(objectName);
  button->setAccessibleName(plainCaption(caption));
  if (!key.isEmpty()) button->setToolTip(plainCaption(caption) + "  [" + key + "]");
  // Not auto-default, so focus alone does not make Enter press it.
  button->setAutoDefault(false);
  return button;
}

}  // namespace qrv
