// The program version check against the suite's version register vcVersions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/context.h"

namespace qrv {

// True to carry on, false to end the program. Registers a program that is not listed yet; on a
// mismatch shows the version window. A failing version query is shown (error "900004") and
// rethrown.
bool sfg_CheckEXEVersion(AppContext& ctx);

// The version mismatch window; true when it ends with "OK" (the register was brought up to this
// program's version, or the user over-rode it).
bool sfg_VersionDlg(AppContext& ctx);

// A version text read as one number once its dots are removed ("14.50.41" -> 145041). Nothing
// when what remains is not a run of digits that fits.
std::optional<std::int64_t> versionNumber(const std::string& version);

// The read of the register row of `programName` for `suite`, as one line.
std::string versionQueryText(const std::string& suite, const std::string& programName);

// The new-version rule: only when the registered version reads as a smaller number than this
// program's, the register row of `programName` is updated to this program's version, computer and
// date. True when that update ran.
bool sfg_ApplyNewVersionRule(AppContext& ctx, const std::string& programName);

}  // namespace qrv
