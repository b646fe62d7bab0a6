// Setting the SMS parameters of a test session the way a parameter load does.
#pragma once

#include <string>

#include "security/parameters.h"

namespace qrv::test {

// Sets parameter `number` of family "SYS": the first parameter of that key takes the value, or a
// new one is added.
inline void setSysParam(Session& s, int number, const std::string& value) {
  ParamLoadMap map;
  for (size_t i = 0; i < s.gParameters.size(); ++i) {
    const TParameter& p = s.gParameters[i];
    map.emplace(p.ParamCode + "_" + std::to_string(p.ParamNo), i);
  }
  par_UpdateOrAddParamInDict(s, map, "SYS", number, value);
}

}  // namespace qrv::test
