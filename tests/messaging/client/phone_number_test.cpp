#include "messaging/phone_number.h"

#include <gtest/gtest.h>

namespace qrv {
namespace {

TEST(PhoneNumber, PatternIsMatchedOnCodePoints) {
  const std::string circle = "\xE2\x97\x8F";  // U+25CF
  struct Case {
    std::string number;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"0821234567", true},
      {"(082) 123.4567", false},  // a blank is no separator
      {"(082)123.4567", true},
      {"082-123-4567", true},
      {"082.123.4567", true},
      {"082" + circle + "123" + circle + "4567", true},
      {"(082)" + circle + "1234567", true},
      {"(0821234567", true},  // each parenthesis is optional on its own, as in the pattern
      {"082)1234567", true},
      {"082 123 4567", false},
      {"+27821234567", false},
      {"27821234567", false},
      {"082123456", false},
      {"08212345678", false},
      {"082--1234567", false},
      {"082-1234567-", false},
      {"082\xE2\x97\x8E" "1234567", false},  // U+25CE, a neighbour of the black circle
      {"082\xE2\x97" "1234567", false},      // a cut-off sequence is no character at all
      {"082\xC0\xAD" "1234567", false},      // an overlong "-"
      {"\xEF\xBC\x90" "821234567", false},   // a full-width digit is no [0-9]
      {"0821234567\n", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sysc_ValidatePhoneNumber(c.number), c.valid) << c.number;
}

}  // namespace
}  // namespace qrv
