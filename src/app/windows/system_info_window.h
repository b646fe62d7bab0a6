// "Machine & System Information": the machine identity, the signed-in user and the database hosts,
// with the maintenance commands F5 (reload parameters and access rights), F7 (upgrade the local
// database), F9 (change password) and Alt+5 (view parameters and access codes).
#pragma once

#include <QDialog>

#include "session/context.h"

class QCheckBox;
class QLineEdit;

namespace qrv {

class StatusBarWidget;

class SystemInformationWindow : public QDialog {
  Q_OBJECT
 public:
  explicit SystemInformationWindow(AppContext& ctx, QWidget* parent = nullptr);

  // Writes the session's values into the fields.
  void FormShow();

  void refreshSettings();       // F5
  void upgradeLocalDatabase();  // F7
  void changePassword();        // F9
  void viewParameters();        // Alt+5

  QLineEdit* field(const char* name) const;
  QCheckBox* keepAlive() const { return keepAlive_; }
  StatusBarWidget* statusBar() const { return statusBar_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  AppContext& ctx_;
  QCheckBox* keepAlive_;
  StatusBarWidget* statusBar_;
};

}  // namespace qrv
