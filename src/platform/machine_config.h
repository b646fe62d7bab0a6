// Where the machine configuration file lives: below a system root ("C:\" on Windows, QRV_ROOT
// elsewhere), in "Program Files (x86)" or "Program Files".
#pragma once

#include <string>

namespace qrv {

// The machine configuration file under the system root; empty when it or one of its folders is
// missing.
std::string machineConfigFile(const std::string& systemRoot);

}  // namespace qrv
