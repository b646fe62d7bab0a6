// What to do when a connection drops: which driver states mean the link is gone, and the
// lost-connection rule that decides between failing and reconnecting.
#pragma once

#include <functional>
#include <string_view>

namespace qrv::sql::odbc {

// True for the SQLSTATEs of a broken link: communication failure (08S01), connection not open
// (08003), connection failed during the transaction (08007), connection timeout (HYT01).
bool isConnectionLostState(std::string_view sqlState);

// The work that was under way when the link broke.
enum class Activity {
  Executing,  // running a statement or batch
  Opening,    // opening a result set
  Other,      // reading, committing, rolling back, starting a transaction, connecting
};

enum class LostConnectionAction {
  Fail,               // leave the connection as it is and fail
  ReconnectAndFail,   // reconnect, then fail (the caller sees the error)
  ReconnectAndRetry,  // reconnect and run the statement again
};

// autoReconnect: the connection's option. workInOpenTransaction: earlier statements of a
// transaction had run when the link broke; the server dropped them with the link, so running the
// statement again would apply it without them, and the statement fails instead.
LostConnectionAction onLostConnection(bool autoReconnect, Activity activity, bool workInOpenTransaction);

// What the rule drives on a connection.
struct LostConnectionHooks {
  std::function<void()> attempt;                            // runs the statement; throws SqlError
  std::function<void(bool transactionSurvives)> reconnect;  // replaces the link; throws SqlError
  std::function<void()> markLost;                           // the link is gone and stays gone
};

// Runs hooks.attempt; when it fails with a lost connection, applies onLostConnection: fails, or
// reconnects and fails, or reconnects and attempts once more. Other failures pass through untouched.
void runUnderLostConnectionRule(bool autoReconnect, Activity activity, bool workInOpenTransaction,
                                const LostConnectionHooks& hooks);

}  // namespace qrv::sql::odbc
