// Everything a piece of the program works with: the session, the four data modules, the dialog
// port, the clock and the folders. Code receives it explicitly; a test builds its own.
#pragma once

#include <string>

#include "app/session.h"
#include "common/clock.h"
#include "common/dialog_port.h"
#include "data/modules.h"

namespace qrv {

struct AppContext {
  AppContext(DialogPort& dialogPort, const Clock& workstationClock)
      : dialogs(dialogPort), clock(workstationClock) {}
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  Session session;
  DialogPort& dialogs;
  const Clock& clock;
  // Root below which the machine configuration file is looked for ("Program Files (x86)" ...).
  std::string systemRoot = "/";

  TcData cData{session, dialogs};
  TgData gData{session, dialogs};
  TtData tData{session, dialogs};
  TcfgData cfgData{session, dialogs};
};

}  // namespace qrv
