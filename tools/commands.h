// The subcommands of qrvadmin. Each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace qrv::admin {

int runSqlCommand(const std::vector<std::string>& args);
// upgrade --workspace DIR [--database till|main|common|config] [--dry-run]
int runUpgradeCommand(const std::vector<std::string>& args);
// demo DIR
int runDemoCommand(const std::vector<std::string>& args);
// sms --workspace DIR balance|check|send NUMBER TEXT
int runSmsCommand(const std::vector<std::string>& args);

}  // namespace qrv::admin
