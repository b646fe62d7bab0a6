/*
 * Turns config.db in the program folder into a register database, and offers helpers that add rows
 * to it and read them back. The constructor runs the register upgrade through the till connection
 * and then opens cfgData on the same file. Every add and read helper goes through cfgData, so it
 * works on the tables the upgrade made. writeMachineConfig writes the machine file that names the
 * database the register lives in.
 */
#include "support/register_fixture.h"

#include <filesystem>

#include "data/sql_builder.h"
#include "schema/engine.h"
#include "schema/upgrade.h"

namespace qrv::test {

RegisterFixture::RegisterFixture() {
  // The upgrade run works on the till connection; point it at the register's file for one run.
  Session& s = session();
  // The till's own file name is kept so it can be put back after the upgrade; later till
  // connections then open the till file, not config.db.
  const std::string till = s.gLocDBName;
  s.gLocDBName = "config.db";
  connectTill();
  schema::SchemaEngine engine(ctx());
  schema::upgradeDatabase(engine, schema::DatabaseKind::Register);
  // The till connection is closed before the name is restored, so it is not left open on the
  // register's file once cfgData is opened on it.
  ctx().tData.CloseDB_TIL();
  s.gLocDBName = till;
  connectConfig();
}

void RegisterFixture::addCustomer(int custId, const std::string& name, const std::string& status,
                                  const std::string& account) {
  // Every value, numbers included, is turned into text and passed to QuotedStrArray as one list.
  exec(ctx().cfgData, "INSERT INTO CustMst ([CustID], [Name], [Status], [DEBAccount]) VALUES (" +
                          QuotedStrArray({std::to_string(custId), name, status, account}) + ")");
}

void RegisterFixture::addServer(int custId, int serverId, const std::string& description, const std::string& type,
                                int sqlPort) {
  exec(ctx().cfgData,
       "INSERT INTO ServerMst ([CO], [CustID], [ServerID], [Description], [ServerType], [SQLPort], [DBCount]) VALUES (" +
           QuotedStrArray({"01", std::to_string(custId), std::to_string(serverId), description, type,
                           std::to_string(sqlPort), "0"}) +
           ")");
}

void RegisterFixture::addDatabase(int custId, int serverId, int dbId, const std::string& dbName, int fixedUsers,
                                  int sqlPort) {
  // Some columns are derived: custId 7 with dbName "SHOP" gives CustNo "C7" and RegName "Reg
  // SHOP". AppUsers and OfflineTills are always 2 and 1.
  exec(ctx().cfgData,
       "INSERT INTO DatabaseMst ([CO], [CustID], [ServerID], [DBID], [CustNo], [DBName], [RegName], [FixedUsers], "
       "[AppUsers], [OfflineTills], [SQLPort]) VALUES (" +
           QuotedStrArray({"01", std::to_string(custId), std::to_string(serverId), std::to_string(dbId),
                           "C" + std::to_string(custId), dbName, "Reg " + dbName, std::to_string(fixedUsers), "2",
                           "1", std::to_string(sqlPort)}) +
           ")");
}

void RegisterFixture::addCompany(int custId, int serverId, int dbId, const std::string& co, const std::string& branch,
                                 const std::string& isDefault) {
  exec(ctx().cfgData,
       "INSERT INTO DatabaseCO ([CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], [BRName]) VALUES (" +
           QuotedStrArray({std::to_string(custId), std::to_string(serverId), std::to_string(dbId), isDefault, co,
                           co + " NAME", branch, branch + " NAME"}) +
           ")");
}

int RegisterFixture::recIdOf(const std::string& table, const std::string& where) {
  const std::string id = scalar(ctx().cfgData, "SELECT RecID FROM " + table + " WHERE " + where);
  return id == "<none>" ? 0 : std::stoi(id);
}

std::string RegisterFixture::columnOf(const std::string& table, int recId, const std::string& column) {
  return scalar(ctx().cfgData, "SELECT [" + column + "] FROM " + table + " WHERE [RecID] = " + std::to_string(recId));
}

std::string RegisterFixture::machineConfigPath() const {
  return (dir().path() / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16" / "MSHelp16.cnf").string();
}

void RegisterFixture::writeMachineConfig(const std::string& connector, const std::string& database,
                                         const std::string& host) {
  const std::filesystem::path file = machineConfigPath();
  std::filesystem::create_directories(file.parent_path());
  std::string text = "[Common]\nConnector=SQLite\nDBName=common.db\n";
  // The [Common] section is always written, and with an empty database it is the only one. The
  // register section leaves user and password empty.
  if (!database.empty())
    text += "[Register]\nConnector=" + connector + "\nHost=" + host + "\nUser=\nPswd=\nDBName=" + database + "\nOnAzure=N\n";
  writeFile(file, text);
}

}  // namespace qrv::test
