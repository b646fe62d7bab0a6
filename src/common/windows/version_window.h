// The "QUORVEL : Program Version Mismatch" window. Close (button, Enter, Esc) asks for the
// new-version rule; Ctrl+F12 carries on without touching the register.
#pragma once

#include <QDialog>

#include "session/dialog_port.h"

namespace qrv {

class VersionWindow : public QDialog {
  Q_OBJECT
 public:
  explicit VersionWindow(const VersionWindowContent& content, QWidget* parent = nullptr);
  VersionWindowExit exitKind() const { return exit_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  VersionWindowExit exit_ = VersionWindowExit::Close;
};

}  // namespace qrv
