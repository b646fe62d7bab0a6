// What SQL Server's text rules cost on the embedded database: 50,000 debtor names sorted, and a
// LIKE '%...%' search over them, measured three ways in the same run:
//   Layer   - the T-SQL query through the embedded backend (ICU collation and LIKE);
//   Icu     - the same SQLite query on the same table, the layer's collation and LIKE registered;
//   Nocase  - the same query on a copy of the names declared COLLATE NOCASE, SQLite's built-in
//             collation and LIKE (A-Z only): the floor.
// The goal is Layer at most 1.5 times Nocase.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNames = 50000;

// Debtor names as a site has them: mostly plain, some with accents, apostrophes and hyphens, in
// mixed case.
std::vector<std::string> debtorNames() {
  const char* first[] = {"Durban", "Nandi",  "Ñandú",  "Zoë",   "O'Neil", "Oakes",  "Co-op",   "Müller",
                         "Acme",   "Bela",   "Cape",   "Delta", "Echo",   "Fynbos", "Garden",  "Highveld",
                         "Isando", "José",   "Karoo",  "Lowveld", "Mossel", "Namib", "Oranje", "Pretoria"};
  const char* second[] = {"Traders", "Holdings", "Farms", "Motors", "Hardware", "Stores", "Supplies", "Designs",
                          "Foods",   "Logistics", "Trust", "Garage", "Bakery",  "Dairy",  "Textiles", "Clinic"};
  std::mt19937 random(50000);
  std::vector<std::string> names;
  names.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    std::string name = std::string(first[random() % std::size(first)]) + " " + second[random() % std::size(second)] +
                       " " + std::to_string(random() % 1000);
    if (random() % 7 == 0)
      for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    names.push_back(std::move(name));
  }
  return names;
}

class Workspace {
 public:
  Workspace() {
    dir_ = fs::temp_directory_path() / ("qrv-collation-bench-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "debtors.db").string();
    qrv::sql::ConnectionTarget target;
    target.provider = "SQLite";
    target.database = path_;
    layer = qrv::sql::openConnection(target);
    layer->execute("CREATE TABLE [dbo].[DEBMaster] ([RecID] int IDENTITY(1, 1) NOT NULL, [Name] nvarchar(50))");
    layer->begin();
    std::string batch;
    int n = 0;
    for (const std::string& name : debtorNames()) {
      std::string quoted;
      for (char c : name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      batch += "INSERT INTO DEBMaster ([Name]) VALUES (N'" + quoted + "')\n";
      if (++n % 1000 == 0) {
        layer->execute(batch);
        batch.clear();
      }
    }
    layer->execute(batch);
    layer->commit();
    // The direct handle: the layer's collation and LIKE registered, and the NOCASE copy.
    sqlite3_open(path_.c_str(), &direct);
    qrv::sql::sqlite::registerTextRules(direct);
    sqlite3_exec(direct,
                 "CREATE TABLE Nocase (Name TEXT COLLATE NOCASE); "
                 "INSERT INTO Nocase (Name) SELECT Name FROM DEBMaster;",
                 nullptr, nullptr, nullptr);
    sqlite3_open(path_.c_str(), &builtIn);  // SQLite's own LIKE: nothing registered
  }
  ~Workspace() {
    layer.reset();
    sqlite3_close(direct);
    sqlite3_close(builtIn);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<qrv::sql::Connection> layer;
  sqlite3* direct = nullptr;
  sqlite3* builtIn = nullptr;

 private:
  fs::path dir_;
  std::string path_;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

// Reads every row of a direct query; returns the rows and text bytes read.
size_t readDirect(sqlite3* db, const char* sql, benchmark::State& state) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return 0;
  }
  size_t rows = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* p = sqlite3_column_text(st, 0);
    benchmark::DoNotOptimize(p);
    ++rows;
  }
  sqlite3_finalize(st);
  return rows;
}

size_t readLayer(const char* sql) {
  auto rs = workspace().layer->query(sql);
  size_t rows = 0;
  while (rs->next()) {
    benchmark::DoNotOptimize(rs->text(0));
    ++rows;
  }
  return rows;
}

void BM_Sort_Layer(benchmark::State& state) {
  for (auto _ : state)
    if (readLayer("SELECT [Name] FROM DEBMaster WITH (NOLOCK) ORDER BY [Name]") != kNames) state.SkipWithError("rows");
}

void BM_Sort_Icu(benchmark::State& state) {
  for (auto _ : state)
    if (readDirect(workspace().direct, "SELECT Name FROM DEBMaster ORDER BY Name", state) != kNames)
      state.SkipWithError("rows");
}

void BM_Sort_Nocase(benchmark::State& state) {
  for (auto _ : state)
    if (readDirect(workspace().builtIn, "SELECT Name FROM Nocase ORDER BY Name", state) != kNames)
      state.SkipWithError("rows");
}

// The debtor search: a part of the name anywhere in it.
void BM_Like_Layer(benchmark::State& state) {
  size_t found = 0;
  for (auto _ : state) found = readLayer("SELECT [Name] FROM DEBMaster WITH (NOLOCK) WHERE [Name] LIKE '%ds 1%'");
  state.counters["found"] = static_cast<double>(found);
}

void BM_Like_Icu(benchmark::State& state) {
  size_t found = 0;
  for (auto _ : state) found = readDirect(workspace().direct, "SELECT Name FROM DEBMaster WHERE Name LIKE '%ds 1%'", state);
  state.counters["found"] = static_cast<double>(found);
}

void BM_Like_Nocase(benchmark::State& state) {
  size_t found = 0;
  for (auto _ : state) found = readDirect(workspace().builtIn, "SELECT Name FROM Nocase WHERE Name LIKE '%ds 1%'", state);
  state.counters["found"] = static_cast<double>(found);
}

BENCHMARK(BM_Sort_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Icu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Nocase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Like_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Like_Icu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Like_Nocase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
