/*
 * Opens and creates the program's private files and folders by walking each path one folder at a
 * time from an opened base folder with openat, so a symbolic link at any step below that base is
 * refused instead of followed. placeBelow splits a path into the base to open as named, the
 * folders below it and the file name. openFolderBelow walks those folders and can make missing
 * ones 0700; openFileBelow then creates the file 0600 or reopens an existing one and tightens it.
 * FileDescriptor owns each descriptor, so every early return closes what was opened so far, and
 * tighten and noteTightened strip group and other bits from this user's objects and log the
 * change.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"

namespace qrv {
namespace {

// Four octal digits of the permission bits only, with the file type masked off: a regular file of
// mode 0100644 gives "0644".
std::string octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// Puts exactly one slash between the parts: ("/w", "SQL") and ("/w/", "SQL") both give "/w/SQL".
// An empty base gives "SQL", and an empty relative gives base unchanged.
std::string joined(const std::string& base, std::string_view relative) {
  if (relative.empty()) return base;
  if (base.empty() || base.back() == '/') return base + std::string(relative);
  return base + "/" + std::string(relative);
}

// Why `name` in the folder `dirFd` could not be entered or opened without following a link.
std::string refusal(int dirFd, const std::string& name, const std::string& shown, int openErrno) {
  // The caller passes the open's errno as an argument, so fstatat overwriting errno does not lose
  // it. A link is reported first, whatever errno the open gave.
  struct stat st{};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
    return "\"" + shown + "\" is a symbolic link, which the program does not write through";
  if (openErrno == ENOTDIR) return "\"" + shown + "\" is not a folder";
  return "\"" + shown + "\" cannot be opened: " + std::strerror(openErrno);
}

// Takes the group's and others' permissions off the open file or folder when it belongs to this
// user. Returns the mode it had when it changed it, otherwise 0.
mode_t tighten(int fd) {
  struct stat st{};
  // A file of another owner, or one without group or other bits, is left as it is.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) == 0) return 0;
  // Masking with 07700 keeps the owner and special bits: 0644 becomes 0600, and 02775 becomes
  // 02700.
  if (::fchmod(fd, st.st_mode & 07700) != 0) return 0;
  // 0 can mean "unchanged" because a mode that was tightened had some 077 bit set, so it is never
  // 0.
  return st.st_mode & 07777;
}

// The new mode is derived from `was` the same way tighten set it, so no second fstat is needed.
void noteTightened(const std::string& path, mode_t was, bool folder) {
  logNote(std::string(folder ? "The folder \"" : "The file \"") + path + "\" could be read by other users (mode " +
          octal(was) + "): now " + octal(was & 07700) + ", for its owner only.");
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor held so far is closed before taking the other's. The other is left at -1 so its
// destructor closes nothing, and the self-check keeps a self-move from closing the descriptor it
// keeps.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::string pathBelow(const std::string& base, const std::string& path) {
  if (base.empty()) return {};
  const std::string prefix = base.back() == '/' ? base : base + "/";
  // The path must be longer than the prefix: base "/w" gives empty for "/w", for "/w/" and for
  // "/wx/a", since the prefix compared is "/w/".
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return {};
  return path.substr(prefix.size());
}

FileDescriptor openFolderBelow(const std::string& base, std::string_view relative, bool create, std::string& error) {
  error.clear();
  // An empty base opens the current folder. The base itself is opened without O_NOFOLLOW, so a
  // link naming it is followed.
  FileDescriptor dir(::open(base.empty() ? "." : base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) {
    error = "the folder \"" + base + "\" cannot be opened: " + std::strerror(errno);
    return {};
  }
  std::string shown = base;
  while (!relative.empty()) {
    // One name is split off per pass: "a//b/" yields "a", "", "b" and "", and the empty names are
    // skipped below.
    const size_t slash = relative.find('/');
    const std::string name(relative.substr(0, slash));
    relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    shown = joined(shown, name);
    // ".." is refused because openat on it would reach the folder above and leave base.
    if (name == "..") {
      error = "\"" + shown + "\" leaves the folder \"" + base + "\"";
      return {};
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor next(::openat(dir.get(), name.c_str(), flags));
    // Only a missing folder is made; any other failure goes on to refusal.
    if (!next.valid() && errno == ENOENT && create) {
      // EEXIST is accepted for a folder made by someone else between the openat and the mkdirat.
      // The second openat still refuses it if it is a link.
      if (::mkdirat(dir.get(), name.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        error = "the folder \"" + shown + "\" cannot be made: " + std::strerror(errno);
        return {};
      }
      next = FileDescriptor(::openat(dir.get(), name.c_str(), flags));
      // The umask may have taken bits off: the folder is exactly the owner's.
      if (next.valid()) ::fchmod(next.get(), kPrivateFolderMode);
    }
    if (!next.valid()) {
      error = refusal(dir.get(), name, shown, errno);
      return {};
    }
    // The move closes the parent's descriptor, so only the innermost folder stays open.
    dir = std::move(next);
  }
  return dir;
}

// With base "/w", the path "/w/SQL/a/x.txt" gives folder "SQL/a" and name "x.txt". "/tmp/x.txt"
// gives base "/tmp" and no folder, "x.txt" gives base ".", and "/x.txt" gives base "/".
PlaceBelow placeBelow(const std::string& base, const std::string& path) {
  PlaceBelow place{base, "", ""};
  std::string relative = pathBelow(base, path);
  if (relative.empty()) {
    const size_t slash = path.find_last_of('/');
    place.base = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    relative = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  const size_t slash = relative.find_last_of('/');
  if (slash != std::string::npos) place.folder = relative.substr(0, slash);
  place.name = slash == std::string::npos ? relative : relative.substr(slash + 1);
  return place;
}

FileDescriptor openFileBelow(const std::string& base, const std::string& path, std::string& error, bool append) {
  const PlaceBelow place = placeBelow(base, path);
  const std::string& name = place.name;
  // A path ending in "/" leaves an empty name.
  if (name.empty() || name == "." || name == "..") {
    error = "no file name in \"" + path + "\"";
    return {};
  }
  FileDescriptor dir = openFolderBelow(place.base, place.folder, true, error);
  if (!dir.valid()) return {};
  const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  // With O_EXCL, a new file is known to be made here and gets 0600. A link in the file's place
  // fails with EEXIST instead of being followed.
  FileDescriptor file(::openat(dir.get(), name.c_str(), flags | O_CREAT | O_EXCL, kPrivateFileMode));
  if (file.valid()) {
    ::fchmod(file.get(), kPrivateFileMode);  // whatever the umask left of it
    return file;
  }
  if (errno == EEXIST) {
    // Without O_CREAT, O_NOFOLLOW makes a link at the name fail with ELOOP.
    file = FileDescriptor(::openat(dir.get(), name.c_str(), flags));
    if (file.valid()) {
      // The result is ignored, so tightening an existing file here is not logged.
      tighten(file.get());
      return file;
    }
  }
  error = errno == ELOOP ? std::string("the file is a link") : refusal(dir.get(), name, path, errno);
  return {};
}

std::string writeAll(int fd, std::string_view text) {
  for (size_t done = 0; done < text.size();) {
    // write may write fewer bytes than asked, so the loop resumes at `done`. EINTR retries the
    // same chunk, and a zero return stops the loop with a message instead of repeating forever.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "nothing could be written";
    done += static_cast<size_t>(n);
  }
  return {};
}

void makePrivateFolders(const std::string& base, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string error;
    FileDescriptor folder = openFolderBelow(base, name, true, error);
    if (!folder.valid()) {
      // A failure is logged and the loop goes on with the next name.
      logNote("The program's folder " + name + " is not used: " + error + ".");
      continue;
    }
    // Only a changed mode is logged. A folder just made is already 0700, so tighten returns 0 for
    // it.
    if (mode_t was = tighten(folder.get())) noteTightened(joined(base, name), was, true);
  }
}

bool tightenToPrivate(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting; such files are then skipped by the type
  // check.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return false;
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return false;
  const mode_t was = tighten(fd.get());
  if (was == 0) return false;
  noteTightened(path, was, S_ISDIR(st.st_mode));
  return true;
}

bool createPrivateFile(const std::string& path, std::string& error) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
  if (fd.valid()) {
    ::fchmod(fd.get(), kPrivateFileMode);
    return true;
  }
  // Anything already at the path counts as success, and its mode is not touched.
  if (errno == EEXIST) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace qrv
