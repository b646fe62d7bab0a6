#include "platform/machine_config.h"

#include <filesystem>

namespace qrv {

namespace fs = std::filesystem;

std::string machineConfigFile(const std::string& systemRoot) {
  const fs::path root(systemRoot);
  fs::path base;
  if (fs::is_directory(root / "Program Files")) base = root / "Program Files";
  if (fs::is_directory(root / "Program Files (x86)")) base = root / "Program Files (x86)";
  if (base.empty()) return {};
  fs::path folder = base / "Common Files" / "Microsoft Shared";
  if (!fs::is_directory(folder)) return {};
  folder /= "MSHelp16";
  if (!fs::is_directory(folder)) return {};
  fs::path file = folder / "MSHelp16.cnf";
  if (!fs::is_regular_file(file)) return {};
  return file.string();
}

}  // namespace qrv
