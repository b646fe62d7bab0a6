/*
 * Locates a machine configuration file below a system root and checks that its content looks
 * usable, returning the reason as text when it does not.
 */
#include "platform/machine_config.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"

namespace qrv {

namespace fs = std::filesystem;

std::string machineConfigFile(const std::string& systemRoot) {
  const fs::path root(systemRoot);
  fs::path base;
  if (fs::is_directory(root / "Program Files")) base = root / "Program Files";
  // Checked second, so "Program Files (x86)" wins when both folders exist.
  if (fs::is_directory(root / "Program Files (x86)")) base = root / "Program Files (x86)";
  // Any missing folder or file along the path gives an empty result.
  if (base.empty()) return {};
  fs::path folder = base / "Common Files" / "Microsoft Shared";
  if (!fs::is_directory(folder)) return {};
  folder /= "MSHelp16";
  if (!fs::is_directory(folder)) return {};
  fs::path file = folder / "MSHelp16.cnf";
  if (!fs::is_regular_file(file)) return {};
  return file.string();
}

std::string machineConfigProblem(const std::string& path) {
  // errno is cleared so that a failed open reports only its own error, if it set one.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot be read: ") + (errno ? std::strerror(errno) : "it could not be opened") + ".";
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return "cannot be read.";
  std::string text = content.str();
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
  if (trimText(text).empty()) return "is empty.";
  if (text.find('\0') != std::string::npos) return "is damaged: it holds binary data, not settings.";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string t = trimText(line);
    // An empty result means a [Common] header was found; the name inside the brackets is trimmed
    // and compared without regard to case, so "[ common ]" counts.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']' && equalsNoCase(trimText(t.substr(1, t.size() - 2)), "Common"))
      return {};
  }
  return "is damaged: it has no section [Common] naming the common database.";
}

}  // namespace qrv
