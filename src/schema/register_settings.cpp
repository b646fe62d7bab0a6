/*
 * Reads the [Register] section of the machine configuration file into RegisterSettings and opens
 * the register connection with those values. connectRegister is the entry point:
 * readRegisterSettings decides whether usable settings exist, and when they do not, the failure
 * becomes a ConnectError carrying missingRegisterSettingsText.
 */
#include "schema/register_settings.h"

#include "common/helpers.h"
#include "data/data_module.h"
#include "data/modules.h"
#include "platform/ini.h"

namespace qrv::schema {

std::optional<RegisterSettings> readRegisterSettings(const std::string& configFile) {
  IniFile ini = IniFile::load(configFile);
  RegisterSettings r;
  r.database = ini.read(kRegisterSection, "DBName");
  // Only DBName decides presence: a value that is blank after trimming counts as missing, while
  // the other keys may be empty.
  if (trimText(r.database).empty()) return std::nullopt;
  r.connector = ini.read(kRegisterSection, "Connector");
  r.host = ini.read(kRegisterSection, "Host");
  r.user = ini.read(kRegisterSection, "User");
  r.password = ini.read(kRegisterSection, "Pswd");
  // OnAzure falls back to "N" when the key is absent.
  r.onAzure = ini.read(kRegisterSection, "OnAzure", "N");
  return r;
}

std::string missingRegisterSettingsText(const std::string& configFile) {
  return "The installation register is not set up on this computer: the machine configuration file \"" +
         configFile + "\" has no [" + kRegisterSection + "] section with Connector, Host, User, Pswd and DBName.";
}

bool connectRegister(AppContext& ctx, const std::string& configFile) {
  std::optional<RegisterSettings> r = readRegisterSettings(configFile);
  if (!r) throw ConnectError(missingRegisterSettingsText(configFile));
  return ctx.cfgData.ConnectDB_CFG(r->connector, r->host, r->database, r->user, r->password, r->onAzure);
}

}  // namespace qrv::schema
