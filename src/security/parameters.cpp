/*
 * Builds the session's parameter list in gParameters for one sign-in and answers look-ups from it.
 * par_LoadParameters runs the steps in a fixed order. First come the catalogue's definitions with
 * their defaults from cData. Then the tiered overrides from gData are written over them through a
 * key-to-position map. Then the numbered legacy arrays are copied from the finished list, and last
 * the tax rates are read. Each step clears what it fills, so a repeated load starts afresh; the
 * first failing step stops the load and leaves its reason in gErrorMsg.
 */
#include "security/parameters.h"

#include <array>
#include <utility>

#include "data/modules.h"
#include "session/context.h"
#include "platform/text.h"
#include "common/helpers.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

// The unit name put into every failure text of this file.
constexpr const char* kParamsUnit = "SysLoadParams";

// Fills a failure format whose placeholders are the unit and the database's message.
std::string paramsFailureText(const char* format, const std::string& reason) { return formatText(format, kParamsUnit, reason); }

// The load-map key for a family and number, e.g. "CO" and 5 give "CO_5"; keys are compared
// exactly, so "co_5" would be a different key.
std::string paramLoadKey(const std::string& code, int number) { return code + "_" + std::to_string(number); }

// The family of a control row from the first letter of ParmType. An empty ParmType has no letter
// and counts, like any other letter, as a module parameter.
std::string familyOf(const std::string& parmType, const std::string& modCode) {
  if (!parmType.empty()) {
    switch (parmType[0]) {
      case 'B': return "BRANCH";
      case 'C': return "CO";
      case 'U': return "USER";
      default: break;
    }
  }
  // Module parameters keep their module code without surrounding blanks, so a code stored as "STK
  // " gives the same key as an override row written "STK".
  return trimText(modCode);
}

// The first column names the family each tier feeds: 'CO', 'BRANCH', the row's own module, or
// 'USER' for the group rows of SYSGrpParam. The modules CRD, GSM and GLG are read at company level
// (Branch empty), every other module at branch level. ORDER BY [Priority] delivers the tiers in
// that order.
constexpr const char* kParamOverridesSql =
    "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
    "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = ''  "
    "UNION ALL SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority]   FROM SYSParameter "
    "WITH (NOLOCK)  WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = '' AND [UserCode] = ''  "
    "UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 3 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
    "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ( 'CRD','GSM','GLG') AND [UserCode] = ''  "
    "UNION ALL SELECT [ModCode], [ParamNo], [ParamValue], 4 AS [Priority]   FROM SYSParameter WITH (NOLOCK)  "
    "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ( 'CRD','GSM','GLG')  AND [UserCode] = ''  "
    "UNION ALL SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS [Priority]   FROM SYSGrpParam "
    "WITH (NOLOCK)  WHERE [CO] = :CO AND [UserGroup] = :UserGroup  ORDER BY [Priority]";

}  // namespace

std::string sfqrv_GetParam(const Session& s, const std::string& code, int number) {
  // The look-up goes through parameterLookupKey and findFirst, not the load map; a missing entry
  // gives an empty string, the same as an entry whose value is empty.
  const TParameter* p = s.gParameters.findFirst(parameterLookupKey(code, number));
  return p ? p->ParamValue : std::string();
}

bool par_LoadParameters(AppContext& ctx, const std::string& xCO, const std::string& xBranch) {
  Session& s = ctx.session;
  s.par_CO = xCO;
  s.par_Branch = xBranch;
  // Clears gParameters and refills it with the catalogue defaults; the map built below indexes
  // that list, so this step must come first.
  if (!par_Load_ParamControl(ctx)) return false;
  ParamLoadMap map;
  // try_emplace keeps the first position when two catalogue rows give the same key, so overrides
  // land on the earliest of them.
  for (std::size_t i = 0; i < s.gParameters.size(); ++i)
    map.try_emplace(paramLoadKey(s.gParameters[i].ParamCode, s.gParameters[i].ParamNo), i);
  // par_CO and par_Branch were just set from xCO and xBranch, so these are the same values.
  if (!par_LoadAllParam_Overrides(ctx, map, s.par_CO, s.par_Branch, s.gUserGroup)) return false;
  // Runs only after every override is in, so the arrays hold the values in force rather than the
  // defaults.
  par_PopulateLegacyArrays(s);
  return par_LoadVATRates(ctx);
}

bool par_Load_ParamControl(AppContext& ctx) {
  Session& s = ctx.session;
  // Cleared first so that a second load does not append a second copy.
  s.gParameters.clear();
  try {
    auto rs = ctx.cData.query("SELECT * FROM vcSysParmControl WITH (NOLOCK)\n WHERE [Suite] = " +
                              QuotedStr(s.gSuite) + "\n ORDER BY [ParmType], [ModCode], [ParmNo]");
    const int type = rs->columnIndex("ParmType"), mod = rs->columnIndex("ModCode"),
              no = rs->columnIndex("ParmNo"), name = rs->columnIndex("ParmName"),
              value = rs->columnIndex("DefaultValue");
    // A missing column is raised as an SqlError so that it takes the same failure path and message
    // as a failed query.
    if (type < 0 || mod < 0 || no < 0 || name < 0 || value < 0)
      throw sql::SqlError("vcSysParmControl lacks one of ParmType, ModCode, ParmNo, ParmName, DefaultValue");
    while (rs->next()) {
      s.gParameters.append({familyOf(rs->text(type), rs->text(mod)), static_cast<int>(rs->integer(no)),
                            rs->text(name), rs->text(value)});
    }
    return true;
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = paramsFailureText("[%s.par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"%s\".", e.what());
    return false;
  }
}

bool par_LoadAllParam_Overrides(AppContext& ctx, ParamLoadMap& map, const std::string& xCO,
                                const std::string& xBranch, const std::string& xUserGroup) {
  Session& s = ctx.session;
  try {
    auto rs = ctx.gData.query(kParamOverridesSql, {{"CO", xCO}, {"Branch", xBranch}, {"UserGroup", xUserGroup}});
    const int code = rs->columnIndex("ParamCode"), no = rs->columnIndex("ParamNo"),
              value = rs->columnIndex("ParamValue");
    if (code < 0 || no < 0 || value < 0) throw sql::SqlError("ParamCode, ParamNo or ParamValue missing");
    // Rows arrive sorted by Priority, so where two rows share a key, the later tier's value
    // replaces the earlier one.
    while (rs->next())
      par_UpdateOrAddParamInDict(s, map, rs->text(code), static_cast<int>(rs->integer(no)), rs->text(value));
    return true;
  } catch (const sql::SqlError& e) {
    s.gErrorMsg = paramsFailureText("[%s.par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"%s\".", e.what());
    return false;
  }
}

void par_UpdateOrAddParamInDict(Session& s, ParamLoadMap& map, const std::string& code, int number,
                                const std::string& value) {
  // The new position is the current size, which is where append puts the entry, so the map and the
  // list stay in step. E.g. with 40 entries a new key "STK_7" maps to 40 and is appended there
  // with an empty name; a known key only has its value replaced.
  auto [it, added] = map.try_emplace(paramLoadKey(code, number), s.gParameters.size());
  if (added)
    s.gParameters.append({code, number, std::string(), value});
  else
    s.gParameters.setValue(it->second, value);
}

void par_PopulateLegacyArrays(Session& s) {
  const std::array<std::pair<const char*, LegacyParamArray*>, 15> families = {{
      {"CO", &s.gParam_CO}, {"BRANCH", &s.gParam_Branch}, {"CRD", &s.gParam_CRD}, {"STK", &s.gParam_STK},
      {"DEB", &s.gParam_DEB}, {"POS", &s.gParam_POS}, {"PUR", &s.gParam_PUR}, {"REP", &s.gParam_REP},
      {"GSM", &s.gParam_GSM}, {"UTL", &s.gParam_UTL}, {"GLG", &s.gParam_GLG}, {"COF", &s.gParam_COF},
      {"SYS", &s.gParam_SYS}, {"TIL", &s.gParam_TIL}, {"VIP", &s.gParam_VIP},
  }};
  for (const TParameter& p : s.gParameters) {
    // Each array is indexed directly by ParamNo, so only numbers 1 to 300 are copied; 0, negatives
    // and larger numbers are skipped.
    if (p.ParamNo < 1 || p.ParamNo > 300) continue;
    for (const auto& [family, array] : families) {
      // The family is matched without regard to case; codes outside these fifteen families, such
      // as USER, go into no array.
      if (equalsNoCase(p.ParamCode, family)) {
        (*array)[static_cast<std::size_t>(p.ParamNo)] = p.ParamValue;
        break;
      }
    }
  }
}

bool par_LoadVATRates(AppContext& ctx) {
  Session& s = ctx.session;
  // Cleared before reading so that the list holds only this load's rates.
  s.gVatRates.clear();
  try {
    auto rs = ctx.gData.query("SELECT * FROM SysTax WITH (NOLOCK) ORDER BY [SeqNo]");
    while (rs->next()) {
      s.gVatRates.push_back({rs->text("TaxCode"), rs->text("TaxDesc"), rs->real("TaxRate"), rs->text("FromDate"),
                             rs->text("ToDate")});
    }
  } catch (const sql::SqlError& e) {
    // A failure in mid-read clears the rates already read, so no partial table is left.
    s.gVatRates.clear();
    s.gErrorMsg = paramsFailureText("[%s.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"%s\".", e.what());
    return false;
  }
  // An empty SysTax counts as a failure of the whole load.
  if (s.gVatRates.empty()) {
    s.gErrorMsg = "NO VAT Rates Found.";
    return false;
  }
  return true;
}

}  // namespace qrv
