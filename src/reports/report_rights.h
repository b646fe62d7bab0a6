// Who sees whose hours in a time report: every user sees the hours of their own technician; the
// hours of other technicians need access rule TSH 6, with its supervisor over-ride. An over-ride
// that lets a report through is written to the audit trail.
#pragma once

#include <string>
#include <vector>

#include "session/context.h"

namespace qrv {

// Access rule "TSH" 6: report other technicians' hours.
inline constexpr int kReportOtherTechniciansRule = 6;
// The window code reports carry in status bars, audit rows and the session file.
inline constexpr const char* kTimeReportsForm = "TSH300";

// The technicians a report covers after the rights check.
struct ReportScope {
  bool allowed = false;
  std::vector<std::string> techCodes;  // the filter to run with (empty: every technician)
  std::string message;                 // why not, for the status bar
};

// `chosen`: the technicians the user picked (empty: all). A choice of only `ownTechCode` passes
// at once; anything else asks rule TSH 6 (the "Security Access" window on a denial, supervisors
// where the rule's value asks for them). A user without a technician owns no hours.
ReportScope checkReportScope(AppContext& ctx, const std::string& ownTechCode, const std::vector<std::string>& chosen);

// True when the user may see other technicians' hours without anybody being asked: rule TSH 6 is
// "Y". The window offers the technician filter only then, or after an over-ride.
bool seesAllTechniciansFreely(const Session& s);

}  // namespace qrv
