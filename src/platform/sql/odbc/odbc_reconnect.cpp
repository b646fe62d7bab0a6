/*
 * Decides and carries out what happens when the link to the server drops. isConnectionLostState
 * names the SQLSTATEs taken as a lost link, and onLostConnection maps the auto-reconnect setting,
 * the activity and open-transaction work to an action. runUnderLostConnectionRule applies that
 * action around hooks.attempt, reconnecting and retrying at most once.
 */
#include "platform/sql/odbc/odbc_reconnect.h"

#include "platform/sql/connection.h"

namespace qrv::sql::odbc {

bool isConnectionLostState(std::string_view sqlState) {
  return sqlState == "08S01" || sqlState == "08003" || sqlState == "08007" || sqlState == "HYT01";
}

// Only executing with no work in an open transaction is retried. Opening reconnects but still
// fails, and Other never reconnects.
LostConnectionAction onLostConnection(bool autoReconnect, Activity activity, bool workInOpenTransaction) {
  if (!autoReconnect) return LostConnectionAction::Fail;
  switch (activity) {
    case Activity::Executing:
      return workInOpenTransaction ? LostConnectionAction::ReconnectAndFail
                                   : LostConnectionAction::ReconnectAndRetry;
    case Activity::Opening:
      return LostConnectionAction::ReconnectAndFail;
    case Activity::Other:
      return LostConnectionAction::Fail;
  }
  // Reached only for a value outside the enumerators.
  return LostConnectionAction::Fail;
}

void runUnderLostConnectionRule(bool autoReconnect, Activity activity, bool workInOpenTransaction,
                                const LostConnectionHooks& hooks) {
  try {
    hooks.attempt();
    return;
  } catch (const SqlError& e) {
    // Any error that is not a lost link is rethrown untouched, with no hook called.
    if (!e.connectionLost()) throw;
    LostConnectionAction action = onLostConnection(autoReconnect, activity, workInOpenTransaction);
    if (action == LostConnectionAction::Fail) {
      hooks.markLost();
      throw;
    }
    // The flag is true only when no transaction work was open.
    hooks.reconnect(!workInOpenTransaction);
    // The caller gets the original error, but on the new connection.
    if (action == LostConnectionAction::ReconnectAndFail) throw;
  }
  // Once only: a link that drops again right away is not chased any further.
  try {
    hooks.attempt();
  } catch (const SqlError& e) {
    // A second lost link marks the connection lost without reconnecting. Any other error is
    // rethrown as it is.
    if (e.connectionLost()) hooks.markLost();
    throw;
  }
}

}  // namespace qrv::sql::odbc
