/*
 * Supplies what the system information window shows and does: systemInfoFields copies session
 * values into display fields, refreshSettings reloads parameters and access rights and then
 * re-derives the settings read from them, and upgradeLocalDatabase runs the till database upgrade,
 * reporting progress through the window's status callback. Parameter texts become numbers through
 * wholeNumber, which never throws.
 */
#include "app/system_info.h"

#include "data/modules.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "platform/text.h"
#include "schema/engine.h"
#include "schema/upgrade.h"
#include "security/access.h"
#include "security/parameters.h"

namespace qrv {
namespace {

// The program name this window's error windows carry.
constexpr const char* kProgram = "SystemInfo";

// A parameter's whole-number value; 0 for a text that is no whole number.
int wholeNumber(const std::string& text) {
  // The whole trimmed text must be a number: " 12 " gives 12, "12a" stops after two of three
  // characters and gives 0, and a blank or out-of-range text makes stoi throw, giving 0.
  const std::string t = trimText(text);
  try {
    size_t used = 0;
    const int value = std::stoi(t, &used);
    return used == t.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

SystemInfoFields systemInfoFields(const Session& s) {
  SystemInfoFields f;
  f.computerName = s.gPCName;
  f.loggedInUser = s.gUserCode + " - " + s.gUserName;
  f.macAddress = s.gMACAddress;
  f.userGroup = s.gUserGroup;
  f.ipAddress = s.gIPAddress;
  f.windowsUser = s.gWindowsUser;
  f.databaseHost = s.gDBHost;
  f.databaseName = s.gDBDBase;
  f.tillHost = s.gLocHost;
  f.tillName = s.gLocDBName;
  f.keepAlive = sfqrv_GetParam(s, "SYS", 184) == "Y";
  f.keepAliveCaption = f.keepAlive ? "   Keep Alive ( " + trimText(sfqrv_GetParam(s, "SYS", 185)) + " Minutes )"
                                   : "   Keep Alive";
  return f;
}

bool refreshSettings(AppContext& ctx) {
  Session& s = ctx.session;
  std::string failure;
  if (!par_LoadParameters(ctx, s.gCO, s.gBranch)) failure = s.gErrorMsg;
  // Both loads run even when the first fails; each overwrites gErrorMsg, so the first failure's
  // text is kept aside.
  if (!acc_LoadAccess(ctx, s.gCO, s.gBranch, s.gUserCode) && failure.empty()) failure = s.gErrorMsg;

  const std::string decimals = sfqrv_GetParam(s, "CO", 40);
  // Only a one-character value is taken: "3" gives 3, "12" leaves the old value, "x" gives 0.
  if (!isBlank(decimals) && decimals.size() < 2) s.gCostDecimal = wholeNumber(decimals);
  // Defaults first, so a blank parameter gives N, 4 and 0 rather than an earlier value; this
  // happens even when a load failed.
  s.gGLSubAcc = "N";
  s.gGLAccLen = 4;
  s.gGLSubAccLen = 0;
  if (const std::string v = sfqrv_GetParam(s, "GLG", 28); !isBlank(v)) s.gGLSubAcc = v;
  if (const std::string v = sfqrv_GetParam(s, "GLG", 29); !isBlank(v)) s.gGLAccLen = wholeNumber(v);
  if (const std::string v = sfqrv_GetParam(s, "GLG", 30); !isBlank(v)) s.gGLSubAccLen = wholeNumber(v);

  if (!failure.empty()) {
    sfg_ErrorDlg(ctx, "999999", failure, kProgram, "RefreshSettings");
    return false;
  }
  sfg_MessageDlg(ctx, "Parameters and Settings have been refreshed", 0);
  return true;
}

bool upgradeLocalDatabase(AppContext& ctx, const StatusShow& status) {
  if (!sfg_QuestionDlg(ctx, "Local Database Upgrade", "Upgrade Local Database ?")) return false;
  Session& s = ctx.session;
  status("", "");
  sfg_SetCursor(ctx.dialogs, "SQL");
  status("Error", "Upgrading Local Database. Please wait.....");
  int failed = 0;
  std::string lastFailure, stopped;
  try {
    schema::SchemaEngine engine(ctx);
    // Called for each change statement; each failure is counted and replaces lastFailure with its
    // operation, object and the session's error text.
    engine.setObserver([&](const schema::ChangeStatement& change, bool ok) {
      if (ok) return;
      ++failed;
      lastFailure = change.operation + " " + change.object + ": " + s.gErrorMsg;
    });
    schema::tb_Upgrade(engine);
  } catch (const std::exception& e) {
    stopped = e.what();
  }
  sfg_SetCursor(ctx.dialogs, "RESET");
  if (!stopped.empty() || failed > 0) {
    status("Error", "Upgrading Local Database. FAILED");
    const std::string reason =
        !stopped.empty() ? "The upgrade stopped:\r" + stopped
                         : std::to_string(failed) + " change statement(s) failed; the last one:\r" + lastFailure +
                               "\rSee SQLError-TILL.log in " + s.gSQLPath;
    sfg_ErrorDlg(ctx, "999999", "Local Database Upgrade FAILED :-\r" + reason, kProgram, "UpgradeLocalDatabase");
    // True even after a failure, since the question was answered yes.
    return true;
  }
  status("Msg", "Upgrading Local Database. COMPLETE");
  sfg_MessageDlg(ctx, "Local Database Upgraded", 0);
  return true;
}

}  // namespace qrv
