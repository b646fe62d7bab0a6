// Reads of the suite's common catalogue (connection QuorvelCommon) that are not owned by a more
// specific subsystem: the program titles of vcMainMenu.
#pragma once

#include <string>

#include "session/context.h"

namespace qrv {

// The display title of a program file ("qrvTSH.exe" -> its vcMainMenu DisplayName). A name
// without an extension, or one that is not listed, gives empty. A database failure is shown
// (error "SLC-004") and not passed on.
std::string slc_GetEXETitle(AppContext& ctx, const std::string& programFile);

}  // namespace qrv
