// qrvadmin run as a whole process by the tools tests: its exit code, standard output and standard
// error. QRVADMIN names the program (the build passes it).
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qrv::test {

struct Outcome {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs qrvadmin with `input` on standard input and `environment` ("NAME=value ...", quoted) before
// it. With `oneStream`, standard error goes where standard output goes, in the order written.
inline Outcome qrvadmin(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "",
                        const std::string& environment = "", bool oneStream = false) {
  namespace fs = std::filesystem;
  const fs::path in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
  writeFile(in, input);
  std::string command = environment + " " + shellQuoted(QRVADMIN);
  for (const auto& a : args) command += " " + shellQuoted(a);
  command += " <" + shellQuoted(in.string()) + " >" + shellQuoted(out.string()) +
             (oneStream ? std::string(" 2>&1") : " 2>" + shellQuoted(err.string()));
  int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), oneStream ? std::string() : readFile(err)};
}

}  // namespace qrv::test
