// Start-up of the program: identity and folders, the machine configuration file, the command-line
// sign-in values, the per-user session file and the end-of-day claim after a sign-in.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/machine_config.h"
#include "session/context.h"

namespace qrv {

// Where the program runs from: its folder (QRV_HOME when set) with a trailing "/", and its file name.
struct ProgramLocation {
  std::string folder;
  std::string fileName;
};
ProgramLocation locateProgram(const std::string& argv0);

// The system root below which the machine configuration file is looked for: QRV_ROOT, else "/".
std::string systemRootFromEnvironment();

// Program identity, folders, machine identity, defaults and shared objects; creates missing folders.
void sfg_InitGlobalVars(AppContext& ctx, const ProgramLocation& location);

// Reads the machine configuration file into the session; false when the file or a folder is
// missing, or when the file is empty or damaged (then `problem`, when given, says so and where it is).
bool sfg_ReadSysReg(AppContext& ctx, std::string* problem = nullptr);

// The sign-in values of up to six command-line arguments (without the program name).
void readCommandLineSignIn(Session& s, const std::vector<std::string>& args);

// Overwrites, in the process's own argument memory, the password among the sign-in values of
// argv[1..] (the argument readCommandLineSignIn takes it from), so that the process list and
// /proc/PID/cmdline no longer show it. Read the arguments first.
void hideCommandLinePassword(int argc, char** argv);

// The session file of the current session key, and one value in its section "qrv" + module code.
std::string sessionFilePath(const Session& s);
void sfg_WriteSession_INIFile(const Session& s, const std::string& key, const std::string& value);
std::string sfg_ReadSession_INIFile(const Session& s, const std::string& key);

// One accounting period of a company (a SYSAP row).
struct AccountingPeriod {
  int ap = 0;
  std::string fromDate, toDate, apActive, apOpen;
};

// The accounting period of gCO that contains `date` (yyyy/mm/dd); none when there is none. The
// session's exchange fields are not touched. A database failure is shown and rethrown.
std::optional<AccountingPeriod> accountingPeriodOf(AppContext& ctx, const std::string& date);

// The suite's form of accountingPeriodOf: the period number, 0 when none; clears the exchange fields
// and leaves FromDate, ToDate, APActive and APOpen in gSParam1..4 for callers that read them there.
int sfqrv_GetPeriod(AppContext& ctx, const std::string& date);

// After a sign-in: claims yesterday's end-of-day run for this company and branch and starts qrvEOD.
bool sfqrv_Check_EndOfDay_Run(AppContext& ctx);

}  // namespace qrv
