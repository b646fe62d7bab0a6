#include "data/catalog.h"

#include "data/modules.h"
#include "data/sql_builder.h"
#include "session/error_window.h"

namespace qrv {

std::string slc_GetEXETitle(AppContext& ctx, const std::string& programFile) {
  // Only the part before the first "." names the program; without a "." nothing can match.
  const auto dot = programFile.find('.');
  const std::string name = dot == std::string::npos ? std::string() : programFile.substr(0, dot);
  try {
    auto rs = ctx.cData.query("SELECT * FROM vcMainMenu WITH (NOLOCK)\n WHERE [PgmName] = " + QuotedStr(name));
    return rs->next() ? rs->text("DisplayName") : std::string();
  } catch (const sql::SqlError&) {
    showSystemError(ctx, "SLC-004", "SQL Error on : vcMainMenu", kQueryUnit, "slc_GetEXETitle");
    return std::string();
  }
}

}  // namespace qrv
