/*
 * Sends one register change to the register connection: statement buffer is cleared, the statement
 * is added as a new buffer with its history rows after it, and cfg_ExecSQL runs buffer 1 with the
 * secrets to mask. An exception or failure becomes a StoreOutcome carrying the message, which
 * storeFailureText wraps for the user.
 */
#include "data/modules.h"
#include "register/register_store.h"

#include "data/sql_builder.h"

namespace qrv {

StoreOutcome storeRegisterChange(AppContext& ctx, const std::string& statement,
                                 const std::vector<std::string>& secrets,
                                 const std::vector<std::string>& history) {
  Session& s = ctx.session;
  // Clearing first keeps statements left from an earlier change out of this transaction.
  sfg_ClearSQL(s);
  sfg_AddSQL(s, statement, "NEW");
  for (const std::string& row : history) sfg_AddSQL(s, row, "");
  try {
    if (ctx.cfgData.cfg_ExecSQL(1, secrets)) return {true, {}};
    return {false, ctx.cfgData.lastFailure()};
  } catch (const std::exception& e) {
    // No register connection: nothing reached the database.
    sfg_ClearSQL(s);
    return {false, e.what()};
  }
}

std::string storeFailureText(const std::string& failure) {
  return "SQL Error\rThe change was not saved.\r" + failure;
}

}  // namespace qrv
