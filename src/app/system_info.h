// The "Machine & System Information" window's content and commands, without the window: what its
// fields show, the refresh of parameters and access rights, and the on-request upgrade of the local
// (till) database.
#pragma once

#include <functional>
#include <string>

#include "session/context.h"

namespace qrv {

struct SystemInfoFields {
  std::string computerName;   // "Computer Name"
  std::string loggedInUser;   // "Logged in User": code " - " name
  std::string macAddress;     // "MAC Address"
  std::string userGroup;      // "User  Group"
  std::string ipAddress;      // "I.P. Address"
  std::string windowsUser;    // "Windows User"
  std::string databaseHost;   // main database
  std::string databaseName;
  std::string tillHost;       // till database
  std::string tillName;
  bool keepAlive = false;     // SYS 184 is "Y"
  std::string keepAliveCaption;
};

SystemInfoFields systemInfoFields(const Session& s);

// F5: reloads parameters for the session's company and branch and access rights for its user,
// then the cost decimals (CO 40) and the ledger account settings (GLG 28 to 30). True when both
// loads succeeded; the completion message then says so. A failed load shows its reason in the error
// window instead, so that a refresh that did not happen never reads as done.
bool refreshSettings(AppContext& ctx);

// How the upgrade shows its progress on the window's status bar: a kind and a text, or an empty
// kind to return the bar to its own texts.
using StatusShow = std::function<void(const std::string& kind, const std::string& text)>;

// F7: asks "Upgrade Local Database ?"; on yes runs the upgrade of the till database with its status
// texts and ends with the message "Local Database Upgraded". Failed change statements or a run that
// stopped are reported in the error window instead of that message. The version record is not
// touched. True when the question was answered yes (the window then closes, whatever the outcome).
bool upgradeLocalDatabase(AppContext& ctx, const StatusShow& status);

}  // namespace qrv
