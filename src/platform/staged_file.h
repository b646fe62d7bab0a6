// A file written beside its destination under a temporary name and moved over the destination only
// when it is complete, so a failed or interrupted write never leaves a half-written file behind.
#pragma once

#include <string>

namespace qrv {

class StagedFile {
 public:
  // Creates the temporary file in the destination's folder. On failure ok() is false and error()
  // says why (a folder that does not exist or cannot be written).
  explicit StagedFile(std::string destination);
  // Removes the temporary file unless commit() moved it into place.
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& destination() const { return destination_; }
  // Where to write: an empty file that exists until commit() or destruction.
  const std::string& tempPath() const { return temp_; }

  // Renames the finished file over the destination.
  // False with error() set when that fails; the temporary file is then removed.
  bool commit();

 private:
  std::string destination_;
  std::string temp_;
  std::string error_;
  bool committed_ = false;
};

}  // namespace qrv
