/*
 * Builds the modal information, message and warning windows. The kind picks the title and how many
 * line breaks come before the message. Carriage returns become line breaks in a read-only text,
 * and one Close button accepts the window. A positive close time also accepts it after that many
 * milliseconds.
 */
#include "common/windows/message_window.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/text_fit.h"

namespace qrv {

QString MessageWindow::caption(Kind kind) {
  switch (kind) {
    case Kind::Information: return "System  Information Message";
    case Kind::Message: return "System Message";
    case Kind::Warning: return "System Warning";
  }
  return {};
}

std::string MessageWindow::shownText(Kind kind, const std::string& message) {
  // Information gets two leading carriage returns and the other kinds get one, so a Warning
  // reading "Disk full" becomes "\rDisk full".
  return (kind == Kind::Information ? "\r\r" : "\r") + message;
}

MessageWindow::MessageWindow(Kind kind, const std::string& message, int closeAfterMs, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption(kind));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QPlainTextEdit(QString::fromStdString(shownText(kind, message)).replace('\r', '\n'));
  text->setObjectName("text");
  text->setReadOnly(true);
  layout->addWidget(text);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton("Close");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(420, 220);
  fitWidthToTitle(this);
  // Zero or a negative time starts no timer, so the window stays until Close.
  if (closeAfterMs > 0) QTimer::singleShot(closeAfterMs, this, &QDialog::accept);
}

}  // namespace qrv
