// What the T-SQL layer of the embedded backend costs compared with calling SQLite directly:
// the time sheet list query over 100,000 rows (every column read as text, as the grid does) and a
// batch of 1,000 INSERT lines built with the SQL text builder, executed in one transaction. The
// direct connection has the layer's collation registered, which the table's character columns
// declare (what that collation costs against SQLite's own is collation_bench's subject).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <vector>

#include "session/session.h"
#include "data/sql_builder.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite/sqlite_text_rules.h"
#include "platform/sql/sqlite/tsql_parser.h"

namespace {

namespace fs = std::filesystem;

const char* kCreate =
    "CREATE TABLE [dbo].[SVMTimeSheet] ([RecID] int IDENTITY(1, 1) NOT NULL, [CO] nvarchar(10), [Branch] "
    "nvarchar(10), [Notes] nvarchar(1024), [DateLogged] nvarchar(10), [TimeLogged] nvarchar(8), [Account] "
    "nvarchar(10), [Name] nvarchar(50), [Contact] nvarchar(50), [Cellphone] nvarchar(20), [TechCode] nvarchar(10), "
    "[BillCode] nvarchar(10), [Category] nvarchar(10), [DateStarted] nvarchar(10), [TimeStarted] nvarchar(8), "
    "[DateComplete] nvarchar(10), [TimeComplete] nvarchar(8), [JobNo] int DEFAULT 0 NOT NULL, [TotalHours] "
    "nvarchar(10), [Hours] float DEFAULT 0 NOT NULL, [LOB] nvarchar(10), [JobType] nvarchar(10), [TicketNo] int "
    "DEFAULT 0 NOT NULL, [MondayTaskID] bigint DEFAULT 0 NOT NULL, [ProjCode] nvarchar(10), [DTODate] nvarchar(10), "
    "[DTOTime] nvarchar(8), [DTOUser] nvarchar(10), [DTOMacID] nvarchar(20))";

const char* kListQuery =
    "SELECT * FROM SVMTimeSheet WITH (NOLOCK)\n WHERE CO = 'C1'\n AND Branch = 'B1'\n AND TechCode = 'T1'\n"
    " AND DateComplete = ''\n ORDER BY DateStarted DESC, TimeStarted DESC";

// The same query in SQLite's own dialect.
const char* kListQueryDirect =
    "SELECT * FROM SVMTimeSheet WHERE CO = 'C1' AND Branch = 'B1' AND TechCode = 'T1' AND DateComplete = '' "
    "ORDER BY DateStarted DESC, TimeStarted DESC";

// One INSERT as the time logging window builds it: quoted values through the SQL text builder, the
// record stamp in the form sfg_AddDTO writes it, and the line added to the statement buffer.
void addInsert(qrv::Session& session, long n) {
  const std::string day = "2025/12/" + std::to_string(10 + n % 18);
  const std::vector<std::string> values = {
      "C1", "B1", "Task number " + std::to_string(n) + " for St Mary's Road", day, "08:00:00",
      "ACC" + std::to_string(n % 500), "Acme", "Jo", "0821234567", "T1", "STD", "CAT1", day, "", "", "",
      std::to_string(n % 97), "", std::to_string((n % 16) * 0.25), "SUP", "", "0", "0", ""};
  std::string text =
      "INSERT INTO SVMTimeSheet ( [CO], [Branch], [Notes], [DateLogged], [TimeLogged], [Account], [Name], "
      "[Contact], [Cellphone], [TechCode], [BillCode], [Category], [DateStarted], [TimeStarted], [DateComplete], "
      "[TimeComplete], [JobNo], [TotalHours], [Hours], [LOB], [JobType], [TicketNo], [MondayTaskID], [ProjCode], "
      "[DTODate], [DTOTime], [DTOUser], [DTOMacID]  ) VALUES ( ";
  for (const std::string& v : values) text += qrv::QuotedStr(v) + ",";
  text += "'2025/12/10','14:05:09','USR01','WS07')";
  qrv::sfg_AddSQL(session, text, "");
}

// The batch an executor sends for a buffer of `count` inserts: the lines joined by line breaks.
std::string batchOf(long first, int count) {
  qrv::Session session;
  for (int i = 0; i < count; ++i) addInsert(session, first + i);
  std::string batch;
  for (const std::string& line : session.gSQL) {
    if (!batch.empty()) batch += "\n";
    batch += line;
  }
  return batch;
}

class Workspace {
 public:
  Workspace() {
    dir_ = fs::temp_directory_path() / ("qrv-dialect-bench-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

std::unique_ptr<qrv::sql::Connection> openLayer(const std::string& file) {
  qrv::sql::ConnectionTarget target;
  target.provider = "SQLite";
  target.database = workspace().file(file);
  return qrv::sql::openConnection(target);
}

sqlite3* openDirect(const std::string& file) {
  sqlite3* db = nullptr;
  sqlite3_open(workspace().file(file).c_str(), &db);
  sqlite3_busy_timeout(db, 10000);
  qrv::sql::sqlite::registerTextRules(db);
  return db;
}

// A workspace of 100,000 time entries, created once through the layer.
const std::string& listWorkspace() {
  static const std::string name = [] {
    auto conn = openLayer("list.db");
    conn->execute(kCreate);
    conn->execute("ALTER TABLE [dbo].[SVMTimeSheet]  ADD CONSTRAINT [SVMTimeSheet_idx00] PRIMARY KEY ([RecID])");
    conn->begin();
    for (long n = 0; n < 100000; n += 1000) conn->execute(batchOf(n, 1000));
    conn->commit();
    return std::string("list.db");
  }();
  return name;
}

void BM_ListQuery_Layer(benchmark::State& state) {
  auto conn = openLayer(listWorkspace());
  for (auto _ : state) {
    auto rs = conn->query(kListQuery);
    size_t rows = 0, bytes = 0;
    int columns = rs->columnCount();
    while (rs->next()) {
      ++rows;
      for (int c = 0; c < columns; ++c) bytes += rs->text(c).size();
    }
    if (rows != 100000) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_ListQuery_Direct(benchmark::State& state) {
  listWorkspace();
  sqlite3* db = openDirect(listWorkspace());
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kListQueryDirect, -1, &st, nullptr);
    size_t rows = 0, bytes = 0;
    int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < columns; ++c) {
        const unsigned char* p = sqlite3_column_text(st, c);
        std::string text = p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, c)) : "";
        bytes += text.size();
      }
    }
    sqlite3_finalize(st);
    if (rows != 100000) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
}

// A fresh file per run: the benchmark library calls each function more than once.
std::string freshFile(const char* stem) {
  static int runs = 0;
  return std::string(stem) + "-" + std::to_string(++runs) + ".db";
}

// Each iteration sends a batch text never seen before, as the program does.
void BM_InsertBatch_Layer(benchmark::State& state) {
  auto conn = openLayer(freshFile("insert-layer"));
  conn->execute(kCreate);
  long next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string batch = batchOf(next, 1000);
    next += 1000;
    state.ResumeTiming();
    conn->begin();
    conn->execute(batch);
    conn->commit();
  }
}

void BM_InsertBatch_Direct(benchmark::State& state) {
  const std::string file = freshFile("insert-direct");
  {
    auto conn = openLayer(file);  // the same table, declared by the layer
    conn->execute(kCreate);
  }
  sqlite3* db = openDirect(file);
  long next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string batch = batchOf(next, 1000);
    next += 1000;
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    char* err = nullptr;
    if (sqlite3_exec(db, batch.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      state.SkipWithError(err ? err : "insert failed");
      sqlite3_free(err);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
}

// The layer's own share of the batch: reading and translating the 1,000 INSERT lines.
void BM_InsertBatch_TranslationOnly(benchmark::State& state) {
  const std::string batch = batchOf(0, 1000);
  for (auto _ : state) benchmark::DoNotOptimize(qrv::sql::tsql::parseBatch(batch));
}

BENCHMARK(BM_ListQuery_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListQuery_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBatch_Layer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBatch_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertBatch_TranslationOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
