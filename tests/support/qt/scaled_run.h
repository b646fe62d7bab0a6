// Runs tests of this test program again in a child process at another display scaling
// (QT_SCALE_FACTOR), where Qt reads it: at the start of the program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace qrv::test {

// True in the child a scaledRun started.
inline bool runningScaled() { return std::getenv("QRV_TEST_SCALED") != nullptr; }

// The tests that `filter` selects, run with QT_SCALE_FACTOR `scale`; the child's output is
// returned in `output`. True when the child passed them all.
inline bool scaledRun(const std::string& filter, const std::string& scale, std::string& output) {
  TempDir dir;
  const std::string log = (dir.path() / "scaled.txt").string();
  const std::string command = "QRV_TEST_SCALED=1 QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=" + scale +
                              " /proc/" + std::to_string(::getpid()) + "/exe --gtest_filter='" + filter + "' >'" +
                              log + "' 2>&1";
  const int status = std::system(command.c_str());
  output = readFile(log);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && output.find("[  PASSED  ]") != std::string::npos;
}

}  // namespace qrv::test
