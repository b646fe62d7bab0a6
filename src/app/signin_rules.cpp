#include "app/signin_rules.h"

#include <exception>
#include <stdexcept>

#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {

std::vector<std::string> sli_DatabaseEntries(AppContext& ctx, const std::string& formCode) {
  const Session& s = ctx.session;
  std::vector<std::string> entries;
  std::string sql = "SELECT * FROM vcSettings WITH (NOLOCK) WHERE [Suite] = " + QuotedStr(s.gSuite);
  if (!isBlank(s.gSvrCatCode)) sql += " AND [SvrCatCode] = " + QuotedStr(s.gSvrCatCode);
  sql += " ORDER BY [DisplaySeq] ";
  try {
    auto rs = ctx.cData.query(sql);
    while (rs->next()) entries.push_back(rs->text("DisplayName"));
  } catch (const std::exception& e) {
    sfg_ErrorDlg(ctx, "900001", std::string("SQL Error on Table: vcSettings\r") + e.what(), formCode, "LoadSettings");
    return {};
  }
  if (entries.empty())
    sfg_ErrorDlg(ctx, "900002", "There are NO Company/Branches Loaded on the System", formCode, "LoadSettings");
  return entries;
}

int sli_FirstSelection(const std::vector<std::string>& entries, const std::string& lastLogIn) {
  if (entries.empty()) return -1;
  if (!isBlank(lastLogIn))
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == lastLogIn) return static_cast<int>(i);
  return 0;
}

bool sli_PasswordExpired(const AppContext& ctx) {
  const Session& s = ctx.session;
  if (s.gAllowPswdExp != "Y") return false;
  std::string changed;
  try {
    changed = addDaysToDateText(trimText(s.gPswdDate), 0);
  } catch (const std::invalid_argument&) {
    // A password date that is blank or no date says nothing about when the password was set: it
    // has to be changed now, as an expired one (refusing the sign-in would lock the user out).
    return true;
  }
  try {
    return addDaysToDateText(changed, s.gPswdExpDays) < workstationDate(ctx.clock);
  } catch (const std::invalid_argument&) {
    // The expiry lies beyond the last date there is (or, for a negative period, before the first).
    return s.gPswdExpDays < 0;
  }
}

}  // namespace qrv
