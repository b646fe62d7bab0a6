/*
 * Checks this program's version against its row in the suite's vcVersions register. With no row it
 * registers the program; when this program is newer it brings the row forward. sfg_CheckEXEVersion
 * reads the row and stores the registered version in the session. On a mismatch it hands over to
 * sfg_VersionDlg, which either ends on an override or applies the new-version rule through
 * sfg_ApplyNewVersionRule. Version texts are compared as plain numbers once their dots are
 * removed.
 */
#include "common/version_check.h"

#include <algorithm>

#include "common/helpers.h"
#include "common/messages.h"
#include "data/modules.h"
#include "platform/text.h"
#include "data/sql_builder.h"

namespace qrv {
namespace {

// The register records the day on this workstation's calendar.
void registerProgram(AppContext& ctx, const std::string& programName) {
  Session& s = ctx.session;
  sfg_AddSQL(s,
             "INSERT INTO vcVersions ( [Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]    ) VALUES ( " +
                 QuotedStr(s.gSuite) + "," + QuotedStr(programName) + "," + QuotedStr(s.gEXETitle) + "," +
                 QuotedStr(s.gVersion) + "," + QuotedStr(workstationDate(ctx.clock)) + "," + QuotedStr(s.gPCName) + ")",
             "NEW");
  ctx.cData.cmn_ExecSQL();  // a failure is recorded by the executor; the program runs on
}

}  // namespace

std::optional<std::int64_t> versionNumber(const std::string& version) {
  std::string digits;
  for (char c : version)
    if (c != '.') digits += c;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // Leading zeros are dropped, but at least one digit stays: "0.0.7" becomes "007" and then "7",
  // while "0.0" becomes "00" and then "0".
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  if (digits.size() > 18) return std::nullopt;  // more than a 64-bit number holds safely
  return std::stoll(digits);
}

std::string versionQueryText(const std::string& suite, const std::string& programName) {
  return "SELECT [Version], [Description]  FROM vcVersions WITH (NOLOCK) WHERE [Suite] = " + QuotedStr(suite) +
         " AND [PgmName] = " + QuotedStr(programName);
}

bool sfg_CheckEXEVersion(AppContext& ctx) {
  Session& s = ctx.session;
  // The program name is the file name up to its first dot, so "Orders.exe" gives "Orders".
  const std::string programName = s.gEXEName.substr(0, s.gEXEName.find('.'));
  std::unique_ptr<sql::ResultSet> rs;
  bool found = false;
  std::string registered, description;
  try {
    rs = ctx.cData.query(versionQueryText(s.gSuite, programName));
    if (rs->next()) {
      found = true;
      registered = rs->text("Version");
      description = rs->text("Description");
    }
    rs.reset();
  } catch (const sql::SqlError& e) {
    sfg_ErrorDlg(ctx, "900004", std::string("SQL Error on Table: vcVersions :-\r") + e.what(), "SysFuncGlobal",
                 "sg_CheckEXEVersion");
    throw;
  }
  // With no register row, the program is added at its own version and runs on without any
  // comparison.
  if (!found) {
    registerProgram(ctx, programName);
    return true;
  }
  // A blank title is filled from the register's description before the versions are compared.
  if (trimText(s.gEXETitle).empty()) s.gEXETitle = description;
  s.gSystemVersion = registered;
  // A case-insensitive text match passes without reading either version as a number; only a
  // mismatch shows the window.
  if (equalsNoCase(s.gSystemVersion, s.gVersion)) return true;
  if (sfg_VersionDlg(ctx)) return true;
  ctx.dialogs.processEvents();
  return false;
}

bool sfg_VersionDlg(AppContext& ctx) {
  Session& s = ctx.session;
  VersionWindowExit exit = ctx.dialogs.versionWindow({s.gEXEName, s.gVersion, s.gSystemVersion});
  if (exit == VersionWindowExit::Override) return true;
  // The window knows the program by its file name less the four characters of ".exe".
  const std::string programName = s.gEXEName.size() > 4 ? s.gEXEName.substr(0, s.gEXEName.size() - 4) : std::string();
  return sfg_ApplyNewVersionRule(ctx, programName);
}

bool sfg_ApplyNewVersionRule(AppContext& ctx, const std::string& programName) {
  Session& s = ctx.session;
  auto registered = versionNumber(s.gSystemVersion);
  auto mine = versionNumber(s.gVersion);
  // A version text that does not read as a number can prove nothing newer: the register stays.
  if (!registered || !mine || *registered >= *mine) return false;
  sfg_AddSQL(s,
             "UPDATE vcVersions SET [Version] = " + QuotedStr(s.gVersion) + ",[LastPCName] = " + QuotedStr(s.gPCName) +
                 ",[Lastupd] = " + QuotedStr(workstationDate(ctx.clock)) + " WHERE [Suite] = " + QuotedStr(s.gSuite) +
                 " AND [PgmName] = " + QuotedStr(programName),
             "NEW");
  return ctx.cData.cmn_ExecSQL();
}

}  // namespace qrv
