// Where the machine configuration file lives: below a system root ("C:\" on Windows, QRV_ROOT
// elsewhere), in "Program Files (x86)" or "Program Files".
#pragma once

#include <string>

namespace qrv {

// The machine configuration file under the system root; empty when it or one of its folders is
// missing.
std::string machineConfigFile(const std::string& systemRoot);

// Why the machine configuration file at `path` cannot serve, in words that end a sentence starting
// "The file ..." ("is empty.", "cannot be read: Permission denied."); empty when it can. A file
// that can serve holds a section [Common]: without one no common database can be reached.
std::string machineConfigProblem(const std::string& path);

}  // namespace qrv
