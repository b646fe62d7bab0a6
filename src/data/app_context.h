// An application context that owns its session and the four data modules built on it: what the
// program, the tools and the tests create. Code that only works with a context takes AppContext&.
#pragma once

#include "data/modules.h"
#include "session/context.h"

namespace qrv {

namespace detail {
// The owned parts, built before the context that refers to them.
struct OwnedContextParts {
  explicit OwnedContextParts(DialogPort& dialogs)
      : ownCData(ownSession, dialogs),
        ownGData(ownSession, dialogs),
        ownTData(ownSession, dialogs),
        ownCfgData(ownSession, dialogs) {}
  Session ownSession;
  TcData ownCData;
  TgData ownGData;
  TtData ownTData;
  TcfgData ownCfgData;
};
}  // namespace detail

class OwningAppContext : private detail::OwnedContextParts, public AppContext {
 public:
  OwningAppContext(DialogPort& dialogs, const Clock& clock)
      : OwnedContextParts(dialogs),
        AppContext(ownSession, dialogs, clock, ownCData, ownGData, ownTData, ownCfgData) {}
};

}  // namespace qrv
