// The debtor search by name on a large embedded site: the program's statement (debtorListStatement
// with the "Debtors Name" search) over DEBMaster, as the layer runs it now (a range on each name
// index with the LIKE kept as the test) and as it ran before (the same statement with its LIKEs kept
// whole, on a copy of the file without the embedded database's own indexes and their statistics),
// each beside the same SQLite text run on a handle of its own (with the layer's page cache; it
// prepares the statement on every run, where the layer keeps it prepared).
//
// Usage: debtor_search_bench DIR [DEBTORS [ROUNDS]]   (DEBTORS 500000 unless given; the workspace
// DIR/debtors-N.db is built on the first run and kept)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_parser.h"
#include "platform/sql/sqlite/tsql_plan.h"
#include "data/sql_builder.h"
#include "platform/text.h"
#include "session/session.h"
#include "timesheet/debtor_lookup.h"

namespace fs = std::filesystem;
using namespace qrv;

namespace {

const char* const kTowns[] = {"Pretoria", "Durban", "Cape Town", "Polokwane", "Bloemfontein", "Kimberley"};
const char* const kKinds[] = {"Motors", "Plumbing", "Traders", "Farming", "Electrical", "Medical", "Logistics", "Foods"};

std::string debtorName(int i) { return std::string(kTowns[i % 6]) + " " + kKinds[(i / 6) % 8] + " " + std::to_string(i); }

std::unique_ptr<sql::Connection> open(const fs::path& file) {
  sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = file.string();
  return sql::openConnection(target, {});
}

void build(const fs::path& file, int debtors) {
  std::printf("building %s with %d debtors ...\n", file.c_str(), debtors);
  std::fflush(stdout);
  auto c = open(file);
  c->execute(
      "CREATE TABLE [dbo].[DEBMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] nvarchar(10), "
      "[Account] nvarchar(10), [DebtorType] nvarchar(1), [Name] nvarchar(50), [TradeName] nvarchar(50), "
      "[LegalName] nvarchar(50), [BusAddress1] nvarchar(40), [BusAddress2] nvarchar(40), [BusAddress3] nvarchar(40), "
      "[PostAddress1] nvarchar(40), [PostAddress2] nvarchar(40), [Telephone] nvarchar(40), [CellPhone] nvarchar(20), "
      "[Email] nvarchar(70), [Contact] nvarchar(30), [Status] nvarchar(1), [Reason] nvarchar(250), "
      "[CRMAccNo] nvarchar(20), [DefBranch] nvarchar(10))");
  c->execute("ALTER TABLE [dbo].[DEBMaster] ADD CONSTRAINT [DEBMaster_idx00] PRIMARY KEY ([RecID])");
  c->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx01] ON [dbo].[DEBMaster] ([CO], [Branch], [Account])");
  c->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx02] ON [dbo].[DEBMaster] ([CO], [Branch], [Name])");
  c->execute("CREATE NONCLUSTERED INDEX [DEBMaster_idx03] ON [dbo].[DEBMaster] ([CO], [Branch], [CellPhone])");
  c->begin();
  std::string batch;
  const std::string head =
      "INSERT INTO DEBMaster ([CO], [Branch], [Account], [DebtorType], [Name], [TradeName], [LegalName], "
      "[BusAddress1], [BusAddress2], [BusAddress3], [PostAddress1], [PostAddress2], [Telephone], [CellPhone], "
      "[Email], [Contact], [Status], [Reason], [CRMAccNo], [DefBranch]) VALUES ";
  for (int i = 0; i < debtors; ++i) {
    char account[16];
    std::snprintf(account, sizeof account, "S%07d", i);
    const std::string name = debtorName(i);
    const char* status = i % 50 == 0 ? "X" : i % 20 == 0 ? "C" : "O";
    batch += (batch.empty() ? head : std::string(",")) + "('QRV', 'HQ', '" + account + "', 'D', " + QuotedStr(name) +
             ", " + QuotedStr(name + " Trade") + ", " + QuotedStr(name + " (Pty) Ltd") + ", '" +
             std::to_string(i % 400) + " Main Road', 'Industria', '" + kTowns[i % 6] + "', 'PO Box " +
             std::to_string(i) + "', '" + kTowns[(i + 1) % 6] + "', '012 555 " + std::to_string(1000 + i % 9000) +
             "', '082" + std::to_string(1000000 + i) + "', 'accounts" + std::to_string(i) + "@example.com', 'Contact " +
             std::to_string(i) + "', '" + status + "', 'Account opened after a credit check of the applicant', 'CRM" +
             std::to_string(i) + "', 'HQ')";
    if ((i + 1) % 500 == 0 || i + 1 == debtors) {
      c->execute(batch);
      batch.clear();
    }
  }
  c->commit();
}

// The file as the layer made it before its own indexes: without them and without the statistics.
void makeBefore(const fs::path& after, const fs::path& before) {
  fs::remove(before);
  fs::copy_file(after, before);
  sqlite3* db = nullptr;
  sqlite3_open(before.c_str(), &db);
  sqlite3_exec(db,
               "DROP INDEX \"qrv_own:DEBMaster.TradeName\"; DROP INDEX \"qrv_own:DEBMaster.LegalName\"; "
               "DROP TABLE IF EXISTS sqlite_stat1",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds, the median of `rounds` runs; `rows` is what the last run returned.
double timeIt(int rounds, const std::function<int()>& run, int& rows) {
  std::vector<double> times;
  rows = run();  // warms the cache as a user's second search finds it
  for (int r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    rows = run();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return median(times);
}

int layerRun(sql::Connection& c, const std::string& statement) {
  auto rs = c.query(statement);
  int n = 0;
  while (rs->next()) {
    (void)rs->text(2);
    ++n;
  }
  return n;
}

int directRun(sqlite3* db, const std::string& sqliteText) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sqliteText.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  int n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    (void)sqlite3_column_text(st, 2);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

std::string translated(const std::string& statement) {
  auto plan = sql::tsql::parseBatch(statement);
  return std::get<sql::tsql::SqlStep>(plan->steps.at(0).body).sql;
}

std::string planOf(sqlite3* db, const std::string& sqliteText) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sqliteText).c_str(), -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    out += std::string("    ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + "\n";
  sqlite3_finalize(st);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: debtor_search_bench DIR [DEBTORS [ROUNDS]]\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const int debtors = argc > 2 ? std::atoi(argv[2]) : 500000;
  const int rounds = argc > 3 ? std::max(3, std::atoi(argv[3])) : 9;
  fs::create_directories(dir);
  const fs::path after = dir / ("debtors-" + std::to_string(debtors) + ".db");
  const fs::path before = dir / ("debtors-" + std::to_string(debtors) + "-before.db");
  if (!fs::exists(after)) build(after, debtors);
  makeBefore(after, before);

  Session s;
  s.gCO = "QRV";
  s.gDebBranch = "HQ";
  const std::string handful = debtorName(12345).substr(0, debtorName(12345).size() - 2);
  std::printf("%d debtors, median of %d rounds, ms\n\n", debtors, rounds);
  std::printf("%-34s %8s %8s %8s %8s %6s\n", "search", "before", "direct", "after", "direct", "rows");
  const std::string late = debtorName(debtors - 7);
  for (const std::string& text : {handful, late.substr(0, late.size() - 1), std::string("Zebra")}) {
    const std::string statement = debtorListStatement(s, debtorSearch(kSearchName, text).condition);
    // The LIKEs kept whole, as the layer translated them before.
    const std::string whole = std::regex_replace(statement, std::regex("LIKE ('[^']*')"), "LIKE $1 ESCAPE '!'");
    int rowsBefore = 0, rowsAfter = 0, rowsDirect = 0;
    auto cb = open(before);
    double tBefore = timeIt(rounds, [&] { return layerRun(*cb, whole); }, rowsBefore);
    cb.reset();
    auto ca = open(after);
    double tAfter = timeIt(rounds, [&] { return layerRun(*ca, statement); }, rowsAfter);
    ca.reset();
    sqlite3* db = nullptr;
    sqlite3_open_v2(before.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sql::sqlite::registerTextRules(db);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);  // the layer's page cache
    const std::string wholeText = translated(whole), rangeText = translated(statement);
    double dBefore = timeIt(rounds, [&] { return directRun(db, wholeText); }, rowsDirect);
    sqlite3_close(db);
    sqlite3_open_v2(after.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sql::sqlite::registerTextRules(db);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    double dAfter = timeIt(rounds, [&] { return directRun(db, rangeText); }, rowsDirect);
    const std::string plan = planOf(db, rangeText);
    sqlite3_close(db);
    if (rowsBefore != rowsAfter) std::printf("ROWS DIFFER: before %d, after %d\n", rowsBefore, rowsAfter);
    std::printf("%-34s %8.2f %8.2f %8.3f %8.3f %6d\n", ("name starts " + text).c_str(), tBefore, dBefore, tAfter,
                dAfter, rowsAfter);
    if (text == handful) std::printf("  plan now:\n%s", plan.c_str());
  }

  // What the first opening of a workspace of the previous format costs: the two indexes are made.
  const fs::path older = dir / ("debtors-" + std::to_string(debtors) + "-older.db");
  fs::remove(older);
  fs::copy_file(before, older);
  {
    sqlite3* db = nullptr;
    sqlite3_open(older.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto start = std::chrono::steady_clock::now();
  open(older).reset();
  std::printf("\nfirst opening of a workspace of the previous format (makes the own indexes): %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  fs::remove(older);
  return 0;
}
