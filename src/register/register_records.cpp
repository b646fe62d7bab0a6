/*
 * Converts result-set rows into server, database and company records, checks their required
 * fields, and builds the statements that store them. Assignments joins "[Column] = value" pairs,
 * stamped appends the RowStamp's assignments to an UPDATE, and an Add inserts the stamp's values.
 * Numbers are quoted just like texts. SQLPort falls back to kDefaultSqlPort when the stored value
 * is NULL or not positive, so a record always has a usable port. The three record kinds share this
 * pattern but differ in which fields they write.
 */
#include "register/register_records.h"

#include "common/helpers.h"
#include "data/sql_builder.h"
#include "register/register_lists.h"

namespace qrv {
namespace {

// Numbers go through QuotedStr just like texts: 1433 is sent as QuotedStr("1433").
std::string quotedNumber(long long value) { return QuotedStr(std::to_string(value)); }

// "[Column] = 'value'" pairs joined by commas.
class Assignments {
 public:
  Assignments& add(const char* column, const std::string& quoted) {
    // A comma goes before every pair but the first, so there is no leading or trailing comma.
    if (!text_.empty()) text_ += ",";
    text_ += std::string(column) + " = " + quoted;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

int portOf(const sql::ResultSet& row) {
  // A NULL port, 0 or a negative value gives kDefaultSqlPort; 1500 stays 1500.
  if (row.isNull("SQLPort")) return kDefaultSqlPort;
  const auto port = row.integer("SQLPort");
  return port > 0 ? static_cast<int>(port) : kDefaultSqlPort;
}

// The stamp's assignments behind the last column of an UPDATE.
std::string stamped(const RowStamp& stamp) { return stamp.assignments.empty() ? "" : "," + stamp.assignments; }

// The row's integer is narrowed to int.
int intOf(const sql::ResultSet& row, const char* column) { return static_cast<int>(row.integer(column)); }

}  // namespace

ServerRecord serverRecordFromRow(const sql::ResultSet& row) {
  ServerRecord r;
  r.recId = intOf(row, "RecID");
  r.custId = intOf(row, "CustID");
  r.serverId = intOf(row, "ServerID");
  r.description = row.text("Description");
  r.serverType = row.text("ServerType");
  r.operatingSystem = row.text("OperatingSystem");
  r.memory = intOf(row, "Memory");
  r.sqlVersion = row.text("SQLVersion");
  // The port goes through portOf, so the record holds a usable port even when the row has none.
  r.sqlPort = portOf(row);
  r.dbCount = intOf(row, "DBCount");
  r.svrUserCode = row.text("SvrUserCode");
  r.svrPassword = row.text("SvrPassword");
  r.teamViewerId = row.text("TeamViewerID");
  r.teamViewerPswd = row.text("TeamViewerPswd");
  r.anyDeskId = row.text("AnyDeskID");
  r.anyDeskPswd = row.text("AnyDeskPswd");
  r.rdpUserCode = row.text("RDPUserCode");
  r.rdpPswd = row.text("RDPPswd");
  r.ninjaSvrName = row.text("NinjaSvrName");
  r.ninjaName = row.text("NinjaName");
  return r;
}

std::string serverTypeCodeOf(const std::string& entry) { return sfg_StripCode(entry, '-', "Y"); }

int serverTypeEntryIndex(const std::string& code) {
  // A blank code selects no entry (-1) without searching the list.
  if (trimText(code).empty()) return -1;
  return sfg_FindComboIndex(code, serverTypeEntries(), true);
}

std::optional<RecordCheck> checkServer(const ServerRecord& record) {
  // The first missing field wins; its message is returned together with the name of the field to
  // focus. The description is checked as it is, not trimmed.
  if (record.description.empty()) return RecordCheck{"Enter the Server Description", "Description"};
  if (record.serverType.empty()) return RecordCheck{"Select the Server Type", "ServerType"};
  return std::nullopt;
}

std::string serverUpdateStatement(const ServerRecord& r, const RowStamp& stamp) {
  Assignments set;
  // Every editable field is written, whether or not it changed.
  set.add("[Description]", QuotedStr(r.description))
      .add("[ServerType]", QuotedStr(r.serverType))
      .add("[OperatingSystem]", QuotedStr(r.operatingSystem))
      .add("[Memory]", quotedNumber(r.memory))
      .add("[SQLVersion]", QuotedStr(r.sqlVersion))
      .add("[SQLPort]", quotedNumber(r.sqlPort))
      .add("[DBCount]", quotedNumber(r.dbCount))
      .add("[SvrUserCode]", QuotedStr(r.svrUserCode))
      .add("[SvrPassword]", QuotedStr(r.svrPassword))
      .add("[TeamViewerID]", QuotedStr(r.teamViewerId))
      .add("[TeamViewerPswd]", QuotedStr(r.teamViewerPswd))
      .add("[AnyDeskID]", QuotedStr(r.anyDeskId))
      .add("[AnyDeskPswd]", QuotedStr(r.anyDeskPswd))
      .add("[RDPUserCode]", QuotedStr(r.rdpUserCode))
      .add("[RDPPswd]", QuotedStr(r.rdpPswd))
      .add("[NinjaSvrName]", QuotedStr(r.ninjaSvrName))
      .add("[NinjaName]", QuotedStr(r.ninjaName));
  // With empty stamp assignments, stamped adds nothing, so no stray comma comes before WHERE.
  return "UPDATE ServerMst SET " + set.text() + stamped(stamp) + " WHERE [RecID] = " + quotedNumber(r.recId);
}

std::vector<std::string> serverSecrets(const ServerRecord& r) {
  // The four password fields, in this order: server, TeamViewer, AnyDesk, RDP.
  return {r.svrPassword, r.teamViewerPswd, r.anyDeskPswd, r.rdpPswd};
}

DatabaseRecord databaseRecordFromRow(const sql::ResultSet& row) {
  DatabaseRecord r;
  r.recId = intOf(row, "RecID");
  r.custId = intOf(row, "CustID");
  r.serverId = intOf(row, "ServerID");
  r.dbId = intOf(row, "DBID");
  r.custNo = row.text("CustNo");
  r.dbName = row.text("DBName");
  r.dbUser = row.text("DBUser");
  r.dbPswd = row.text("DBPswd");
  r.regName = row.text("RegName");
  r.regLocation = row.text("RegLocation");
  r.fixedUsers = intOf(row, "FixedUsers");
  r.appUsers = intOf(row, "AppUsers");
  r.offlineTills = intOf(row, "OfflineTills");
  r.qrvChatUsers = intOf(row, "QrvChatUsers");
  r.yellowfinUsers = intOf(row, "YellowfinUsers");
  r.companyCnt = intOf(row, "CompanyCnt");
  r.dbLocation = row.text("DBLocation");
  // The same port fallback as for servers.
  r.sqlPort = portOf(row);
  r.svrHQBranch = row.text("SvrHQBranch");
  r.svrICHQServer = row.text("SvrICHQServer");
  r.svrICStoreSvr = row.text("SvrICStoreSvr");
  r.svrECommerce = row.text("SvrECommerce");
  return r;
}

std::string databaseUpdateStatement(const DatabaseChange& c, const RowStamp& stamp) {
  Assignments set;
  // Only the location, the port and the four service flags are written. The flags go through
  // serviceFlag, just as databaseChanges compares them, so the history and the update agree.
  set.add("[DBLocation]", QuotedStr(c.dbLocation))
      .add("[SQLPort]", quotedNumber(c.sqlPort))
      .add("[SvrHQBranch]", QuotedStr(serviceFlag(c.hqBranch)))
      .add("[SvrICHQServer]", QuotedStr(serviceFlag(c.icHqServer)))
      .add("[SvrICStoreSvr]", QuotedStr(serviceFlag(c.icStoreSvr)))
      .add("[SvrECommerce]", QuotedStr(serviceFlag(c.eCommerce)));
  return "UPDATE [DatabaseMst] SET " + set.text() + stamped(stamp) + " WHERE [RecID] = " + quotedNumber(c.recId);
}

CompanyRecord companyRecordFromRow(const sql::ResultSet& row) {
  CompanyRecord r;
  r.recId = intOf(row, "RecID");
  r.custId = intOf(row, "CustID");
  r.serverId = intOf(row, "ServerID");
  r.dbId = intOf(row, "DBID");
  r.isDefault = row.text("Default");
  r.co = row.text("CO");
  r.coName = row.text("COName");
  r.branch = row.text("Branch");
  r.brName = row.text("BRName");
  return r;
}

std::optional<RecordCheck> checkCompany(RecordFunction function, const CompanyRecord& r) {
  // Deleting skips every check.
  if (function == kFunctionDelete) return std::nullopt;
  // The fields are trimmed first, so a code of blanks only counts as missing.
  if (trimText(r.co).empty()) return RecordCheck{"Enter the Company Code", "CO"};
  if (trimText(r.coName).empty()) return RecordCheck{"Enter the Company Name", "COName"};
  if (trimText(r.branch).empty()) return RecordCheck{"Enter the Branch Code", "Branch"};
  if (trimText(r.brName).empty()) return RecordCheck{"Enter the Branch Name", "BRName"};
  return std::nullopt;
}

std::string companyStatement(RecordFunction function, const CompanyRecord& r, const RowStamp& stamp) {
  switch (function) {
    case kFunctionAdd: {
      std::string values;
      // All eight values are quoted, the ids included, in the same order as the column list.
      for (const std::string& v : {std::to_string(r.custId), std::to_string(r.serverId), std::to_string(r.dbId),
                                   r.isDefault, r.co, r.coName, r.branch, r.brName}) {
        if (!values.empty()) values += ",";
        values += QuotedStr(v);
      }
      // With stamp values, the four DTO columns join the column list and the stamp's values follow
      // the eight values.
      if (!stamp.values.empty())
        return std::string("INSERT INTO DatabaseCO ( ") +
               "[CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], [BRName], [DTODate], [DTOTime], "
               "[DTOUser], [DTOMacID]   " + " ) VALUES ( " + values + "," + stamp.values;
      // Without stamp values, only the eight columns are inserted.
      return std::string("INSERT INTO DatabaseCO ( ") +
             "[CustID], [ServerID], [DBID], [Default], [CO], [COName], [Branch], [BRName]   " + " ) VALUES ( " +
             values + ")";
    }
    case kFunctionChange: {
      Assignments set;
      set.add("[Default]", QuotedStr(r.isDefault))
          .add("[CO]", QuotedStr(r.co))
          .add("[COName]", QuotedStr(r.coName))
          .add("[Branch]", QuotedStr(r.branch))
          .add("[BRName]", QuotedStr(r.brName));
      // The same stamped pattern as the other UPDATEs; the row is found by RecID.
      return "UPDATE DatabaseCO SET " + set.text() + stamped(stamp) + " WHERE [RecID] = " + quotedNumber(r.recId);
    }
    case kFunctionDelete:
      // A delete needs only the RecID; no other field is read.
      return std::string("DELETE FROM DatabaseCO") + " WHERE RecID = " + quotedNumber(r.recId);
  }
  // A function value not listed above gives an empty statement.
  return {};
}

}  // namespace qrv
