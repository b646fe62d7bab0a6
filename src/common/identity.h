// Machine identity: the computer name that every written row carries, the user, the adapter and IP
// addresses, the program's version, and the window of another running program of the suite. The
// sm_ operations read the system; the functions above them only format and match, so that tests
// can use them without a network or a display.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "session/session.h"
#include "session/dialog_port.h"
#include "platform/desktop.h"
#include "platform/identity.h"

namespace qrv {

struct FileVersion {
  unsigned major = 0, minor = 0, release = 0, build = 0;
};

// The first 20 characters of a computer name.
std::string cutComputerName(const std::string& name);
// Six bytes as upper-case hexadecimal pairs joined by "-" (00-1A-2B-3C-4D-5E).
std::string formatMacAddress(const std::array<unsigned char, 6>& address);
// The address of the first adapter listed; "MACAddress Not Found" when none is.
std::string firstAdapterAddressText(const std::vector<NetworkAdapter>& adapters);
// The address of the adapter with that number; "Mac NOT Found" when there is none.
std::string adapterAddressText(const std::vector<NetworkAdapter>& adapters, int adapterNumber);
// The address the program reports when the host has several: the last one collected; empty when
// there is none.
std::string lastIPv4Address(const std::vector<std::string>& addresses);
// "major.minor.release.build" with four whole numbers; nullopt for anything else.
std::optional<FileVersion> parseFileVersion(const std::string& text);
// major "." minor "." release, minor and release with at least two digits (9.5.3.7 -> 9.05.03).
std::string formatProgramVersion(const FileVersion& v);
// The version text from a file version text; on failure the "Get Program Version FAILED" box and
// "0.0.0".
std::string programVersionFromText(DialogPort& port, const std::string& fileVersionText);
// One window list entry: trimmed title "[" handle "]{" pid "}".
std::string formatWindowListEntry(const TopLevelWindow& window);
// The handle (decimal text) of the first entry whose title, up to its first "[", equals the program
// name without regard to case; empty when none does.
std::string findWindowHandle(const std::vector<std::string>& entries, const std::string& programName);

// The operations on the running system.
std::string sm_GetPCName();
std::string sm_Get_Login_UserName();
std::string sm_GetMACAddress();
std::string sm_GetAdapterInfo(int adapterNumber);
std::string sm_GetIP();
std::string sm_Version(DialogPort& port);
// Lists the desktop's top-level windows into session.gWinProcs and returns the handle of the one
// whose title is programName; empty when there is none.
std::string sm_GetWinProcesses(Session& session, const std::string& programName);

}  // namespace qrv
