// The cell number check that every SMS send makes before it reaches a gateway.
#pragma once

#include <string>

namespace qrv {

// True when the UTF-8 text is ten digits, the first three optionally in parentheses, with an
// optional "-", "." or U+25CF (black circle) after the third and after the sixth digit: what the
// pattern ^\(?([0-9]{3})\)?[-.●]?([0-9]{3})[-.●]?([0-9]{4})$ accepts. The match runs on code points,
// so the three bytes of the black circle count as one separator; text that is not valid UTF-8 fails.
bool sysc_ValidatePhoneNumber(const std::string& number);

}  // namespace qrv
