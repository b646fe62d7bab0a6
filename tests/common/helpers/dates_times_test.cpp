/*
 * Tests the date and time text helpers: adding days to yyyy/mm/dd texts, packing a date to digits,
 * validating a date into a session message and checking a text is a calendar day. It also tests
 * converting between seconds and h:mm:ss texts, and the clock-based time and reference texts. Most
 * helpers have a case struct, a TEST_P body and an INSTANTIATE_TEST_SUITE_P table, so a new case
 * is one more entry in its table. Only sfg_Validate_DateFormat reports through Session::gErrorMsg,
 * while addDaysToDateText and sfg_TimeToSec throw std::invalid_argument on bad input. FixedClock
 * lets the clock test choose the time it reads.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/helpers.h"

namespace qrv {
namespace {

// One row of the addDaysToDateText table: the start text, a day count that may be negative, and
// the expected result.
struct AddDaysCase {
  const char* date;
  int days;
  const char* expected;
};

class AddDaysTest : public ::testing::TestWithParam<AddDaysCase> {};

TEST_P(AddDaysTest, CalendarArithmetic) {
  const auto& c = GetParam();
  EXPECT_EQ(addDaysToDateText(c.date, c.days), c.expected) << c.date << " " << c.days;
}

// 2025/01/31 plus 30 days passes 28 February and lands on 2 March. Going back 366 days from
// 2025/03/07 gives one day before 2024/03/07, since that year-long span holds 365 days.
INSTANTIATE_TEST_SUITE_P(Cases, AddDaysTest,
                         ::testing::Values(AddDaysCase{"2025/03/07", 0, "2025/03/07"},
                                           // The day before the first of a month is the last of the month before.
                                           AddDaysCase{"2025/03/01", -1, "2025/02/28"},
                                           AddDaysCase{"2024/03/01", -1, "2024/02/29"},
                                           AddDaysCase{"2025/05/01", -1, "2025/04/30"},
                                           // On 1 January the year before.
                                           AddDaysCase{"2025/01/01", -1, "2024/12/31"},
                                           AddDaysCase{"2024/12/31", 1, "2025/01/01"},
                                           AddDaysCase{"2024/02/28", 1, "2024/02/29"},
                                           AddDaysCase{"2025/01/31", 30, "2025/03/02"},
                                           AddDaysCase{"2025/03/07", -366, "2024/03/06"},
                                           // Month and day with one digit are read as the conversion reads them.
                                           AddDaysCase{"2025/3/7", 1, "2025/03/08"}));

// Dashes, a trailing space, a five-digit year, a three-digit month, year 0000 and days not in the
// calendar all throw. So does a result past 9999/12/31.
TEST(AddDaysTest, TextThatIsNoDateThrows) {
  for (const char* bad : {"Not Found", "", "2025/02/29", "2025/13/01", "2025/00/10", "2025-03-07", "2025/03/07 ",
                          "2025/03/", "20250/1/1", "2025/003/07", "0000/01/01"}) {
    EXPECT_THROW(addDaysToDateText(bad, 0), std::invalid_argument) << bad;
  }
  EXPECT_THROW(addDaysToDateText("9999/12/31", 1), std::invalid_argument);
}

// No range is checked, so an impossible month still packs. A text of another shape gives whatever
// characters are there and never fails, as the two short cases pin down.
TEST(DateTextToCompactTest, DropsTheSlashesWithoutChecking) {
  EXPECT_EQ(dateTextToCompact("2025/03/07"), "20250307");
  EXPECT_EQ(dateTextToCompact("2025/13/45"), "20251345");
  // Short texts give what is there, never an error.
  EXPECT_EQ(dateTextToCompact("2025/3/7"), "20253//7");
  EXPECT_EQ(dateTextToCompact("7"), "77");
}

// One validation case: the text, whether it passes, and the exact message left in gErrorMsg.
struct DateFormatCase {
  const char* text;
  bool ok;
  const char* message;
};

class ValidateDateFormatTest : public ::testing::TestWithParam<DateFormatCase> {};

// gErrorMsg is seeded with old text to show that every call overwrites it, with the empty text on
// success.
TEST_P(ValidateDateFormatTest, ChecksInOrderAndLeavesReason) {
  const auto& c = GetParam();
  Session s;
  s.gErrorMsg = "left over";
  EXPECT_EQ(sfg_Validate_DateFormat(s, c.text), c.ok) << c.text;
  EXPECT_EQ(s.gErrorMsg, c.message) << c.text;
}

// The order of checks is length, year separator, month separator, year of at least 2000, then
// existence in the calendar. The messages are compared exactly, including spacing, and the length
// message has no space before its colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateDateFormatTest,
    ::testing::Values(DateFormatCase{"2025/03/07", true, ""},
                      DateFormatCase{"2000/01/01", true, ""},
                      DateFormatCase{"1999/12/31", false, "Date Format ERROR : Year is INVALID (<2000)"},
                      DateFormatCase{"2025-03-07", false, "Date Format ERROR : Date has no Year seperator"},
                      DateFormatCase{"2025/03-07", false, "Date Format ERROR : Date has no Month seperator"},
                      DateFormatCase{"2025/3/7", false, "Date Format ERROR: Length INVALID"},
                      DateFormatCase{"", false, "Date Format ERROR: Length INVALID"},
                      // The length is checked first, the year last.
                      DateFormatCase{"1999-12-31", false, "Date Format ERROR : Date has no Year seperator"},
                      DateFormatCase{"1999/12/311", false, "Date Format ERROR: Length INVALID"},
                      // A date of the right shape that is no day of the calendar.
                      DateFormatCase{"2025/13/45", false, "Date Format ERROR : Date does not exist"},
                      DateFormatCase{"2026/02/30", false, "Date Format ERROR : Date does not exist"},
                      DateFormatCase{"20a5/01/01", false, "Date Format ERROR : Date does not exist"},
                      // A year before 2000 is refused for its year even on a day that does not exist.
                      DateFormatCase{"1999/02/30", false, "Date Format ERROR : Year is INVALID (<2000)"},
                      DateFormatCase{"9999/12/31", true, ""}));

struct CalendarCase {
  const char* text;
  bool exists;
};

class CalendarDateTest : public ::testing::TestWithParam<CalendarCase> {};

// Only exactly four year digits, '/', two month digits, '/' and two day digits pass. Signs,
// spaces, dashes and year 0000 fail, and 1900 and 2100 have no 29 February while 2000 does.
TEST_P(CalendarDateTest, OnlyDaysOfTheCalendarInTheirOwnShape) {
  EXPECT_EQ(isCalendarDate(GetParam().text), GetParam().exists) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarDateTest,
    ::testing::Values(CalendarCase{"2025/03/07", true}, CalendarCase{"2025/12/31", true},
                      CalendarCase{"2025/01/31", true},
                      // Leap years: every fourth, not every hundredth, but every four hundredth.
                      CalendarCase{"2024/02/29", true}, CalendarCase{"2025/02/29", false},
                      CalendarCase{"2000/02/29", true}, CalendarCase{"2100/02/29", false},
                      CalendarCase{"1900/02/29", false}, CalendarCase{"2024/02/30", false},
                      // Months 00 and 13, days 00 and past the month's end.
                      CalendarCase{"2025/00/10", false}, CalendarCase{"2025/13/01", false},
                      CalendarCase{"2025/01/00", false}, CalendarCase{"2025/01/32", false},
                      CalendarCase{"2025/04/31", false}, CalendarCase{"2025/06/31", false},
                      CalendarCase{"2025/09/31", false}, CalendarCase{"2025/11/31", false},
                      CalendarCase{"2025/04/30", true}, CalendarCase{"1965/07/14", true},
                      // The shape yyyy/mm/dd and nothing else.
                      CalendarCase{"2025/3/7", false}, CalendarCase{"2025-03-07", false},
                      CalendarCase{"2025/03/07 ", false}, CalendarCase{" 2025/03/07", false},
                      CalendarCase{"2025/+3/07", false}, CalendarCase{"2025/03/-7", false},
                      CalendarCase{"0000/01/01", false}, CalendarCase{"", false}));

struct SecCase {
  std::int64_t seconds;
  const char* text;
};

class SecToTimeTest : public ::testing::TestWithParam<SecCase> {};

// Seconds become hours, minutes and seconds, with at least two hour digits and no wrap at 24
// hours, and negative counts show as zero. For example, 5400 = 1 * 3600 + 30 * 60 gives
// "01:30:00", and 360000 gives "100:00:00".
TEST_P(SecToTimeTest, Formats) { EXPECT_EQ(sfg_SecToTime(GetParam().seconds), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Cases, SecToTimeTest,
                         ::testing::Values(SecCase{0, "00:00:00"}, SecCase{-5, "00:00:00"}, SecCase{59, "00:00:59"},
                                           SecCase{60, "00:01:00"}, SecCase{3599, "00:59:59"},
                                           SecCase{5400, "01:30:00"}, SecCase{86399, "23:59:59"},
                                           SecCase{360000, "100:00:00"}, SecCase{360061, "100:01:01"}));

struct TimeCase {
  const char* text;
  std::int64_t seconds;
};

class TimeToSecTest : public ::testing::TestWithParam<TimeCase> {};

// An empty or blank text is 0 seconds, and the hours may have one digit or several.
TEST_P(TimeToSecTest, Converts) { EXPECT_EQ(sfg_TimeToSec(GetParam().text), GetParam().seconds) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Cases, TimeToSecTest,
                         ::testing::Values(TimeCase{"", 0}, TimeCase{"   ", 0}, TimeCase{"1:30:00", 5400},
                                           TimeCase{"01:30:00", 5400}, TimeCase{"00:00:59", 59},
                                           TimeCase{"100:00:00", 360000}, TimeCase{"23:59:59", 86399}));

// Each part must be a whole number written in digits. A letter, a fraction, a missing part, "90"
// with a single part, or an hour count too large for a 64-bit integer or for its seconds count all
// throw std::invalid_argument.
TEST(TimeToSecTest, PartThatIsNoWholeNumberThrows) {
  for (const char* bad : {"ab:00:00", "1:3x:00", "1:30:0x", "1:30:.5", "90", "1.5:00:00", ":00:00",
                          "99999999999999999:00:00", "99999999999999999999:00:00"}) {
    EXPECT_THROW(sfg_TimeToSec(bad), std::invalid_argument) << bad;
  }
}

TEST(TimeToSecTest, RoundTripsWithSecToTime) {
  // 3599999 seconds is 999 * 3600 + 3599, written "999:59:59", so round trips also hold past two
  // hour digits.
  for (std::int64_t s : {1, 59, 61, 3600, 5400, 86399, 360000, 3599999}) EXPECT_EQ(sfg_TimeToSec(sfg_SecToTime(s)), s);
}

// LocalTime holds year, month, day, hour, minute, second and millisecond, in that order. sfg_Time
// pads each of its parts to two digits. The reference joins a four-digit year, two-digit month,
// day, hour, minute and second, and a three-digit millisecond, so 7 ms becomes "007".
TEST(ClockTextTest, TimeAndReferenceArePaddedFromTheClock) {
  FixedClock clock(LocalTime{2025, 3, 7, 9, 5, 3, 7});
  EXPECT_EQ(sfg_Time(clock), "09:05:03");
  EXPECT_EQ(sfg_GenerateDTReference(clock), "20250307090503007");
  clock.set(LocalTime{2024, 12, 31, 23, 59, 59, 999});
  EXPECT_EQ(sfg_Time(clock), "23:59:59");
  EXPECT_EQ(sfg_GenerateDTReference(clock), "20241231235959999");
}

}  // namespace
}  // namespace qrv
