// Filling the suite's printf-style failure formats ("[%s.routine] ... %s") with texts.
#pragma once

#include <cstdio>
#include <string>

namespace qrv {

// The format with each %s replaced by the next text, in order.
template <class... Texts>
std::string formatText(const char* format, const Texts&... texts) {
  int n = std::snprintf(nullptr, 0, format, std::string(texts).c_str()...);
  if (n < 0) return format;
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, std::string(texts).c_str()...);
  return out;
}

}  // namespace qrv
