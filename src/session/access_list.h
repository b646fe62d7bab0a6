// The loaded access rules and report access levels as the session holds them.
#pragma once

#include <string>
#include <vector>

#include "session/first_match_list.h"

namespace qrv {

struct TAccessRule {
  std::string ModCode;
  int AccessNo = 0;
  std::string AccessValue;  // one letter; see sfqrv_CheckUserAccess
  std::string AccessName;   // empty for a rule that exists only as an override
};

struct TRepAccessRule {
  int AccessLevel = 0;
  std::string Description;
  bool Allowed = false;
};

// Access look-ups compare module codes exactly, with case.
inline ListKey accessLookupKey(const TAccessRule& r) { return {r.ModCode, r.AccessNo}; }

using AccessRuleList = FirstMatchList<TAccessRule, &accessLookupKey, &TAccessRule::AccessValue>;

}  // namespace qrv
