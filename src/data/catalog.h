// Reads of the suite's common catalogue (connection QuorvelCommon) that are not owned by a more
// specific subsystem: the program titles of vcMainMenu.
#pragma once

#include <string>

#include "session/context.h"

namespace qrv {

// The name the suite's registers know a program by: its file name up to the first "." ("qrvTSH.exe"
// -> "qrvTSH"); a file name without a "." (the program on Linux) is the name as it is.
std::string programNameOf(const std::string& programFile);

// The display title of a program file ("qrvTSH.exe" or "qrvTSH" -> its vcMainMenu DisplayName);
// empty when it is not listed. A database failure is shown (error "SLC-004") and not passed on.
std::string slc_GetEXETitle(AppContext& ctx, const std::string& programFile);

}  // namespace qrv
