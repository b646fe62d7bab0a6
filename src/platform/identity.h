// What the operating system says about this computer, its user and this program. Each read gives an
// empty result instead of failing; the formatting the rest of the program expects is done by the
// machine identity helpers in common/identity.h.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qrv {

struct NetworkAdapter {
  int number = 0;                         // the system's interface index
  std::string name;                       // e.g. "eth0"
  std::array<unsigned char, 6> address{};  // hardware address
};

// The computer's name: the host name up to its first ".". Empty when it cannot be read.
std::string hostComputerName();

// The sign-in name of the user this process runs as. Empty when it cannot be read.
std::string processUserName();

// The network adapters with a hardware address, in the order of their adapter numbers; loopback
// and adapters without an address (all zero) are left out. Nullopt when they cannot be listed.
std::optional<std::vector<NetworkAdapter>> networkAdapters();

// The IPv4 addresses of this computer's host name in dotted form, in the order the resolver gives
// them. Empty when the name cannot be read or resolved.
std::vector<std::string> hostIPv4Addresses();

// The running program's file version, four numbers joined by "." (e.g. "14.47.41.0").
std::string programFileVersionText();

}  // namespace qrv
