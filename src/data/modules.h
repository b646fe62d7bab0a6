// The four data modules of the program and their executors.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "data/data_module.h"

namespace qrv {

struct AppContext;

// The settings a connection opens with (a row of the machine configuration file or of vcSettings).
struct ConnectionSettings {
  std::string connector, host, database, user, password, onAzure = "N";
};

// The suite's common catalogue (connection QuorvelCommon), from section Common of the machine
// configuration file.
class TcData : public DataModule {
 public:
  TcData(Session& s, DialogPort& d) : DataModule(s, d, "QuorvelCommon", kCommonUnit) {}
  bool ConnectDB_Common();
  void CloseDB_Common();
  void Close_Query_Common() {}
  // Always buffer 1, in a transaction; an empty buffer is sent as an empty batch.
  bool cmn_ExecSQL();
};

// The main company database (connection Quorvel), from the database list row chosen at sign-in.
class TgData : public DataModule {
 public:
  TgData(Session& s, DialogPort& d) : DataModule(s, d, "Quorvel", kMainUnit) {}
  bool ConnectDB_QRV(const std::string& provider, const std::string& server, const std::string& database,
                     const std::string& user, const std::string& password, const std::string& onAzure);
  void CloseDB_QRV() { closeConnection(); }
  void Disconnect_QRV() { closeConnection(); }
  void Close_Query_QRV() {}
  // `secrets`: texts (a password being stored) masked in the error file and the error message.
  bool qrv_ExecSQL(int buffer, const std::vector<std::string>& secrets = {});
  bool qrv_ExecSQL_NoTrans(int buffer);
  // The server process id of the main connection, as text. A failure is shown and rethrown.
  std::string QRV_GetSPID(AppContext& ctx);
};

// The workstation's till database (connection QuorvelTILL), from section Local. A second till module
// with its own settings (useSettings) reaches another database through the till executor, as the
// schema tools do, without touching the session's till settings.
class TtData : public DataModule {
 public:
  TtData(Session& s, DialogPort& d) : DataModule(s, d, "QuorvelTILL", kTillUnit) {}
  // From now on ConnectDB_TIL opens these settings instead of section Local's.
  void useSettings(ConnectionSettings settings) { settings_ = std::move(settings); }
  bool ConnectDB_TIL();
  void Disconnect_TIL() { closeConnection(); }
  void CloseDB_TIL() { closeConnection(); }
  bool til_ExecSQL(int buffer);

 private:
  std::optional<ConnectionSettings> settings_;
};

// The configuration database of the installation register (connection ConfigDB).
class TcfgData : public DataModule {
 public:
  TcfgData(Session& s, DialogPort& d) : DataModule(s, d, "ConfigDB", kConfigUnit) {}
  bool ConnectDB_CFG(const std::string& provider, const std::string& server, const std::string& database,
                     const std::string& user, const std::string& password, const std::string& onAzure);
  void CloseDB_CFG() { closeConnection(); }
  // Buffer `buffer` in one transaction; a failure is rolled back and the batch written to
  // "SQLError-Config.TXT" in the SQL folder, without a message.
  // `secrets`: texts (log-in passwords being stored) masked in the error file and the message.
  bool cfg_ExecSQL(int buffer, const std::vector<std::string>& secrets = {});
  // The database's message of the last failed cfg_ExecSQL; empty after a success.
  const std::string& lastFailure() const { return lastFailure_; }

 private:
  std::string lastFailure_;
};

}  // namespace qrv
