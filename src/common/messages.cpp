/*
 * Builds the suite's message windows over ctx.dialogs and looks numbered texts up in
 * vcErrorMessages for the session's suite. sfg_GetErrorMessage fills the session fields gErrorMsg
 * and gErrorComment, sfg_ErrorDlg shows gErrorMsg and then clears both. Each window call is
 * followed by processEvents so the window is drawn before the caller goes on.
 */
#include "common/messages.h"

#include <charconv>

#include "common/helpers.h"
#include "data/modules.h"
#include "data/sql_builder.h"
#include "session/error_window.h"

namespace qrv {
namespace {

// The number after "&", read whole; anything else is the caller's conversion failure.
int messageNumberOf(const std::string& rest) {
  // Worked: "&42" leaves the rest "42", which gives 42; "4x2" stops the parse early so ptr falls
  // short of end and it throws, as does an empty rest.
  int number = 0;
  const char* end = rest.data() + rest.size();
  auto [ptr, ec] = std::from_chars(rest.data(), end, number);
  if (rest.empty() || ec != std::errc() || ptr != end)
    throw std::invalid_argument("'" + rest + "' is not a valid integer value");
  return number;
}

}  // namespace

void sfg_ErrorDlg(AppContext& ctx, const std::string& errorNumber, const std::string& message,
                  const std::string& programName, const std::string& routine) {
  Session& s = ctx.session;
  sfg_ResetParamFields(s, "");
  std::string text = message;
  if (!errorNumber.empty() && errorNumber[0] == '&') {
    // A number that is not found keeps the caller's message as the text; only a found one replaces
    // it.
    if (sfg_GetErrorMessage(ctx, messageNumberOf(errorNumber.substr(1)))) text = s.gErrorMsg;
  }
  showErrorWindow(ctx, errorNumber, text, programName, routine);
  // Cleared after the window so a later call does not start with this message's texts.
  s.gErrorMsg.clear();
  s.gErrorComment.clear();
}

bool sfg_GetErrorMessage(AppContext& ctx, int messageNumber) {
  Session& s = ctx.session;
  s.gErrorMsg.clear();
  s.gErrorComment.clear();
  try {
    auto rs = ctx.cData.query("SELECT [ErrorNo], [Message], [Comment] \n FROM vcErrorMessages WITH (NOLOCK) \n"
                              " WHERE [Suite] = " + QuotedStr(s.gSuite) + "\n AND [ErrorNo] = " +
                              QuotedStr(std::to_string(messageNumber)));
    if (!rs->next()) return false;
    s.gErrorMsg = rs->text("Message");
    s.gErrorComment = rs->text("Comment");
    return true;
  } catch (const sql::SqlError& e) {
    // Reported under "999999", which does not begin with "&", so sfg_ErrorDlg shows it without
    // another look-up and cannot come back here.
    sfg_ErrorDlg(ctx, "999999", std::string("SQL Error on Table: vcErrorMessages :-\r") + e.what(), kQueryUnit, "");
    throw;
  }
}

void sfg_InfoDlg(AppContext& ctx, const std::string& message, int closeAfterMs) {
  ctx.dialogs.infoWindow("\r\r" + message, closeAfterMs);
  ctx.dialogs.processEvents();
}

void sfg_MessageDlg(AppContext& ctx, const std::string& message, int closeAfterMs) {
  ctx.dialogs.messageWindow("\r" + message, closeAfterMs);
  ctx.dialogs.processEvents();
}

void sfg_WarningDlg(AppContext& ctx, const std::string& message, int closeAfterMs) {
  ctx.dialogs.warningWindow("\r" + message, closeAfterMs);
  ctx.dialogs.processEvents();
}

bool sfg_QuestionDlg(AppContext& ctx, const std::string& title, const std::string& message) {
  bool yes = ctx.dialogs.questionWindow(title, "\r\r" + message);
  ctx.dialogs.processEvents();
  return yes;
}

void sfg_AccessDlg(AppContext& ctx, const std::string& errorNumber, const std::string& programName,
                   const std::string& routine, int leftOffset) {
  ctx.dialogs.accessWindow({errorNumber, programName, routine, 0, leftOffset});
  ctx.dialogs.processEvents();
}

int sfg_SetFormTop(int screenHeight, int formHeight, int offset) {
  // Worked: screen 1080, form 600, offset 2 gives 240 + 20 = 260; an offset of 0 or below adds
  // nothing, and integer division drops a half pixel.
  return (screenHeight - formHeight) / 2 + (offset > 0 ? offset * 10 : 0);
}

int sfg_SetFormLeft(int screenWidth, int formWidth, int offset) {
  return (screenWidth - formWidth) / 2 + (offset > 0 ? offset * 10 : 0);
}

}  // namespace qrv
