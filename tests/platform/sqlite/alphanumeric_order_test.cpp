// Texts of blanks, digits and the letters A to Z are compared without ICU; the answer must be ICU's.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/sql/sqlite/sqlite_text_rules.h"

namespace qrv::sql::sqlite {
namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(AlphanumericOrder, AgreesWithIcuOnEveryLetterDigitAndBlank) {
  std::string alphabet = " ";
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += {c, static_cast<char>(c - 'a' + 'A')};
  for (char x : alphabet)
    for (char y : alphabet) {
      const std::string a{'Q', x}, b{'Q', y};
      ASSERT_EQ(sign(compareText(a, b)), sign(compareTextWithIcu(a, b))) << "'" << a << "' vs '" << b << "'";
    }
  std::mt19937 random(20261214);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), length(0, 8);
  auto text = [&] {
    std::string s;
    for (size_t n = length(random); n > 0; --n) s += alphabet[pick(random)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string a = text(), b = random() % 3 == 0 ? a + text() : text();
    ASSERT_EQ(sign(compareText(a, b)), sign(compareTextWithIcu(a, b))) << "'" << a << "' vs '" << b << "'";
  }
}

// A text with anything else in it is compared by the full rule even when it starts like a code.
TEST(AlphanumericOrder, OtherCharactersStillCount) {
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"AB", "A-B", 1}, {"A-B", "AB", -1}, {"OAKES", "O'NEIL", -1}, {"QRV", "QRV'", -1}, {"zoe", "zoë", -1},
      {"QRV", "qrv  ", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(sign(compareText(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

}  // namespace
}  // namespace qrv::sql::sqlite
