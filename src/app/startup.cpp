/*
 * Sets the program up before and around sign-in: where it runs from, its session fields, folders
 * and log, the machine configuration file, the command-line sign-in values, the per-user session
 * file, and after sign-in the end-of-day claim. sfg_InitGlobalVars must run before sfg_ReadSysReg,
 * which needs gEXEPath and falls back to the connector the former sets. The session file's name
 * follows gSessionKEY, which stays "Default" until the configuration names a company and branch.
 * One accounting-period lookup serves both the period query and the month-end flag of the
 * end-of-day claim.
 */
#include "app/startup.h"

#include <cstdlib>
#include <filesystem>

#include "common/helpers.h"
#include "common/identity.h"
#include "common/messages.h"
#include "data/modules.h"
#include "app/module_switch.h"
#include "data/sql_builder.h"
#include "platform/ini.h"
#include "platform/log.h"
#include "platform/private_files.h"
#include "platform/shell.h"

namespace qrv {
namespace fs = std::filesystem;

namespace {

// Appends "/" unless the text already ends in one, so "/opt/qrv" and "/opt/qrv/" both give
// "/opt/qrv/"; an empty folder gives "/".
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

ProgramLocation locateProgram(const std::string& argv0) {
  ProgramLocation loc;
  std::error_code ec;
  // /proc/self/exe names the running file even when it was started through a link or a relative
  // path; where it cannot be read, argv[0] made absolute against the current folder is used.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  loc.fileName = exe.filename().string();
  // A QRV_HOME that is set but empty counts as unset, so the folder stays the executable's own.
  const char* home = std::getenv("QRV_HOME");
  loc.folder = withSlash(home && *home ? fs::absolute(home).string() : exe.parent_path().string());
  return loc;
}

std::string systemRootFromEnvironment() {
  const char* root = std::getenv("QRV_ROOT");
  return withSlash(root && *root ? std::string(root) : std::string("/"));
}

void sfg_InitGlobalVars(AppContext& ctx, const ProgramLocation& location) {
  Session& s = ctx.session;
  s.gEXEPath = withSlash(location.folder);
  s.gEXEName = location.fileName;
  s.gMACAddress = sm_GetMACAddress();
  s.gPCName = sm_GetPCName();
  s.gWindowsUser = sm_Get_Login_UserName();
  s.gIPAddress = sm_GetIP();
  s.gVersion = sm_Version(ctx.dialogs);
  // All three connectors start the same; sfg_ReadSysReg puts gDBConnector back into any connector
  // the configuration leaves blank.
  s.gDBConnector = s.gCmnConnector = s.gLocConnector = "SQLOLEDB.1";
  s.gErrorLogMsg.clear();
  s.gSvrCatCode.clear();
  // With this key the session file is qrvSSN-Default.ini until sfg_ReadSysReg reads a company and
  // branch.
  s.gSessionKEY = "Default";
  s.gTempPath = s.gEXEPath + "Temp/";
  s.gSQLPath = s.gEXEPath + "SQL/";
  s.gLogPath = s.gEXEPath + "LOGS/";
  s.gPDFPath = s.gEXEPath + "PDF/";
  s.gSQL.clear();
  s.gSQL2.clear();
  s.gWinProcs.clear();
  s.gVisProgs.clear();
  s.gImageStream.clear();
  s.gFormCount = 0;
  // Private to the user, reached through no link; a failure shows where the folder is used. What
  // is noted meanwhile goes to the program's log (LOGS/qrvTSH.log).
  setLogFile(s.gEXEPath, "LOGS/" + fs::path(s.gEXEName).stem().string() + ".log");
  makePrivateFolders(s.gEXEPath, {"Temp", "SQL", "LOGS", "PDF", "Upgrades", "Session"});
}

bool sfg_ReadSysReg(AppContext& ctx, std::string* problem) {
  const std::string path = machineConfigFile(ctx.systemRoot);
  // No configuration file found: false without setting `problem`, so a caller can tell a missing
  // file from a damaged one.
  if (path.empty()) return false;
  // An empty or damaged file would only lead to a connection failure that names no file.
  if (const std::string why = machineConfigProblem(path); !why.empty()) {
    if (problem) *problem = "The machine configuration file is empty or damaged:\r" + path + "\rThe file " + why;
    return false;
  }
  // It holds the common database's password. One kept in the program folder (a workspace) is the
  // user's own; a machine-wide one is left to whoever set the machine up.
  if (!pathBelow(ctx.session.gEXEPath, path).empty()) tightenToPrivate(path);
  const IniFile ini = IniFile::load(path);
  Session& s = ctx.session;
  s.gCmnConnector = ini.read("Common", "Connector");
  s.gCmnHost = ini.read("Common", "Host");
  s.gCmnUser = ini.read("Common", "User");
  s.gCmnPswd = ini.read("Common", "Pswd");
  s.gCmnDBName = ini.read("Common", "DBName");
  s.gSvrCatCode = ini.read("Common", "SvrCat");
  s.gCmnOnAzure = ini.read("Common", "OnAzure", "N");
  s.gLocConnector = ini.read("Local", "Connector");
  s.gLocHost = ini.read("Local", "Host");
  s.gLocUser = ini.read("Local", "User");
  s.gLocPswd = ini.read("Local", "Pswd");
  s.gLocDBName = ini.read("Local", "DBName");
  s.gLocOnAzure = ini.read("Local", "OnAzure", "N");
  s.gTillDBName = ini.read("Till", "DBName");
  s.gCO = ini.read("Till", "Company");
  s.gBranch = ini.read("Till", "Branch");
  s.gBDActive = ini.read("HelpDevice", "BDActive ", "N");
  s.gBDDeviceCode = ini.read("HelpDevice", "BDDeviceCode");
  s.gODBCDriver = ini.read("ODBC", "Driver", "FreeTDS");
  s.gUtilityUserCode = ini.read("Security", "UtilityUser");
  // The password that forces a change at sign-in; the suite's own unless the site names another.
  s.gDefaultPassword = ini.read("Security", "DefaultPassword", "WXN582");
  // Company " 01" and branch "HQ " give "01-HQ", the key that names the session file.
  s.gSessionKEY = trimText(s.gCO) + "-" + trimText(s.gBranch);
  // "ALL" means no narrowing: with gSvrCatCode blank, sli_DatabaseEntries lists every entry of the
  // suite.
  if (trimText(s.gSvrCatCode) == "ALL") s.gSvrCatCode.clear();
  if (trimText(s.gLocConnector).empty()) s.gLocConnector = s.gDBConnector;
  if (trimText(s.gCmnConnector).empty()) s.gCmnConnector = s.gDBConnector;
  return true;
}

void readCommandLineSignIn(Session& s, const std::vector<std::string>& args) {
  // Only the first six arguments count, and a shorter list is padded with empty texts, so every
  // index read below exists. A leading "%" shifts the values one place:
  // {"%x","ADM","pw","3","01","HQ"} gives user ADM, password pw, entry 3, company 01, branch HQ.
  std::vector<std::string> a(args.begin(), args.begin() + std::min<size_t>(args.size(), 6));
  a.resize(6);
  // A blank first argument means no sign-in was given; the command fields keep what they held.
  if (trimText(a[0]).empty()) return;
  const size_t first = a[0][0] == '%' ? 1 : 0;
  s.gCmdUserCode = a[first];
  s.gCmdPassword = a[first + 1];
  s.gCmdDBRecID = a[first + 2];
  s.gCmdCompany = a[first + 3];
  s.gCmdBranch = a[first + 4];
}

void hideCommandLinePassword(int argc, char** argv) {
  if (argc < 2 || !argv[1] || trimText(argv[1]).empty()) return;
  // argv[1] is args[0], so the password, args[first + 1], sits at argv[2], or at argv[3] after a
  // leading "%".
  const int at = (argv[1][0] == '%' ? 2 : 1) + 1;
  if (at >= argc || !argv[at]) return;
  // As database clients hide a password given on their command line: the same length of 'x'.
  for (char* c = argv[at]; *c; ++c) *c = 'x';
}

std::string sessionFilePath(const Session& s) {
  // "/opt/qrv/" with key "01-HQ" gives "/opt/qrv/Session/qrvSSN-01-HQ.ini"; each module keeps its
  // own section in that one file.
  return s.gEXEPath + "Session/qrvSSN-" + trimText(s.gSessionKEY) + ".ini";
}

void sfg_WriteSession_INIFile(const Session& s, const std::string& key, const std::string& value) {
  iniWriteString(sessionFilePath(s), "qrv" + trimText(s.gModCode), key, value, s.gEXEPath);
}

std::string sfg_ReadSession_INIFile(const Session& s, const std::string& key) {
  return iniReadString(sessionFilePath(s), "qrv" + trimText(s.gModCode), key);
}

std::optional<AccountingPeriod> accountingPeriodOf(AppContext& ctx, const std::string& date) {
  const Session& s = ctx.session;
  try {
    auto rs = ctx.gData.query("SELECT * FROM SYSAP WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                              "\n   AND [FromDate] <= " + QuotedStr(date) + "\n   AND [ToDate] >= " + QuotedStr(date));
    if (!rs->next()) return std::nullopt;
    return AccountingPeriod{static_cast<int>(rs->integer("AP")), rs->text("FromDate"), rs->text("ToDate"),
                            rs->text("APActive"), rs->text("APOpen")};
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "SFQRV-14", std::string("SQL Error on Table: SYSAP :-\r") + e.what(), "SysFuncQuorvel",
                 "sld_GetPeriod");
    throw;
  }
}

int sfqrv_GetPeriod(AppContext& ctx, const std::string& date) {
  Session& s = ctx.session;
  // Cleared before the lookup, so a date in no period, or a read that throws, leaves the exchange
  // fields empty rather than holding an earlier period.
  sfg_ResetParamFields(s, "");
  const std::optional<AccountingPeriod> period = accountingPeriodOf(ctx, date);
  if (!period) return 0;
  s.gSParam[0] = period->fromDate;
  s.gSParam[1] = period->toDate;
  s.gSParam[2] = period->apActive;
  s.gSParam[3] = period->apOpen;
  return period->ap;
}

bool sfqrv_Check_EndOfDay_Run(AppContext& ctx) {
  Session& s = ctx.session;
  // These three modules never claim an end of day and report true at once.
  if (s.gModCode == "SEC" || s.gModCode == "RTN" || s.gModCode == "UTL") return true;
  const std::string runDate = sfg_Date(ctx, -1);
  try {
    auto rs = ctx.gData.query("SELECT * FROM SYSEODLog WITH (NOLOCK) \n WHERE [CO] = " + QuotedStr(s.gCO) +
                              "\n   AND [Branch] = " + QuotedStr(s.gBranch) + "\n   AND [RunDate] = " +
                              QuotedStr(runDate));
    // A row for this company, branch and day means the run was already claimed or done, so nothing
    // more is needed.
    if (rs->next()) return true;
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "SFQRV-10", std::string("SQL Error on Table: SYSEODLog :-\r") + e.what(), kQueryUnit,
                 "End_Of_Day_Check");
    throw;
  }
  const std::optional<AccountingPeriod> period = accountingPeriodOf(ctx, runDate);
  // "Y" only when the run date is the ToDate of a period numbered above 0, that is, yesterday
  // closed a period.
  const std::string monthEnd = period && period->ap > 0 && period->toDate == runDate ? "Y" : "N";

  std::string values;
  // Thirteen values, each quoted and followed by a comma; the start and end dates and times stay
  // blank, and status "X" marks the row as a claim. LogData, the fourteenth, is the empty text
  // closed by ")".
  for (const std::string& v : {s.gCO, s.gBranch, runDate, monthEnd, std::string(), std::string(), std::string(),
                               std::string(), sfg_Date(ctx, 0), sfg_Time(ctx.clock), s.gUserCode, s.gPCName,
                               std::string("X")})
    values += QuotedStr(v) + ",";
  // Byte for byte as the suite's other programs write the claim (qrvEOD reads the row it leaves):
  // keep the spacing.
  const std::string statement =
      std::string("INSERT INTO SYSEODLog ( ") +
      "[CO], [Branch], [RunDate], [MonthEnd], [StartDate], [StartTime], [EndDate],  " +
      "[EndTime], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [Status], [LogData]   " + " ) VALUES ( " + values +
      QuotedStr("") + ")";
  sfg_AddSQL(s, statement, "NEW");
  const bool result = ctx.gData.qrv_ExecSQL(1);
  // Found as the module switch finds the suite's programs: beside this one first, then on the path.
  if (startProgram(suiteProgramPath(s, "qrvEOD"), {s.gCO, s.gBranch})) return result;
  // Nobody runs the end of day: the claim would keep every later sign-in of the day from trying.
  bool released = false;
  // Only a written claim is deleted, and the delete matches status "X", this user and this
  // computer name, so a row left by another sign-in is kept.
  if (result) {
    sfg_AddSQL(s,
               "DELETE FROM SYSEODLog WHERE [CO] = " + QuotedStr(s.gCO) + " AND [Branch] = " + QuotedStr(s.gBranch) +
                   " AND [RunDate] = " + QuotedStr(runDate) + " AND [Status] = " + QuotedStr("X") +
                   " AND [DTOUser] = " + QuotedStr(s.gUserCode) + " AND [DTOMacID] = " + QuotedStr(s.gPCName),
               "NEW");
    released = ctx.gData.qrv_ExecSQL(1);
  }
  // The warning says whether the day was released for a later try; false then reports that no run
  // was started.
  sfg_WarningDlg(ctx,
                 "The end-of-day program qrvEOD could not be started: it is not installed on this computer.\r" +
                     std::string(released ? "The end of day of " + runDate +
                                                " is left for the next sign-in, which tries again."
                                          : "The end of day of " + runDate + " has not been started."),
                 0);
  return false;
}

}  // namespace qrv
