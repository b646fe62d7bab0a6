/*
 * Runs external tools through a shell pipe and hands back their output as text, JSON or a page
 * count. Every path goes through shellQuoted before it reaches the shell.
 */
#include "support/sheet_files.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <sys/wait.h>

namespace qrv::test {

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // Each embedded quote closes the quoted run, adds an escaped quote and reopens the run, so it's
  // becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string runCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[1 << 14];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int raw = ::pclose(pipe);
  // As when popen fails, a child that did not exit normally reports -1, so callers cannot tell the
  // two apart.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

nlohmann::json readXlsx(const std::string& path) {
  int status = 0;
  std::string script = std::string(QRV_TEST_DATA_DIR) + "/../support/xlsx_cells.py";
  std::string out = runCommand("/usr/bin/python3 " + shellQuoted(script) + " " + shellQuoted(path), status);
  if (status != 0) {
    std::cerr << "openpyxl could not read " << path << " (status " << status << ")\n";
    return nullptr;
  }
  // With exceptions off, output that is not JSON comes back as a discarded value instead of a
  // throw.
  return nlohmann::json::parse(out, nullptr, false);
}

int pdfPageCount(const std::string& path) {
  int status = 0;
  std::string out = runCommand("pdfinfo " + shellQuoted(path) + " 2>/dev/null", status);
  if (status != 0) return -1;
  auto at = out.find("Pages:");
  if (at == std::string::npos) return -1;
  // std::atoi skips the spaces after the label, so "Pages:   12" gives 12.
  return std::atoi(out.c_str() + at + 6);
}

std::string pdfPageText(const std::string& path, int page) {
  int status = 0;
  std::string p = std::to_string(page);
  return runCommand("pdftotext -layout -f " + p + " -l " + p + " " + shellQuoted(path) + " - 2>/dev/null", status);
}

}  // namespace qrv::test
