// The catalogue of lookup keys: which SELECT a drop-down list of the suite runs for a key. Every
// key's statement returns a code column first and a description column second.
#pragma once

#include <string>
#include <vector>

#include "session/session.h"

namespace qrv {

// How a key is recognised: most keys in any letter case, a few only as written.
enum class KeyMatch { AnyCase, ExactCase };

struct LookupKeyInfo {
  const char* key;
  KeyMatch match;
};

// All keys, in catalogue order.
const std::vector<LookupKeyInfo>& sld_LookupKeys();

// The statement for the key and its parameters, or empty for an unknown key. Values are quoted;
// xParam3, where a key takes it as its ordering clause, is appended as given.
std::string sld_LoadComboSQL(const Session& s, const std::string& xTable, const std::string& xParam1,
                             const std::string& xParam2, const std::string& xParam3);

}  // namespace qrv
