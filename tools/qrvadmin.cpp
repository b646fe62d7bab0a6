// qrvadmin: administration commands for a qrvTSH installation.
#include <iostream>
#include <string>

#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Administration commands for a qrvTSH installation.", "qrvadmin"};
  app.require_subcommand(1, 1);
  app.footer("Run qrvadmin COMMAND --help for the options of a command.");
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
