// Opening a workspace's connections from qrvadmin the way the program opens them.
#pragma once

#include <memory>
#include <string>

#include "data/app_context.h"
#include "platform/clock.h"
#include "session/dialog_port.h"

namespace qrv::admin {

// A dialog port for a command-line tool: every window's text goes to standard error.
class ConsoleDialogPort : public DialogPort {
 public:
  void errorBox(const std::string& text) override;
  void errorWindow(const ErrorWindowContent& content) override;
  void infoWindow(const std::string& text, int) override;
  void messageWindow(const std::string& text, int) override;
  void warningWindow(const std::string& text, int) override;
  bool questionWindow(const std::string& title, const std::string& text) override;
  void accessWindow(const AccessWindowContent& content) override;
  VersionWindowExit versionWindow(const VersionWindowContent& content) override;
  // Nobody can confirm an over-ride at a command line: refused.
  bool supervisorCheck(const std::string&, int) override { return false; }
  bool doubleSupervisorCheck(const std::string&, int) override { return false; }
  void setCursor(const std::string&) override {}
  void processEvents() override {}
};

// A context whose program folder and system root are the workspace folder, with the machine
// configuration file read. Throws std::runtime_error when the workspace has no configuration file.
class WorkspaceContext {
 public:
  explicit WorkspaceContext(const std::string& workspaceDir);
  AppContext& context() { return *ctx_; }

 private:
  ConsoleDialogPort dialogs_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<OwningAppContext> ctx_;
};

// Opens one of the workspace's connections: "common", "main", "till" or "config". Returns the data
// module holding it. Throws std::runtime_error / ConnectError with the failure text.
DataModule& openWorkspaceConnection(AppContext& ctx, const std::string& which);

}  // namespace qrv::admin
