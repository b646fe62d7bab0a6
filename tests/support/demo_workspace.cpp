/*
 * Makes the demo workspace at most once per cache key across processes and copies it for tests.
 * keyOf names a cache folder, make runs qrvadmin into it under an exclusive file lock and keeps
 * its exit code and standard error as files, and madeDemoWorkspace remembers make's result per
 * options within the process.
 */
#include "support/demo_workspace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <stdexcept>

#include "support/temp_dir.h"

namespace qrv::test {
namespace {

namespace fs = std::filesystem;

// Each quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The cache folder's name: the program's build, today's date and the options, as the desktop
// tests' driver names it (so both find the same workspace).
std::string keyOf(const std::string& qrvadmin, const std::vector<std::string>& options) {
  struct stat st{};
  if (::stat(qrvadmin.c_str(), &st) != 0) throw std::runtime_error("no program " + qrvadmin);
  const std::time_t now = std::time(nullptr);
  std::tm day{};
  ::localtime_r(&now, &day);
  char date[16];
  std::strftime(date, sizeof date, "%Y%m%d", &day);
  // The program file's modification time stands in for its build.
  std::string key = "demo-" + std::to_string(static_cast<long long>(st.st_mtime)) + "-" + date + "-";
  for (const std::string& o : options)
    for (char c : o + " ") key += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return key;
}

DemoWorkspace make(const std::string& qrvadmin, const std::vector<std::string>& options) {
  const fs::path folder = fs::path(QRV_TEST_CACHE_DIR) / keyOf(qrvadmin, options);
  fs::create_directories(folder);
  DemoWorkspace demo;
  demo.dir = folder / "ws";
  const int lock = ::open((folder / ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  // Other processes wait here until the first has written exit-code; if the lock file cannot be
  // opened, the run goes on unlocked.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  if (!fs::exists(folder / "exit-code")) {
    // No exit-code means no finished run, so a workspace left by an interrupted one is removed
    // first.
    fs::remove_all(demo.dir);
    std::string command = "umask 022; " + shellQuoted(qrvadmin) + " demo " + shellQuoted(demo.dir.string());
    for (const std::string& o : options) command += " " + shellQuoted(o);
    command += " </dev/null >/dev/null 2>" + shellQuoted((folder / "stderr.txt").string());
    const int status = std::system(command.c_str());
    // A child that did not exit normally is recorded as -1.
    writeFile(folder / "exit-code", std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  }
  if (lock >= 0) ::close(lock);
  demo.exitCode = std::atoi(readFile(folder / "exit-code").c_str());
  demo.err = readFile(folder / "stderr.txt");
  return demo;
}

}  // namespace

const DemoWorkspace& madeDemoWorkspace(const std::string& qrvadmin, const std::vector<std::string>& options) {
  // Keyed by options alone, so within a process the first qrvadmin path given for those options is
  // the one used.
  static std::map<std::vector<std::string>, DemoWorkspace> made;
  auto it = made.find(options);
  if (it == made.end()) it = made.emplace(options, make(qrvadmin, options)).first;
  return it->second;
}

void copyDemoWorkspace(const DemoWorkspace& demo, const fs::path& to) {
  // Folders take their modes from the source (create_directory(to, from)), files theirs from
  // copy_file.
  fs::copy(demo.dir, to, fs::copy_options::recursive);
}

}  // namespace qrv::test
