// Everything a piece of the program works with: the session, the four data modules, the dialog
// port, the clock and the folders. Code receives it explicitly; a test builds its own.
//
// The context only refers to the session and the data modules; it does not own them. The data
// layer's OwningAppContext (data/app_context.h) is the one that holds a session and the four
// modules built on it, and is what the program, the tools and the tests create. Code that calls a
// data module includes data/modules.h for the module classes.
#pragma once

#include <string>

#include "platform/clock.h"
#include "session/dialog_port.h"
#include "session/session.h"

namespace qrv {

// The four data modules (data/modules.h).
class TcData;
class TgData;
class TtData;
class TcfgData;

struct AppContext {
  AppContext(Session& programSession, DialogPort& dialogPort, const Clock& workstationClock, TcData& common,
             TgData& main, TtData& till, TcfgData& config)
      : session(programSession),
        dialogs(dialogPort),
        clock(workstationClock),
        cData(common),
        gData(main),
        tData(till),
        cfgData(config) {}
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  Session& session;
  DialogPort& dialogs;
  const Clock& clock;
  // Root below which the machine configuration file is looked for ("Program Files (x86)" ...).
  std::string systemRoot = "/";

  TcData& cData;
  TgData& gData;
  TtData& tData;
  TcfgData& cfgData;
};

}  // namespace qrv
