/*
 * Keeps each computer's schema level in the till database's SYSTillControl table and drives the
 * sign-in upgrade. tb_SignInUpgrade first runs tb_CheckLocalDBVersion, which loads gLocalDBVersion
 * (or clears it when the table is absent). It then compares that level with gTillDBVersion, runs
 * tb_Upgrade when the program is newer, and records the new level with tb_UpdateLocalDBVersion.
 * Both writes go through statement buffer 1 and the till executor.
 */
#include "schema/till_version.h"

#include <algorithm>

#include "common/helpers.h"
#include "common/messages.h"
#include "data/data_module.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "schema/engine.h"
#include "schema/upgrade.h"

namespace qrv::schema {

namespace {

std::string insertRowText(const std::string& pcName, const std::string& level, const std::string& lastMaint,
                          const std::string& lastUpgrade) {
  // MacID is always written empty; the VALUES list holds the five values in the order of the
  // listed columns.
  return "INSERT INTO SYSTillControl ([PCName], [MacID], [DBVersion], [LastMaint], [LastUpgrade])  VALUES (" +
         QuotedStrArray({pcName, "", level, lastMaint, lastUpgrade}) + ")";
}

}  // namespace

bool tb_CheckLocalDBVersion(AppContext& ctx) {
  Session& s = ctx.session;
  const std::string sql =
      std::string("SELECT * FROM SYSTillControl WITH (NOLOCK) ") + " WHERE [PCName] = " + QuotedStr(s.gPCName);
  bool found = false;
  try {
    if (!ctx.tData.connected()) ctx.tData.ConnectDB_TIL();
    // A brand-new till database has no version table yet: it is older than any level, and the
    // upgrade that follows creates the table and records the level.
    SchemaEngine probe(ctx);
    if (!probe.sdb_FindTable("SYSTillControl")) {
      s.gLocalDBVersion.clear();
      return true;
    }
    auto rs = ctx.tData.query(sql);
    // Only the first matching row is read; when there is none, gLocalDBVersion keeps whatever
    // value it held before.
    if (rs->next()) {
      s.gLocalDBVersion = rs->text("DBVersion");
      found = true;
    }
  } catch (const std::exception& e) {
    sfg_ErrorDlg(ctx, "900004", e.what(), kUpgradeModule, "tb_CheckLocalDBVersion");
    return false;
  }
  // A new row gets today's workstation date as both LastMaint and LastUpgrade.
  if (!found) {
    const std::string date = workstationDate(ctx.clock);
    sfg_AddSQL(s, insertRowText(s.gPCName, s.gLocalDBVersion, date, date), "NEW");
    ctx.tData.til_ExecSQL(1);
  }
  return true;
}

bool tb_UpdateLocalDBVersion(AppContext& ctx, const std::string& level) {
  Session& s = ctx.session;
  const std::string date = workstationDate(ctx.clock);
  const std::string pc = QuotedStr(s.gPCName);
  // One statement does the upsert on the server: IF EXISTS picks the UPDATE when this computer has
  // a row, else the INSERT, which leaves LastMaint empty.
  const std::string sql = "IF EXISTS ( " + std::string("SELECT [RECID] FROM SYSTillControl") + " WHERE [PCName] = " +
                          pc + " ) " + "UPDATE SYSTillControl SET " + "[DBVersion] = " + QuotedStr(level) + "," +
                          "[LastUpgrade] = " + QuotedStr(date) + " WHERE [PCName] = " + pc + " ELSE " +
                          insertRowText(s.gPCName, level, "", date);
  sfg_AddSQL(s, sql, "NEW");
  return ctx.tData.til_ExecSQL(1);
}

bool tb_LocalDBNeedsUpgrade(const Session& s) { return s.gTillDBVersion.compare(s.gLocalDBVersion) > 0; }

bool tb_SignInUpgrade(AppContext& ctx, const UpgradeStatus& status, const UpgradeProgress& progress) {
  if (!tb_CheckLocalDBVersion(ctx)) return false;
  // A failed check ends the sign-in step with false; an equal or older program level returns true
  // without changing the database.
  if (!tb_LocalDBNeedsUpgrade(ctx.session)) return true;
  if (status) status("Warn", "Local DB Upgrade in Progress.   Please wait.....");
  if (progress) {
    // A dry run first, so that the user sees how far the run has come out of how many statements.
    SchemaEngine plan(ctx);
    plan.setDryRun(true);
    tb_Upgrade(plan);
    // The dry run executes nothing, so planned is the number of change statements it counted.
    const int planned = plan.changeCount();
    SchemaEngine engine(ctx);
    int done = 0;
    engine.setObserver([&](const ChangeStatement&, bool) {
      ++done;
      // The total is raised to done when the real run executes more statements than the dry run
      // counted, so done never exceeds total; e.g. with planned 40, the 41st statement reports 41
      // of 41.
      progress(done, std::max(done, planned));
    });
    tb_Upgrade(engine);
  } else {
    tb_Upgrade(ctx);
  }
  // Reached only when tb_Upgrade returns normally; a SchemaError skips this step, so the recorded
  // level stays as it was and the next sign-in still finds an upgrade due.
  tb_UpdateLocalDBVersion(ctx, ctx.session.gTillDBVersion);
  if (status) status("", "");
  return true;
}

}  // namespace qrv::schema
