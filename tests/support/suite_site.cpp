/*
 * Builds the suite's common and main databases once per build of the test program and caches them
 * on disk. Each SuiteSite gets copies of them, seeded with one site entry, one company, two
 * branches, one user and two periods. buildTemplates runs under a file lock and is reached only
 * through templates(), whose static makes it run once per process. The SuiteSite constructor
 * copies the files, connects common and then main, inserts the seed rows and closes the main
 * connection again.
 */
#include "support/suite_site.h"

#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/sql_builder.h"
#include "schema/engine.h"
#include "schema/upgrade.h"

namespace qrv::test {
namespace {

namespace fs = std::filesystem;

// Builds main.db and common.db with the catalogue's tables once for the build folder (every test
// runs in a process of its own, and the build takes seconds); each site copies them.
fs::path buildTemplates() {
  // Keyed by the test program's own build: a rebuilt core (catalogue, dialect) makes them anew.
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  // The stamp is the executable's modification time, so relinking the tests gives a new folder and
  // a fresh build.
  const auto stamp = fs::last_write_time(exe).time_since_epoch().count();
  const fs::path dir = fs::path(QRV_TEST_CACHE_DIR) / (exe.filename().string() + "-" + std::to_string(stamp));
  fs::create_directories(dir);
  // One process builds; the others wait on the lock and find the files.
  const int lock = ::open((dir / ".lock").c_str(), O_CREAT | O_RDWR, 0600);
  // If the lock file cannot be opened, the build goes on without the lock.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  // The ready marker is written only after both files are copied. A build cut short leaves no
  // marker, so the next process builds again.
  if (!fs::exists(dir / "ready")) {
    AppFixture f;
    Session& s = f.session();
    for (auto [file, kind] : {std::pair{"main.db", schema::DatabaseKind::Till},
                              std::pair{"common.db", schema::DatabaseKind::Common}}) {
      s.gLocDBName = file;
      f.ctx().tData.ConnectDB_TIL();
      schema::SchemaEngine engine(f.ctx());
      schema::upgradeDatabase(engine, kind);
      f.ctx().tData.CloseDB_TIL();
      // Overwriting replaces any file left by a build that stopped before the marker was written.
      fs::copy_file(f.dir().path() / file, dir / file, fs::copy_options::overwrite_existing);
    }
    writeFile(dir / "ready", "catalogue tables of main.db and common.db\n");
  }
  if (lock >= 0) ::close(lock);
  return dir;
}

const fs::path& templates() {
  // A function-local static: the first call builds or finds the templates, and later calls in the
  // same process reuse the path.
  static const fs::path dir = buildTemplates();
  return dir;
}

}  // namespace

SuiteSite::SuiteSite() {
  for (const char* file : {"main.db", "common.db"}) fs::copy_file(templates() / file, dir().path() / file);
  Session& s = session();
  // Clearing user, company and branch leaves the site signed out.
  s.gUserCode.clear();
  s.gCO.clear();
  s.gBranch.clear();
  connectCommon();
  connectMain();
  exec(ctx().cData,
       "INSERT INTO vcSettings ([Suite], [DisplaySeq], [DisplayName], [SvrCatCode], [DBConnector], [DBHost], [DBDBase], "
       "[DBUser], [DBPswd], [DBOnAzure], [DefCO], [DefBranch], [DefHQBranch], [VReportPath]) VALUES ('QUORVEL', 1, "
       "'Demo Site', '', 'SQLite', '', 'main.db', '', '', 'N', '01', '001', '001', 'Reports/')");
  exec(ctx().cData,
       "INSERT INTO vcMainMenu ([Suite], [PgmName], [MenuCode], [DisplayName], [DisplaySeq]) VALUES "
       "('QUORVEL', 'qrvTSH', 'TSH', 'QUORVEL : Time Sheets', 1), ('QUORVEL', 'qrvEOD', 'EOD', 'QUORVEL : End of Day', 2)");
  exec(ctx().gData, "INSERT INTO SysCompany ([CO], [COName], [COPhone]) VALUES ('01', 'Acme Software', '011 1')");
  exec(ctx().gData,
       "INSERT INTO SysBranch ([CO], [Branch], [BRName], [BRTel], [BranchCategory]) VALUES "
       "('01', '001', 'Head Office', '011 2', 'H'), ('01', '002', 'Durban', '031 1', 'S')");
  exec(ctx().gData,
       "INSERT INTO SysUserGroup ([CO], [UserGroup], [AllowViewCost], [PswdExp], [PswdExpDays]) VALUES "
       "('01', 'TECHS', 'N', 'N', 30)");
  exec(ctx().gData,
       "INSERT INTO SysUser ([UserCode], [UserPswd], [UserName], [Status], [DefCO], [DefBranch], [UserGroup], "
       "[PswdDate], [Supervisor]) VALUES ('TECH', 'SECRET', 'Thandi Tech', 'A', '01', '001', 'TECHS', '2025/12/01', 'N')");
  // TECH gets module TSH in both branches inserted above.
  exec(ctx().gData,
       "INSERT INTO SysUserComp ([UserCode], [CO], [Branch], [ModCode]) VALUES ('TECH', '01', '001', 'TSH'), "
       "('TECH', '01', '002', 'TSH')");
  exec(ctx().gData,
       "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APActive], [APOpen]) VALUES "
       "('01', 11, '2025/11/01', '2025/11/30', 'Y', 'Y'), ('01', 12, '2025/12/01', '2025/12/31', 'Y', 'Y')");
  // Only the common connection stays open after seeding.
  ctx().gData.CloseDB_QRV();
}

}  // namespace qrv::test
