#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qrv {
namespace {

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


}  // namespace

StagedFile::StagedFile(std::string destination) : destination_(std::move(destination)) {
  if (destination_.empty() || destination_.back() == '/') {
    error_ = "No file name given.";
    return;
  }
  struct stat st{};
  if (::stat(destination_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error_ = "\"" + destination_ + "\" is a folder.";
    return;
  }
  // A hidden name in the same folder, so the final rename stays on one file system. Created with
  // the mode of any new file (the umask applies), which the finished file keeps.
  static std::atomic<unsigned> counter{0};
  const std::string stem = folderOf(destination_) + "/." + nameOf(destination_) + "." +
                           std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(counter++) + ".tmp";
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) break;
  }
  error_ = "The folder \"" + folderOf(destination_) + "\" cannot be written: " + std::strerror(errno);
}

StagedFile::~StagedFile() {
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::commit() {
  if (!ok()) return false;
  // On disk before it replaces the old file, so a crash leaves one or the other, never a mix.
  if (int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (std::rename(temp_.c_str(), destination_.c_str()) != 0) {
    error_ = "The file \"" + destination_ + "\" cannot be replaced: " + std::strerror(errno);
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace qrv
