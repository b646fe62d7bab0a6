// What the program keeps in its folder is its user's alone: the databases hold the users' and the
// servers' passwords, the machine configuration the common database's password, the SQL folder the
// statements that failed. Folders the program makes there are 0700 and files 0600, whatever the
// umask. Everything it writes below its folder (Temp, SQL, LOGS, PDF, Upgrades, Session) is reached
// without following a symbolic link at any step below that folder: a link planted in place of the
// SQL folder or one of its files must not turn a write into a write somewhere else.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace qrv {

inline constexpr mode_t kPrivateFolderMode = 0700;
inline constexpr mode_t kPrivateFileMode = 0600;

// An open file or folder, closed with the object.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Hands the descriptor over (to close it and see whether that failed).
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens the folder `relative` ("SQL", "a/b"; empty: `base` itself) below the folder `base`. `base`
// is opened as named (it may itself be a link, as a workspace may); each folder of `relative` is
// entered with O_NOFOLLOW | O_DIRECTORY, so a link there is refused. With `create`, a missing folder
// is made private. On failure the result is not valid() and `error` says why.
FileDescriptor openFolderBelow(const std::string& base, std::string_view relative, bool create, std::string& error);

// Opens the file `path` for writing (emptied, or with `append` at its end), private when it is new,
// through no link below `base` (the file itself included); missing folders on the way are made
// private. A `path` outside `base` is opened the same way below its own folder. An existing file
// that others could read loses their permissions.
FileDescriptor openFileBelow(const std::string& base, const std::string& path, std::string& error,
                             bool append = false);

// Writes all of `text`; returns empty, or why it could not.
std::string writeAll(int fd, std::string_view text);

// Makes each of the folders `names` below `base` private: created 0700 when missing, tightened when
// it grants others anything. A name that is a link (or no folder) is left alone and noted in the
// log, as is a folder that cannot be made; nothing is thrown (the write that needs it fails later
// with its own message).
void makePrivateFolders(const std::string& base, const std::vector<std::string>& names);

// Takes the group's and others' permissions off the file or folder `path` when it has any and
// belongs to this user (a link is not followed), and notes the change in the log. True when it
// changed the mode.
bool tightenToPrivate(const std::string& path);

// Creates `path` as an empty private file when nothing is there yet (a database file before SQLite
// opens it, so that the journal files SQLite makes beside it take the same mode). False with
// `error` set when it can be neither found nor created.
bool createPrivateFile(const std::string& path, std::string& error);

// Where `path` is written: the folder to open as named (`base`, or the file's own folder when
// `path` is not below `base`), the folders below it and the file's name.
struct PlaceBelow {
  std::string base, folder, name;
};
PlaceBelow placeBelow(const std::string& base, const std::string& path);

// The part of `path` below the folder `base` ("SQL/x.txt" for base "/w/" and path "/w/SQL/x.txt");
// empty when `path` is not below `base`.
std::string pathBelow(const std::string& base, const std::string& path);

}  // namespace qrv
