// The register's records as the record windows change them: a server, a database's location, port
// and services, and a company inside a database. Each record is read from its row, checked, and
// turned into the one statement that stores it. Statement texts are the ones the suite's other
// programs send; keep them byte for byte.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace qrv {

// The port a SQL Server listens on unless the register says otherwise.
inline constexpr int kDefaultSqlPort = 1433;

// A check that failed: the message for status-bar slot 1 and the column whose field takes the focus.
struct RecordCheck {
  std::string message;
  std::string field;
  bool operator==(const RecordCheck&) const = default;
};

// ---- Server (ServerMst)

struct ServerRecord {
  // Longest texts the table keeps, in characters.
  static constexpr int kDescription = 100, kOperatingSystem = 250, kSQLVersion = 20, kSvrUserCode = 30,
                       kSvrPassword = 50, kTeamViewerID = 20, kTeamViewerPswd = 20, kAnyDeskID = 30, kAnyDeskPswd = 30,
                       kRDPUserCode = 30, kRDPPswd = 30, kNinjaSvrName = 20, kNinjaName = 20;

  int recId = 0, custId = 0, serverId = 0;
  std::string description;
  std::string serverType;  // one letter: the code part of the chosen server type entry
  std::string operatingSystem;
  int memory = 0;
  std::string sqlVersion;
  int sqlPort = kDefaultSqlPort;
  int dbCount = 0;
  std::string svrUserCode, svrPassword;
  std::string teamViewerId, teamViewerPswd;
  std::string anyDeskId, anyDeskPswd;
  std::string rdpUserCode, rdpPswd;
  std::string ninjaSvrName, ninjaName;
};

// The record of the current row of a ServerMst read. A column missing from the row throws
// sql::SqlError naming it.
ServerRecord serverRecordFromRow(const sql::ResultSet& row);

// The server type code of a list entry ("C - Cloud Server" -> "C"); "" for no entry.
std::string serverTypeCodeOf(const std::string& entry);
// The index of the server type entry whose code is `code`; -1 when none is (the list then has no
// selection).
int serverTypeEntryIndex(const std::string& code);

// The first failed check, in the window's order: an empty description (blanks pass), then an empty
// server type.
std::optional<RecordCheck> checkServer(const ServerRecord& record);

// The record stamp a change writes into the register's rows: sfg_UpdateDTO's assignments for an
// UPDATE and sfg_AddDTO's values (with their closing parenthesis) for an INSERT. Empty: none.
struct RowStamp {
  std::string assignments;
  std::string values;
};

// "UPDATE ServerMst SET [Description] = '...', ... WHERE [RecID] = '...'", with the stamp's
// assignments after the last column when there is one.
std::string serverUpdateStatement(const ServerRecord& record, const RowStamp& stamp = {});
// The log-in passwords the statement stores, to be kept out of the error file.
std::vector<std::string> serverSecrets(const ServerRecord& record);

// ---- Database (DatabaseMst)

struct DatabaseRecord {
  int recId = 0, custId = 0, serverId = 0, dbId = 0;
  std::string custNo, dbName, dbUser, dbPswd, regName, regLocation;
  int fixedUsers = 0, appUsers = 0, offlineTills = 0, qrvChatUsers = 0, yellowfinUsers = 0, companyCnt = 0;
  std::string dbLocation;  // one of databaseLocations(), or blank
  int sqlPort = kDefaultSqlPort;
  std::string svrHQBranch, svrICHQServer, svrICStoreSvr, svrECommerce;  // "Y" / "N"
};

// The record of the current row of a DatabaseMst read. The port is the row's, or the default when
// the row has none (null or 0), so that saving the record keeps the port it had.
DatabaseRecord databaseRecordFromRow(const sql::ResultSet& row);

// What the database window changes.
struct DatabaseChange {
  int recId = 0;
  std::string dbLocation;
  int sqlPort = kDefaultSqlPort;
  bool hqBranch = false, icHqServer = false, icStoreSvr = false, eCommerce = false;
};

// "Y" for a ticked service box, else "N".
inline std::string serviceFlag(bool ticked) { return ticked ? "Y" : "N"; }

// "UPDATE [DatabaseMst] SET [DBLocation] = ...,[SQLPort] = ...,[SvrHQBranch] = ..., ... WHERE [RecID] = ...".
std::string databaseUpdateStatement(const DatabaseChange& change, const RowStamp& stamp = {});

// ---- Company inside a database (DatabaseCO)

// What a record window does with its row.
enum RecordFunction : int { kFunctionAdd = 1, kFunctionChange = 2, kFunctionDelete = 3 };

struct CompanyRecord {
  static constexpr int kCO = 10, kCOName = 50, kBranch = 10, kBRName = 50;

  int recId = 0, custId = 0, serverId = 0, dbId = 0;
  std::string isDefault = "N";  // "Y": the default sign-in company and branch
  std::string co, coName, branch, brName;
};

// The record of the current row of a DatabaseCO read.
CompanyRecord companyRecordFromRow(const sql::ResultSet& row);

// The first failed check: company code, company name, branch code, branch name, each trimmed and
// empty. Deleting checks nothing.
std::optional<RecordCheck> checkCompany(RecordFunction function, const CompanyRecord& record);

// The INSERT, UPDATE or DELETE of `function`; an INSERT or UPDATE writes the stamp when given.
std::string companyStatement(RecordFunction function, const CompanyRecord& record, const RowStamp& stamp = {});

}  // namespace qrv
