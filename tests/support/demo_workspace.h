// The demo workspace as `qrvadmin demo DIR [OPTION...]` makes it (under the usual umask 022), made
// once per build folder, qrvadmin build, day and options, and copied for each test that needs one:
// every test runs in a process of its own, and making a workspace is the slow part of such a test.
// The desktop tests' driver (tests/desktop/run_desktop_test.sh) keeps its copies the same way.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qrv::test {

struct DemoWorkspace {
  std::filesystem::path dir;  // the workspace as qrvadmin made it: look, do not change
  int exitCode = -1;          // qrvadmin's
  std::string err;            // its standard error
};

// The workspace that `qrvadmin` made with `options`, made now when this build, day and options
// have none yet (one process makes it; the others wait for it).
const DemoWorkspace& madeDemoWorkspace(const std::string& qrvadmin, const std::vector<std::string>& options = {});

// A copy of that workspace at `to` (which must not exist), with the modes of its files and folders.
void copyDemoWorkspace(const DemoWorkspace& demo, const std::filesystem::path& to);

}  // namespace qrv::test
