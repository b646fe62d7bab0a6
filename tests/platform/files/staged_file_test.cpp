/*
 * Tests StagedFile, which collects a file's new content under a temporary path in the target's own
 * folder and puts it in place only on commit(). The tests write through tempPath(), then check the
 * target's content and that the folder holds exactly one entry, so no temporary file is left
 * behind. A committed file gets mode 0666 less the umask. Unusable targets give ok() false, a
 * non-empty error() and a failing commit().
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/staged_file.h"
#include "support/temp_dir.h"

namespace qrv {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

// Counts only the folder's direct entries, without going into subfolders.
int entries(const std::filesystem::path& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(StagedFile, CommitMovesTheFinishedFileIntoPlace) {
  TempDir dir;
  writeFile(dir.path() / "out.txt", "old");
  {
    StagedFile f(dir.file("out.txt"));
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_EQ(std::filesystem::path(f.tempPath()).parent_path(), dir.path());
    writeFile(f.tempPath(), "new");
    EXPECT_EQ(readFile(dir.path() / "out.txt"), "old");  // untouched until the commit
    ASSERT_TRUE(f.commit()) << f.error();
  }
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "new");
  EXPECT_EQ(entries(dir.path()), 1);
  struct stat st{};
  ASSERT_EQ(::stat(dir.file("out.txt").c_str(), &st), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once. With umask
  // 022 the expected mode is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(StagedFile, WithoutCommitNothingChanges) {
  TempDir dir;
  writeFile(dir.path() / "out.txt", "old");
  {
    StagedFile f(dir.file("out.txt"));
    writeFile(f.tempPath(), "half");
  }
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "old");
  EXPECT_EQ(entries(dir.path()), 1);
}

TEST(StagedFile, UnwritablePlacesFailWithAReason) {
  TempDir dir;
  writeFile(dir.path() / "file", "x");
  // The targets are a missing folder, a plain file used as a folder, a path under /proc, the
  // folder itself and an empty path.
  for (std::string path : {dir.file("no/such/folder.txt"), dir.file("file/inside.txt"), std::string("/proc/x.txt"),
                           dir.path().string(), std::string()}) {
    StagedFile f(path);
    EXPECT_FALSE(f.ok()) << path;
    EXPECT_FALSE(f.error().empty()) << path;
    EXPECT_FALSE(f.commit()) << path;
  }
  // Only "file" remains, so no failed case left a temporary file behind.
  EXPECT_EQ(entries(dir.path()), 1);
}

}  // namespace
}  // namespace qrv
