/*
 * Keeps the register connection open while any customer list window uses it, by counting leases
 * per AppContext in a map local to this file. It creates that list window only for a signed-in
 * user, and only once the connection is open.
 */
#include "data/modules.h"
#include "register/windows/register_window.h"

#include <map>

#include "platform/machine_config.h"
#include "platform/text.h"
#include "register/windows/customer_list_window.h"
#include "schema/register_settings.h"

namespace qrv {
namespace {

// The counts are keyed by the context's address, and the function-local static makes the map exist
// on first use.
std::map<const AppContext*, int>& leaseCounts() {
  static std::map<const AppContext*, int> counts;
  return counts;
}

}  // namespace

RegisterConnectionLease::RegisterConnectionLease(AppContext& ctx) : ctx_(ctx) {
  int& count = leaseCounts()[&ctx];
  // The database is opened for the first lease, and again if the connection dropped while other
  // leases held it.
  if (count == 0 || !ctx.cfgData.connected()) {
    const std::string file = machineConfigFile(ctx.systemRoot);
    // A failed connect and a connection that still reports closed both throw, before the count is
    // increased.
    if (!schema::connectRegister(ctx, file) || !ctx.cfgData.connected())
      throw ConnectError("The installation register database \"" + ctx.cfgData.connectionName() +
                         "\" could not be opened.");
  }
  ++count;
}

RegisterConnectionLease::~RegisterConnectionLease() {
  auto& counts = leaseCounts();
  auto it = counts.find(&ctx_);
  if (it == counts.end()) return;
  // Only the last lease closes the database; a context with no entry is left alone.
  if (--it->second > 0) return;
  counts.erase(it);
  ctx_.cfgData.CloseDB_CFG();
}

int RegisterConnectionLease::holders(const AppContext& ctx) {
  auto it = leaseCounts().find(&ctx);
  return it == leaseCounts().end() ? 0 : it->second;
}

WorkingWindow* createRegisterWindow(AppContext& ctx, QWidget* parent) {
  // The register holds the customers' server passwords: nobody reads it without signing in.
  if (isBlank(ctx.session.gUserCode)) {
    ctx.dialogs.errorBox("The installation register opens only for a signed-in user.");
    return nullptr;
  }
  std::unique_ptr<RegisterConnectionLease> lease;
  try {
    lease = std::make_unique<RegisterConnectionLease>(ctx);
  } catch (const std::exception& e) {
    ctx.dialogs.errorBox(e.what());
    return nullptr;
  }
  // The lease is moved into the list window.
  return new TfrmTSH200(ctx, std::move(lease), parent);
}

}  // namespace qrv
