// The data modules: each holds one named connection of the program and knows how to open it, how
// to run a statement buffer on it and where a failed batch is written.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"
#include "session/dialog_port.h"
#include "platform/sql/connection.h"

namespace qrv {

// A connection that could not be opened. The text follows the module's failure format.
class ConnectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Unit names that appear in failure texts and error windows.
inline constexpr const char* kCommonUnit = "dmCommon";
inline constexpr const char* kMainUnit = "dmQuorvel";
inline constexpr const char* kTillUnit = "dmTill";
inline constexpr const char* kConfigUnit = "dmConfig";
// The unit of the statement objects themselves.
inline constexpr const char* kQueryUnit = "Uni";

// "Provider Name=...;Server=...;Database=...;User ID=...;Password=...;Login Prompt=False;Connect
// Timeout=0;" with every value quoted when it needs to be. The provider is written as "SQL Server"
// unless it names the embedded database; the Azure flag is accepted and not used.
std::string sfg_BuildUNIConnectionStr(const std::string& provider, const std::string& server,
                                      const std::string& database, const std::string& user,
                                      const std::string& password, const std::string& onAzure);

// Common ground of the four connection-holding modules.
// The text with each non-empty secret's quoted literal replaced by '########' (a fixed width, so
// that not even the length shows); with `bare` also every other occurrence of the secret. Statements
// carry a secret only as a literal; a database's message may quote it in its own way.
std::string maskSecrets(std::string text, const std::vector<std::string>& secrets, bool bare);

class DataModule {
 public:
  DataModule(Session& session, DialogPort& dialogs, std::string connectionName, std::string unit);
  virtual ~DataModule();

  const std::string& connectionName() const { return connectionName_; }
  const std::string& unitName() const { return unit_; }
  bool connected() const;
  // The open connection; throws sql::SqlError "Not connected" when there is none. A module with the
  // lost-connection rule whose link was lost (a server that went away) opens it again first, unless
  // work of an open transaction went with it; a failed attempt is a lost connection.
  sql::Connection& connection();
  // Opens a read on this module's connection (the borrowed statement objects of the suite).
  std::unique_ptr<sql::ResultSet> query(std::string_view sql, const sql::Params& params = {});

  // The clock the embedded database answers current_timestamp from ("yyyy/mm/dd HH:MM:SS"); tests
  // fix the server's date with it. Takes effect at the next connect.
  void setEmbeddedClock(std::function<std::string()> now) { embeddedNow_ = std::move(now); }
  // An embedded database file that is missing or empty is refused instead of made new (the program
  // opens only the suite's existing databases; the tools that make them leave this off).
  void setOpenExistingOnly(bool existingOnly) { openExistingOnly_ = existingOnly; }

  // Text of the last connection opened (for the system information window and tests).
  const std::string& connectionText() const { return connectionText_; }

 protected:
  // Closes, builds the connection text, sets options and connects. On failure throws ConnectError
  // with `format` filled by unit, database and the underlying message.
  bool open(const std::string& provider, const std::string& server, const std::string& database,
            const std::string& user, const std::string& password, const std::string& onAzure,
            const sql::ConnectionOptions& options, const char* format);
  void closeConnection();

  // Runs one buffer as one batch. `transactional`: inside a transaction that is rolled back on
  // failure. The failed batch goes to `errorFile` (over earlier content; a link there is not
  // followed). Returns false on failure and leaves the database's message in `failure`; when the
  // batch could not be kept in the file, `failure` says so on a line of its own and keepFailure()
  // holds that text until the next run. Each of `secrets` (a password being stored) is
  // masked in the error file and in `failure`, so that it never lands on disk or on screen.
  bool runBuffer(StatementBuffer& buffer, bool transactional, bool skipWhenEmpty,
                 const std::string& errorFile, std::string& failure,
                 const std::vector<std::string>& secrets = {});

  sql::ConnectionOptions baseOptions() const;
  const std::string& keepFailure() const { return keepFailure_; }

 public:
  // True when the last batch failed because another program kept the database busy for longer than
  // the busy time-out: nothing was changed, and the same batch may succeed when tried again (a
  // window keeps what the user typed).
  bool lastWriteBusy() const { return lastWriteBusy_; }

 protected:

  Session& session_;
  DialogPort& dialogs_;

 private:
  std::string connectionName_;
  std::string unit_;
  std::string connectionText_;
  std::unique_ptr<sql::Connection> connection_;
  sql::ConnectionOptions options_;
  std::function<std::string()> embeddedNow_;
  bool openExistingOnly_ = false;
  std::string keepFailure_;
  bool lastWriteBusy_ = false;
};

}  // namespace qrv
