// The "System Error" window: the message, its number, program and routine, the log line, the
// program version and, when there is one, the suggested remedy.
#pragma once

#include <QDialog>

#include "session/dialog_port.h"

class QGroupBox;
class QPlainTextEdit;

namespace qrv {

class ErrorWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ErrorWindow(const ErrorWindowContent& content, QWidget* parent = nullptr);

  // The height of the window when there are no suggestions to show.
  static constexpr int kHeightWithoutSuggestions = 320;

  bool suggestionsShown() const;

 private:
  QGroupBox* suggestions_ = nullptr;
};

}  // namespace qrv
