/*
 * Turns system readings into the identity texts the suite reports: computer name, user, adapter
 * address, IPv4 address, program version and the handle of another program's window. The sm_
 * functions read the system through the platform calls and pass the results to the formatting and
 * matching functions, which do not touch the system. The window path has a fixed order:
 * sm_GetWinProcesses rebuilds session.gWinProcs with formatWindowListEntry, then findWindowHandle
 * searches those entries.
 */
#include "common/identity.h"

#include <charconv>
#include <cstdio>

#include "common/helpers.h"

namespace qrv {
namespace {

// The handle of an entry built by formatWindowListEntry: the digits in the last "[...]", the one
// right before "{pid}". A title may hold brackets of its own, so the first "[" is not the handle's.
std::string handleOfEntry(const std::string& entry) {
  // Searching from the end for "]{" finds the handle's closing bracket even when the title has
  // brackets of its own, e.g. "Report [v2][1234]{88}" gives close before "{88}", open before
  // "1234", and the result "1234".
  size_t close = entry.rfind("]{");
  if (close == std::string::npos) return {};
  size_t open = entry.rfind('[', close);
  if (open == std::string::npos) return {};
  std::string digits = entry.substr(open + 1, close - open - 1);
  // An empty or non-numeric bracket, as in "Tool[]{5}", returns empty, so findWindowHandle moves
  // on to the next entry.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return {};
  return digits;
}

}  // namespace

std::string cutComputerName(const std::string& name) { return leftCharacters(name, 20); }

std::string formatMacAddress(const std::array<unsigned char, 6>& a) {
  // 18 bytes hold the 17 characters of six pairs and five dashes, plus the terminator.
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
  return text;
}

std::string firstAdapterAddressText(const std::vector<NetworkAdapter>& adapters) {
  // Only the first adapter in the list is reported; any others are ignored.
  return adapters.empty() ? "MACAddress Not Found" : formatMacAddress(adapters.front().address);
}

std::string adapterAddressText(const std::vector<NetworkAdapter>& adapters, int adapterNumber) {
  // The first adapter with the number wins; a later adapter with the same number is never reached.
  for (const auto& a : adapters)
    if (a.number == adapterNumber) return formatMacAddress(a.address);
  return "Mac NOT Found";
}

std::string lastIPv4Address(const std::vector<std::string>& addresses) {
  return addresses.empty() ? std::string() : addresses.back();
}

// Requires exactly four dot-separated decimal parts, each with at least one digit.
std::optional<FileVersion> parseFileVersion(const std::string& text) {
  unsigned parts[4] = {};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    if (p == end || *p < '0' || *p > '9') return std::nullopt;
    auto [next, ec] = std::from_chars(p, end, parts[i]);
    // A part too large for unsigned fails in from_chars, and one above 65535 fails here, so
    // "1.70000.0.0" gives nullopt.
    if (ec != std::errc() || parts[i] > 65535) return std::nullopt;  // each part is 16 bits
    p = next;
  }
  if (p != end) return std::nullopt;
  return FileVersion{parts[0], parts[1], parts[2], parts[3]};
}

std::string formatProgramVersion(const FileVersion& v) {
  return std::to_string(v.major) + "." + sfg_PADL(std::to_string(v.minor), '0', 2) + "." +
         sfg_PADL(std::to_string(v.release), '0', 2);
}

std::string programVersionFromText(DialogPort& port, const std::string& fileVersionText) {
  auto v = parseFileVersion(fileVersionText);
  if (!v) {
    port.errorBox("Get Program Version FAILED");
    // The caller always gets a version text, even after the error box.
    return "0.0.0";
  }
  return formatProgramVersion(*v);
}

std::string formatWindowListEntry(const TopLevelWindow& w) {
  return trimText(w.title) + "[" + std::to_string(w.handle) + "]{" + std::to_string(w.pid) + "}";
}

std::string findWindowHandle(const std::vector<std::string>& entries, const std::string& programName) {
  for (const auto& entry : entries) {
    // Without a "[" the find gives npos and the whole entry is compared; a title containing "[" is
    // compared only up to its own first bracket.
    if (!equalsNoCase(entry.substr(0, entry.find('[')), programName)) continue;
    std::string handle = handleOfEntry(entry);
    if (!handle.empty()) return handle;
  }
  return {};
}

std::string sm_GetPCName() { return cutComputerName(hostComputerName()); }

std::string sm_Get_Login_UserName() { return processUserName(); }

std::string sm_GetMACAddress() {
  auto adapters = networkAdapters();
  // A failed adapter read counts as no adapters, giving the not-found text.
  return firstAdapterAddressText(adapters ? *adapters : std::vector<NetworkAdapter>{});
}

std::string sm_GetAdapterInfo(int adapterNumber) {
  auto adapters = networkAdapters();
  return adapterAddressText(adapters ? *adapters : std::vector<NetworkAdapter>{}, adapterNumber);
}

std::string sm_GetIP() { return lastIPv4Address(hostIPv4Addresses()); }

std::string sm_Version(DialogPort& port) { return programVersionFromText(port, programFileVersionText()); }

std::string sm_GetWinProcesses(Session& session, const std::string& programName) {
  // Cleared first, so the list holds only the windows open now; it stays in the session after the
  // call.
  session.gWinProcs.clear();
  for (const auto& w : listTopLevelWindows()) session.gWinProcs.push_back(formatWindowListEntry(w));
  return findWindowHandle(session.gWinProcs, programName);
}

}  // namespace qrv
