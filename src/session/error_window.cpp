#include "session/error_window.h"

#include "platform/text.h"

namespace qrv {

void sfg_ResetParamFields(Session& session, const std::string& kind) {
  bool all = kind.empty();
  if (all || kind == "S") session.gSParam.fill(std::string());
  if (all || kind == "I") session.gIParam.fill(0);
  if (all || kind == "D") session.gDParam.fill(0.0);
  if (all || kind == "B") session.gBParam.fill(false);
}

// The error window offers a button that ends the whole program at once; it is a window's job,
// so the core only composes the content.
void showErrorWindow(AppContext& ctx, const std::string& errorNumber, const std::string& text,
                     const std::string& programName, const std::string& routine) {
  Session& s = ctx.session;
  ErrorWindowContent c;
  c.errorNumber = errorNumber;
  c.message = "\r" + text;
  c.programName = programName;
  c.routine = routine;
  c.logMessage = s.gErrorLogMsg;
  c.version = s.gVersion;
  c.suggestions = isBlank(s.gErrorComment) ? std::string() : "\r" + s.gErrorComment;
  s.gErrorLogMsg.clear();
  ctx.dialogs.errorWindow(c);
  ctx.dialogs.processEvents();
}

void showSystemError(AppContext& ctx, const std::string& errorNumber, const std::string& message,
                     const std::string& programName, const std::string& routine) {
  Session& s = ctx.session;
  sfg_ResetParamFields(s, "");
  showErrorWindow(ctx, errorNumber, message, programName, routine);
  s.gErrorMsg.clear();
  s.gErrorComment.clear();
}

}  // namespace qrv
