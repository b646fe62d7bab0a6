// One search across the installation register: customers, servers, databases and the companies
// inside databases, found by any of their names, descriptions, server and instance names and
// TeamViewer or AnyDesk ids. Text matches as the database's collation compares (case-insensitive,
// accent-sensitive); what the user types is matched literally, wildcards included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "session/context.h"

namespace qrv {

enum class SearchKind { Customer, Server, Database, Company };

// "Customer", "Server", "Database", "Company".
std::string searchKindText(SearchKind kind);

struct SearchHit {
  SearchKind kind = SearchKind::Customer;
  int recId = 0;  // the row of the kind's own table
  int custId = 0, serverId = 0, dbId = 0;
  std::string customer;  // the customer's name
  std::string name;      // what the hit is called: name, description, database or company name
  std::string details;   // further texts of the row that the search looks at
};

// The LIKE pattern that finds `text` anywhere: "%" around it, and "%", "_" and "[" in it as the
// literals "[%]", "[_]" and "[[]".
std::string containsPattern(std::string_view text);

// The longest text the search field takes.
inline constexpr std::size_t kSearchTextLimit = 200;
// Hits of each kind at most; the window says when a kind has more.
inline constexpr int kSearchHitsPerKind = 50;

// The statement of one kind: the first `limit` rows whose texts are LIKE :Pattern (only among the
// rows `within` when given).
std::string registerSearchSql(SearchKind kind, int limit, const std::vector<int>* within = nullptr);

// The hits for the trimmed `text` (nothing for an empty text), customers first, then servers,
// databases and companies, each kind by name. Throws sql::SqlError on a read failure.
std::vector<SearchHit> searchRegister(AppContext& ctx, std::string_view text, int perKind = kSearchHitsPerKind);

// The same search as the user types: a text that holds the previous one looks again only at the
// rows the previous one found, for each kind whose hits were all there (fewer than the limit), so
// that typing on never reads the whole register again. Its answers are searchRegister's.
class IncrementalSearch {
 public:
  explicit IncrementalSearch(int perKind = kSearchHitsPerKind) : perKind_(perKind) {}
  std::vector<SearchHit> search(AppContext& ctx, std::string_view text);
  // Forgets the previous text (the register may have changed since).
  void reset();

 private:
  struct Kind {
    bool whole = false;
    std::vector<int> ids;
  };
  int perKind_;
  std::string last_;
  Kind kinds_[4];
};

}  // namespace qrv
