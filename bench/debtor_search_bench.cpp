// The debtor search by name on a large embedded site: the program's statement (debtorListStatement
// with the "Debtors Name" search) over DEBMaster, as the layer runs it now (a range on each name
// index with the LIKE kept as the test) and as it ran before (the same statement with its LIKEs kept
// whole, on a copy of the file without the embedded database's own indexes, their statistics and
// its search index), each beside the same SQLite text run on a handle of its own (with the layer's
// page cache; it prepares the statement on every run, where the layer keeps it prepared). The same
// for the searches by part of a name (the "*Name Generic*" and "CRM Acc.No." searches), which the
// layer now serves from its search index; then the index's size, what making it costs on the first
// opening of a file of the previous format, and what its triggers add to each write of a debtor
// (against a copy without the index).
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
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_catalogue.h"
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

// One debtor's values, as the site has them, for an INSERT's VALUES.
std::string debtorValues(int i) {
  char account[16];
  std::snprintf(account, sizeof account, "S%07d", i);
  const std::string name = debtorName(i);
  const char* status = i % 50 == 0 ? "X" : i % 20 == 0 ? "C" : "O";
  return "('QRV', 'HQ', '" + std::string(account) + "', 'D', " + QuotedStr(name) + ", " + QuotedStr(name + " Trade") +
         ", " + QuotedStr(name + " (Pty) Ltd") + ", '" + std::to_string(i % 400) + " Main Road', 'Industria', '" +
         kTowns[i % 6] + "', 'PO Box " + std::to_string(i) + "', '" + kTowns[(i + 1) % 6] + "', '012 555 " +
         std::to_string(1000 + i % 9000) + "', '082" + std::to_string(1000000 + i) + "', 'accounts" +
         std::to_string(i) + "@example.com', 'Contact " + std::to_string(i) + "', '" + status +
         "', 'Account opened after a credit check of the applicant', 'CRM" + std::to_string(i) + "', 'HQ')";
}

const char* const kInsertHead =
    "INSERT INTO DEBMaster ([CO], [Branch], [Account], [DebtorType], [Name], [TradeName], [LegalName], "
    "[BusAddress1], [BusAddress2], [BusAddress3], [PostAddress1], [PostAddress2], [Telephone], [CellPhone], "
    "[Email], [Contact], [Status], [Reason], [CRMAccNo], [DefBranch]) VALUES ";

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
  for (int i = 0; i < debtors; ++i) {
    batch += (batch.empty() ? std::string(kInsertHead) : std::string(",")) + debtorValues(i);
    if ((i + 1) % 500 == 0 || i + 1 == debtors) {
      c->execute(batch);
      batch.clear();
    }
  }
  c->commit();
}

const char* const kDropSearch =
    "DROP TRIGGER \"qrv_own:DEBMaster.search.insert\"; DROP TRIGGER \"qrv_own:DEBMaster.search.delete\"; "
    "DROP TRIGGER \"qrv_own:DEBMaster.search.update\"; DROP TABLE \"qrv_own:DEBMaster.search\"; ";

void run(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error ? error : "failed");
    std::exit(1);
  }
  sqlite3_close(db);
}

// The file as the layer made it before its own indexes: without them, without the statistics and
// without the search index.
void makeBefore(const fs::path& after, const fs::path& before) {
  fs::remove(before);
  fs::copy_file(after, before);
  run(before, std::string(kDropSearch) +
                  "DROP INDEX \"qrv_own:DEBMaster.TradeName\"; DROP INDEX \"qrv_own:DEBMaster.LegalName\"; "
                  "DROP TABLE IF EXISTS sqlite_stat1");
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

// Microseconds per write of a debtor through the layer on `file`: inserts, saves that change the
// names, saves of other columns only, saves of the whole record as it is, and deletes; each kind
// `count` times in one transaction that is rolled back, and `count / 10` times each in a
// transaction of its own (what a user's save costs, with the commit).
void writeCosts(const fs::path& file, int debtors, int count, double out[6]) {
  auto c = open(file);
  auto perWrite = [&](const std::function<void(int)>& write, int n, bool ownTransactions) {
    if (!ownTransactions) c->begin();
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < n; ++k) write(k);
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / n;
    if (!ownTransactions) c->rollback();
    return us;
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> row(1, debtors);
  auto recId = [&] { return std::to_string(row(random)); };
  out[0] = perWrite([&](int k) { c->execute(kInsertHead + debtorValues(debtors + k)); }, count, false);
  out[1] = perWrite(
      [&](int k) {
        const std::string name = debtorName(debtors + k);
        c->execute("UPDATE DEBMaster SET [Name] = " + QuotedStr(name) + ", [TradeName] = " + QuotedStr(name + " Trade") +
                   ", [LegalName] = " + QuotedStr(name + " (Pty) Ltd") + ", [Telephone] = '012' WHERE [RecID] = " +
                   recId());
      },
      count, false);
  out[2] = perWrite([&](int) { c->execute("UPDATE DEBMaster SET [Status] = 'C', [Telephone] = '011' WHERE [RecID] = " + recId()); },
                    count, false);
  out[3] = perWrite(
      [&](int) {
        const std::string id = recId();
        const int i = std::stoi(id) - 1;  // the row's values as the site wrote them
        const std::string name = debtorName(i);
        c->execute("UPDATE DEBMaster SET [Name] = " + QuotedStr(name) + ", [TradeName] = " + QuotedStr(name + " Trade") +
                   ", [LegalName] = " + QuotedStr(name + " (Pty) Ltd") + ", [CRMAccNo] = 'CRM" + std::to_string(i) +
                   "', [Telephone] = '013' WHERE [RecID] = " + id);
      },
      count, false);
  out[4] = perWrite([&](int) { c->execute("DELETE FROM DEBMaster WHERE [RecID] = " + recId()); }, count, false);
  // In transactions of their own: inserts, then the same rows deleted again.
  const int own = std::max(1, count / 10);
  const double inserts = perWrite([&](int k) { c->execute(kInsertHead + debtorValues(debtors + k)); }, own, true);
  const double deletes = perWrite([&](int) { c->execute("DELETE FROM DEBMaster WHERE [RecID] > " + std::to_string(debtors) + " AND [RecID] = (SELECT MAX([RecID]) FROM DEBMaster)"); }, own, true);
  out[5] = (inserts + deletes) / 2;
}

// A search's median times before the own indexes and after, through the layer and with SQLite running
// the layer's translation directly, and the plan it has now.
struct Timing {
  double before = 0, directBefore = 0, after = 0, directAfter = 0;
  int rows = 0;
  std::string plan;
};

// An embedded file opened directly, with the layer's collation and page cache.
sqlite3* openDirect(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sql::sqlite::registerTextRules(db);
  sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
  return db;
}

Timing timeSearch(const fs::path& before, const fs::path& after, const std::string& statement, int rounds) {
  // The LIKEs kept whole, as the layer translated them before.
  const std::string whole = std::regex_replace(statement, std::regex("LIKE ('[^']*')"), "LIKE $1 ESCAPE '!'");
  Timing t;
  int rowsBefore = 0, rowsDirectBefore = 0, rowsDirect = 0;
  auto cb = open(before);
  t.before = timeIt(rounds, [&] { return layerRun(*cb, whole); }, rowsBefore);
  cb.reset();
  auto ca = open(after);
  t.after = timeIt(rounds, [&] { return layerRun(*ca, statement); }, t.rows);
  ca.reset();
  const std::string wholeText = translated(whole), nowText = translated(statement);
  sqlite3* db = openDirect(before);
  t.directBefore = timeIt(rounds, [&] { return directRun(db, wholeText); }, rowsDirectBefore);
  sqlite3_close(db);
  db = openDirect(after);
  t.directAfter = timeIt(rounds, [&] { return directRun(db, nowText); }, rowsDirect);
  t.plan = planOf(db, nowText);
  sqlite3_close(db);
  if (rowsBefore != t.rows || rowsDirect != t.rows || rowsDirectBefore != t.rows)
    std::printf("ROWS DIFFER: before %d, after %d, direct %d and %d\n", rowsBefore, t.rows, rowsDirectBefore, rowsDirect);
  return t;
}

// What the search index's triggers add to each write: the site beside a copy without the index.
void writeCosts(const fs::path& dir, const fs::path& after, int debtors) {
  const fs::path without = dir / "without-search.db";
  fs::remove(without);
  fs::copy_file(after, without);
  run(without, kDropSearch);  // the format stays, so the layer does not make it again
  const int count = 2000;
  double with[6], plain[6];
  // Each twice, the second counted: the first reads the pages the writes touch into the cache.
  writeCosts(after, debtors, count, with);
  writeCosts(after, debtors, count, with);
  writeCosts(without, debtors, count, plain);
  writeCosts(without, debtors, count, plain);
  fs::remove(without);
  const char* const kinds[] = {"insert", "save changing the names", "save of other columns", "save of the same record",
                               "delete", "insert or delete, own transaction"};
  std::printf("\n%-36s %10s %10s %10s\n", "per write of a debtor, us", "without", "with", "added");
  for (int k = 0; k < 6; ++k)
    std::printf("%-36s %10.1f %10.1f %10.1f\n", kinds[k], plain[k], with[k], with[k] - plain[k]);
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
    const Timing t = timeSearch(before, after, debtorListStatement(s, debtorSearch(kSearchName, text).condition), rounds);
    std::printf("%-34s %8.2f %8.2f %8.3f %8.3f %6d\n", ("name starts " + text).c_str(), t.before, t.directBefore,
                t.after, t.directAfter, t.rows);
    if (text == handful) std::printf("  plan now:\n%s", t.plan.c_str());
  }

  // The searches by part of a name: before, a walk of every debtor of the branch; now the search
  // index's candidates, each tested by the LIKE.
  std::printf("\n%-34s %8s %8s %8s %8s %6s\n", "search", "before", "direct", "after", "direct", "rows");
  const std::vector<std::pair<const char*, std::string>> parts = {
      {kSearchGeneric, "Motors 1234"},  {kSearchGeneric, "olokwane Foods 99"}, {kSearchGeneric, "4321 Trade"},
      {kSearchGeneric, "Zebra"},        {kSearchGeneric, "Traders"},           {kSearchCRM, "RM4242"},
      {kSearchCRM, "M99999"}};
  for (const auto& [label, text] : parts) {
    const Timing t = timeSearch(before, after, debtorListStatement(s, debtorSearch(label, text).condition), rounds);
    std::printf("%-34s %8.2f %8.2f %8.3f %8.3f %6d\n",
                ((label == std::string(kSearchCRM) ? "CRM holds " : "name holds ") + text).c_str(), t.before,
                t.directBefore, t.after, t.directAfter, t.rows);
    if (text == "Motors 1234") std::printf("  plan now:\n%s", t.plan.c_str());
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(after.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT SUM(pgsize) FROM dbstat WHERE name LIKE 'qrv_own:DEBMaster.search%' UNION ALL "
                       "SELECT SUM(pgsize) FROM dbstat WHERE name = 'DEBMaster'",
                       -1, &st, nullptr);
    double index = 0, table = 0;
    if (sqlite3_step(st) == SQLITE_ROW) index = sqlite3_column_double(st, 0);
    if (sqlite3_step(st) == SQLITE_ROW) table = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("\nsearch index: %.1f MB (the table DEBMaster itself: %.1f MB)\n", index / 1048576, table / 1048576);
  }
  writeCosts(dir, after, debtors);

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
  std::printf("\nfirst opening of a workspace of format 1 (makes the own indexes and the search index): %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  fs::remove(older);
  // The search index alone: a file of format 2 (it has the own indexes).
  fs::copy_file(after, older);
  run(older, std::string(kDropSearch) + "PRAGMA user_version = 2");
  start = std::chrono::steady_clock::now();
  open(older).reset();
  std::printf("first opening of a workspace of format 2 (makes the search index): %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  fs::remove(older);
  return 0;
}
