// The schema level recorded per computer in the till database (SYSTillControl) and the sign-in's
// decision to upgrade.
#pragma once

#include <functional>
#include <string>

#include "session/context.h"

namespace qrv::schema {

// Version check: reads this computer's SYSTillControl row into gLocalDBVersion, inserting the row
// (with the current gLocalDBVersion and today's date) when it is missing. A failed read shows the
// standard error window with number "900004" and returns false.
bool tb_CheckLocalDBVersion(AppContext& ctx);

// Version update: records `level` and today's date as LastUpgrade for this computer, inserting the
// row when it is missing. The outcome of the till executor.
bool tb_UpdateLocalDBVersion(AppContext& ctx, const std::string& level);

// True when the program's level orders strictly after the recorded one, compared as text character
// code by character code (so "9.0.0" orders after "14.47.41").
bool tb_LocalDBNeedsUpgrade(const Session& s);

// What the sign-in window shows while it upgrades: a status kind ("Warn") and text, or an empty
// kind and text to reset the status bar.
using UpgradeStatus = std::function<void(const std::string& kind, const std::string& text)>;

// The sign-in's steps once the till database is connected: version check, and when the program's
// level is newer, the upgrade run followed by the version update. False when the version check
// fails. A SchemaError of the run reaches the caller, and the level is then left as it was.
// `progress`, when given, is told after each change statement how many ran out of how many the run
// plans (a dry run counts them first).
using UpgradeProgress = std::function<void(int done, int total)>;
bool tb_SignInUpgrade(AppContext& ctx, const UpgradeStatus& status, const UpgradeProgress& progress = {});

}  // namespace qrv::schema
