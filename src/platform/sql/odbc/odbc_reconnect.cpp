#include "platform/sql/odbc/odbc_reconnect.h"

namespace qrv::sql::odbc {

bool isConnectionLostState(std::string_view sqlState) {
  return sqlState == "08S01" || sqlState == "08003" || sqlState == "08007" || sqlState == "HYT01";
}

LostConnectionAction onLostConnection(bool autoReconnect, Activity activity, bool workInOpenTransaction) {
  if (!autoReconnect) return LostConnectionAction::Fail;
  switch (activity) {
    case Activity::Executing:
      return workInOpenTransaction ? LostConnectionAction::ReconnectAndFail
                                   : LostConnectionAction::ReconnectAndRetry;
    case Activity::Opening:
      return LostConnectionAction::ReconnectAndFail;
    case Activity::Other:
      return LostConnectionAction::Fail;
  }
  return LostConnectionAction::Fail;
}

}  // namespace qrv::sql::odbc
