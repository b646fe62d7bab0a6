// The "Security Access" window: which rule refused the action, where, and whom to ask.
#pragma once

#include <QDialog>

#include "session/dialog_port.h"

namespace qrv {

class TfrmCMN008 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCMN008(const AccessWindowContent& content, QWidget* parent = nullptr);

 protected:
  // Placed on the screen by the content's offsets (centred, moved by offset x 10 when above 0).
  void showEvent(QShowEvent* event) override;

 private:
  AccessWindowContent content_;
};

}  // namespace qrv
