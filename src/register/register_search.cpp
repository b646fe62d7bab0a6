#include "register/register_search.h"

#include <algorithm>

#include "common/helpers.h"
#include "data/modules.h"
#include "platform/text.h"

namespace qrv {
namespace {

constexpr SearchKind kKinds[] = {SearchKind::Customer, SearchKind::Server, SearchKind::Database, SearchKind::Company};

// Texts joined by " / ", the empty ones left out.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (trimText(p).empty()) continue;
    if (!out.empty()) out += " / ";
    out += p;
  }
  return out;
}

SearchHit hitOf(SearchKind kind, const sql::ResultSet& rs) {
  SearchHit h;
  h.kind = kind;
  h.recId = static_cast<int>(rs.integer("RecID"));
  h.custId = static_cast<int>(rs.integer("CustID"));
  h.customer = rs.text("CustName");
  switch (kind) {
    case SearchKind::Customer:
      h.name = rs.text("Name");
      h.details = rs.text("DEBAccount");
      break;
    case SearchKind::Server:
      h.serverId = static_cast<int>(rs.integer("ServerID"));
      h.name = rs.text("Description");
      h.details = joined({rs.text("NinjaSvrName"), rs.text("NinjaName"), rs.text("TeamViewerID"), rs.text("AnyDeskID")});
      break;
    case SearchKind::Database:
      h.serverId = static_cast<int>(rs.integer("ServerID"));
      h.dbId = static_cast<int>(rs.integer("DBID"));
      h.name = rs.text("DBName");
      h.details = joined({rs.text("RegName"), rs.text("RegLocation"), rs.text("CustNo")});
      break;
    case SearchKind::Company:
      h.serverId = static_cast<int>(rs.integer("ServerID"));
      h.dbId = static_cast<int>(rs.integer("DBID"));
      h.name = rs.text("COName");
      h.details = joined({rs.text("CO"), rs.text("Branch"), rs.text("BRName")});
      break;
  }
  return h;
}

}  // namespace

std::string searchKindText(SearchKind kind) {
  switch (kind) {
    case SearchKind::Customer: return "Customer";
    case SearchKind::Server: return "Server";
    case SearchKind::Database: return "Database";
    case SearchKind::Company: return "Company";
  }
  return {};
}

std::string containsPattern(std::string_view text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '[') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern + "%";
}

std::string registerSearchSql(SearchKind kind, int limit) {
  const std::string top = "SELECT TOP " + std::to_string(limit) + " ";
  // The customer's name comes with each hit; the first rows found are enough, so no ORDER BY makes
  // the database read every row before answering.
  switch (kind) {
    case SearchKind::Customer:
      return top +
             "[RecID], [CustID], [Name], [DEBAccount], [Name] AS [CustName] FROM CustMst WITH (NOLOCK) "
             "WHERE [Name] LIKE :Pattern OR [DEBAccount] LIKE :Pattern";
    case SearchKind::Server:
      return top +
             "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[Description], T0.[NinjaSvrName], T0.[NinjaName], "
             "T0.[TeamViewerID], T0.[AnyDeskID], T1.[Name] AS [CustName] FROM ServerMst T0 WITH (NOLOCK) "
             "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID] "
             "WHERE T0.[Description] LIKE :Pattern OR T0.[NinjaSvrName] LIKE :Pattern OR T0.[NinjaName] LIKE :Pattern "
             "OR T0.[TeamViewerID] LIKE :Pattern OR T0.[AnyDeskID] LIKE :Pattern";
    case SearchKind::Database:
      return top +
             "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[DBID], T0.[DBName], T0.[RegName], T0.[RegLocation], "
             "T0.[CustNo], T1.[Name] AS [CustName] FROM DatabaseMst T0 WITH (NOLOCK) "
             "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID] "
             "WHERE T0.[DBName] LIKE :Pattern OR T0.[RegName] LIKE :Pattern OR T0.[RegLocation] LIKE :Pattern";
    case SearchKind::Company:
      return top +
             "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[DBID], T0.[CO], T0.[COName], T0.[Branch], T0.[BRName], "
             "T1.[Name] AS [CustName] FROM DatabaseCO T0 WITH (NOLOCK) "
             "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID] "
             "WHERE T0.[CO] LIKE :Pattern OR T0.[COName] LIKE :Pattern OR T0.[Branch] LIKE :Pattern "
             "OR T0.[BRName] LIKE :Pattern";
  }
  return {};
}

std::vector<SearchHit> searchRegister(AppContext& ctx, std::string_view text, int perKind) {
  const std::string wanted = trimText(text);
  std::vector<SearchHit> hits;
  if (wanted.empty()) return hits;
  const std::string pattern = containsPattern(wanted);
  for (SearchKind kind : kKinds) {
    const std::size_t first = hits.size();
    auto rs = ctx.cfgData.query(registerSearchSql(kind, perKind), {{"Pattern", pattern}});
    while (rs->next()) hits.push_back(hitOf(kind, *rs));
    std::stable_sort(hits.begin() + static_cast<long>(first), hits.end(), [](const SearchHit& a, const SearchHit& b) {
      return a.name != b.name ? a.name < b.name : a.customer < b.customer;
    });
  }
  return hits;
}

}  // namespace qrv
