/*
 * Loads a user's access rights into the session and answers checks against them. acc_LoadAccess
 * runs its steps in order. First comes the suite's rule list from vcSysAccess, in which every rule
 * starts denied except the utility rules. Next the group and then the user overrides are applied,
 * and last the report access levels are loaded with group grants and user settings. Overrides find
 * their rule through a map from module and number to its position in gAccessRules. Each step
 * reports failure as false with gErrorMsg set, and sfqrv_CheckUserAccess later reads the loaded
 * values.
 */
#include "security/access.h"

#include <map>

#include "data/modules.h"
#include "session/context.h"
#include "platform/text.h"
#include "common/messages.h"

namespace qrv {
namespace {

constexpr const char* kUnit = "SysLoadAccess";

// Fills a failure format whose placeholders are the unit and the database's message.
std::string failureText(const char* format, const std::string& reason) { return formatText(format, kUnit, reason); }

// The map key for a rule; for example, module "UTL" and number 5 give "UTL_5".
std::string loadKey(const std::string& module, int number) { return module + "_" + std::to_string(number); }

// "SYSTEM" and the configured utility user hold every "UTL" rule from the start. An unset
// utility user matches nobody, not even a blank user code.
bool holdsUtilityRules(const Session& s) {
  if (s.gUserCode == "SYSTEM") return true;
  return !s.gUtilityUserCode.empty() && s.gUserCode == s.gUtilityUserCode;
}

// True only on an exact, case-sensitive match with one of the letters.
bool isOneOf(const std::string& value, std::initializer_list<const char*> letters) {
  for (const char* l : letters)
    if (value == l) return true;
  return false;
}

// Group rows get priority 1 and user rows priority 2, so after the ordering the user overrides are
// applied last and replace the group's value for the same rule.
constexpr const char* kOverridesSql =
    "SELECT [ModCode], [AccessNo], [Options], 1 AS [Priority] FROM SYSGrpAccess WITH (NOLOCK)  "
    "WHERE [CO] = :CO AND [UserGroup] = :UserGroup  "
    "UNION ALL SELECT [ModCode], [AccessNo], [Options], 2 AS [Priority] FROM SYSUserAccess WITH (NOLOCK)  "
    "WHERE [CO] = :CO AND [Branch] = :Branch AND [UserCode] = :UserCode  ORDER BY [Priority]";

}  // namespace

bool acc_LoadAccess(AppContext& ctx, const std::string& xCO, const std::string& xBranch,
                    const std::string& xUserCode) {
  Session& s = ctx.session;
  // Loading the rules clears and refills gAccessRules, so the positions stored in the map below
  // match this fresh list.
  if (!acc_Load_AccessControl(ctx)) return false;
  AccessLoadMap map;
  // try_emplace keeps the first position when a module and number appear twice.
  for (std::size_t i = 0; i < s.gAccessRules.size(); ++i)
    map.try_emplace(loadKey(s.gAccessRules[i].ModCode, s.gAccessRules[i].AccessNo), i);
  // The user group is taken from the session, not from the caller.
  if (!acc_LoadAllAccess_Overrides(ctx, map, xCO, xBranch, s.gUserGroup, xUserCode)) return false;
  return acc_Load_RepAccess(ctx, xCO, xBranch, xUserCode);
}

bool acc_Load_AccessControl(AppContext& ctx) {
  Session& s = ctx.session;
  s.gAccessRules.clear();
  try {
    // The rule list comes from the common data module (cData) for the session's suite, sorted by
    // module and number; overrides and report levels come from gData.
    auto rs = ctx.cData.query("SELECT * FROM vcSysAccess WITH (NOLOCK) WHERE [Suite] = :Suite ORDER BY [ModCode], [AccessNo]",
                              {{"Suite", s.gSuite}});
    const int mod = rs->columnIndex("ModCode"), no = rs->columnIndex("AccessNo"), name = rs->columnIndex("AccessName");
    // A missing column is raised as an SqlError so that it takes the same failure path as a failed
    // query.
    if (mod < 0 || no < 0 || name < 0) throw sql::SqlError("vcSysAccess lacks one of ModCode, AccessNo, AccessName");
    const bool utility = holdsUtilityRules(s);
    while (rs->next()) {
      std::string module = rs->text(mod);
      // Every rule starts as "N"; only a utility holder's "UTL" rules start as "Y".
      std::string value = utility && module == "UTL" ? "Y" : "N";
      s.gAccessRules.append({module, static_cast<int>(rs->integer(no)), value, rs->text(name)});
    }
    return true;
  } catch (const sql::SqlError& e) {
    // Only sql::SqlError is caught here; any other exception reaches the caller.
    s.gErrorMsg = failureText("[%s.acc_Load_AccessControl] SQL Error reading \"vcSysAccess\".\r\"%s\".", e.what());
    return false;
  }
}

bool acc_LoadAllAccess_Overrides(AppContext& ctx, AccessLoadMap& map, const std::string& xCO,
                                 const std::string& xBranch, const std::string& xUserGroup,
                                 const std::string& xUserCode) {
  Session& s = ctx.session;
  try {
    auto rs = ctx.gData.query(kOverridesSql,
                              {{"CO", xCO}, {"UserGroup", xUserGroup}, {"Branch", xBranch}, {"UserCode", xUserCode}});
    const int mod = rs->columnIndex("ModCode"), no = rs->columnIndex("AccessNo"), value = rs->columnIndex("Options");
    if (mod < 0 || no < 0 || value < 0) throw sql::SqlError("ModCode, AccessNo or Options missing");
    while (rs->next())
      acc_UpdateOrAddAccessInDict(s, map, rs->text(mod), static_cast<int>(rs->integer(no)), rs->text(value));
    return true;
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = failureText("[%s.acc_LoadAllAccess_Overrides] SQL Error loading access overrides. \"%s\".", e.what());
    return false;
  }
}

void acc_UpdateOrAddAccessInDict(Session& s, AccessLoadMap& map, const std::string& module, int number,
                                 const std::string& value) {
  // A known key overwrites the value at its stored position. An unknown key is appended with an
  // empty name and registered in the map, so a later row for it, such as a user row after a group
  // row, overwrites it.
  auto [it, added] = map.try_emplace(loadKey(module, number), s.gAccessRules.size());
  if (added)
    s.gAccessRules.append({module, number, value, std::string()});
  else
    s.gAccessRules.setValue(it->second, value);
}

bool acc_Load_RepAccess(AppContext& ctx, const std::string& xCO, const std::string& xBranch,
                        const std::string& xUserCode) {
  Session& s = ctx.session;
  s.gRepAccessRules.clear();
  // Maps each level to its position in gRepAccessRules, so the two grant queries below can find
  // it.
  std::map<int, std::size_t> byLevel;

  try {
    auto rs = ctx.gData.query("SELECT * FROM SysRepAccessLevel WITH (NOLOCK) ORDER BY [AccessLevel]");
    while (rs->next()) {
      int level = static_cast<int>(rs->integer("AccessLevel"));
      // The level is the key of the step's map: a second row of one level is a broken table.
      if (!byLevel.try_emplace(level, s.gRepAccessRules.size()).second)
        throw sql::SqlError("Duplicate access level " + std::to_string(level));
      // Every level starts as not allowed.
      s.gRepAccessRules.push_back({level, rs->text("Description"), false});
    }
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = failureText("[%s.acc_Load_RepAccess] SQL Error on SysRepAccessLevel: %s", e.what());
    return false;
  }

  try {
    auto rs = ctx.gData.query("SELECT [AccessLevel] FROM SYSGrpRepAccess WITH (NOLOCK) WHERE [UserGroup] = :UserGroup",
                              {{"UserGroup", s.gUserGroup}});
    while (rs->next()) {
      auto it = byLevel.find(static_cast<int>(rs->integer("AccessLevel")));
      // Group rows only grant access; levels missing from SysRepAccessLevel are ignored.
      if (it != byLevel.end()) s.gRepAccessRules[it->second].Allowed = true;
    }
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = failureText("[%s.acc_Load_RepAccess] SQL Error on SYSGrpRepAccess: %s", e.what());
    return false;
  }

  try {
    auto rs = ctx.gData.query(
        "SELECT [AccessLevel], [AllowAccess] FROM SYSUserRepAccess WITH (NOLOCK) WHERE [CO] = :CO AND [Branch] = "
        ":Branch AND [UserCode] = :UserCode",
        {{"CO", xCO}, {"Branch", xBranch}, {"UserCode", xUserCode}});
    while (rs->next()) {
      auto it = byLevel.find(static_cast<int>(rs->integer("AccessLevel")));
      // User rows run last and set the level outright, so an AllowAccess other than 1 revokes a
      // group grant.
      if (it != byLevel.end()) s.gRepAccessRules[it->second].Allowed = rs->integer("AllowAccess") == 1;
    }
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = failureText("[%s.acc_Load_RepAccess] SQL Error on SYSUserRepAccess: %s", e.what());
    return false;
  }
  return true;
}

std::string sfqrv_GetAccess(const Session& s, const std::string& xModCode, int xAccessNo) {
  // An unknown module and number give an empty value, which every check below denies.
  const TAccessRule* r = s.gAccessRules.findFirst({xModCode, xAccessNo});
  return r ? r->AccessValue : std::string();
}

bool sfqrv_CheckUserAccess(AppContext& ctx, const std::string& xModule, int xAccessNo,
                           const std::string& xDisplay) {
  const std::string value = sfqrv_GetAccess(ctx.session, xModule, xAccessNo);
  if (value == "Y") return true;
  // "S", "F" and "G" ask one supervisor, while "D", "W" and "V" ask two; for example, "F" with a
  // refused supervisor falls through to the denial.
  if (isOneOf(value, {"S", "F", "G"}) && ctx.dialogs.supervisorCheck(xModule, xAccessNo)) return true;
  if (isOneOf(value, {"D", "W", "V"}) && ctx.dialogs.doubleSupervisorCheck(xModule, xAccessNo)) return true;
  // Any value that is not "Y" and was not approved reaches this point; the message is shown only
  // when the caller passes "Y".
  if (xDisplay == "Y")
    sfg_AccessDlg(ctx, xModule + " [" + std::to_string(xAccessNo) + "]", "SysFuncQuorvel", "sfqrv_CheckUserAccess", 0);
  return false;
}

}  // namespace qrv

