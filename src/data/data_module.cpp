#include "data/data_module.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/sql/connection_text.h"
#include "platform/text.h"
#include "platform/wait_hook.h"

namespace qrv {

std::string sfg_BuildUNIConnectionStr(const std::string& provider, const std::string& server,
                                      const std::string& database, const std::string& user,
                                      const std::string& password, const std::string& /*onAzure*/) {
  const std::string providerName = sql::isEmbeddedProvider(provider) ? "SQLite" : "SQL Server";
  return sql::formatConnectionText({{"Provider Name", providerName},
                                    {"Server", server},
                                    {"Database", database},
                                    {"User ID", user},
                                    {"Password", password},
                                    {"Login Prompt", "False"},
                                    {"Connect Timeout", "0"}});
}

DataModule::DataModule(Session& session, DialogPort& dialogs, std::string connectionName, std::string unit)
    : session_(session), dialogs_(dialogs), connectionName_(std::move(connectionName)), unit_(std::move(unit)) {}

DataModule::~DataModule() = default;

bool DataModule::connected() const { return connection_ && connection_->isOpen(); }

sql::Connection& DataModule::connection() {
  if (!connected()) throw sql::SqlError("Not connected to " + connectionName_);
  return *connection_;
}

std::unique_ptr<sql::ResultSet> DataModule::query(std::string_view text, const sql::Params& params) {
  return connection().query(text, params);
}

sql::ConnectionOptions DataModule::baseOptions() const {
  sql::ConnectionOptions o;
  o.odbcDriver = session_.gODBCDriver;
  o.embeddedNow = embeddedNow_;
  return o;
}

void DataModule::closeConnection() {
  if (connection_) connection_->close();
  connection_.reset();
}

bool DataModule::open(const std::string& provider, const std::string& server, const std::string& database,
                      const std::string& user, const std::string& password, const std::string& onAzure,
                      const sql::ConnectionOptions& options, const char* format) {
  closeConnection();
  // An embedded database named by a relative path lives in the program folder.
  std::string location = database;
  if (sql::isEmbeddedProvider(provider) && !location.empty() && std::filesystem::path(location).is_relative())
    location = session_.gEXEPath + location;
  connectionText_ = sfg_BuildUNIConnectionStr(provider, server, location, user, password, onAzure);
  try {
    if (sql::isEmbeddedProvider(provider)) {
      connection_ = sql::openConnectionText(connectionText_, options);
    } else {
      // A server can take long to answer (or never, without a time-out): the connection opens on a
      // thread of its own while the windows go on painting.
      auto pending = std::async(std::launch::async, [text = connectionText_, options] {
        return sql::openConnectionText(text, options);
      });
      while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) runWaitHook();
      connection_ = pending.get();
    }
  } catch (const std::exception& e) {
    connection_.reset();
    // The format carries three %s: unit, database, reason.
    throw ConnectError(formatText(format, unit_, database, e.what()));
  }
  return connected();
}

namespace {

// Writes the batch one line per buffer line, over any earlier content.
void writeErrorFile(const std::string& path, const StatementBuffer& lines, const std::vector<std::string>& secrets) {
  std::ofstream out(path, std::ios::trunc);
  for (const auto& line : lines) out << maskSecrets(line, secrets, false) << '\n';
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string joinLines(const StatementBuffer& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

std::string maskSecrets(std::string text, const std::vector<std::string>& secrets, bool bare) {
  static const std::string mask = "########";
  for (const auto& secret : secrets) {
    if (secret.empty()) continue;
    // The quoted literal first: a secret holding a quote appears doubled in a statement.
    std::string quoted = "'";
    for (char c : secret) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";
    replaceAll(text, quoted, "'" + mask + "'");
    if (bare) replaceAll(text, secret, mask);
  }
  return text;
}

bool DataModule::runBuffer(StatementBuffer& buffer, bool transactional, bool skipWhenEmpty,
                           const std::string& errorFile, std::string& failure,
                           const std::vector<std::string>& secrets) {
  failure.clear();
  if (skipWhenEmpty && buffer.empty()) return true;
  StatementBuffer lines;
  lines.swap(buffer);  // the executor empties the buffer whatever the outcome
  sql::Connection& conn = connection();
  if (transactional) conn.begin();
  try {
    conn.execute(joinLines(lines));
    if (transactional) conn.commit();
    return true;
  } catch (const std::exception& e) {
    failure = maskSecrets(e.what(), secrets, true);
    if (transactional) {
      try {
        if (conn.inTransaction()) conn.rollback();
      } catch (const std::exception&) {
        // The connection is gone; nothing was committed.
      }
    }
    writeErrorFile(errorFile, lines, secrets);
    return false;
  }
}

}  // namespace qrv
