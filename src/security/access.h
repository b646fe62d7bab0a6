// Access rights: the rules of the suite from the common catalogue with group and user values from
// the main database, loaded once per sign-in; checks are look-ups in that list.
#pragma once

#include <string>
#include <unordered_map>

#include "session/session.h"

namespace qrv {

struct AppContext;

// The whole load for a company, branch and user (group: gUserGroup). Shows no window; a failed
// step leaves its reason in gErrorMsg and gives false.
bool acc_LoadAccess(AppContext& ctx, const std::string& xCO, const std::string& xBranch,
                    const std::string& xUserCode);

// The access value in force for the rule (module compared exactly); empty when there is none.
std::string sfqrv_GetAccess(const Session& s, const std::string& xModCode, int xAccessNo);

// The guarded-action check: "Y" allows; "S", "F", "G" ask one supervisor, "D", "W", "V" two;
// anything else denies. A denial shows the "Security Access" window when xDisplay is "Y".
bool sfqrv_CheckUserAccess(AppContext& ctx, const std::string& xModule, int xAccessNo,
                           const std::string& xDisplay);

// The steps of the load. The map goes from the exact key "MOD_number" to the position of the
// first rule of that key in gAccessRules.
using AccessLoadMap = std::unordered_map<std::string, std::size_t>;
bool acc_Load_AccessControl(AppContext& ctx);
bool acc_LoadAllAccess_Overrides(AppContext& ctx, AccessLoadMap& map, const std::string& xCO,
                                 const std::string& xBranch, const std::string& xUserGroup,
                                 const std::string& xUserCode);
void acc_UpdateOrAddAccessInDict(Session& s, AccessLoadMap& map, const std::string& module, int number,
                                 const std::string& value);
bool acc_Load_RepAccess(AppContext& ctx, const std::string& xCO, const std::string& xBranch,
                        const std::string& xUserCode);

}  // namespace qrv
