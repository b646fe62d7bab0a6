#include "workspace.h"

#include <stdexcept>

#include "admin_context.h"
#include "app/startup.h"
#include "schema/register_settings.h"

namespace qrv::admin {

void pointTillAt(AppContext& ctx, const std::string& database) {
  Session& s = ctx.session;
  if (database == "till") return;
  if (database == "common") {
    s.gLocConnector = s.gCmnConnector;
    s.gLocHost = s.gCmnHost;
    s.gLocUser = s.gCmnUser;
    s.gLocPswd = s.gCmnPswd;
    s.gLocDBName = s.gCmnDBName;
    s.gLocOnAzure = s.gCmnOnAzure;
  } else if (database == "main") {
    openWorkspaceConnection(ctx, "main");  // fills the main database settings from vcSettings
    s.gLocConnector = s.gDBConnector;
    s.gLocHost = s.gDBHost;
    s.gLocUser = s.gDBUser;
    s.gLocPswd = s.gDBPswd;
    s.gLocDBName = s.gDBDBase;
    s.gLocOnAzure = s.gDBOnAzure;
  } else if (database == "config") {
    const std::string file = machineConfigFile(ctx.systemRoot);
    auto r = schema::readRegisterSettings(file);
    if (!r) throw std::runtime_error(schema::missingRegisterSettingsText(file));
    s.gLocConnector = r->connector;
    s.gLocHost = r->host;
    s.gLocUser = r->user;
    s.gLocPswd = r->password;
    s.gLocDBName = r->database;
    s.gLocOnAzure = r->onAzure;
  } else {
    throw std::runtime_error("unknown database '" + database + "' (till, main, common or config)");
  }
  s.gDBConnector = s.gLocConnector;  // the till connection follows it for a server database
}

}  // namespace qrv::admin
