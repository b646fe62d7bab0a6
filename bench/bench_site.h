// The program's context on a site made by bench/make_timesheet_site.sh, as the benchmarks use it:
// signed in as the demo user of company QRV, branch HQ, on the embedded databases, with a dialog
// port that shows nothing (a benchmark has no one to answer).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "data/app_context.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "session/dialog_port.h"

namespace qrv::bench {

class Site {
 public:
  explicit Site(const std::filesystem::path& dir)
      : dir_(std::filesystem::absolute(dir)), clock_(makeSystemClock()) {
    namespace fs = std::filesystem;
    ctx_ = std::make_unique<OwningAppContext>(dialogs_, *clock_);
    Session& s = ctx_->session;
    s.gEXEPath = dir_.string() + "/";
    s.gSQLPath = s.gEXEPath + "SQL/";
    fs::create_directories(s.gSQLPath);
    fs::create_directories(s.gEXEPath + "Session");
    s.gCmnConnector = "SQLite";
    s.gCmnDBName = "db/common.db";
    s.gUserCode = "DEMO";
    s.gPCName = "BENCH";
    s.gCO = s.gCmbCO = "QRV";
    s.gBranch = s.gCmbBranch = s.gStkBranch = s.gDebBranch = "HQ";
    s.gModCode = "TSH";
    s.gSessionKEY = "Bench";
    ctx_->cData.ConnectDB_Common();
    ctx_->gData.ConnectDB_QRV("SQLite", "", "db/main.db", "", "", "N");
  }
  AppContext& ctx() { return *ctx_; }
  const RecordingDialogPort& dialogs() const { return dialogs_; }
  // The next question is answered yes.
  void answerYes() { dialogs_.answers.push_back(true); }
  std::filesystem::path mainDatabase() const { return dir_ / "db" / "main.db"; }
  std::string today() { return workstationDate(*clock_); }

 private:
  std::filesystem::path dir_;
  RecordingDialogPort dialogs_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<OwningAppContext> ctx_;
};

}  // namespace qrv::bench
