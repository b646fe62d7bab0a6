// Storing one change in the installation register: the statement goes through statement buffer 1
// to the register connection's executor (cfgData.cfg_ExecSQL), in one transaction.
#pragma once

#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

struct StoreOutcome {
  bool stored = false;
  std::string failure;  // the database's message when not stored
};

// Runs `statement` as a new buffer, followed in the same transaction by the `history` rows that
// record it. A failure is rolled back (the history with the change) and the statements are written
// to "SQLError-Config.TXT" in the SQL folder, with each of `secrets` (the log-in passwords it
// stores) masked there and in the failure text. No message is shown here.
StoreOutcome storeRegisterChange(AppContext& ctx, const std::string& statement,
                                 const std::vector<std::string>& secrets = {},
                                 const std::vector<std::string>& history = {});

// What the user is told when a change was not stored.
std::string storeFailureText(const std::string& failure);

}  // namespace qrv
