// System parameters: definitions from the common catalogue with company, branch, group and user
// overrides from the main database, loaded once per sign-in and looked up by family and number.
#pragma once

#include <string>
#include <unordered_map>

#include "session/session.h"

namespace qrv {

struct AppContext;

// The value in force of parameter `number` of family `code` (family compared without regard to
// case); empty when it is not loaded.
std::string sfqrv_GetParam(const Session& s, const std::string& code, int number);

// The whole load for a company and branch (user group: gUserGroup). Shows no window; a failed
// step leaves its reason in gErrorMsg and gives false.
bool par_LoadParameters(AppContext& ctx, const std::string& xCO, const std::string& xBranch);

// The steps of the load, in order. The map goes from the exact key "CODE_number" to the position
// of the first parameter of that key in gParameters.
using ParamLoadMap = std::unordered_map<std::string, std::size_t>;
bool par_Load_ParamControl(AppContext& ctx);
bool par_LoadAllParam_Overrides(AppContext& ctx, ParamLoadMap& map, const std::string& xCO,
                                const std::string& xBranch, const std::string& xUserGroup);
void par_UpdateOrAddParamInDict(Session& s, ParamLoadMap& map, const std::string& code, int number,
                                const std::string& value);
void par_PopulateLegacyArrays(Session& s);
bool par_LoadVATRates(AppContext& ctx);

}  // namespace qrv
