/*
 * Reads the modules that may be switched to from vcModules, with their window titles from
 * vcMainMenu, and switches to one. SwopProgram first tries to raise a window with the module's
 * title, and only then starts the program. suiteProgramPath prepares the program name for
 * DesktopPort::start. All desktop work goes through a DesktopPort, so tests can replace it.
 */
#include "app/module_switch.h"

#include <filesystem>

#include "data/modules.h"
#include "common/helpers.h"
#include "common/messages.h"
#include "data/sql_builder.h"
#include "platform/shell.h"
#include "platform/text.h"

namespace qrv {
namespace {

// The menu title of a module: DisplayName of its vcMainMenu row, empty when there is none.
std::string moduleTitle(AppContext& ctx, const std::string& code) {
  // An SQL error is shown and gives an empty title, so one failed lookup does not stop the module
  // list.
  try {
    auto rs = ctx.cData.query(std::string("SELECT * FROM vcMainMenu WITH (NOLOCK) ") + "\n WHERE [MenuCode] = " +
                              QuotedStr(code));
    return rs->next() ? rs->text("DisplayName") : std::string();
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "100033", std::string("SQL Error on Table: vcMainMenu :-\r") + e.what(), "CMN998",
                 "GetExeDesc");
    return std::string();
  }
}

void warnNotInstalled(AppContext& ctx, const std::string& exeName) {
  sfg_WarningDlg(ctx, "The program \"" + trimText(exeName) + "\" could not be started: it is not installed on this computer.",
                 0);
}

}  // namespace

std::vector<SwopModule> loadSwopModules(AppContext& ctx) {
  std::vector<SwopModule> modules;
  try {
    auto rs = ctx.cData.query(std::string("SELECT * FROM vcModules WITH (NOLOCK) ") + "\n WHERE [Swop] = " +
                              QuotedStr("Y") + "\n ORDER BY [ModCode] ");
    while (rs->next()) modules.push_back({rs->text("ModCode"), rs->text("ModName"), rs->text("EXEName"), ""});
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "100032", std::string("SQL Error on Table: SysModules :-\r") + e.what(), "CMN998",
                 "BuildGrid");
  }
  // Titles are read with one query per module, after the list query's result set has left scope.
  for (auto& m : modules) m.title = moduleTitle(ctx, m.code);
  return modules;
}

std::vector<std::string> handOverArguments(const Session& s) {
  // Same order as the parameters of SysLogIn::sli_LogIn.
  return {s.gUserCode, s.gUserPswd, std::to_string(s.gDBaseRecID), s.gCO, s.gBranch};
}

DesktopPort DesktopPort::system() {
  return {[] { return listTopLevelWindows(); }, [](unsigned long handle) { return activateWindow(handle); },
          [](const std::string& program, const std::vector<std::string>& args) { return startProgram(program, args); }};
}

bool bringWindowToFront(const DesktopPort& desktop, const std::string& title) {
  // A blank title returns false without listing windows, so such a module is always started, not
  // raised.
  if (isBlank(title)) return false;
  for (const auto& w : desktop.listWindows())
    if (equalsNoCase(w.title, title)) return desktop.activate(w.handle);
  return false;
}

std::string suiteProgramPath(const Session& s, const std::string& exeName) {
  namespace fs = std::filesystem;
  std::string name = trimText(exeName);
  // Example: " Stock.EXE " trims to "Stock.EXE" and becomes "Stock"; ".exe" alone is kept because
  // its size is not above 4.
  if (name.size() > 4 && equalsNoCase(name.substr(name.size() - 4), ".exe")) name.resize(name.size() - 4);
  if (name.empty() || name.find('/') != std::string::npos || s.gEXEPath.empty()) return name;
  std::error_code ec;
  const fs::path local = fs::path(s.gEXEPath) / name;
  const auto status = fs::status(local, ec);
  // A status error, a non-regular file or a missing owner execute bit falls back to the bare name.
  if (!ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none)
    return local.string();
  return name;
}

bool startSuiteProgram(AppContext& ctx, const DesktopPort& desktop, const std::string& exeName,
                       const std::vector<std::string>& args) {
  const std::string program = suiteProgramPath(ctx.session, exeName);
  if (desktop.start(program, args)) return true;
  warnNotInstalled(ctx, exeName);
  return false;
}

bool SwopProgram(AppContext& ctx, const DesktopPort& desktop, const SwopModule& module) {
  if (bringWindowToFront(desktop, module.title)) return true;
  sfg_SetCursor(ctx.dialogs, "BUSY");
  // A blank program file counts as started, so start is not called and no warning appears.
  const bool started =
      isBlank(module.exeName) ||
      desktop.start(suiteProgramPath(ctx.session, module.exeName), handOverArguments(ctx.session));
  sfg_SetCursor(ctx.dialogs, "RESET");
  if (!started) warnNotInstalled(ctx, module.exeName);
  // True is returned even when the start failed, after the warning.
  return true;
}

}  // namespace qrv
