// The information, message and warning windows: a read-only text, a Close button, and an optional
// time after which the window closes by itself.
#pragma once

#include <QDialog>
#include <string>

namespace qrv {

class MessageWindow : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Information, Message, Warning };

  MessageWindow(Kind kind, const std::string& message, int closeAfterMs, QWidget* parent = nullptr);

  static QString caption(Kind kind);
  // The text as the window shows it: the message after one or two carriage returns.
  static std::string shownText(Kind kind, const std::string& message);
};

}  // namespace qrv
