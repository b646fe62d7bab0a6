// The message windows of the suite as the core composes them; the windows themselves sit behind
// the dialog port.
#pragma once

#include <stdexcept>
#include <string>

#include "session/context.h"

namespace qrv {

// The "System Error" window. A number starting with "&" looks its text up in vcErrorMessages; a
// rest that is no integer throws std::invalid_argument before any window shows.
void sfg_ErrorDlg(AppContext& ctx, const std::string& errorNumber, const std::string& message,
                  const std::string& programName, const std::string& routine);

// Looks a message number up for the suite; true when found, with the texts in gErrorMsg and
// gErrorComment. A database failure is shown and rethrown.
bool sfg_GetErrorMessage(AppContext& ctx, int messageNumber);

// The information, message and warning windows; closeAfterMs > 0 closes them by themselves.
void sfg_InfoDlg(AppContext& ctx, const std::string& message, int closeAfterMs);
void sfg_MessageDlg(AppContext& ctx, const std::string& message, int closeAfterMs);
void sfg_WarningDlg(AppContext& ctx, const std::string& message, int closeAfterMs);

// The "System Prompt" window; true for Yes.
bool sfg_QuestionDlg(AppContext& ctx, const std::string& title, const std::string& message);

// The "Security Access" window, placed with top offset 0 and the given left offset.
void sfg_AccessDlg(AppContext& ctx, const std::string& errorNumber, const std::string& programName,
                   const std::string& routine, int leftOffset);

// Window placement: centred in the screen, moved down (right) by offset x 10 when offset > 0.
int sfg_SetFormTop(int screenHeight, int formHeight, int offset);
int sfg_SetFormLeft(int screenWidth, int formWidth, int offset);

}  // namespace qrv
