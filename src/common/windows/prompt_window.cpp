/*
 * Builds the "System Prompt" window: a read-only title line and question text, neither of which
 * takes focus, then " Yes" and " No" buttons. A button click or the Y or N key goes through
 * finishWith, which records the answer before closing. So answer() stays false when the window
 * closes any other way, such as Escape through QDialog's own key handling.
 */
#include "common/windows/prompt_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrv {

PromptWindow::PromptWindow(const std::string& title, const std::string& message, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("System Prompt");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* titleBox = new QLineEdit(QString::fromStdString(title));
  titleBox->setReadOnly(true);
  titleBox->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(titleBox);
  // The question sits below two blank lines, and any carriage returns in it become line breaks.
  auto* text = new QPlainTextEdit(QString::fromStdString("\r\r" + message).replace('\r', '\n'));
  text->setReadOnly(true);
  text->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  auto* yes = new QPushButton(" Yes");
  auto* no = new QPushButton(" No");
  yes->setObjectName("yes");
  no->setObjectName("no");
  connect(yes, &QPushButton::clicked, [this] { finishWith(true); });
  connect(no, &QPushButton::clicked, [this] { finishWith(false); });
  buttons->addStretch();
  buttons->addWidget(yes);
  buttons->addWidget(no);
  layout->addLayout(buttons);
  resize(420, 220);
}

void PromptWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Y) return finishWith(true);
  if (event->key() == Qt::Key_N) return finishWith(false);
  QDialog::keyPressEvent(event);
}

void PromptWindow::finishWith(bool yes) {
  answer_ = yes;
  // Yes ends the exec with accept and No with reject.
  if (yes) accept(); else reject();
}

}  // namespace qrv
