// The message windows of the suite as the core composes them; the windows themselves sit behind
// the dialog port.
#pragma once

#include <string>

#include "app/context.h"

namespace qrv {

// The "System Error" window. A number starting with "&" looks its text up in vcErrorMessages.
void sfg_ErrorDlg(AppContext& ctx, const std::string& errorNumber, const std::string& message,
                  const std::string& programName, const std::string& routine);

// Looks a message number up for the suite; true when found, with the texts in gErrorMsg and
// gErrorComment. A database failure is shown and rethrown.
bool sfg_GetErrorMessage(AppContext& ctx, int messageNumber);

}  // namespace qrv
