// The "Security Access" window: which rule refused the action, where, and whom to ask.
#pragma once

#include <QDialog>

#include "session/dialog_port.h"

namespace qrv {

class TfrmCMN008 : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCMN008(const AccessWindowContent& content, QWidget* parent = nullptr);
};

}  // namespace qrv
