/*
 * Tests the machine-identity helpers: cutting the computer name, formatting MAC addresses and
 * choosing an adapter, picking the last IPv4 address, turning a four-part file version into a
 * program version, and finding window handles in a formatted window list. The pure formatting
 * functions get fixed inputs, while the sm_ wrappers run against the live system and are only
 * checked for shape. Failures report through a RecordingDialogPort, whose recorded calls show
 * whether an error box was raised. The DISPLAY test changes the process environment and restores
 * it.
 */
#include "common/identity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace qrv {
namespace {

// Names of up to twenty characters pass through unchanged, including the empty name.
TEST(ComputerNameTest, CutToTwentyCharacters) {
  EXPECT_EQ(cutComputerName("WORKSTATION-ACCOUNTS-01"), "WORKSTATION-ACCOUNTS");  // 23 -> 20
  EXPECT_EQ(cutComputerName("ABCDEFGHIJKLMNOPQRSTUVWXY"), "ABCDEFGHIJKLMNOPQRST");  // 25 -> 20
  EXPECT_EQ(cutComputerName("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(cutComputerName("PC1"), "PC1");
  EXPECT_EQ(cutComputerName(""), "");
  // A character of several bytes is kept whole or left out whole.
  EXPECT_EQ(cutComputerName("\xC3\x84" "BCDEFGHIJKLMNOPQRSTUV"), "\xC3\x84" "BCDEFGHIJKLMNOPQRST");
}

// Only length is checked, and in bytes, because the system's name differs from machine to machine.
TEST(ComputerNameTest, TheSystemsNameFitsTheStamp) {
  std::string name = sm_GetPCName();
  EXPECT_FALSE(name.empty());
  EXPECT_LE(name.size(), 20u);
}

// Builds an adapter with the given number and address and a fixed "eth" name.
NetworkAdapter adapter(int number, std::array<unsigned char, 6> address) { return {number, "eth", address}; }

// Each of the six bytes becomes two upper-case hex digits with a leading zero where needed (0x0f
// gives "0F"), joined by dashes.
TEST(AdapterAddressTest, Formats) {
  EXPECT_EQ(formatMacAddress({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1A-2B-3C-4D-5E");
  EXPECT_EQ(formatMacAddress({0xFF, 0xab, 0x01, 0x10, 0xcd, 0x0f}), "FF-AB-01-10-CD-0F");
}

// firstAdapterAddressText takes the first adapter in the list, while adapterAddressText looks up
// by adapter number (5 picks the second entry). The two functions report a miss or an empty list
// with different texts.
TEST(AdapterAddressTest, FirstListedAdapterAndFailureTexts) {
  std::vector<NetworkAdapter> two = {adapter(2, {0x02, 0, 0, 0, 0, 0x01}), adapter(5, {0x0A, 0, 0, 0, 0, 0x02})};
  EXPECT_EQ(firstAdapterAddressText(two), "02-00-00-00-00-01");
  EXPECT_EQ(firstAdapterAddressText({}), "MACAddress Not Found");
  EXPECT_EQ(adapterAddressText(two, 5), "0A-00-00-00-00-02");
  EXPECT_EQ(adapterAddressText(two, 3), "Mac NOT Found");
  EXPECT_EQ(adapterAddressText({}, 1), "Mac NOT Found");
}

// The answer is either the not-found text or 17 characters: six hex pairs with a dash at every
// position where i % 3 == 2.
TEST(AdapterAddressTest, SystemAnswerHasOneOfTheTwoShapes) {
  std::string mac = sm_GetMACAddress();
  if (mac != "MACAddress Not Found") {
    ASSERT_EQ(mac.size(), 17u) << mac;
    for (size_t i = 0; i < mac.size(); ++i) {
      if (i % 3 == 2) EXPECT_EQ(mac[i], '-') << mac;
      else EXPECT_NE(std::string("0123456789ABCDEF").find(mac[i]), std::string::npos) << mac;
    }
  }
}

TEST(IpAddressTest, LastAddressCollected) {
  EXPECT_EQ(lastIPv4Address({"10.0.0.5", "192.168.1.20"}), "192.168.1.20");
  EXPECT_EQ(lastIPv4Address({"0.0.0.0"}), "0.0.0.0");
  EXPECT_EQ(lastIPv4Address({}), "");
}

TEST(ProgramVersionTest, FormatsMajorMinorRelease) {
  struct {
    const char* fileVersion;
    const char* expected;
  } cases[] = {{"9.5.3.7", "9.05.03"}, {"14.50.41.0", "14.50.41"}, {"14.47.41.0", "14.47.41"},
               {"1.0.0.0", "1.00.00"}, {"2.123.456.9", "2.123.456"}};
  for (const auto& c : cases) {
    RecordingDialogPort port;
    EXPECT_EQ(programVersionFromText(port, c.fileVersion), c.expected) << c.fileVersion;
    EXPECT_TRUE(port.calls.empty());
  }
}

// Anything other than exactly four dot-separated unsigned integers fails: missing or extra parts,
// letters, an empty part, a trailing blank, a minus sign or an oversized part. Each failure raises
// one error box and returns "0.0.0".
TEST(ProgramVersionTest, UnreadableVersionShowsTheBoxAndGivesDefault) {
  for (const char* bad : {"", "14.47.41", "14.47.41.0.1", "a.b.c.d", "14..41.0", "14.47.41.0 ", "70000.1.1.1",
                          "-1.2.3.4"}) {
    RecordingDialogPort port;
    EXPECT_EQ(programVersionFromText(port, bad), "0.0.0") << bad;
    ASSERT_EQ(port.calls.size(), 1u) << bad;
    EXPECT_EQ(port.calls[0].kind, "errorBox");
    EXPECT_EQ(port.calls[0].text, "Get Program Version FAILED");
  }
}

// The version read for the running program must parse without raising the error box.
TEST(ProgramVersionTest, TheBuildsVersionIsReadable) {
  RecordingDialogPort port;
  std::string v = sm_Version(port);
  EXPECT_NE(v, "0.0.0");
  EXPECT_TRUE(port.calls.empty());
}

// The entry is the trimmed title, the handle in square brackets, then the third field in braces;
// an empty title leaves only the brackets.
TEST(WindowEntryTest, Format) {
  EXPECT_EQ(formatWindowListEntry({4194307, "  qrvTSH ", 812}), "qrvTSH[4194307]{812}");
  EXPECT_EQ(formatWindowListEntry({17, "", 0}), "[17]{0}");
}

TEST(WindowEntryTest, MatchingTable) {
  struct {
    const char* title;
    const char* name;
    bool matches;
  } cases[] = {
      {"qrvTSH", "qrvTSH", true},
      {"QRVTSH", "qrvtsh", true},      // letter case does not matter
      {"Report[2]", "Report", true},   // compared only up to the first "["
      {"Report [2]", "Report", false},  // the blank before the bracket counts
      {"Report", "Report", true},      // no "[": the whole title
      {"Report 2", "Report", false},
      {"qrvTSH", "qrvTS", false},
      {"qrvTSH", "qrvTSH ", false},
      {"", "qrvTSH", false},
  };
  // Each title is formatted with handle 901, so a match returns "901" and a miss returns empty
  // text.
  for (const auto& c : cases) {
    std::vector<std::string> entries = {formatWindowListEntry({901, c.title, 55})};
    EXPECT_EQ(findWindowHandle(entries, c.name), c.matches ? "901" : "") << c.title << " / " << c.name;
  }
}

TEST(WindowEntryTest, FirstMatchInListOrderGivesItsOwnHandle) {
  std::vector<std::string> entries = {
      formatWindowListEntry({11, "Other", 1}),
      formatWindowListEntry({22, "Report[7]", 2}),  // the handle, not the 7 of the title
      formatWindowListEntry({33, "REPORT", 3}),
  };
  // Entries are searched in list order and the first match wins, so "report" finds 22 before the
  // later "REPORT".
  EXPECT_EQ(findWindowHandle(entries, "report"), "22");
  EXPECT_EQ(findWindowHandle(entries, "Other"), "11");
  EXPECT_EQ(findWindowHandle(entries, "Missing"), "");
  EXPECT_EQ(findWindowHandle({}, "Other"), "");
}

// With DISPLAY unset no window list can be read, so the call returns empty text and also empties
// the list left in the session. The old value is saved first and put back at the end; EXPECT
// failures do not stop the test, so the restore still runs. A variable that was unset before stays
// unset.
TEST(WindowEntryTest, NoDisplayGivesNoWindowAndAnEmptyList) {
  const char* old = std::getenv("DISPLAY");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("DISPLAY");
  Session s;
  s.gWinProcs = {"qrvTSH[5]{1}"};  // from an earlier call
  EXPECT_EQ(sm_GetWinProcesses(s, "qrvTSH"), "");
  EXPECT_TRUE(s.gWinProcs.empty());
  if (saved) ::setenv("DISPLAY", saved->c_str(), 1);
}

}  // namespace
}  // namespace qrv
