// The subcommands of qrvadmin. Each adds itself, with its options and help, to the program's command
// line; when it runs it leaves its exit code in `exitCode`.
#pragma once

#include <CLI/CLI.hpp>

namespace qrv::admin {

// sql: T-SQL batches on a database or on one of a workspace's connections.
void addSqlCommand(CLI::App& app, int& exitCode);
// upgrade --workspace DIR [--database till|main|common|config] [--dry-run | --statements]
void addUpgradeCommand(CLI::App& app, int& exitCode);
// demo DIR [--fingerprint 01|02]
void addDemoCommand(CLI::App& app, int& exitCode);
// sms --workspace DIR balance|check|send NUMBER TEXT
void addSmsCommand(CLI::App& app, int& exitCode);

}  // namespace qrv::admin
