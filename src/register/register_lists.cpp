/*
 * Builds the SQL texts that read the register's lists and single records, turns stored codes into
 * display words, and formats read-failure messages. Ids are sent through QuotedStr, so every key
 * comparison uses quoted text. Multi-part statements are joined with line breaks by joinLines. A
 * customer search adds a LIKE condition with its own ORDER BY, which customerListSql uses in place
 * of the default name order.
 */
#include "register/register_lists.h"

#include "data/sql_builder.h"
#include "platform/text.h"

namespace qrv {
namespace {

// Statement lines as the suite sends them: one text, a line break between lines.
std::string joinLines(std::initializer_list<std::string> lines) {
  // A break goes only between lines: {"A", "B"} gives "A\nB", with none at the start or the end.
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// 42 is sent as QuotedStr("42"), the same form used for every id in these statements.
std::string quotedId(int id) { return QuotedStr(std::to_string(id)); }

}  // namespace

std::string customerStatusText(std::string_view stored) {
  // Matching is exact and case-sensitive: a stored "a" is shown as "a".
  if (stored == "A") return "Active";
  if (stored == "I") return "InActive";
  if (stored == "S") return "Suspended";
  return std::string(stored);
}

std::string serverTypeText(std::string_view stored) {
  if (stored == "L") return "Local";
  if (stored == "C") return "Cloud";
  if (stored == "A") return "Azure";
  return std::string(stored);
}

const std::vector<std::string>& serverTypeEntries() {
  // Each entry starts with its stored code followed by " - "; serverTypeCodeOf takes the code from
  // the chosen entry.
  static const std::vector<std::string> entries{"L - Local Server", "C - Cloud Server", "A - Azure Cloud Server"};
  return entries;
}

const std::vector<std::string>& databaseLocations() {
  static const std::vector<std::string> locations{"LOCAL SERVER", "CLOUD SERVER (VPN)", "AZURE SERVER"};
  return locations;
}

std::string customerSearchLabel(CustomerSearch search) {
  return search == CustomerSearch::Name ? "Name" : "Quorvel Acc.No.";
}

std::string customerSearchCondition(CustomerSearch search, std::string_view text) {
  // A text of blanks only trims to empty and gives no condition, so the list falls back to name
  // order.
  const std::string wanted = trimText(text);
  if (wanted.empty()) return {};
  const char* column = search == CustomerSearch::Name ? "[Name]" : "[DEBAccount]";
  // Searching names for "smith " gives " WHERE [Name] LIKE " + QuotedStr("%smith%") + " ORDER BY
  // [Name] ".
  return std::string(" WHERE ") + column + " LIKE " + QuotedStr("%" + wanted + "%") + " ORDER BY " + column + " ";
}

std::string customerListSql(std::string_view condition) {
  // A non-empty condition carries its own ORDER BY, so none is added here.
  return "SELECT * FROM CustMst " + (condition.empty() ? std::string(" ORDER BY Name ") : std::string(condition));
}

std::string customerServersSql(int custId) {
  // The correlated subquery adds up FixedUsers over the databases with the same customer and
  // server.
  return joinLines({"SELECT T0.*,  ",
                    "( SELECT SUM(T1.FixedUsers) AS FixedUsers ",
                    "  FROM DatabaseMst T1 ",
                    "  WHERE T0.CustID = T1.CustID ",
                    "  AND T0.ServerID = T1.ServerID ",
                    " ) AS FixedUsers",
                    " FROM ServerMst T0 WITH (NOLOCK) ",
                    " WHERE T0.[CustID] = " + quotedId(custId),
                    " ORDER BY T0.[ServerID] "});
}

std::string serverDatabasesSql(int custId, int serverId) {
  std::string text = joinLines({"SELECT * FROM DatabaseMst WITH (NOLOCK) ", " WHERE [CustID] = " + quotedId(custId)});
  // A serverId of 0 or less adds no server filter, so every database of the customer is listed.
  if (serverId > 0) text += "\n AND [ServerID] = " + quotedId(serverId);
  return text + "\n ORDER BY [ServerID] ";
}

std::string serverRecordSql(int recId) {
  return joinLines({"SELECT * FROM ServerMst WITH (NOLOCK) ", " WHERE [RecID] = " + quotedId(recId)});
}

std::string databaseRecordSql(int recId) {
  return joinLines({"SELECT * FROM DatabaseMst WITH (NOLOCK) ", " WHERE [RecID] = " + quotedId(recId)});
}

std::string companyRecordSql(int recId) {
  return joinLines({"SELECT * FROM DatabaseCO WITH (NOLOCK) ", " WHERE [RecID] = " + quotedId(recId)});
}

std::string databaseCompaniesSql(int custId, int serverId, int dbId) {
  return joinLines({"SELECT * FROM DatabaseCO WITH (NOLOCK) ", " WHERE [CustID] = " + quotedId(custId),
                    " AND [ServerID] = " + quotedId(serverId), " AND [DBID] = " + quotedId(dbId),
                    " ORDER BY [CO] "});
}

std::string tableReadErrorText(std::string_view table, std::string_view message) {
  // A carriage return separates the heading from the database's message.
  return "SQL Error on Table: " + std::string(table) + " :-\r" + std::string(message);
}

std::string listReadErrorText(std::string_view table, std::string_view message) {
  return "SQL Error Reading : " + std::string(table) + "\r" + std::string(message);
}

}  // namespace qrv
