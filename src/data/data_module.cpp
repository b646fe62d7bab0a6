#include "data/data_module.h"

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <optional>

#include "platform/private_files.h"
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

namespace {

// Opens a connection; a server connection opens on a thread of its own while the windows go on
// painting (a server can take long to answer, or never without a time-out).
std::unique_ptr<sql::Connection> openConnectionWaiting(const std::string& text, const sql::ConnectionOptions& options) {
  if (sql::isEmbeddedProvider(sql::targetFromConnectionText(text).provider)) return sql::openConnectionText(text, options);
  auto pending = std::async(std::launch::async, [text, options] { return sql::openConnectionText(text, options); });
  while (pending.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) runWaitHook();
  return pending.get();
}

}  // namespace

sql::Connection& DataModule::connection() {
  // The link went away and was not replaced (the server was down when the rule tried): the next
  // statement opens it again, so that the rule applies from then on. Work of an open transaction
  // went with the old link; that is for the caller to see, not to be hidden by a new link.
  if (connection_ && !connection_->isOpen() && options_.autoReconnect && !connection_->inTransaction()) {
    try {
      connection_ = openConnectionWaiting(connectionText_, options_);
    } catch (const std::exception& e) {
      throw sql::SqlError(e.what(), true);
    }
  }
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
  o.openExistingOnly = openExistingOnly_;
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
  options_ = options;
  try {
    connection_ = openConnectionWaiting(connectionText_, options);
  } catch (const std::exception& e) {
    connection_.reset();
    // The format carries three %s: unit, database, reason.
    throw ConnectError(formatText(format, unit_, database, e.what()));
  }
  return connected();
}

namespace {

// Writes the batch one line per buffer line, over any earlier content, into a private file. Neither
// the file nor a folder below the program folder is followed through a link (a link planted as the
// SQL folder or in it must not make a failed write overwrite what it points to). Returns empty, or
// why the batch could not be kept.
std::string writeErrorFile(const std::string& programFolder, const std::string& path, const StatementBuffer& lines,
                           const std::vector<std::string>& secrets) {
  std::string text;
  for (const auto& line : lines) text += maskSecrets(line, secrets, false) + '\n';
  std::string reason;
  FileDescriptor fd = openFileBelow(programFolder, path, reason);
  if (!fd.valid()) return reason;
  reason = writeAll(fd.get(), text);
  if (::close(fd.release()) != 0 && reason.empty()) reason = std::strerror(errno);
  return reason;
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
  keepFailure_.clear();
  if (skipWhenEmpty && buffer.empty()) return true;
  StatementBuffer lines;
  lines.swap(buffer);  // the executor empties the buffer whatever the outcome
  // Starting a transaction is outside the failure path: its failure reaches the caller, unless
  // another program kept the database busy past the time-out; that is a failed write like any other
  // (told in words, the batch kept in the error file). Without a transaction, a connection that is
  // not open is a failed batch like any other.
  lastWriteBusy_ = false;
  sql::Connection* conn = nullptr;
  std::optional<sql::SqlError> busyAtBegin;
  if (transactional) {
    conn = &connection();
    try {
      conn->begin();
    } catch (const sql::SqlError& e) {
      if (!e.databaseBusy()) throw;
      busyAtBegin = e;
    }
  }
  try {
    if (busyAtBegin) throw *busyAtBegin;
    if (!conn) conn = &connection();
    conn->execute(joinLines(lines));
    if (transactional) conn->commit();
    return true;
  } catch (const std::exception& e) {
    failure = maskSecrets(e.what(), secrets, true);
    if (const auto* sqlError = dynamic_cast<const sql::SqlError*>(&e)) lastWriteBusy_ = sqlError->databaseBusy();
    if (transactional) {
      try {
        if (conn->inTransaction()) conn->rollback();
      } catch (const std::exception&) {
        // The connection is gone; nothing was committed.
      }
    }
    const std::string reason = writeErrorFile(session_.gEXEPath, errorFile, lines, secrets);
    if (!reason.empty()) {
      keepFailure_ = "The statement could not be kept in " + errorFile + ": " + reason;
      failure += "\r" + keepFailure_;
    }
    return false;
  }
}

}  // namespace qrv
