// Showing or copying a password the register stores: allowed by an access rule of the program
// (with the supervisor over-ride its value asks for), and recorded in the audit trail - who, when,
// which record and which field, never the value. A refusal is recorded too.
#pragma once

#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

// Access rule "TSH" 5, "Time Sheets - Reveal register passwords".
inline constexpr const char* kRegisterRightsModule = "TSH";
inline constexpr int kRevealPasswordsRule = 5;
// A shown password hides again, and a copied one leaves the clipboard, after this long.
inline constexpr int kRevealSeconds = 30;
// The audit rows of reveals carry this description.
inline constexpr const char* kRevealAuditDescription = "Register Password Reveal";

enum class RevealAction { Show, Copy };

// One stored password: the register table and row it is in, its column, the customer it belongs
// to and the window that shows it.
struct RevealTarget {
  std::string table;     // "ServerMst", "DatabaseMst"
  int recId = 0;
  int custId = 0;
  std::string column;    // "SvrPassword", "DBPswd", ...
  std::string formCode;  // "TSH202", "TSH203"
};

enum class RevealOutcome {
  Allowed,      // the right was there (or a supervisor over-rode) and the reveal is recorded
  Refused,      // no right, or the over-ride was refused: the denial was shown
  AuditFailed,  // the right was there but its audit row could not be stored: nothing is revealed
};

// The check and its audit row in one: the rule's value decides (a denial shows the "Security
// Access" window), then one SYSAudit row is stored on the main database - for a refusal as well.
// A failed store is shown and gives AuditFailed.
RevealOutcome authorizeReveal(AppContext& ctx, const RevealTarget& target, RevealAction action);

// The text a reveal's audit row keeps in LinkCode: "ServerMst 12".
std::string revealLinkCode(const std::string& table, int recId);

// One recorded reveal (or refusal) of a record's passwords.
struct RevealEntry {
  std::string date, time, user, computer;
  std::string column;  // the password's column
  std::string what;    // "Password shown", "Password copied", "Show refused", "Copy refused"
};

// Who saw the passwords of one row, newest first. Throws sql::SqlError on a read failure.
std::vector<RevealEntry> readReveals(AppContext& ctx, const std::string& table, int recId);

}  // namespace qrv
