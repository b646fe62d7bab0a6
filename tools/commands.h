// The subcommands of qrvadmin. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace qrv::admin {

int runSqlCommand(const std::vector<std::string>& args);

}  // namespace qrv::admin
