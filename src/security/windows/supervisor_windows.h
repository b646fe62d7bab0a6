// The supervisor over-ride checks as the access check calls them: each shows its window modally
// for one rule and answers true only when the window ended granted.
#pragma once

#include <string>

class QWidget;

namespace qrv {

struct AppContext;
class QtDialogPort;

// One supervisor (TfrmCMN900).
bool sfqrv_SupervisorCheck(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent);
// Two different supervisors (TfrmCMN901).
bool sfqrv_DoubleSuperCheck(AppContext& ctx, const std::string& modCode, int accessNo, QWidget* parent);

// Lets the dialog port open these windows for the core's over-ride requests.
void connectSupervisorWindows(QtDialogPort& port, AppContext& ctx);

}  // namespace qrv
