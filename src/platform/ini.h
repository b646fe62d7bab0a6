// INI files as Windows reads and writes them: sections and keys are found without regard to case,
// names and values are trimmed, lines that are neither a section header nor "key=value" are
// skipped, and a missing file, section or key reads as the caller's default. A write changes one
// line (or adds the section and key) and keeps every other line of the file as it was.
#pragma once

#include <string>
#include <vector>

namespace qrv {

class IniFile {
 public:
  // An empty document (what a missing file reads as).
  IniFile() = default;

  // Reads the whole file; a missing or unreadable file gives an empty document.
  static IniFile load(const std::string& path);
  // Parses text as read from a file (UTF-8 byte-order mark and CR LF line ends allowed).
  static IniFile parse(const std::string& text);

  // The trimmed value of key in section; def when the section or key is missing. A key that is
  // present with nothing after "=" gives an empty text, not def.
  std::string read(const std::string& section, const std::string& key, const std::string& def = "") const;

  // Sets key in section to value: replaces the first line of that key, or adds the key at the end
  // of the section, or adds the section at the end of the document. Returns false, changing nothing,
  // when the section, key or value could not be read back as written (a line break anywhere, "=" in
  // the key, "]" in the section, an empty key or section).
  bool write(const std::string& section, const std::string& key, const std::string& value);

  // The document as file content, with the line ends and byte-order mark it was read with.
  std::string text() const;
  // Replaces the file with text() (written beside it, then renamed over it); false on failure. The
  // file is its owner's only (0600 when new; an existing one keeps its owner's permissions). With
  // `base`, a folder of `path` below `base` that is a symbolic link fails the save
  // (platform/private_files.h).
  bool save(const std::string& path, const std::string& base = "") const;

 private:
  std::vector<std::string> lines_;  // without line ends
  std::string eol_ = "\n";
  bool bom_ = false;
  bool finalEol_ = true;
};

// One read of one key, as GetPrivateProfileString does.
std::string iniReadString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& def = "");
// One write of one key, as WritePrivateProfileString does; creates the file when needed. `base` as
// for IniFile::save.
bool iniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value, const std::string& base = "");

}  // namespace qrv
