/*
 * Turns a workspace database name into connection settings and gives schema commands a connected
 * till module for it. "till" and "common" settings are read straight from session fields. "main"
 * first opens the workspace's main connection so its session fields are filled, and "config" reads
 * the machine configuration file. Any other name throws std::runtime_error.
 */
#include "workspace.h"

#include <stdexcept>

#include "admin_context.h"
#include "platform/machine_config.h"
#include "schema/register_settings.h"

namespace qrv::admin {

ConnectionSettings workspaceDatabaseSettings(AppContext& ctx, const std::string& database) {
  const Session& s = ctx.session;
  if (database == "till") return {s.gLocConnector, s.gLocHost, s.gLocDBName, s.gLocUser, s.gLocPswd, s.gLocOnAzure};
  if (database == "common") return {s.gCmnConnector, s.gCmnHost, s.gCmnDBName, s.gCmnUser, s.gCmnPswd, s.gCmnOnAzure};
  if (database == "main") {
    openWorkspaceConnection(ctx, "main");  // fills the main database settings from vcSettings
    return {s.gDBConnector, s.gDBHost, s.gDBDBase, s.gDBUser, s.gDBPswd, s.gDBOnAzure};
  }
  if (database == "config") {
    const std::string file = machineConfigFile(ctx.systemRoot);
    auto r = schema::readRegisterSettings(file);
    if (!r) throw std::runtime_error(schema::missingRegisterSettingsText(file));
    return {r->connector, r->host, r->database, r->user, r->password, r->onAzure};
  }
  throw std::runtime_error("unknown database '" + database + "' (till, main, common or config)");
}

TtData& schemaTarget(AppContext& ctx, const std::string& database, TtData& spare) {
  if (database == "till") {
    ctx.tData.ConnectDB_TIL();
    return ctx.tData;
  }
  // For every database except "till", the caller's spare is repointed and reconnected. The caller
  // owns spare and must keep it alive while the returned reference is in use.
  spare.useSettings(workspaceDatabaseSettings(ctx, database));
  spare.ConnectDB_TIL();
  return spare;
}

}  // namespace qrv::admin
