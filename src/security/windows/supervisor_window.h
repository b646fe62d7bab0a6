// The single supervisor over-ride window TfrmCMN900 ("Supervisor Over-Ride Code Required"): one
// supervisor types code and password to allow an action for one access rule.
#pragma once

#include <QDialog>
#include <string>

#include "security/supervisor_override.h"

class QLineEdit;
class QPushButton;

namespace qrv {

struct AppContext;
class StatusBarWidget;

class TfrmCMN900 : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN900(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent = nullptr);

  // "START", "OK", "CANCEL" or "ERROR".
  const std::string& xReturn() const { return core_.xReturn(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void proceed();
  void cancel();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SingleSupervisorOverride core_;
  QLineEdit* edSuperCode_;
  QLineEdit* edSuperPswd_;
  QPushButton* btnProceed_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
