// qrvadmin upgrade: runs the upgrade on a workspace's till database (or another of its databases)
// and lists every change statement, or with --dry-run lists what it would execute.
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "admin_context.h"
#include "commands.h"
#include "data/modules.h"
#include "platform/sql/connection.h"
#include "schema/upgrade.h"
#include "workspace.h"

namespace qrv::admin {

namespace {

namespace fs = std::filesystem;

struct UpgradeOptions {
  std::string workspace;
  std::string database = "till";
  bool dryRun = false;
  bool statements = false;
};

schema::DatabaseKind kindOf(const std::string& database) {
  if (database == "common") return schema::DatabaseKind::Common;
  if (database == "config") return schema::DatabaseKind::Register;
  return schema::DatabaseKind::Till;
}

// The plan of a dry run on an embedded database is the real run on a scratch copy of it (the file
// with its write-ahead log, or nothing when the database does not exist yet): the same statements
// in the same order, and nothing of the workspace is written or created. The copy is private to
// the user (its folder is made 0700) and keeps the file's name; what the run reports names the
// real file, not the copy.
class ScratchCopy {
 public:
  explicit ScratchCopy(const fs::path& database) : database_(database) {
    std::string pattern = (fs::temp_directory_path() / "qrvadmin-plan-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the plan's copy");
    dir_ = pattern;
    file_ = dir_ / database.filename();
    if (fs::exists(database)) fs::copy_file(database, file_);
    const fs::path wal = database.string() + "-wal";
    if (fs::exists(wal)) fs::copy_file(wal, file_.string() + "-wal");
  }
  ~ScratchCopy() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& file() const { return file_; }

  // `text` with the copy's path replaced by the real file's.
  std::string shown(std::string text) const {
    const std::string copy = file_.string(), real = database_.string();
    for (size_t at = text.find(copy); at != std::string::npos; at = text.find(copy, at + real.size()))
      text.replace(at, copy.size(), real);
    return text;
  }

 private:
  fs::path database_, dir_, file_;
};

// Prints the statements (dry run, or --statements) or the operation and object of each change.
struct Listing {
  AppContext& ctx;
  bool printStatements;
  const ScratchCopy* copy = nullptr;  // a dry run's copy, whose path the messages do not show
  int failed = 0;

  std::string shown(const std::string& text) const { return copy ? copy->shown(text) : text; }

  void operator()(const schema::ChangeStatement& c, bool ok) {
    if (printStatements)
      std::cout << c.sql << " ;";
    else
      std::cout << c.operation << " " << c.object;
    if (!ok) {
      ++failed;
      std::cout << "  -- FAILED: " << shown(ctx.session.gErrorMsg);
    }
    std::cout << "\n";
  }
};

int runEngine(schema::SchemaEngine& engine, const UpgradeOptions& o, Listing& listing, const char* countText) {
  engine.setObserver([&listing](const schema::ChangeStatement& c, bool ok) { listing(c, ok); });
  try {
    schema::upgradeDatabase(engine, kindOf(o.database));
  } catch (const schema::SchemaError& e) {
    std::cout << engine.changeCount() << countText << "\n";
    std::cerr << "qrvadmin upgrade: the run ended early: " << listing.shown(e.what()) << "\n";
    return 1;
  }
  std::cout << engine.changeCount() << countText;
  return 0;
}

int runUpgrade(const UpgradeOptions& o) {
  WorkspaceContext workspace(o.workspace);
  AppContext& ctx = workspace.context();
  TtData spare(ctx.session, ctx.dialogs);

  if (o.dryRun) {
    ConnectionSettings settings = workspaceDatabaseSettings(ctx, o.database);
    Listing listing{ctx, true};
    if (sql::isEmbeddedProvider(settings.connector)) {
      fs::path file = settings.database;
      if (file.is_relative()) file = fs::path(ctx.session.gEXEPath) / file;
      ScratchCopy copy(file);
      listing.copy = &copy;
      settings.database = copy.file().string();
      // A statement that fails on the copy keeps its error file beside the copy, not in the workspace.
      ctx.session.gSQLPath = copy.file().parent_path().string() + "/";
      spare.useSettings(settings);
      try {
        spare.ConnectDB_TIL();
      } catch (const std::exception& e) {
        throw std::runtime_error(copy.shown(e.what()));
      }
      schema::SchemaEngine engine(ctx, spare);
      const int rc = runEngine(engine, o, listing, " change statements would run");
      spare.CloseDB_TIL();
      std::cout << "\n";
      return rc;
    }
    // A server database cannot be copied: its plan is probed as the database is now, so a table or
    // index that the run drops and creates again shows only as dropped.
    spare.useSettings(settings);
    spare.ConnectDB_TIL();
    schema::SchemaEngine engine(ctx, spare);
    engine.setDryRun(true);
    const int rc = runEngine(engine, o, listing, " change statements would run");
    std::cout << " (probed as the server database is now: what the run drops and creates again shows only as"
                 " dropped)\n";
    return rc;
  }

  schema::SchemaEngine engine(ctx, schemaTarget(ctx, o.database, spare));
  Listing listing{ctx, o.statements};
  const int rc = runEngine(engine, o, listing, " change statements");
  if (rc != 0) return rc;
  if (listing.failed)
    std::cout << ", " << listing.failed << " failed (see " << ctx.session.gSQLPath << "SQLError-TILL.log)";
  std::cout << "\n";
  return listing.failed ? 1 : 0;
}

}  // namespace

void addUpgradeCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<UpgradeOptions>();
  CLI::App* cmd = app.add_subcommand(
      "upgrade",
      "Brings a workspace's database to the table catalogue and prints one line per change statement "
      "executed, then the count.");
  cmd->add_option("--workspace", o->workspace, "the workspace folder")->required();
  cmd->add_option("--database", o->database, "which database of the workspace")
      ->check(CLI::IsMember({"till", "main", "common", "config"}))
      ->capture_default_str();
  cmd->add_flag("--dry-run", o->dryRun,
                "print the statements the run would execute, in order, and change nothing (on an embedded database "
                "the plan is the run on a scratch copy)");
  cmd->add_flag("--statements", o->statements, "print each executed statement's text instead of its operation and object")
      ->excludes("--dry-run");
  cmd->callback([o, &exitCode] { exitCode = runUpgrade(*o); });
}

}  // namespace qrv::admin
