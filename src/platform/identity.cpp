/*
 * Reads the host name, the effective user's name, the network interfaces with a six-byte hardware
 * address, and the host name's IPv4 addresses from the C library. Each failure becomes an empty
 * result or nullopt instead of an error.
 */
#include "platform/identity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <netdb.h>
#include <netpacket/packet.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#ifndef QRV_VERSION_TEXT
#error "the build defines QRV_VERSION_TEXT, the program's file version"
#endif

namespace qrv {
namespace {

std::string hostName() {
  char buf[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so a truncated name still ends
  // the string.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

}  // namespace

std::string hostComputerName() {
  std::string name = hostName();
  // "ws12.lan" gives "ws12"; a name without a dot stays whole, as find gives npos.
  return name.substr(0, name.find('.'));
}

std::string processUserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no size, hence the 16384-byte fallback.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw{};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) != 0 || found == nullptr) return {};
  return found->pw_name ? found->pw_name : "";
}

std::optional<std::vector<NetworkAdapter>> networkAdapters() {
  struct ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return std::nullopt;
  std::vector<NetworkAdapter> adapters;
  for (auto* i = list; i != nullptr; i = i->ifa_next) {
    // Only AF_PACKET entries carry the hardware address; loopback interfaces are skipped.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK)) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
    // Interfaces whose hardware address is not six bytes long are left out.
    if (ll->sll_halen != 6) continue;
    NetworkAdapter a;
    a.number = ll->sll_ifindex;
    a.name = i->ifa_name ? i->ifa_name : "";
    std::memcpy(a.address.data(), ll->sll_addr, 6);
    if (std::all_of(a.address.begin(), a.address.end(), [](unsigned char b) { return b == 0; })) continue;
    adapters.push_back(std::move(a));
  }
  ::freeifaddrs(list);
  // Sorting by interface index gives the order the header promises; stable_sort keeps entries with
  // equal indexes in the order they were listed.
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const NetworkAdapter& x, const NetworkAdapter& y) { return x.number < y.number; });
  return adapters;
}

std::vector<std::string> hostIPv4Addresses() {
  std::string name = hostName();
  if (name.empty()) return {};
  struct addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  struct addrinfo* result = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0) return {};
  std::vector<std::string> addresses;
  for (auto* r = result; r != nullptr; r = r->ai_next) {
    if (r->ai_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(r->ai_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) addresses.emplace_back(text);
  }
  ::freeaddrinfo(result);
  return addresses;
}

std::string programFileVersionText() { return QRV_VERSION_TEXT; }

}  // namespace qrv
