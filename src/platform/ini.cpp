#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include "platform/private_files.h"
#include "platform/text.h"

namespace qrv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kBlanks = " \t\r\f\v";

std::string_view trimBlanks(std::string_view s) {
  auto b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// What one line of the file is. Anything that is neither a header nor a key line (a comment, a
// blank line, a line without "=", a "[" without "]") is Other and is ignored by reads.
struct Line {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // trimmed section or key name
  std::string_view value;  // trimmed value of a key line
};

Line classify(std::string_view raw) {
  std::string_view s = trimBlanks(raw);
  if (s.empty() || s[0] == ';') return {};
  if (s[0] == '[') {
    auto close = s.find(']');
    if (close == std::string_view::npos) return {};
    return {Line::Section, trimBlanks(s.substr(1, close - 1)), {}};
  }
  auto eq = s.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view key = trimBlanks(s.substr(0, eq));
  if (key.empty()) return {};
  return {Line::Key, key, trimBlanks(s.substr(eq + 1))};
}

// Windows drops one pair of matching quotes around a value.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    struct stat st{};
    return (::stat(path.c_str(), &st) != 0 && errno == ENOENT) ? ReadResult::Missing : ReadResult::Failed;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return ReadResult::Failed;
  out = s.str();
  return ReadResult::Ok;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

IniFile IniFile::load(const std::string& path) {
  std::string text;
  if (readWholeFile(path, text) != ReadResult::Ok) return IniFile();
  return parse(text);
}

IniFile IniFile::parse(const std::string& input) {
  IniFile f;
  std::string_view text = input;
  if (text.substr(0, kBom.size()) == kBom) {
    f.bom_ = true;
    text.remove_prefix(kBom.size());
  }
  if (text.empty()) return f;
  f.finalEol_ = text.back() == '\n';
  bool eolSeen = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t contentEnd = end;
    bool crlf = contentEnd > start && text[contentEnd - 1] == '\r';
    if (crlf) --contentEnd;
    if (!eolSeen && nl != std::string_view::npos) {
      f.eol_ = crlf ? "\r\n" : "\n";
      eolSeen = true;
    }
    f.lines_.emplace_back(text.substr(start, contentEnd - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return f;
}

std::string IniFile::read(const std::string& section, const std::string& key, const std::string& def) const {
  std::string_view wantSection = trimBlanks(section), wantKey = trimBlanks(key);
  bool inSection = false;
  for (const auto& raw : lines_) {
    Line l = classify(raw);
    if (l.kind == Line::Section) {
      inSection = equalsNoCase(l.name, wantSection);
    } else if (l.kind == Line::Key && inSection && equalsNoCase(l.name, wantKey)) {
      return std::string(unquote(l.value));
    }
  }
  return def;
}

bool IniFile::write(const std::string& section, const std::string& key, const std::string& value) {
  std::string_view wantSection = trimBlanks(section), wantKey = trimBlanks(key);
  if (wantSection.empty() || wantKey.empty() || hasLineBreak(section) || hasLineBreak(key) ||
      hasLineBreak(value) || wantSection.find(']') != std::string_view::npos ||
      wantKey.find('=') != std::string_view::npos || wantKey.front() == '[' || wantKey.front() == ';')
    return false;

  // The first header of the section, and where its last key line is.
  std::optional<size_t> header, lastKey;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line l = classify(lines_[i]);
    if (l.kind == Line::Section) {
      if (header) break;
      if (equalsNoCase(l.name, wantSection)) header = i;
    } else if (l.kind == Line::Key && header) {
      if (equalsNoCase(l.name, wantKey)) {
        lines_[i] = std::string(l.name) + "=" + value;
        return true;
      }
      lastKey = i;
    }
  }
  std::string line = std::string(wantKey) + "=" + value;
  if (header) {
    size_t at = (lastKey ? *lastKey : *header) + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    return true;
  }
  if (!lines_.empty() && !trimBlanks(lines_.back()).empty()) {
    if (!finalEol_) finalEol_ = true;  // the old last line now needs its line end
    lines_.emplace_back();
  }
  lines_.push_back("[" + std::string(wantSection) + "]");
  lines_.push_back(std::move(line));
  return true;
}

std::string IniFile::text() const {
  std::string out;
  if (bom_) out += kBom;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

bool IniFile::save(const std::string& path, const std::string& base) const {
  // The folder is reached through no link below `base`; the new content is written beside the file
  // under a hidden name and renamed over it within that folder.
  const PlaceBelow place = placeBelow(base, path);
  const std::string& name = place.name;
  std::string error;
  FileDescriptor dir = openFolderBelow(place.base, place.folder, false, error);
  if (!dir.valid() || name.empty() || name == "." || name == "..") return false;
  static std::atomic<unsigned> counter{0};
  const std::string tmp = "." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  FileDescriptor fd(::openat(dir.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             kPrivateFileMode));
  if (!fd.valid()) return false;
  // The file keeps its owner's permissions and is nobody else's: it may hold a password.
  struct stat st{};
  const bool exists = ::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  ::fchmod(fd.get(), exists ? st.st_mode & 07700 : kPrivateFileMode);
  bool ok = writeAll(fd.get(), text()).empty();
  if (::close(fd.release()) != 0) ok = false;
  if (ok && ::renameat(dir.get(), tmp.c_str(), dir.get(), name.c_str()) != 0) ok = false;
  if (!ok) ::unlinkat(dir.get(), tmp.c_str(), 0);
  return ok;
}

std::string iniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def) {
  return IniFile::load(path).read(section, key, def);
}

bool iniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value, const std::string& base) {
  std::string text;
  // A file that exists but cannot be read must not be replaced by one holding only this key.
  if (readWholeFile(path, text) == ReadResult::Failed) return false;
  IniFile f = IniFile::parse(text);
  return f.write(section, key, value) && f.save(path, base);
}

}  // namespace qrv
