// The installation register as the main window opens it: the register connection from the
// machine configuration file and the customer list above it.
#pragma once

#include <memory>

#include "session/context.h"

class QWidget;

namespace qrv {

class WorkingWindow;

// The register connection (cfgData) held open for the customer list windows: the first lease opens
// it from section [Register] of the machine configuration file, the last one to go closes it.
class RegisterConnectionLease {
 public:
  // Throws ConnectError with the reason when the settings are missing or the database cannot be
  // opened.
  explicit RegisterConnectionLease(AppContext& ctx);
  ~RegisterConnectionLease();
  RegisterConnectionLease(const RegisterConnectionLease&) = delete;
  RegisterConnectionLease& operator=(const RegisterConnectionLease&) = delete;

  // How many leases hold the connection of `ctx` open.
  static int holders(const AppContext& ctx);

 private:
  AppContext& ctx_;
};

// Opens the register connection and creates the customer list (TfrmTSH200) on it. Without a
// signed-in user (gUserCode blank), or when the connection cannot be opened, the reason is shown in
// one message and the result is nullptr.
WorkingWindow* createRegisterWindow(AppContext& ctx, QWidget* parent);

}  // namespace qrv
