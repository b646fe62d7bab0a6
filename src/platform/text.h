// Small text operations shared by every layer.
#pragma once

#include <string>
#include <string_view>

namespace qrv {

// Equal without regard to the case of ASCII letters.
bool equalsNoCase(std::string_view a, std::string_view b);

// Without the blanks and control characters (everything up to ' ') at both ends.
std::string_view trimView(std::string_view s);
std::string trimText(std::string_view s);

// True when the text holds nothing but blanks and control characters.
bool isBlank(std::string_view s);

}  // namespace qrv
