// qrvadmin upgrade: runs the upgrade on a workspace's till database (or another of its databases)
// and lists every change statement, or with --dry-run lists what it would execute.
#include <iostream>
#include <stdexcept>

#include "admin_context.h"
#include "commands.h"
#include "data/modules.h"
#include "schema/upgrade.h"
#include "workspace.h"

namespace qrv::admin {

namespace {

struct UpgradeOptions {
  std::string workspace;
  std::string database = "till";
  bool dryRun = false;
};

int upgradeUsage() {
  std::cerr << "usage: qrvadmin upgrade --workspace DIR [--database till|main|common|config] [--dry-run]\n";
  return 2;
}

bool parseOptions(const std::vector<std::string>& args, UpgradeOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--dry-run") {
      o.dryRun = true;
    } else if ((args[i] == "--workspace" || args[i] == "--database") && i + 1 < args.size()) {
      (args[i] == "--workspace" ? o.workspace : o.database) = args[i + 1];
      ++i;
    } else {
      return false;
    }
  }
  return !o.workspace.empty();
}

schema::DatabaseKind kindOf(const std::string& database) {
  if (database == "common") return schema::DatabaseKind::Common;
  if (database == "config") return schema::DatabaseKind::Register;
  return schema::DatabaseKind::Till;
}

}  // namespace

int runUpgradeCommand(const std::vector<std::string>& args) {
  UpgradeOptions o;
  if (!parseOptions(args, o)) return upgradeUsage();
  WorkspaceContext workspace(o.workspace);
  AppContext& ctx = workspace.context();
  TtData spare(ctx.session, ctx.dialogs);
  schema::SchemaEngine engine(ctx, schemaTarget(ctx, o.database, spare));
  engine.setDryRun(o.dryRun);
  int failed = 0;
  engine.setObserver([&](const schema::ChangeStatement& c, bool ok) {
    if (o.dryRun) {
      std::cout << c.sql << " ;\n";
      return;
    }
    std::cout << c.operation << " " << c.object;
    if (!ok) {
      ++failed;
      std::cout << "  -- FAILED: " << ctx.session.gErrorMsg;
    }
    std::cout << "\n";
  });
  try {
    schema::upgradeDatabase(engine, kindOf(o.database));
  } catch (const schema::SchemaError& e) {
    std::cout << engine.changeCount() << " change statements\n";
    std::cerr << "qrvadmin upgrade: the run ended early: " << e.what() << "\n";
    return 1;
  }
  std::cout << engine.changeCount() << " change statements";
  if (o.dryRun) std::cout << " would run (a table created by the run is probed as it is now, so column"
                             " steps on it are listed too)";
  if (failed) std::cout << ", " << failed << " failed (see " << ctx.session.gSQLPath << "SQLError-TILL.log)";
  std::cout << "\n";
  return failed ? 1 : 0;
}

}  // namespace qrv::admin
