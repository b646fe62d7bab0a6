// Workspace helpers shared by qrvadmin's schema commands.
#pragma once

#include <string>

#include "session/context.h"

namespace qrv::admin {

// The settings the till connection opens with.
struct TillTarget {
  std::string connector, host, user, password, database, onAzure;
};
TillTarget tillTarget(const Session& s);
void setTillTarget(Session& s, const TillTarget& target);

// Points the till connection's settings at one of the workspace's databases ("till", "main",
// "common" or "config"), so that the schema engine, which works on the till connection, reaches it.
// "main" opens the common database to read its entry in vcSettings. Throws std::runtime_error.
void pointTillAt(AppContext& ctx, const std::string& database);

}  // namespace qrv::admin
