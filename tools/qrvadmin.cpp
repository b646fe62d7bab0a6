// qrvadmin: administration commands for a qrvTSH installation.
#include <iostream>
#include <map>
#include <string>

#include "commands.h"

namespace {

// One line per command, printed after the reason when a command line does not parse.
const std::map<std::string, std::string>& usageLines() {
  static const std::map<std::string, std::string> lines = {
      {"sql",
       "usage: qrvadmin sql --provider NAME [--server S] [--database D] [--user U] [--password P] [-Q TEXT]\n"
       "       qrvadmin sql --workspace DIR --connection common|main|till|config [-Q TEXT]"},
      {"upgrade", "usage: qrvadmin upgrade --workspace DIR [--database till|main|common|config] [--dry-run | --statements]"},
      {"demo", "usage: qrvadmin demo DIR [--fingerprint 01|02]"},
      {"sms", "usage: qrvadmin sms --workspace DIR balance|check|send NUMBER TEXT"},
  };
  return lines;
}

// The reason, then the usage of the command that was given (of all commands when none was).
std::string failureMessage(const CLI::App* app, const CLI::Error& e) {
  std::string text = std::string("qrvadmin: ") + e.what() + "\n";
  const auto given = app->get_subcommands();
  if (!given.empty() && usageLines().count(given.front()->get_name())) {
    text += usageLines().at(given.front()->get_name()) + "\n";
  } else {
    text += "usage: qrvadmin COMMAND [OPTIONS]   (qrvadmin --help, qrvadmin COMMAND --help)\n";
    for (const auto& [name, line] : usageLines()) text += line + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Administration commands for a qrvTSH installation.", "qrvadmin"};
  app.require_subcommand(1, 1);
  app.footer("Run qrvadmin COMMAND --help for the options of a command.");
  app.failure_message(failureMessage);
  int exitCode = 0;
  qrv::admin::addSqlCommand(app, exitCode);
  qrv::admin::addUpgradeCommand(app, exitCode);
  qrv::admin::addDemoCommand(app, exitCode);
  qrv::admin::addSmsCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help prints and ends well; a command line that does not parse is a usage error (2).
    return app.exit(e) == 0 ? 0 : 2;
  } catch (const std::exception& e) {
    std::cerr << "qrvadmin " << (argc > 1 ? argv[1] : "") << ": " << e.what() << "\n";
    return 1;
  }
  // Whatever a command printed must have reached its destination (a full disk, /dev/full).
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "qrvadmin " << argv[1] << ": the output could not be written\n";
    return 1;
  }
  return exitCode;
}
