// The double supervisor over-ride window TfrmCMN901 ("Double Supervisor Over-Ride Required"): two
// different users, each allowed to confirm the rule, type code and password.
#pragma once

#include <QDialog>
#include <string>

#include "security/supervisor_override.h"

class QLineEdit;
class QPushButton;

namespace qrv {

struct AppContext;
class StatusBarWidget;

class TfrmCMN901 : public QDialog {
  Q_OBJECT
 public:
  TfrmCMN901(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent = nullptr);

  // Rule number 0 shows its error and ends at once without showing the window.
  int exec() override;

  // "START", "OK" or "CANCEL".
  const std::string& xReturn() const { return core_.xReturn(); }
  const std::string& xAuthUser1() const { return core_.xAuthUser1(); }
  const std::string& xAuthUser2() const { return core_.xAuthUser2(); }
  StatusBarWidget* statusBar() const { return statusBar_; }

 public slots:
  void proceed();
  void cancel();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  DoubleOverrideEntries entries() const;
  // Enter in the password of supervisor n: checks that supervisor and moves on when it passes.
  void passwordEntered(int n);
  void focusField(OverrideField field);

  DoubleSupervisorOverride core_;
  bool shown_ = false;
  QLineEdit* edSuper1_;
  QLineEdit* edPswd1_;
  QLineEdit* edSuper2_;
  QLineEdit* edPswd2_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
