/*
 * Searches the register by building one LIKE statement per kind, running each on the register
 * connection with the user's text as :Pattern, and turning each row into a SearchHit whose details
 * join the kind's other searched texts. searchRegister queries every kind in the fixed order of
 * kKinds, and each kind's hits are sorted by name. IncrementalSearch keeps, for each kind, whether
 * its last answer came in under the limit and the RecIDs it found, plus the last trimmed text. A
 * longer text that contains the previous one can then run the statement restricted to those
 * RecIDs.
 */
#include "register/register_search.h"

#include <algorithm>

#include "common/helpers.h"
#include "data/modules.h"
#include "platform/text.h"

namespace qrv {
namespace {

// This order sets the order of the results and is also the index into IncrementalSearch::kinds_,
// whose four entries follow it.
constexpr SearchKind kKinds[] = {SearchKind::Customer, SearchKind::Server, SearchKind::Database, SearchKind::Company};

// Texts joined by " / ", the empty ones left out.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    // A part made only of blanks is dropped, but kept parts are added untrimmed, so {"SRV1", "",
    // "AB"} gives "SRV1 / AB".
    if (trimText(p).empty()) continue;
    if (!out.empty()) out += " / ";
    out += p;
  }
  return out;
}

// Every kind's select yields RecID, CustID and CustName, so these are read first. The switch reads
// only the columns that registerSearchSql selects for that kind, and a customer hit keeps serverId
// and dbId at 0.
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
    // Each wildcard character is wrapped in brackets so it matches itself; "50%_x" becomes
    // "%50[%][_]x%".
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

std::string registerSearchSql(SearchKind kind, int limit, const std::vector<int>* within) {
  // key is the column that a `within` list filters on; customers are read without a join or alias,
  // so their key drops the T0 prefix.
  std::string select, conditions, key = "T0.[RecID]";
  switch (kind) {
    case SearchKind::Customer:
      select = "[RecID], [CustID], [Name], [DEBAccount], [Name] AS [CustName] FROM CustMst WITH (NOLOCK)";
      conditions = "[Name] LIKE :Pattern OR [DEBAccount] LIKE :Pattern";
      key = "[RecID]";
      break;
    case SearchKind::Server:
      select =
          "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[Description], T0.[NinjaSvrName], T0.[NinjaName], "
          "T0.[TeamViewerID], T0.[AnyDeskID], T1.[Name] AS [CustName] FROM ServerMst T0 WITH (NOLOCK) "
          "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID]";
      conditions =
          "T0.[Description] LIKE :Pattern OR T0.[NinjaSvrName] LIKE :Pattern OR T0.[NinjaName] LIKE :Pattern "
          "OR T0.[TeamViewerID] LIKE :Pattern OR T0.[AnyDeskID] LIKE :Pattern";
      break;
    case SearchKind::Database:
      select =
          "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[DBID], T0.[DBName], T0.[RegName], T0.[RegLocation], "
          "T0.[CustNo], T1.[Name] AS [CustName] FROM DatabaseMst T0 WITH (NOLOCK) "
          "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID]";
      // The registered location is a place, not a name: shown with the hit, not searched (the
      // largest table is read with two comparisons a row instead of three).
      conditions = "T0.[DBName] LIKE :Pattern OR T0.[RegName] LIKE :Pattern";
      break;
    case SearchKind::Company:
      select =
          "T0.[RecID], T0.[CustID], T0.[ServerID], T0.[DBID], T0.[CO], T0.[COName], T0.[Branch], T0.[BRName], "
          "T1.[Name] AS [CustName] FROM DatabaseCO T0 WITH (NOLOCK) "
          "LEFT JOIN CustMst T1 WITH (NOLOCK) ON T1.[CustID] = T0.[CustID]";
      conditions =
          "T0.[CO] LIKE :Pattern OR T0.[COName] LIKE :Pattern OR T0.[Branch] LIKE :Pattern OR T0.[BRName] LIKE :Pattern";
      break;
  }
  // The first rows found are enough: an ORDER BY would make the database read every row first.
  std::string sql = "SELECT TOP " + std::to_string(limit) + " " + select + " WHERE ";
  if (!within) return sql + conditions;
  // Row numbers are the program's own integers (written as numbers, so that the key's index serves).
  std::string ids;
  // For within {12, 40} this gives "... WHERE T0.[RecID] IN (12,40) AND (... OR ...)". The
  // parentheses keep the ORs of the conditions inside the IN restriction.
  for (int id : *within) ids += (ids.empty() ? "" : ",") + std::to_string(id);
  return sql + key + " IN (" + ids + ") AND (" + conditions + ")";
}

namespace {

// The hits of one kind, by name.
std::vector<SearchHit> searchKind(AppContext& ctx, SearchKind kind, const std::string& pattern, int limit,
                                  const std::vector<int>* within) {
  std::vector<SearchHit> hits;
  // The typed text is bound as the one :Pattern parameter, which all the kind's conditions share;
  // it is never pasted into the statement text.
  auto rs = ctx.cfgData.query(registerSearchSql(kind, limit, within), {{"Pattern", pattern}});
  while (rs->next()) hits.push_back(hitOf(kind, *rs));
  // Sorting happens after TOP, so only the rows the database returned are ordered. std::string
  // compares byte by byte, not by collation, and rows equal in name and customer keep the order
  // they were read in.
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    return a.name != b.name ? a.name < b.name : a.customer < b.customer;
  });
  return hits;
}

}  // namespace

std::vector<SearchHit> searchRegister(AppContext& ctx, std::string_view text, int perKind) {
  std::vector<SearchHit> hits;
  const std::string wanted = trimText(text);
  if (wanted.empty()) return hits;
  const std::string pattern = containsPattern(wanted);
  // Each kind's query runs in turn. An sql::SqlError from any of them propagates, and the hits
  // already gathered are dropped.
  for (SearchKind kind : kKinds) {
    auto found = searchKind(ctx, kind, pattern, perKind, nullptr);
    hits.insert(hits.end(), found.begin(), found.end());
  }
  return hits;
}

std::vector<SearchHit> IncrementalSearch::search(AppContext& ctx, std::string_view text) {
  const std::string wanted = trimText(text);
  // A text that holds the last one finds only rows the last one found: where that list was whole,
  // only those rows are looked at again.
  const bool narrower = !wanted.empty() && !last_.empty() && wanted.find(last_) != std::string::npos;
  std::vector<SearchHit> hits;
  if (wanted.empty()) {
    reset();
    return hits;
  }
  const std::string pattern = containsPattern(wanted);
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    Kind& state = kinds_[k];
    // The restriction is only used when the previous hits of this kind were all the matches. A
    // kind that reached the limit may have matching rows beyond it, so it is searched in full.
    const bool within = narrower && state.whole;
    std::vector<SearchHit> found;
    // An empty id list under `within` means the previous text found nothing of this kind, so no
    // query runs and found stays empty. This also means an "IN ()" statement is never built.
    if (!within || !state.ids.empty())
      found = searchKind(ctx, kKinds[k], pattern, perKind_, within ? &state.ids : nullptr);
    // With perKind_ 50, 49 hits mark the kind whole; 50 hits do not, so the next text searches
    // that kind in full.
    state.whole = static_cast<int>(found.size()) < perKind_;
    state.ids.clear();
    for (const SearchHit& h : found) state.ids.push_back(h.recId);
    hits.insert(hits.end(), found.begin(), found.end());
  }
  last_ = wanted;
  return hits;
}

void IncrementalSearch::reset() {
  last_.clear();
  // Assigning {} sets whole to false and clears the ids, so the next search reads every kind
  // without restriction.
  for (Kind& k : kinds_) k = {};
}

}  // namespace qrv
