/*
 * Compares a record before and after a save, field by field, and writes each difference into
 * RegisterHistory; it also reads a record's history back. Changes collects the differing fields in
 * the order its calls are chained, and password fields record only kPasswordChangedText.
 * historyStatements turns the list into INSERT texts and returns them to the caller, which runs
 * them in the same transaction as the change. readHistory queries the register connection
 * (cfgData). rowStamp builds the stamp parts that the record statements append.
 */
#include "register/register_history.h"

#include "data/modules.h"
#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

// The table that the INSERT ... SELECT form reads MAX([RecID]) from; an unlisted kind yields "".
const char* tableOf(RegisterKind kind) {
  switch (kind) {
    case RegisterKind::Server: return "ServerMst";
    case RegisterKind::Database: return "DatabaseMst";
    case RegisterKind::Company: return "DatabaseCO";
  }
  return "";
}

// Collects the fields whose text differs.
class Changes {
 public:
  Changes& text(const char* column, const std::string& before, const std::string& after) {
    // Exact, case-sensitive comparison: equal texts add nothing, so an unchanged save yields an
    // empty list.
    if (before != after) list_.push_back({column, before, after});
    return *this;
  }
  Changes& number(const char* column, long long before, long long after) {
    // Numbers are compared as decimal text: a port that goes from 1433 to 1434 is recorded as
    // "1433" to "1434".
    return text(column, std::to_string(before), std::to_string(after));
  }
  // The value itself never leaves the record.
  Changes& password(const char* column, const std::string& before, const std::string& after) {
    // Old and new are both "changed", so the history shows only that the password was changed.
    if (before != after) list_.push_back({column, kPasswordChangedText, kPasswordChangedText});
    return *this;
  }
  std::vector<FieldChange> take() { return std::move(list_); }

 private:
  std::vector<FieldChange> list_;
};

}  // namespace

std::string registerKindText(RegisterKind kind) {
  switch (kind) {
    case RegisterKind::Server: return "Server";
    case RegisterKind::Database: return "Database";
    case RegisterKind::Company: return "Company";
  }
  return {};
}

std::vector<FieldChange> serverChanges(const ServerRecord& b, const ServerRecord& a) {
  // Each chained call adds at most one entry. If only the description and SvrPassword differ, the
  // result is two entries, the second with "changed" on both sides.
  return Changes()
      .text("Description", b.description, a.description)
      .text("ServerType", b.serverType, a.serverType)
      .text("OperatingSystem", b.operatingSystem, a.operatingSystem)
      .number("Memory", b.memory, a.memory)
      .text("SQLVersion", b.sqlVersion, a.sqlVersion)
      .number("SQLPort", b.sqlPort, a.sqlPort)
      .number("DBCount", b.dbCount, a.dbCount)
      .text("SvrUserCode", b.svrUserCode, a.svrUserCode)
      .password("SvrPassword", b.svrPassword, a.svrPassword)
      .text("TeamViewerID", b.teamViewerId, a.teamViewerId)
      .password("TeamViewerPswd", b.teamViewerPswd, a.teamViewerPswd)
      .text("AnyDeskID", b.anyDeskId, a.anyDeskId)
      .password("AnyDeskPswd", b.anyDeskPswd, a.anyDeskPswd)
      .text("RDPUserCode", b.rdpUserCode, a.rdpUserCode)
      .password("RDPPswd", b.rdpPswd, a.rdpPswd)
      .text("NinjaSvrName", b.ninjaSvrName, a.ninjaSvrName)
      .text("NinjaName", b.ninjaName, a.ninjaName)
      .take();
}

std::vector<FieldChange> databaseChanges(const DatabaseRecord& b, const DatabaseChange& a) {
  // The after side's flags go through serviceFlag, so they compare as the same text that the
  // UPDATE stores.
  return Changes()
      .text("DBLocation", b.dbLocation, a.dbLocation)
      .number("SQLPort", b.sqlPort, a.sqlPort)
      .text("SvrHQBranch", b.svrHQBranch, serviceFlag(a.hqBranch))
      .text("SvrICHQServer", b.svrICHQServer, serviceFlag(a.icHqServer))
      .text("SvrICStoreSvr", b.svrICStoreSvr, serviceFlag(a.icStoreSvr))
      .text("SvrECommerce", b.svrECommerce, serviceFlag(a.eCommerce))
      .take();
}

std::vector<FieldChange> companyChanges(RecordFunction function, const CompanyRecord& before,
                                        const CompanyRecord& after) {
  // A blank record stands in for the missing side: Add compares from blank and Delete compares to
  // blank, so every non-empty field appears.
  const CompanyRecord none{};
  const CompanyRecord& b = function == kFunctionAdd ? none : before;
  const CompanyRecord& a = function == kFunctionDelete ? none : after;
  Changes c;
  // Default is added first, so it leads the list.
  c.text("Default", function == kFunctionAdd ? "" : b.isDefault, function == kFunctionDelete ? "" : a.isDefault);
  // For an Add with CO "01", the entry is ("CO", "", "01").
  return c.text("CO", b.co, a.co)
      .text("COName", b.coName, a.coName)
      .text("Branch", b.branch, a.branch)
      .text("BRName", b.brName, a.brName)
      .take();
}

std::vector<std::string> historyStatements(AppContext& ctx, RegisterKind kind, int recId, int custId,
                                           const std::vector<FieldChange>& changes) {
  std::vector<std::string> statements;
  // No changes means no statements, and nothing is written to the history.
  if (changes.empty()) return statements;
  const Session& s = ctx.session;
  // The date and time are read once per call, so every row of one save carries the same stamp.
  // Reading the server's date may throw.
  const std::string date = sfg_Date(ctx, 0);
  const std::string time = sfg_Time(ctx.clock);
  const std::string head =
      "INSERT INTO RegisterHistory ([RecordKind], [RecordID], [CustID], [FieldName], [OldText], [NewText], "
      "[DTODate], [DTOTime], [DTOUser], [DTOMacID]) ";
  for (const FieldChange& c : changes) {
    // Old and new texts are cut to 250 characters, not bytes, so a UTF-8 character is never split.
    const std::string rest = QuotedStrArray({std::to_string(custId), c.column, leftCharacters(c.oldText, 250),
                                             leftCharacters(c.newText, 250), date, time, s.gUserCode, s.gPCName});
    // A known RecID is written as a value. For a recId of 0 or less, the row takes MAX([RecID]) of
    // the kind's table at the moment it runs.
    if (recId > 0)
      statements.push_back(head + "VALUES (" + QuotedStr(registerKindText(kind)) + "," +
                           QuotedStr(std::to_string(recId)) + "," + rest + ")");
    else
      statements.push_back(head + "SELECT " + QuotedStr(registerKindText(kind)) + ", MAX([RecID])," + rest +
                           " FROM " + tableOf(kind));
  }
  return statements;
}

std::vector<HistoryEntry> readHistory(AppContext& ctx, RegisterKind kind, int recId) {
  // The row number is the program's own integer, written as a number: on the embedded database a
  // parameter compared with an int column is converted row by row and the index goes unused.
  auto rs = ctx.cfgData.query(
      "SELECT [DTODate], [DTOTime], [DTOUser], [DTOMacID], [FieldName], [OldText], [NewText] "
      "FROM RegisterHistory WITH (NOLOCK) WHERE [RecordKind] = :Kind AND [RecordID] = " +
          std::to_string(recId) + " ORDER BY [RecID] DESC",
      {{"Kind", registerKindText(kind)}});
  // The query sorts by RecID descending, so the first entry is the newest.
  std::vector<HistoryEntry> entries;
  // Each row's fields fill HistoryEntry in its member order: date, time, user, computer, column,
  // old text, new text.
  while (rs->next())
    entries.push_back({rs->text("DTODate"), rs->text("DTOTime"), rs->text("DTOUser"), rs->text("DTOMacID"),
                       rs->text("FieldName"), rs->text("OldText"), rs->text("NewText")});
  return entries;
}

}  // namespace qrv

namespace qrv {

// The first part comes from sfg_UpdateDTO and the second from sfg_AddDTO; both read the server's
// date, which can throw.
RowStamp rowStamp(AppContext& ctx) { return {sfg_UpdateDTO(ctx), sfg_AddDTO(ctx)}; }

}  // namespace qrv
