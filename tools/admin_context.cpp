#include "admin_context.h"

#include <iostream>
#include <stdexcept>

#include "app/startup.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "schema/register_settings.h"

namespace qrv::admin {

void ConsoleDialogPort::errorBox(const std::string& text) { std::cerr << text << "\n"; }
void ConsoleDialogPort::errorWindow(const ErrorWindowContent& c) {
  std::cerr << "System Error " << c.errorNumber << " (" << c.programName << " " << c.routine << "):" << c.message
            << "\n";
}
void ConsoleDialogPort::infoWindow(const std::string& text, int) { std::cerr << text << "\n"; }
void ConsoleDialogPort::messageWindow(const std::string& text, int) { std::cerr << text << "\n"; }
void ConsoleDialogPort::warningWindow(const std::string& text, int) { std::cerr << text << "\n"; }
bool ConsoleDialogPort::questionWindow(const std::string& title, const std::string& text) {
  std::cerr << title << ": " << text << " -> No\n";
  return false;
}

void ConsoleDialogPort::accessWindow(const AccessWindowContent& c) {
  std::cerr << "Security Access: " << c.errorNumber << " (" << c.programName << " " << c.routine << ")\n";
}
VersionWindowExit ConsoleDialogPort::versionWindow(const VersionWindowContent& c) {
  std::cerr << "Program Version Mismatch: " << c.programName << " " << c.exeVersion << " against " << c.systemVersion
            << "\n";
  return VersionWindowExit::Close;
}

WorkspaceContext::WorkspaceContext(const std::string& workspaceDir) : clock_(makeSystemClock()) {
  ctx_ = std::make_unique<OwningAppContext>(dialogs_, *clock_);
  std::string dir = workspaceDir;
  if (dir.empty() || dir.back() != '/') dir += '/';
  ctx_->systemRoot = dir;
  sfg_InitGlobalVars(*ctx_, ProgramLocation{dir, "qrvTSH"});
  if (!sfg_ReadSysReg(*ctx_))
    throw std::runtime_error("no machine configuration file in the workspace " + workspaceDir);
}

namespace {

// The database list row the main connection is opened from: the first of the suite in display order.
// Read on the common connection itself: a query of its own would open a second, reading connection
// to the common database for one row. On the embedded database the suite is compared here, by the
// collation's own rule, rather than by a WHERE on [Suite]: a statement that compares by the
// collation loads ICU (several milliseconds), a suite code of letters and digits compared here does
// not. A server compares by its own collation.
void chooseMainDatabase(AppContext& ctx) {
  Session& s = ctx.session;
  sql::Connection& common = ctx.cData.connection();
  const bool embedded = common.backendName() == "SQLite";
  const std::string query = "SELECT * FROM vcSettings WITH (NOLOCK)" +
                            (embedded ? std::string() : " WHERE [Suite] = " + QuotedStr(s.gSuite)) +
                            " ORDER BY [DisplaySeq], [RecID]";
  bool found = false;
  common.queryEach(query, [&](sql::ResultSet& rs) {
    while (!found && rs.next()) {
      if (embedded && (rs.isNull("Suite") || sql::sqlite::compareText(rs.text("Suite"), s.gSuite) != 0)) continue;
      found = true;
      s.gDBaseRecID = static_cast<int>(rs.integer("RecID"));
      s.gDBDisplayName = rs.text("DisplayName");
      s.gDBConnector = rs.text("DBConnector");
      s.gDBHost = rs.text("DBHost");
      s.gDBDBase = rs.text("DBDBase");
      s.gDBUser = rs.text("DBUser");
      s.gDBPswd = rs.text("DBPswd");
      s.gDBOnAzure = rs.text("DBOnAzure");
    }
  });
  if (!found) throw std::runtime_error("vcSettings lists no database of the suite " + s.gSuite);
}

}  // namespace

DataModule& openWorkspaceConnection(AppContext& ctx, const std::string& which) {
  if (which == "common") {
    ctx.cData.ConnectDB_Common();
    return ctx.cData;
  }
  if (which == "till") {
    ctx.tData.ConnectDB_TIL();
    return ctx.tData;
  }
  if (which == "main") {
    ctx.cData.ConnectDB_Common();
    chooseMainDatabase(ctx);
    const Session& s = ctx.session;
    ctx.gData.ConnectDB_QRV(s.gDBConnector, s.gDBHost, s.gDBDBase, s.gDBUser, s.gDBPswd, s.gDBOnAzure);
    return ctx.gData;
  }
  if (which == "config") {
    schema::connectRegister(ctx, machineConfigFile(ctx.systemRoot));
    return ctx.cfgData;
  }
  throw std::runtime_error("unknown connection '" + which + "' (common, main, till or config)");
}

}  // namespace qrv::admin
