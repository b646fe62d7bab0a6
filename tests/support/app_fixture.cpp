/*
 * Builds a program context for tests on a temporary folder laid out as the program's folder, with
 * a session on SQLite connections and all four data modules reading one shared server-time string.
 * The connect methods open each module's database after construction; exec and scalar then act on
 * an opened module directly.
 */
#include "data/modules.h"
#include "support/app_fixture.h"

#include <filesystem>

namespace qrv::test {

AppFixture::AppFixture()
    : clock_(LocalTime{2025, 12, 10, 14, 5, 9, 123}),
      serverNow_(std::make_shared<std::string>("2025/12/10 14:05:09")) {
  // Members are declared dir_, dialogs_, clock_, serverNow_, ctx_, so the folder, dialog port and
  // clock exist before the context is built from them and outlive it.
  ctx_ = std::make_unique<OwningAppContext>(dialogs_, clock_);
  Session& s = ctx_->session;
  s.gEXEPath = dir_.path().string() + "/";
  s.gSQLPath = s.gEXEPath + "SQL/";
  s.gTempPath = s.gEXEPath + "Temp/";
  s.gLogPath = s.gEXEPath + "LOGS/";
  std::filesystem::create_directories(s.gSQLPath);
  std::filesystem::create_directories(s.gEXEPath + "Session");
  s.gUserCode = "USR01";
  s.gPCName = "WS07";
  s.gCO = "01";
  s.gBranch = "001";
  s.gCmnConnector = s.gLocConnector = s.gDBConnector = "SQLite";
  s.gCmnDBName = "common.db";
  s.gLocDBName = "till.db";
  ctx_->systemRoot = s.gEXEPath;
  // Every module's clock lambda shares this one string, so setServerNow changes what all four
  // return afterwards.
  auto now = serverNow_;
  for (DataModule* m : {static_cast<DataModule*>(&ctx_->cData), static_cast<DataModule*>(&ctx_->gData),
                        static_cast<DataModule*>(&ctx_->tData), static_cast<DataModule*>(&ctx_->cfgData)})
    m->setEmbeddedClock([now] { return *now; });
}

void AppFixture::connectCommon() { ctx_->cData.ConnectDB_Common(); }
void AppFixture::connectMain() { ctx_->gData.ConnectDB_QRV("SQLite", "", "main.db", "", "", "N"); }
void AppFixture::connectTill() { ctx_->tData.ConnectDB_TIL(); }
void AppFixture::connectConfig() { ctx_->cfgData.ConnectDB_CFG("SQLite", "", "config.db", "", "", "N"); }
void AppFixture::connectAll() {
  connectCommon();
  connectMain();
  connectTill();
  connectConfig();
}

void AppFixture::exec(DataModule& module, const std::string& sql) { module.connection().execute(sql); }

std::string AppFixture::scalar(DataModule& module, const std::string& sql) {
  auto rs = module.query(sql);
  if (!rs->next()) return "<none>";
  return rs->isNull(0) ? "NULL" : rs->text(0);
}

}  // namespace qrv::test
