// A workspace's files are its user's alone: what `qrvadmin demo` makes, and what the start-up
// (the program's, which qrvadmin's workspace commands share) leaves of a workspace that an earlier
// version made readable by everybody. A failed statement is never kept through a link planted in
// the program folder, and a dry run names the workspace's file, not its scratch copy.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/modules.h"
#include "data/sql_builder.h"
#include "support/app_fixture.h"
#include "support/demo_workspace.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qrv::test::readFile;
using qrv::test::TempDir;
using qrv::test::writeFile;

struct AdminRun {
  int exitCode;
  std::string err;
};

// qrvadmin with the arguments, under the usual umask 022 (new files readable by everybody unless
// the program says otherwise); standard output is dropped.
AdminRun qrvadminRun(const TempDir& dir, const std::vector<std::string>& args) {
  std::string command = "umask 022; '" QRVADMIN "'";
  for (const auto& a : args) {
    command += " '";
    for (char c : a) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += "'";
  }
  const fs::path err = dir.path() / "qrvadmin-stderr.txt";
  command += " </dev/null >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(err)};
}

mode_t modeOf(const fs::path& p) {
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return 07777;
  return st.st_mode & 07777;
}

const char* const kConfig = "Program Files/Common Files/Microsoft Shared/MSHelp16/MSHelp16.cnf";

// What a workspace holds once the program has started on it, and the mode of each.
struct Expected {
  const char* path;
  mode_t mode;
};
const Expected kPrivate[] = {
    {"db/common.db", 0600},
    {"db/main.db", 0600},
    {"db/till.db", 0600},
    {"db/register.db", 0600},
    {kConfig, 0600},
    {"Temp", 0700},
    {"SQL", 0700},
    {"LOGS", 0700},
    {"PDF", 0700},
    {"Upgrades", 0700},
    {"Session", 0700},
};

// Every entry below `dir` that grants the group or others anything.
std::vector<std::string> readableByOthers(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (!e.is_symlink() && (modeOf(e.path()) & 077)) found.push_back(fs::relative(e.path(), dir).string());
  return found;
}

// The demo workspace as qrvadmin made it under the usual umask (once per build and day: making it is
// the slow part); each test works on a copy, which keeps the modes.
class WorkspaceFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const qrv::test::DemoWorkspace& d = qrv::test::madeDemoWorkspace(QRVADMIN);
    demo = new fs::path(d.dir);
    made = new AdminRun{d.exitCode, d.err};
  }
  static void TearDownTestSuite() {
    delete made;
    delete demo;
  }
  // A copy of the demo workspace in this test's folder.
  fs::path copyOfDemo() {
    const fs::path ws = dir.path() / "ws";
    qrv::test::copyDemoWorkspace(qrv::test::madeDemoWorkspace(QRVADMIN), ws);
    return ws;
  }

  static fs::path* demo;
  static AdminRun* made;
  TempDir dir;
};
fs::path* WorkspaceFiles::demo = nullptr;
AdminRun* WorkspaceFiles::made = nullptr;

TEST_F(WorkspaceFiles, ADemoWorkspaceIsPrivate) {
  ASSERT_EQ(made->exitCode, 0) << made->err;
  const fs::path& ws = *demo;
  EXPECT_EQ(modeOf(ws), 0700);
  for (const Expected& e : kPrivate) EXPECT_EQ(modeOf(ws / e.path), e.mode) << e.path;
  for (const char* folder :
       {"db", "Program Files", "Program Files/Common Files", "Program Files/Common Files/Microsoft Shared"})
    EXPECT_EQ(modeOf(ws / folder), 0700) << folder;
  EXPECT_EQ(readableByOthers(ws), std::vector<std::string>{});
  // The end-of-day stand-in runs for its user only.
  EXPECT_EQ(modeOf(ws / "qrvEOD"), 0700);
  EXPECT_EQ(std::system(("'" + (ws / "qrvEOD").string() + "' 01 HQ").c_str()), 0);
}

// A workspace made readable by everybody (as earlier versions made it): the start-up and the first
// connection to each database take the others' permissions off and say so in the log. (The
// workspace folder and the databases' folder keep their modes: nothing in them is readable now.)
TEST_F(WorkspaceFiles, AStartOnALooseWorkspaceMakesItPrivate) {
  ASSERT_EQ(made->exitCode, 0) << made->err;
  const fs::path ws = copyOfDemo();
  fs::remove_all(ws / "LOGS");
  for (const auto& e : fs::recursive_directory_iterator(ws))
    ::chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
  ::chmod(ws.c_str(), 0755);
  for (const char* connection : {"common", "main", "till", "config"}) {
    AdminRun r = qrvadminRun(dir, {"sql", "--workspace", ws.string(), "--connection", connection, "-Q", "SELECT 1 AS One"});
    ASSERT_EQ(r.exitCode, 0) << connection << ": " << r.err;
  }
  for (const Expected& e : kPrivate) EXPECT_EQ(modeOf(ws / e.path), e.mode) << e.path;
  const std::string log = readFile(ws / "LOGS" / "qrvTSH.log");
  for (const char* file : {"db/common.db", "db/main.db", "db/till.db", "db/register.db", kConfig})
    EXPECT_NE(log.find("The file \"" + (ws / file).string() + "\" could be read by other users (mode 0644): now 0600"),
              std::string::npos)
        << file << "\n" << log;
  EXPECT_NE(log.find("The folder \"" + ws.string() + "/SQL\" could be read by other users (mode 0755): now 0700"),
            std::string::npos)
      << log;
  EXPECT_EQ(modeOf(ws / "LOGS" / "qrvTSH.log"), 0600);
}

// A dry run works on a scratch copy in the temporary folder; what it reports names the workspace's
// own file.
TEST_F(WorkspaceFiles, ADryRunNamesTheWorkspaceFileNotItsCopy) {
  ASSERT_EQ(made->exitCode, 0) << made->err;
  const fs::path ws = copyOfDemo();
  writeFile(ws / "db" / "till.db", std::string(4096, 'x'));  // damaged: no database file
  AdminRun plan = qrvadminRun(dir, {"upgrade", "--workspace", ws.string(), "--dry-run"});
  EXPECT_EQ(plan.exitCode, 1);
  EXPECT_NE(plan.err.find((ws / "db" / "till.db").string()), std::string::npos) << plan.err;
  EXPECT_EQ(plan.err.find("qrvadmin-plan"), std::string::npos) << plan.err;
}

// A failed statement is kept in the SQL folder; a link planted there, or in place of it, or one
// level further down, is not followed, and the user is told the statement could not be kept.
TEST(FailedStatementFile, IsNotKeptThroughALink) {
  struct Case {
    const char* name;
    const char* sqlFolder;  // gSQLPath below the program folder
    const char* link;       // the link planted below the program folder
    const char* target;     // what it points to, below the test folder
    const char* victim;     // the file a followed link would replace, below the test folder
  };
  const Case cases[] = {
      {"SQL is a link", "SQL/", "SQL", "elsewhere", "elsewhere/SQLError-TILL.log"},
      {"a link one level deeper", "SQL/Till/", "SQL/Till", "elsewhere", "elsewhere/SQLError-TILL.log"},
      {"a link above a real folder", "SQL/Till/", "SQL", "outside", "outside/Till/SQLError-TILL.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qrv::test::AppFixture f;
    TempDir other;
    fs::create_directories(other.path() / fs::path(c.victim).parent_path());
    writeFile(other.path() / c.victim, "keep\n");
    const fs::path program = f.session().gEXEPath;
    fs::remove_all(program / "SQL");
    fs::create_directories((program / c.link).parent_path());
    fs::create_directory_symlink(other.path() / c.target, program / c.link);
    f.session().gSQLPath = f.session().gEXEPath + c.sqlFolder;
    f.connectTill();
    qrv::sfg_AddSQL(f.session(), "INSERT INTO NoSuchTable (A) VALUES ('1')", "NEW");
    EXPECT_FALSE(f.ctx().tData.til_ExecSQL(1));
    EXPECT_EQ(readFile(other.path() / c.victim), "keep\n");
    EXPECT_NE(f.session().gErrorMsg.find("The statement could not be kept in " + f.session().gSQLPath), std::string::npos)
        << f.session().gErrorMsg;
    EXPECT_NE(f.session().gErrorMsg.find("is a symbolic link"), std::string::npos) << f.session().gErrorMsg;
  }
}

}  // namespace
