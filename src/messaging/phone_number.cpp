#include "messaging/phone_number.h"

#include <optional>

namespace qrv {
namespace {

constexpr char32_t kBlackCircle = U'\u25CF';

// Decodes UTF-8 strictly (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<std::u32string> decodeUtf8(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t cp, min;
    if (b0 < 0x80) {
      extra = 0, cp = b0, min = 0;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + extra >= text.size()) return std::nullopt;  // the sequence is cut short
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out += cp;
    i += extra + 1;
  }
  return out;
}

// A cursor over the code points, one step per element of the pattern.
class Matcher {
 public:
  explicit Matcher(const std::u32string& s) : s_(s) {}

  void optional(char32_t c) {
    if (pos_ < s_.size() && s_[pos_] == c) ++pos_;
  }
  void optionalSeparator() {
    if (pos_ < s_.size() && (s_[pos_] == U'-' || s_[pos_] == U'.' || s_[pos_] == kBlackCircle)) ++pos_;
  }
  bool digits(int n) {
    for (int k = 0; k < n; ++k, ++pos_)
      if (pos_ >= s_.size() || s_[pos_] < U'0' || s_[pos_] > U'9') return false;
    return true;
  }
  bool atEnd() const { return pos_ == s_.size(); }

 private:
  const std::u32string& s_;
  size_t pos_ = 0;
};

}  // namespace

bool sysc_ValidatePhoneNumber(const std::string& number) {
  if (number.empty()) return false;
  std::optional<std::u32string> text = decodeUtf8(number);
  if (!text) return false;
  // Every optional element is a character that no digit run can take, so taking it greedily
  // accepts exactly what the regular expression accepts.
  Matcher m(*text);
  m.optional(U'(');
  if (!m.digits(3)) return false;
  m.optional(U')');
  m.optionalSeparator();
  if (!m.digits(3)) return false;
  m.optionalSeparator();
  if (!m.digits(4)) return false;
  return m.atEnd();
}

}  // namespace qrv
