// What every sign-in window shares: the database entries it offers and the rule that asks for a
// new password when the old one has expired.
#pragma once

#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

// The display names of the database entries of this program family (gSuite, narrowed to
// gSvrCatCode when that is set) in display order. A failed read shows error 900001, an empty list
// error 900002, both with `formCode` and routine "LoadSettings"; either gives an empty list.
std::vector<std::string> sli_DatabaseEntries(AppContext& ctx, const std::string& formCode);

// The entry to select at first: `lastLogIn` when the list holds it, else the first (-1: empty list).
int sli_FirstSelection(const std::vector<std::string>& entries, const std::string& lastLogIn);

// True when the signed-in user's group lets passwords expire (gAllowPswdExp "Y") and gPswdDate
// plus gPswdExpDays days orders before the workstation's date. A password date that is blank or no
// date counts as expired. Never throws.
bool sli_PasswordExpired(const AppContext& ctx);

}  // namespace qrv
