#include "data/data_module.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/sql/connection_text.h"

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
    connection_ = sql::openConnectionText(connectionText_, options);
  } catch (const std::exception& e) {
    connection_.reset();
    // The format carries three %s: unit, database, reason.
    int n = std::snprintf(nullptr, 0, format, unit_.c_str(), database.c_str(), e.what());
    std::string text(static_cast<size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, unit_.c_str(), database.c_str(), e.what());
    throw ConnectError(text);
  }
  return connected();
}

namespace {

// Writes the batch one line per buffer line, over any earlier content.
void writeErrorFile(const std::string& path, const StatementBuffer& lines) {
  std::ofstream out(path, std::ios::trunc);
  for (const auto& line : lines) out << line << '\n';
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

bool DataModule::runBuffer(StatementBuffer& buffer, bool transactional, bool skipWhenEmpty,
                           const std::string& errorFile, std::string& failure,
                           const StatementBuffer* errorFileLines) {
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
    failure = e.what();
    if (transactional) {
      try {
        if (conn.inTransaction()) conn.rollback();
      } catch (const std::exception&) {
        // The connection is gone; nothing was committed.
      }
    }
    writeErrorFile(errorFile, errorFileLines ? *errorFileLines : lines);
    return false;
  }
}

}  // namespace qrv
