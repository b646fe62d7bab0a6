// Workspace helpers shared by qrvadmin's schema commands.
#pragma once

#include <string>

#include "data/modules.h"
#include "session/context.h"

namespace qrv::admin {

// The settings of one of the workspace's databases: "till", "main", "common" or "config". "main"
// opens the common database to read its entry in vcSettings. Throws std::runtime_error.
ConnectionSettings workspaceDatabaseSettings(AppContext& ctx, const std::string& database);

// The till module the schema commands change `database` through, connected: the workspace's own
// for "till", otherwise `spare` opened on that database's settings. The session's till settings
// stay as they are.
TtData& schemaTarget(AppContext& ctx, const std::string& database, TtData& spare);

}  // namespace qrv::admin
