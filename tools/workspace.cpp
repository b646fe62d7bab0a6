#include "workspace.h"

#include <stdexcept>

#include "admin_context.h"
#include "app/startup.h"
#include "schema/register_settings.h"

namespace qrv::admin {

TillTarget tillTarget(const Session& s) {
  return {s.gLocConnector, s.gLocHost, s.gLocUser, s.gLocPswd, s.gLocDBName, s.gLocOnAzure};
}

void setTillTarget(Session& s, const TillTarget& t) {
  s.gLocConnector = t.connector;
  s.gLocHost = t.host;
  s.gLocUser = t.user;
  s.gLocPswd = t.password;
  s.gLocDBName = t.database;
  s.gLocOnAzure = t.onAzure;
}

void pointTillAt(AppContext& ctx, const std::string& database) {
  Session& s = ctx.session;
  if (database == "till") return;
  if (database == "common") {
    setTillTarget(s, {s.gCmnConnector, s.gCmnHost, s.gCmnUser, s.gCmnPswd, s.gCmnDBName, s.gCmnOnAzure});
  } else if (database == "main") {
    openWorkspaceConnection(ctx, "main");  // fills the main database settings from vcSettings
    setTillTarget(s, {s.gDBConnector, s.gDBHost, s.gDBUser, s.gDBPswd, s.gDBDBase, s.gDBOnAzure});
  } else if (database == "config") {
    const std::string file = machineConfigFile(ctx.systemRoot);
    auto r = schema::readRegisterSettings(file);
    if (!r) throw std::runtime_error(schema::missingRegisterSettingsText(file));
    setTillTarget(s, {r->connector, r->host, r->user, r->password, r->database, r->onAzure});
  } else {
    throw std::runtime_error("unknown database '" + database + "' (till, main, common or config)");
  }
  s.gDBConnector = s.gLocConnector;  // the till connection follows it for a server database
}

}  // namespace qrv::admin
