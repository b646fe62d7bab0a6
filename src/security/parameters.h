// System parameters: definitions from the common catalogue with company, branch, group and user
// overrides from the main database, loaded once per sign-in and looked up by family and number.
#pragma once

#include <string>

#include "app/session.h"

namespace qrv {

// The value in force of parameter `number` of family `code` (family compared without regard to
// case); empty when it is not loaded.
std::string sfqrv_GetParam(const Session& s, const std::string& code, int number);

}  // namespace qrv
