/*
 * Checks the identity functions against the system's own answers. networkAdapters must agree with
 * /sys/class/net on address and ifindex and leave out loopback. hostComputerName must be the first
 * label of gethostname. processUserName must match the effective user's passwd entry, and every
 * host address must parse as IPv4.
 */
#include "platform/identity.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace qrv {
namespace {

// The adapters listed agree with what the kernel shows under /sys/class/net.
TEST(PlatformIdentityTest, AdaptersMatchTheKernelsView) {
  auto adapters = networkAdapters();
  ASSERT_TRUE(adapters.has_value());
  // Kernel interface indexes are positive, so 0 lets the first adapter pass. Strictly rising
  // numbers also rule out duplicates.
  int previous = 0;
  for (const auto& a : *adapters) {
    EXPECT_NE(a.name, "lo");
    EXPECT_GT(a.number, previous) << "adapters come in the order of their numbers";
    previous = a.number;
    std::ifstream in("/sys/class/net/" + a.name + "/address");
    std::string kernelText;
    ASSERT_TRUE(std::getline(in, kernelText)) << a.name;
    // Six two-digit hex pairs and five colons make 17 characters, plus the terminator. Lowercase
    // matches the kernel's text.
    char ours[18];
    std::snprintf(ours, sizeof ours, "%02x:%02x:%02x:%02x:%02x:%02x", a.address[0], a.address[1], a.address[2],
                  a.address[3], a.address[4], a.address[5]);
    EXPECT_EQ(ours, kernelText) << a.name;
    std::ifstream idx("/sys/class/net/" + a.name + "/ifindex");
    int kernelIndex = 0;
    idx >> kernelIndex;
    EXPECT_EQ(a.number, kernelIndex) << a.name;
  }
}

TEST(PlatformIdentityTest, ComputerNameIsTheHostNamesFirstLabel) {
  char buf[256] = {};
  // Passing one byte less than the buffer keeps its last zero, so the name stays terminated even
  // if it is cut short.
  ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
  std::string host = buf;
  std::string name = hostComputerName();
  EXPECT_EQ(name.find('.'), std::string::npos);
  // rfind at position 0 tests for a prefix. For "till1.shop.local" the name must be "till1".
  EXPECT_EQ(host.rfind(name, 0), 0u) << host;
}

TEST(PlatformIdentityTest, UserNameIsThatOfTheEffectiveUser) {
  struct passwd* pw = ::getpwuid(::geteuid());
  // A user with no passwd entry must give an empty name.
  EXPECT_EQ(processUserName(), pw ? std::string(pw->pw_name) : std::string());
}

TEST(PlatformIdentityTest, HostAddressesAreDottedIPv4) {
  for (const auto& a : hostIPv4Addresses()) {
    in_addr parsed{};
    // inet_pton returns 1 only for a valid dotted-quad address.
    EXPECT_EQ(::inet_pton(AF_INET, a.c_str(), &parsed), 1) << a;
  }
}

}  // namespace
}  // namespace qrv
