// The layers of the program: each folder includes only folders of lower layers. The order lives in
// this table (and in the README's layout section) and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lowest first. Folders of one rank may not include each other. Every windows/ folder of every
// subsystem forms the "windows" layer.
struct Layer {
  const char* name;
  int rank;
};
const Layer kLayers[] = {
    {"platform", 0}, {"session", 1},   {"data", 2},   {"common", 3},  {"security", 4},
    {"messaging", 5}, {"schema", 5}, {"timesheet", 5}, {"register", 5}, {"app", 6}, {"reports", 6}, {"windows", 7}, {"tools", 7},
};

std::optional<int> rankOf(const std::string& layer) {
  for (const auto& l : kLayers)
    if (layer == l.name) return l.rank;
  return std::nullopt;
}

// The layer of a path relative to the project root ("src/data/x.h", "tools/y.cpp") or of an
// include text ("data/x.h"); empty when it names no folder.
std::string layerOfInclude(const std::string& include) {
  if (include.find("/windows/") != std::string::npos || include.rfind("windows/", 0) == 0) return "windows";
  const auto slash = include.find('/');
  return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

std::string layerOfFile(const std::string& relativePath) {
  if (relativePath.rfind("tools/", 0) == 0) return "tools";
  if (relativePath.rfind("src/", 0) == 0) return layerOfInclude(relativePath.substr(4));
  return {};
}

// One message per include of a higher (or unknown, or sibling) layer: "file:line: ...".
std::vector<std::string> layerViolations(const fs::path& root) {
  std::vector<std::string> found;
  static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<fs::path> files;
  for (const char* top : {"src", "tools"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      const auto ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".inc"))
        files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string rel = fs::relative(file, root).generic_string();
    const std::string own = layerOfFile(rel);
    const auto ownRank = rankOf(own);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, includeLine)) continue;
      const std::string include = m[1];
      // An include without a folder is the file's own folder.
      const std::string target = include.find('/') == std::string::npos ? own : layerOfInclude(include);
      const std::string where = rel + ":" + std::to_string(number) + ": ";
      const auto targetRank = rankOf(target);
      if (!ownRank) {
        found.push_back(where + "the folder of this file is in no layer");
      } else if (!targetRank) {
        found.push_back(where + "\"" + include + "\" names a folder that is in no layer");
      } else if (target != own && *targetRank >= *ownRank) {
        found.push_back(where + own + " includes \"" + include + "\" of layer " + target + ", which is not below it");
      }
    }
  }
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(Layering, EveryIncludeOfTheProgramGoesToALowerLayer) {
  const fs::path root = QRV_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "src" / "session")) << root;
  const auto violations = layerViolations(root);
  EXPECT_TRUE(violations.empty()) << joined(violations);
}

// The check itself, on a small tree: which includes it refuses and how it names them.
TEST(Layering, NamesFileAndLineOfEachRefusedInclude) {
  struct Case {
    std::string file;
    std::string include;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"src/data/a.cpp", "session/context.h", false},
      {"src/data/b.cpp", "common/messages.h", true},   // data below common
      {"src/platform/c.cpp", "session/session.h", true},
      {"src/session/d.h", "data/modules.h", true},
      {"src/messaging/e.cpp", "schema/engine.h", true},  // siblings of one rank
      {"src/schema/f.cpp", "security/access.h", false},
      {"src/common/windows/g.cpp", "app/startup.h", false},
      {"src/app/h.cpp", "common/windows/error_window.h", true},
      {"src/security/windows/i.cpp", "common/windows/error_window.h", false},
      {"tools/j.cpp", "schema/upgrade.h", false},
      {"tools/k.cpp", "local.h", false},
      {"src/data/l.cpp", "nowhere/x.h", true},
      {"src/extra/m.cpp", "platform/text.h", true},  // a folder not in the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " -> " + c.include);
    qrv::test::TempDir dir;
    fs::create_directories((dir.path() / c.file).parent_path());
    qrv::test::writeFile(dir.path() / c.file, "// a file\n\n#include <string>\n#include \"" + c.include + "\"\n");
    const auto violations = layerViolations(dir.path());
    if (!c.refused) {
      EXPECT_TRUE(violations.empty()) << joined(violations);
      continue;
    }
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].rfind(c.file + ":4: ", 0), 0u) << violations[0];
  }
}

}  // namespace
