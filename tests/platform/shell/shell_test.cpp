#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Puts a folder of test programs in front of PATH for the life of the fixture.
class StartProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("PATH");
    oldPath_ = old ? old : "";
    bin_ = dir_.path() / "bin";
    fs::create_directories(bin_);
    ::setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  void addProgram(const std::string& name, const std::string& script, bool executable = true) {
    writeFile(bin_ / name, script);
    ::chmod((bin_ / name).c_str(), executable ? 0755 : 0644);
  }

  // Polls for a file that the started program writes; the limit only keeps a broken run from
  // hanging, it is not what the test checks.
  bool waitForFile(const fs::path& p) {
    for (int i = 0; i < 1000 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(p);
  }

  TempDir dir_;
  fs::path bin_;
  std::string oldPath_;
};

// Children of this process that have ended but were not waited for.
int zombieChildren() {
  int count = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) continue;
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == ::getpid() && state == 'Z')
      ++count;
  }
  return count;
}

TEST_F(StartProgramTest, StartsByNameWithoutWaitingAndPassesArgumentsUntouched) {
  const fs::path release = dir_.path() / "release";
  const fs::path marker = dir_.path() / "marker";
  // The program cannot finish before the test releases it, so a call that waited would never
  // return.
  addProgram("qrvEOD",
             "#!/bin/sh\n"
             "while [ ! -e '" + release.string() + "' ]; do sleep 0.02; done\n"
             "printf '%s\\n' \"$#\" \"$@\" > '" + marker.string() + ".tmp'\n"
             "mv '" + marker.string() + ".tmp' '" + marker.string() + "'\n");

  ASSERT_TRUE(startProgram("qrvEOD", {"CO1", "BR 2", "$HOME", "a;touch x", "*", ""}));
  EXPECT_FALSE(fs::exists(marker));

  writeFile(release, "");
  ASSERT_TRUE(waitForFile(marker));
  EXPECT_EQ(readFile(marker), "6\nCO1\nBR 2\n$HOME\na;touch x\n*\n\n");
  EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(StartProgramTest, FinishedProgramIsReaped) {
  const fs::path marker = dir_.path() / "done";
  addProgram("quick", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
  ASSERT_TRUE(startProgram("quick", {}));
  ASSERT_TRUE(waitForFile(marker));
  int zombies = zombieChildren();
  for (int i = 0; i < 500 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    zombies = zombieChildren();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(StartProgramTest, ReportsProgramsThatCannotStart) {
  addProgram("notexec", "#!/bin/sh\nexit 0\n", /*executable=*/false);
  EXPECT_FALSE(startProgram("qrvNoSuchProgram", {}));
  EXPECT_FALSE(startProgram("notexec", {}));
  EXPECT_FALSE(startProgram("", {}));
}

}  // namespace
}  // namespace qrv
