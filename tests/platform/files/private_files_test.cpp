// What the program writes below its folder is its user's alone (folders 0700, files 0600, whatever
// the umask) and is never written through a symbolic link below that folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ini.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/sql/connection.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

mode_t modeOf(const fs::path& p) {
  struct stat st{};
  if (::lstat(p.c_str(), &st) != 0) return 07777;  // no mode a test expects
  return st.st_mode & 07777;
}

// Runs the test body under a umask that would leave new files readable by everybody (0) or, as
// usual, by the group and others (022), and puts the process's umask back afterwards.
class UnderUmask {
 public:
  explicit UnderUmask(mode_t mask) : old_(::umask(mask)) {}
  ~UnderUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The program folder with a SQL folder, and a folder elsewhere that a planted link points to.
struct Planted {
  TempDir dir;
  std::string base = (dir.path() / "program").string() + "/";
  fs::path elsewhere = dir.path() / "elsewhere";
  Planted() {
    fs::create_directories(base);
    fs::create_directories(elsewhere / "SQL");
    writeFile(elsewhere / "SQLError-TILL.log", "keep\n");
    writeFile(elsewhere / "SQL" / "SQLError-TILL.log", "keep\n");
  }
};

// A write below the program folder refuses a link at every level below it and leaves what the link
// points to as it was.
TEST(PrivateFiles, AWriteBelowTheProgramFolderFollowsNoLink) {
  struct Case {
    const char* name;
    void (*plant)(Planted&);
    const char* file;       // the file written, below the program folder
    const char* untouched;  // the file a followed link would have replaced, below `elsewhere`
    const char* told;       // what the refusal says
  };
  const Case cases[] = {
      {"the SQL folder is a link",
       [](Planted& p) { fs::create_directory_symlink(p.elsewhere, p.base + "SQL"); }, "SQL/SQLError-TILL.log",
       "SQLError-TILL.log", "SQL\" is a symbolic link"},
      {"a folder one level deeper is a link",
       [](Planted& p) {
         fs::create_directories(p.base + "Upgrades");
         fs::create_directory_symlink(p.elsewhere / "SQL", p.base + "Upgrades/SQL");
       },
       "Upgrades/SQL/SQLError-TILL.log", "SQL/SQLError-TILL.log", "Upgrades/SQL\" is a symbolic link"},
      {"the first of two folders is a link",
       [](Planted& p) { fs::create_directory_symlink(p.elsewhere, p.base + "Upgrades"); },
       "Upgrades/SQL/SQLError-TILL.log", "SQL/SQLError-TILL.log", "Upgrades\" is a symbolic link"},
      {"the file is a link",
       [](Planted& p) {
         fs::create_directories(p.base + "SQL");
         fs::create_symlink(p.elsewhere / "SQLError-TILL.log", p.base + "SQL/SQLError-TILL.log");
       },
       "SQL/SQLError-TILL.log", "SQLError-TILL.log", "the file is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Planted p;
    c.plant(p);
    std::string error;
    FileDescriptor fd = openFileBelow(p.base, p.base + c.file, error);
    EXPECT_FALSE(fd.valid());
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
    EXPECT_EQ(readFile(p.elsewhere / c.untouched), "keep\n");
    // An INI file (the session files) in a linked folder is refused the same way. (One that is
    // itself a link is replaced by the new file, not followed.)
    if (std::string(c.told) != "the file is a link") {
      const std::string ini = p.base + fs::path(c.file).replace_extension(".ini").string();
      EXPECT_FALSE(iniWriteString(ini, "qrvTSH", "K", "V", p.base)) << ini;
      EXPECT_EQ(readFile(p.elsewhere / fs::path(c.untouched).replace_extension(".ini")), "");
    }
  }
}

// Files and folders the program makes are private whatever the umask, and a write into an
// existing file that others could read takes their permissions off it.
TEST(PrivateFiles, WhatTheProgramMakesIsPrivate) {
  for (mode_t mask : {mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    UnderUmask umask(mask);
    TempDir dir;
    const std::string base = dir.path().string() + "/";
    std::string error;
    FileDescriptor fd = openFileBelow(base, base + "SQL/deeper/SQLError-Quorvel.TXT", error);
    ASSERT_TRUE(fd.valid()) << error;
    EXPECT_EQ(writeAll(fd.get(), "INSERT ... ;\n"), "");
    fd = FileDescriptor();
    makePrivateFolders(base, {"Session"});
    ASSERT_TRUE(iniWriteString(base + "Session/qrvSSN-Default.ini", "qrvTSH", "K", "V", base));
    writeFile(dir.path() / "loose.ini", "[A]\nK=1\n");
    ::chmod((dir.path() / "loose.ini").c_str(), 0664);
    ASSERT_TRUE(iniWriteString(base + "loose.ini", "A", "K", "2", base));
    writeFile(dir.path() / "SQL" / "old.TXT", "old");
    ::chmod((dir.path() / "SQL" / "old.TXT").c_str(), 0644);
    fd = openFileBelow(base, base + "SQL/old.TXT", error);
    ASSERT_TRUE(fd.valid()) << error;
    fd = FileDescriptor();
    const struct {
      const char* path;
      mode_t mode;
    } expected[] = {
        {"SQL", 0700},
        {"SQL/deeper", 0700},
        {"SQL/deeper/SQLError-Quorvel.TXT", 0600},
        {"Session", 0700},
        {"Session/qrvSSN-Default.ini", 0600},
        {"loose.ini", 0600},
        {"SQL/old.TXT", 0600},
    };
    for (const auto& e : expected) EXPECT_EQ(modeOf(dir.path() / e.path), e.mode) << e.path;
    EXPECT_EQ(readFile(dir.path() / "SQL/deeper/SQLError-Quorvel.TXT"), "INSERT ... ;\n");
    EXPECT_EQ(readFile(dir.path() / "loose.ini"), "[A]\nK=2\n");
    EXPECT_EQ(readFile(dir.path() / "SQL/old.TXT"), "");
  }
}

// The program's folders: made private, tightened when loose, and a link in place of one is left
// alone (what it points to keeps its mode) and noted in the log.
TEST(PrivateFiles, TheProgramFoldersAreMadePrivate) {
  UnderUmask umask(022);
  TempDir dir;
  const std::string base = dir.path().string() + "/";
  fs::create_directories(dir.path() / "LOGS");
  fs::create_directories(dir.path() / "PDF");
  ::chmod((dir.path() / "PDF").c_str(), 0755);
  fs::create_directories(dir.path() / "elsewhere");
  ::chmod((dir.path() / "elsewhere").c_str(), 0755);
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "SQL");
  setLogFile(base, "LOGS/qrvTSH.log");
  makePrivateFolders(base, {"Temp", "SQL", "LOGS", "PDF", "Upgrades", "Session"});
  setLogFile("", "");
  for (const char* folder : {"Temp", "LOGS", "PDF", "Upgrades", "Session"}) {
    EXPECT_TRUE(fs::is_directory(dir.path() / folder)) << folder;
    EXPECT_EQ(modeOf(dir.path() / folder), 0700) << folder;
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "SQL"));
  EXPECT_EQ(modeOf(dir.path() / "elsewhere"), 0755);
  const std::string log = readFile(dir.path() / "LOGS" / "qrvTSH.log");
  EXPECT_NE(log.find("The folder \"" + base + "PDF\" could be read by other users (mode 0755): now 0700"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("SQL\" is a symbolic link"), std::string::npos) << log;
  EXPECT_EQ(modeOf(dir.path() / "LOGS" / "qrvTSH.log"), 0600);
}

// An embedded database holds passwords: a new file and the journal files SQLite makes beside it
// are the user's only, whatever the umask; loose ones (an earlier version's) are tightened when a
// connection opens the file.
TEST(PrivateFiles, EmbeddedDatabaseFilesArePrivate) {
  UnderUmask umask(0);
  TempDir dir;
  auto open = [](const std::string& file) {
    sql::ConnectionTarget target;
    target.provider = "SQLite";
    target.database = file;
    return sql::openConnection(target, {});
  };
  auto expectPrivate = [](const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      ASSERT_TRUE(fs::exists(file + suffix)) << file + suffix;
      EXPECT_EQ(modeOf(file + suffix), 0600) << file + suffix;
    }
  };
  const std::string fresh = dir.file("new.db");
  auto first = open(fresh);
  first->execute("CREATE TABLE T (A int NULL)");
  first->execute("INSERT INTO T (A) VALUES (1)");
  expectPrivate(fresh);

  // The same files made readable by everybody while a connection holds them open, then opened again.
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((fresh + suffix).c_str(), 0644);
  auto second = open(fresh);
  auto rs = second->query("SELECT A FROM T");
  ASSERT_TRUE(rs->next());
  expectPrivate(fresh);
}

}  // namespace
}  // namespace qrv
