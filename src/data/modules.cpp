/*
 * Implements the connect and execute calls of the four data modules as thin wrappers over
 * DataModule's open and runBuffer, which differ in connection options, failure format, error file
 * and where a failure goes. The common, till and config connections open with reconnect and
 * pooling on, the main one with both off. A failed batch goes to an error box (main), the
 * session's gErrorMsg (till), lastFailure_ (config), or nowhere (common).
 */
#include "data/modules.h"

#include "session/error_window.h"

namespace qrv {

bool TcData::ConnectDB_Common() {
  sql::ConnectionOptions o = baseOptions();
  o.autoReconnect = true;
  o.pooling = true;
  return open(session_.gCmnConnector, session_.gCmnHost, session_.gCmnDBName, session_.gCmnUser,
              session_.gCmnPswd, session_.gCmnOnAzure, o,
              "%s.CommonConnect - Failed to connect to database [%s]. Reason: %s");
}

void TcData::CloseDB_Common() { closeConnection(); }

bool TcData::cmn_ExecSQL() {
  std::string failure;
  // The failure text is not passed on: the caller gets only false, and the batch is written to
  // CMNSQLError.TXT in the program folder rather than the SQL folder.
  return runBuffer(session_.gSQL, true, false, session_.gEXEPath + "CMNSQLError.TXT", failure);
}

bool TgData::ConnectDB_QRV(const std::string& provider, const std::string& server, const std::string& database,
                           const std::string& user, const std::string& password, const std::string& onAzure) {
  sql::ConnectionOptions o = baseOptions();
  // Without autoReconnect a lost link is not reopened, so connection() throws "Not connected"
  // until ConnectDB_QRV is called again.
  o.autoReconnect = false;
  o.pooling = false;
  return open(provider, server, database, user, password, onAzure, o,
              "%s.QuorvelConnect - Failed to connect to database [%s]. Reason: %s");
}

bool TgData::qrv_ExecSQL(int buffer, const std::vector<std::string>& secrets) {
  session_.gErrorMsg.clear();
  std::string failure;
  if (runBuffer(session_.buffer(buffer), true, true, session_.gSQLPath + "SQLError-Quorvel.TXT", failure, secrets))
    return true;
  // The failure may carry a second line, after \r, saying that the batch could not be kept in the
  // error file.
  dialogs_.errorBox("SQL Error\r" + failure);
  return false;
}

bool TgData::qrv_ExecSQL_NoTrans(int buffer) {
  session_.gErrorMsg.clear();
  std::string failure;
  if (runBuffer(session_.buffer(buffer), false, true, session_.gSQLPath + "SQLError-Quorvel.TXT", failure))
    return true;
  dialogs_.errorBox("SQL Error\r" + failure);
  return false;
}

std::string TgData::QRV_GetSPID(AppContext& ctx) {
  try {
    auto rs = query("SELECT @@SPID AS SPID");
    return rs->next() ? rs->text("SPID") : std::string();
  } catch (const sql::SqlError& e) {
    showSystemError(ctx, "999999", std::string("SQL Error on Table: SPID :-\r") + e.what(), kQueryUnit, "QRV_GetSPID");
    // It is rethrown after being shown, so the caller still stops on the failure.
    throw;
  }
}

bool TtData::ConnectDB_TIL() {
  sql::ConnectionOptions o = baseOptions();
  o.autoReconnect = true;
  o.pooling = true;
  if (settings_)
    return open(settings_->connector, settings_->host, settings_->database, settings_->user, settings_->password,
                settings_->onAzure, o, "%s.ConnectDB_TIL - Failed to connect to database [%s].\r: %s");
  // The till database follows the main database's provider; a workstation whose section Local names
  // the embedded database keeps its till database there whatever the main database is.
  const std::string& provider =
      sql::isEmbeddedProvider(session_.gLocConnector) ? session_.gLocConnector : session_.gDBConnector;
  // Without useSettings, section Local's host and log-in are used, and only the provider may come
  // from the main database: a Local connector naming the embedded database is kept, and any other
  // is replaced by gDBConnector.
  return open(provider, session_.gLocHost, session_.gLocDBName, session_.gLocUser,
              session_.gLocPswd, session_.gLocOnAzure, o,
              "%s.ConnectDB_TIL - Failed to connect to database [%s].\r: %s");
}

bool TtData::til_ExecSQL(int buffer) {
  session_.gErrorMsg.clear();
  StatementBuffer& lines = session_.buffer(buffer);
  if (lines.empty()) return true;
  // ConnectDB_TIL throws ConnectError when the open fails, and that leaves this method; the check
  // below covers an open that returns without a live link.
  if (!connected()) ConnectDB_TIL();
  if (!connected()) {
    session_.gErrorMsg = unitName() + ".til_ExecSQL - Not connected to the TILL database.";
    return false;
  }
  std::string failure;
  if (runBuffer(lines, true, true, session_.gSQLPath + "SQLError-TILL.log", failure)) return true;
  session_.gErrorMsg = std::string(kQueryUnit) + ".til_ExecSQL - Error Executing SQL Command. Reason: " + failure;
  return false;
}

bool TcfgData::ConnectDB_CFG(const std::string& provider, const std::string& server, const std::string& database,
                             const std::string& user, const std::string& password, const std::string& onAzure) {
  sql::ConnectionOptions o = baseOptions();
  o.autoReconnect = true;
  o.pooling = true;
  return open(provider, server, database, user, password, onAzure, o,
              "%s.QuorvelConnect - Failed to connect to database [%s]. Reason: %s");
}

bool TcfgData::cfg_ExecSQL(int buffer, const std::vector<std::string>& secrets) {
  return runBuffer(session_.buffer(buffer), true, true, session_.gSQLPath + "SQLError-Config.TXT", lastFailure_,
                   secrets);
}

}  // namespace qrv
