// A program context whose register connection (cfgData) is open on an embedded database with the
// register's tables, and helpers that add customers, servers, databases and companies to it.
#pragma once

#include <string>

#include "support/app_fixture.h"

namespace qrv::test {

class RegisterFixture : public AppFixture {
 public:
  // Creates the register tables in "config.db" of the program folder and opens cfgData on it.
  RegisterFixture();

  void addCustomer(int custId, const std::string& name, const std::string& status = "A",
                   const std::string& account = "");
  void addServer(int custId, int serverId, const std::string& description, const std::string& type = "L",
                 int sqlPort = 1433);
  void addDatabase(int custId, int serverId, int dbId, const std::string& dbName, int fixedUsers,
                   int sqlPort = 1433);
  void addCompany(int custId, int serverId, int dbId, const std::string& co, const std::string& branch,
                  const std::string& isDefault = "N");

  // The RecID of the first row of `table` matching `where` ("" for none).
  int recIdOf(const std::string& table, const std::string& where);
  // One column of the row with that RecID as text ("NULL" for null, "<none>" without a row).
  std::string columnOf(const std::string& table, int recId, const std::string& column);

  // Writes the machine configuration file under the program folder (the context's system root)
  // with a [Register] section naming `database` on `connector` (and `host`); an empty database
  // leaves the section out.
  void writeMachineConfig(const std::string& connector, const std::string& database, const std::string& host = "");
  std::string machineConfigPath() const;
};

}  // namespace qrv::test
