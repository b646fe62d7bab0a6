// The loaded parameters and VAT rates as the session holds them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/text.h"
#include "session/first_match_list.h"

namespace qrv {

struct TParameter {
  std::string ParamCode;  // family: "CO", "BRANCH", "USER" or a module code
  int ParamNo = 0;
  std::string ParamName;  // empty for a parameter that exists only as an override
  std::string ParamValue;
};

struct TVatRate {
  std::string VATCode;
  std::string Description;
  double VATRate = 0;
  std::string FromDate, ToDate;
};

// Parameter look-ups ignore the case of the family code, so the index key is upper case.
inline ListKey parameterLookupKey(const std::string& code, int number) { return {upperAscii(code), number}; }
inline ListKey parameterLookupKey(const TParameter& p) { return parameterLookupKey(p.ParamCode, p.ParamNo); }

using ParameterList =
    FirstMatchList<TParameter, static_cast<ListKey (*)(const TParameter&)>(&parameterLookupKey),
                   &TParameter::ParamValue>;

// One array of values by number for code that reads a family by position. Slots 1 to 300 are in
// use; slot 0 stays empty so that the numbers read as they are written.
using LegacyParamArray = std::array<std::string, 301>;

}  // namespace qrv
