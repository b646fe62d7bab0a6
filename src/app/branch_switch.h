// Moving a signed-in session to another company and branch (window CMN997), and the branches the
// session's branch shares its books with (window CMN997A). The windows only lay these out.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

class SysLogIn;

// The companies as the company list shows them ("QRV - Quorvel Demo Company"), look-up key
// SYSCOMPANY without a blank entry. A read failure throws LookupError.
std::vector<std::string> loadCompanyList(AppContext& ctx);

// The trading branches of company `co` as the branch list shows them ("HQ - Head Office"). A read
// failure shows the error window and gives the entries read until then.
std::vector<std::string> loadTradingBranches(AppContext& ctx, const std::string& co);

// Moves the session to company `co` and branch `branch`: the user's right to work there, the
// company, branch, period, shared branches, settings and program list, and the module's access
// right number 1. False when any step refused; the error window has then said why (the access
// check shows its own window) and gErrorMsg holds the reason. A refused or failed move leaves the
// session as it was before the call, so the program never runs on a half-loaded company or on a
// branch where the module is denied.
bool SwopBranch(AppContext& ctx, SysLogIn& login, const std::string& co, const std::string& branch);

// The six sharing branches of the session's company and branch, in the order stock, creditors,
// debtors, general ledger, purchasing, loyalty cards; each "code - name", empty for a code that is
// not a branch of the company.
using SharedBranchTexts = std::array<std::string, 6>;

// Reads them for gCO and gBranch. Nothing when the branch has no sharing row or the read failed;
// the error window has then said so.
std::optional<SharedBranchTexts> loadSharedBranches(AppContext& ctx);

}  // namespace qrv
