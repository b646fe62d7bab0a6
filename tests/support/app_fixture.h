// A program context on a temporary folder with embedded databases: the program folder with its SQL
// folder, a recording dialog port, a fixed workstation clock and a fixed server clock.
#pragma once

#include <memory>
#include <string>

#include "data/app_context.h"
#include "platform/clock.h"
#include "session/dialog_port.h"
#include "support/temp_dir.h"

namespace qrv::test {

class AppFixture {
 public:
  AppFixture();

  AppContext& ctx() { return *ctx_; }
  Session& session() { return ctx_->session; }
  RecordingDialogPort& dialogs() { return dialogs_; }
  FixedClock& clock() { return clock_; }
  const TempDir& dir() const { return dir_; }

  // The server's clock of every embedded database opened from here on ("yyyy/mm/dd HH:MM:SS").
  void setServerNow(const std::string& stamp) { *serverNow_ = stamp; }

  // Opens the common, main, till and config connections on files in the folder.
  void connectCommon();
  void connectMain();
  void connectTill();
  void connectConfig();
  void connectAll();

  // Runs a statement directly (fixture set-up, not through an executor).
  void exec(DataModule& module, const std::string& sql);
  // The first column of the first row as text; "<none>" without a row.
  std::string scalar(DataModule& module, const std::string& sql);

 private:
  TempDir dir_;
  RecordingDialogPort dialogs_;
  FixedClock clock_;
  std::shared_ptr<std::string> serverNow_;
  std::unique_ptr<OwningAppContext> ctx_;
};

}  // namespace qrv::test
