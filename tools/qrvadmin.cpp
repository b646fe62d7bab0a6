// qrvadmin: administration commands for a qrvTSH installation.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "commands.h"

namespace {

using Command = int (*)(const std::vector<std::string>&);

// The table is built once, on the first call, and every lookup shares it. argv[1] must match a key
// exactly, so "SQL" or an unknown name goes to usage.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"sql", qrv::admin::runSqlCommand},
      {"upgrade", qrv::admin::runUpgradeCommand},
      {"demo", qrv::admin::runDemoCommand},
      {"sms", qrv::admin::runSmsCommand},
  };
  return table;
}

int usage() {
  std::cerr << "usage: qrvadmin COMMAND [ARGS]\n"
               "commands:\n"
               "  sql --provider NAME --server S --database D --user U --password P [-Q TEXT]\n"
               "  sql --workspace DIR --connection common|main|till|config [-Q TEXT]\n"
               "  upgrade --workspace DIR [--database till|main|common|config] [--dry-run]\n"
               "  demo DIR [--fingerprint 01|02]\n"
               "  sms --workspace DIR balance|check|send NUMBER TEXT\n";
  return 2;
}

}  // namespace

// Exit status is 2 for a missing or unknown command and 1 when the command throws a
// std::exception. Otherwise it is whatever the command returns. The command gets argv[2..] as
// strings, without the program or command name.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  auto it = commands().find(argv[1]);
  if (it == commands().end()) return usage();
  try {
    return it->second(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "qrvadmin " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
}
