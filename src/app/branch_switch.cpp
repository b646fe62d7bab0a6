#include "app/branch_switch.h"

#include "app/signin.h"
#include "data/modules.h"
#include "common/lookups.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "security/access.h"

namespace qrv {

std::vector<std::string> loadCompanyList(AppContext& ctx) {
  ComboList list;
  sld_LoadCombo(ctx, "SYSCOMPANY", list, "N", "", "", "");
  return list.items;
}

std::vector<std::string> loadTradingBranches(AppContext& ctx, const std::string& co) {
  std::vector<std::string> entries;
  try {
    auto rs = ctx.gData.query(std::string("SELECT [Branch], [ShortName] ") + " FROM SYSBranch WITH (NOLOCK) " +
                              " WHERE [CO] = " + QuotedStr(co) + " AND [TradingBranch] = " + "'Y'" +
                              " ORDER BY [Branch] ");
    while (rs->next()) entries.push_back(rs->text("Branch") + " - " + rs->text("ShortName"));
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: SYSBranch :-\r") + e.what(), "CMN997",
                 "LoadBranchCombo");
  }
  return entries;
}

namespace {

// Shows a refused step in the error window; the reason stays in gErrorMsg for the caller.
bool refuse(AppContext& ctx, const char* errorNumber) {
  const std::string reason = ctx.session.gErrorMsg;
  sfg_ErrorDlg(ctx, errorNumber, reason, "CMN997", "SwopBranch");
  ctx.session.gErrorMsg = reason;
  return false;
}

// The steps of the move; false at the first refusal, with the error window shown.
bool moveSession(AppContext& ctx, SysLogIn& login, const std::string& co, const std::string& branch) {
  Session& s = ctx.session;
  login.sli_DBDefCO = co;
  login.sli_DBDefBranch = branch;
  if (!login.sli_VerifyUserCompany()) return refuse(ctx, "900001");
  if (!login.sli_QUORVEL_LogIn()) return refuse(ctx, "900002");
  login.sli_SharedBranches();
  login.sli_LoadQuorvelSettings();
  login.sli_Load_Quorvel_Progs();
  if (s.gModCode == "MNU") return true;
  if (sfqrv_CheckUserAccess(ctx, s.gModCode, 1, "Y")) return true;
  s.gErrorMsg = "Access Denied";
  return false;
}

}  // namespace

bool SwopBranch(AppContext& ctx, SysLogIn& login, const std::string& co, const std::string& branch) {
  // The whole session and the sign-in's defaults as they were, for a move that does not complete.
  const Session before = ctx.session;
  const std::string defCO = login.sli_DBDefCO, defBranch = login.sli_DBDefBranch;
  auto restore = [&] {
    const std::string reason = ctx.session.gErrorMsg;
    ctx.session = before;
    ctx.session.gErrorMsg = reason;
    login.sli_DBDefCO = defCO;
    login.sli_DBDefBranch = defBranch;
  };
  try {
    if (moveSession(ctx, login, co, branch)) return true;
  } catch (const sql::SqlError& e) {
    // Shown in the error window where it happened.
    ctx.session.gErrorMsg = e.what();
  } catch (const std::exception& e) {
    ctx.dialogs.errorBox(e.what());
    ctx.session.gErrorMsg = e.what();
  }
  restore();
  return false;
}

std::optional<SharedBranchTexts> loadSharedBranches(AppContext& ctx) {
  Session& s = ctx.session;
  std::array<std::string, 6> codes;
  try {
    auto rs = ctx.gData.query(std::string("SELECT * FROM SysBRShare WITH (NOLOCK) ") + "\n WHERE [CO] = " +
                              QuotedStr(s.gCO) + "\n AND [Branch] = " + QuotedStr(s.gBranch));
    if (!rs->next()) {
      sfg_ErrorDlg(ctx, "900001", "NO Shared Branches Loaded", "CMN997A", "FormShow");
      return std::nullopt;
    }
    const char* columns[] = {"SHSTK", "SHCRD", "SHDEB", "SHGLG", "SHPUR", "SHVIP"};
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = rs->text(columns[i]);
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "900002", std::string("SQL Error on Table: SysBRShare :-\r") + e.what(), "CMN997A",
                 "FormShow");
    return std::nullopt;
  }
  SharedBranchTexts texts;
  try {
    for (size_t i = 0; i < codes.size(); ++i) {
      sld_GetBranchName(ctx, s.gCO, codes[i]);
      // The look-up leaves "code - name" in gSParam1, and nothing for a code it does not find.
      texts[i] = s.gSParam[0];
    }
  } catch (const LookupError& e) {
    ctx.dialogs.errorBox(e.what());
    return std::nullopt;
  }
  return texts;
}

}  // namespace qrv
