/*
 * Writes stamped note lines to a file below a base folder, or to standard error when no base is
 * set or the write fails. setLogFile and logNote share the path through one mutex-guarded state.
 */
#include "platform/log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/private_files.h"

namespace qrv {
namespace {

struct LogState {
  std::mutex mutex;
  std::string base, relative;
};

LogState& state() {
  static LogState s;
  return s;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &t);
  return buf;
}

}  // namespace

void setLogFile(const std::string& base, const std::string& relative) {
  std::lock_guard lock(state().mutex);
  state().base = base;
  state().relative = relative;
}

void logNote(const std::string& text) {
  // The line is built before locking; under the lock, a change of log file and the writing of a
  // line never interleave.
  const std::string line = stamp() + "  " + text + "\n";
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.base.empty()) {
    std::string error;
    // A base that ends in "/" gets no second slash.
    const std::string path = (s.base.back() == '/' ? s.base : s.base + "/") + s.relative;
    FileDescriptor fd = openFileBelow(s.base, path, error, true);
    if (fd.valid() && writeAll(fd.get(), line).empty()) return;
  }
  std::fputs(line.c_str(), stderr);
}

}  // namespace qrv
