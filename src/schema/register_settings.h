// Where the installation register's configuration database is: section [Register] of the machine
// configuration file (keys Connector, Host, User, Pswd, DBName, OnAzure). No login or password is
// kept in the program; a site writes its own values there.
#pragma once

#include <optional>
#include <string>

#include "data/modules.h"
#include "session/context.h"

namespace qrv::schema {

inline constexpr const char* kRegisterSection = "Register";

struct RegisterSettings {
  std::string connector;
  std::string host;
  std::string user;
  std::string password;
  std::string database;
  std::string onAzure = "N";
};

// The settings from the machine configuration file at `configFile`; nullopt when the file has no
// [Register] section or the section names no database.
std::optional<RegisterSettings> readRegisterSettings(const std::string& configFile);

// The text reported when the settings are missing.
std::string missingRegisterSettingsText(const std::string& configFile);

// Opens the register connection (cfgData) with the settings of `configFile`. Throws ConnectError
// with missingRegisterSettingsText when they are missing, or with the connection's failure text.
bool connectRegister(AppContext& ctx, const std::string& configFile);

}  // namespace qrv::schema
