#include "data/catalog.h"

#include "data/modules.h"
#include "data/sql_builder.h"
#include "session/error_window.h"

namespace qrv {

std::string programNameOf(const std::string& programFile) { return programFile.substr(0, programFile.find('.')); }

std::string slc_GetEXETitle(AppContext& ctx, const std::string& programFile) {
  const std::string name = programNameOf(programFile);
  try {
    auto rs = ctx.cData.query("SELECT * FROM vcMainMenu WITH (NOLOCK)\n WHERE [PgmName] = " + QuotedStr(name));
    return rs->next() ? rs->text("DisplayName") : std::string();
  } catch (const sql::SqlError&) {
    showSystemError(ctx, "SLC-004", "SQL Error on : vcMainMenu", kQueryUnit, "slc_GetEXETitle");
    return std::string();
  }
}

}  // namespace qrv
