// The "System Error" window as the session composes it. The message look-up of sfg_ErrorDlg
// (numbers starting with "&") needs the common catalogue and stays with the messages in common;
// code below it shows its failures with showSystemError.
#pragma once

#include <string>

#include "session/context.h"

namespace qrv {

// Clears exchange fields: "" all of them, "S" texts, "I" integers, "D" doubles, "B" Booleans; any
// other kind nothing.
void sfg_ResetParamFields(Session& session, const std::string& kind);

// Composes and shows the window: the text after a carriage return, the session's log message
// (cleared afterwards), the program version and the suggestions in gErrorComment.
void showErrorWindow(AppContext& ctx, const std::string& errorNumber, const std::string& text,
                     const std::string& programName, const std::string& routine);

// sfg_ErrorDlg for a message given as text: clears the exchange fields, shows the window and clears
// gErrorMsg and gErrorComment.
void showSystemError(AppContext& ctx, const std::string& errorNumber, const std::string& message,
                     const std::string& programName, const std::string& routine);

}  // namespace qrv
