// The installation register at size: 5,000 customers, 20,000 servers and 100,000 databases on the
// embedded database, or N times as many with `--scale N` (every other argument goes to Google
// Benchmark). Measured as the user meets them: opening the customer list (the register
// connection, the window and its first screenful), a search by name and by suite account, and
// opening a customer's servers with their users and the first server's databases; each keystroke of
// the register's one search, and a record's history. Each is compared
// with a floor measured in the same run: the same statements through the register connection,
// reading as many rows as the window shows, without any window.
//
// Usage: register_bench [--scale N] [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/windows/grid_view.h"
#include "data/app_context.h"
#include "data/sql_builder.h"
#include "platform/clock.h"
#include "register/register_history.h"
#include "register/register_lists.h"
#include "register/register_search.h"
#include "register/windows/record_log_window.h"
#include "register/windows/customer_list_window.h"
#include "register/windows/register_window.h"
#include "register/windows/servers_window.h"
#include "schema/engine.h"
#include "schema/upgrade.h"
#include "session/dialog_port.h"

namespace qrv {
namespace {

namespace fs = std::filesystem;

constexpr int kCustomersAtScale1 = 5000;
constexpr int kServersPerCustomer = 4;    // 20,000 servers at scale 1
constexpr int kDatabasesPerServer = 5;    // 100,000 databases at scale 1
constexpr int kShownRows = GridModel::kBatchRows;
constexpr int kHistoryPerServer = 10;     // 200,000 history rows at scale 1
constexpr int kRowsPerInsert = 500;
constexpr int kInsertsPerTransaction = 20;

int theScale = 1;
int customers() { return kCustomersAtScale1 * theScale; }

class RegisterBench {
 public:
  RegisterBench() : clock_(LocalTime{2025, 12, 10, 14, 5, 9, 0}), ctx_(dialogs_, clock_) {
    dir_ = fs::temp_directory_path() / ("qrv_register_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "SQL");
    fs::create_directories(dir_ / "Session");
    Session& s = ctx_.session;
    s.gEXEPath = dir_.string() + "/";
    s.gSQLPath = s.gEXEPath + "SQL/";
    s.gUserCode = "USR01";
    s.gLocConnector = "SQLite";
    ctx_.systemRoot = s.gEXEPath;
    const fs::path config = dir_ / "Program Files" / "Common Files" / "Microsoft Shared" / "MSHelp16";
    fs::create_directories(config);
    std::FILE* f = std::fopen((config / "MSHelp16.cnf").string().c_str(), "w");
    std::fputs("[Register]\nConnector=SQLite\nHost=\nUser=\nPswd=\nDBName=register.db\nOnAzure=N\n", f);
    std::fclose(f);
    createTables();
    fill();
  }
  ~RegisterBench() {
    ctx_.cfgData.CloseDB_CFG();
    fs::remove_all(dir_);
  }
  AppContext& ctx() { return ctx_; }

 private:
  void createTables() {
    ctx_.session.gLocDBName = "register.db";
    ctx_.tData.ConnectDB_TIL();
    schema::SchemaEngine engine(ctx_);
    schema::upgradeDatabase(engine, schema::DatabaseKind::Register);
    ctx_.tData.CloseDB_TIL();
  }

  // Rows go in through the register connection: INSERTs of many rows each, a number of them in one
  // transaction. Each table's rows go in the order of their keys, so that a server's record number
  // is its place in the order of customers and servers (the history refers to it).
  class Writer {
   public:
    explicit Writer(sql::Connection& c) : c_(c) {}
    void add(const std::string& head, const std::string& values) {
      Pending& p = pending_[head];
      p.text += (p.rows == 0 ? head + " VALUES " : std::string(",")) + values;
      if (++p.rows == kRowsPerInsert) finish(p);
    }
    void flush() {
      for (auto& [head, p] : pending_)
        if (p.rows) finish(p);
      commit();
    }

   private:
    struct Pending {
      std::string text;
      int rows = 0;
    };
    void finish(Pending& p) {
      batch_ += p.text + " ;\n";
      p.text.clear();
      p.rows = 0;
      if (++statements_ == kInsertsPerTransaction) commit();
    }
    void commit() {
      if (batch_.empty()) return;
      c_.begin();
      c_.execute(batch_);
      c_.commit();
      batch_.clear();
      statements_ = 0;
    }
    sql::Connection& c_;
    std::map<std::string, Pending> pending_;
    std::string batch_;
    int statements_ = 0;
  };

  void fill() {
    const auto start = std::chrono::steady_clock::now();
    ctx_.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
    Writer w(ctx_.cfgData.connection());
    const std::string customerHead = "INSERT INTO CustMst ([CustID], [Name], [Status], [DEBAccount])";
    const std::string serverHead =
        "INSERT INTO ServerMst ([CO], [CustID], [ServerID], [Description], [ServerType], [SQLPort], [DBCount])";
    const std::string databaseHead =
        "INSERT INTO DatabaseMst ([CO], [CustID], [ServerID], [DBID], [CustNo], [DBName], [RegName], "
        "[RegLocation], [FixedUsers], [AppUsers], [OfflineTills], [SQLPort])";
    char name[64], account[16];
    for (int cust = 1; cust <= customers(); ++cust) {
      std::snprintf(name, sizeof name, "Customer %05d %s", cust, cust % 3 ? "Stores" : "Pharmacy");
      std::snprintf(account, sizeof account, "D%05d", cust);
      w.add(customerHead,
            "(" + QuotedStrArray({std::to_string(cust), name, cust % 10 ? "A" : "I", account}) + ")");
      for (int server = 1; server <= kServersPerCustomer; ++server) {
        w.add(serverHead, "(" +
                              QuotedStrArray({"01", std::to_string(cust), std::to_string(server),
                                              std::string(name) + " server", server == 1 ? "L" : "C", "1433",
                                              std::to_string(kDatabasesPerServer)}) +
                              ")");
        for (int db = 1; db <= kDatabasesPerServer; ++db)
          w.add(databaseHead, "(" +
                                  QuotedStrArray({"01", std::to_string(cust), std::to_string(server),
                                                  std::to_string(db), account, "QRV-" + std::to_string(db), name,
                                                  "Head office", std::to_string(1 + (cust + db) % 25), "2", "1",
                                                  "1433"}) +
                                  ")");
      }
    }
    w.flush();
    // A history for every server: changes of its description, newest last.
    const std::string historyHead =
        "INSERT INTO RegisterHistory ([RecordKind], [RecordID], [CustID], [FieldName], [OldText], [NewText], "
        "[DTODate], [DTOTime], [DTOUser], [DTOMacID])";
    for (int server = 1; server <= customers() * kServersPerCustomer; ++server)
      for (int change = 1; change <= kHistoryPerServer; ++change)
        w.add(historyHead,
              "(" +
                  QuotedStrArray({"Server", std::to_string(server),
                                  std::to_string(1 + (server - 1) / kServersPerCustomer), "Description",
                                  "server " + std::to_string(change - 1), "server " + std::to_string(change),
                                  "2025/12/10", "14:05:09", "USR01", "WS07"}) +
                  ")");
    w.flush();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "register at scale %d: %d customers, %d servers, %d databases, %d history rows in %.1f s\n",
                 theScale, customers(), customers() * kServersPerCustomer,
                 customers() * kServersPerCustomer * kDatabasesPerServer,
                 customers() * kServersPerCustomer * kHistoryPerServer, seconds);
  }

  fs::path dir_;
  RecordingDialogPort dialogs_;
  FixedClock clock_;
  OwningAppContext ctx_;
};

std::unique_ptr<RegisterBench> theBench;
RegisterBench& bench() {
  if (!theBench) theBench = std::make_unique<RegisterBench>();
  return *theBench;
}

// Reads up to `rows` rows of a statement on the register connection; the number read.
int readRows(AppContext& ctx, const std::string& sql, int rows) {
  auto rs = ctx.cfgData.query(sql);
  int n = 0;
  while (n < rows && rs->next()) {
    benchmark::DoNotOptimize(rs->text(0));
    ++n;
  }
  return n;
}

// ---- Opening the customer list

void BM_OpenCustomerList(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  ctx.cfgData.CloseDB_CFG();
  for (auto _ : state) {
    std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(ctx, nullptr)));
    list->show();  // opens the register connection's list: every customer by name
    benchmark::DoNotOptimize(list->grid()->model()->rowCount());
    list->close();
  }
  state.counters["rows shown"] = kShownRows;
}

void BM_OpenCustomerList_Floor(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  for (auto _ : state) {
    ctx.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
    benchmark::DoNotOptimize(readRows(ctx, customerListSql(""), kShownRows));
    ctx.cfgData.CloseDB_CFG();
  }
}

// ---- Searching the list

struct Search {
  CustomerSearch by;
  const char* text;
};
const Search kSearches[] = {{CustomerSearch::Name, "0123"}, {CustomerSearch::Account, "D0456"},
                            {CustomerSearch::Name, "pharmacy"}};

void BM_Search(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(ctx, nullptr)));
  list->show();
  const Search& s = kSearches[state.range(0)];
  int found = 0;
  for (auto _ : state) {
    list->showSearch(s.by);
    list->searchText()->setText(s.text);
    list->runSearch();
    found = list->grid()->model()->rowCount();
  }
  state.SetLabel(customerSearchLabel(s.by) + " '" + s.text + "'");
  state.counters["rows shown"] = found;
  list->close();
}

void BM_Search_Floor(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  ctx.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
  const Search& s = kSearches[state.range(0)];
  for (auto _ : state)
    benchmark::DoNotOptimize(readRows(ctx, customerListSql(customerSearchCondition(s.by, s.text)), kShownRows));
  state.SetLabel(customerSearchLabel(s.by) + " '" + s.text + "'");
  ctx.cfgData.CloseDB_CFG();
}

// ---- Opening a customer's servers

void BM_OpenServers(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(ctx, nullptr)));
  const int custId = static_cast<int>(state.range(0));
  int databases = 0;
  for (auto _ : state) {
    TfrmTSH201 servers(ctx, nullptr);
    servers.setCustomer(custId, "Customer");
    servers.show();  // servers with their users, then the first server's databases
    databases = servers.databaseGrid()->model()->rowCount();
    servers.close();
  }
  state.counters["databases shown"] = databases;
  list->close();
}

void BM_OpenServers_Floor(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  ctx.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
  const int custId = static_cast<int>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(readRows(ctx, customerServersSql(custId), kShownRows));
    benchmark::DoNotOptimize(readRows(ctx, serverDatabasesSql(custId, 1), kShownRows));
  }
  ctx.cfgData.CloseDB_CFG();
}

// ---- The register's one search, keystroke by keystroke

// What a user types, and the text of each keystroke: a customer's number, a database name found in
// every customer, a pharmacy, and a text found nowhere (every row is read).
const char* const kTyped[] = {"04999", "qrv-3", "pharm", "zzzzz"};

void BM_FindKeystroke(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(ctx, nullptr)));
  list->show();
  const std::string typed = kTyped[state.range(0)];
  std::size_t hits = 0;
  for (auto _ : state) {
    for (std::size_t n = 1; n <= typed.size(); ++n) {
      list->findText()->setText(QString::fromStdString(typed.substr(0, n)));
      list->runFind();
      hits = list->hits().size();
    }
  }
  state.SetLabel("'" + typed + "', per keystroke");
  state.counters["hits"] = static_cast<double>(hits);
  // Seconds per keystroke (shown with an SI prefix: "86m" is 86 ms).
  state.counters["per keystroke"] = benchmark::Counter(
      static_cast<double>(typed.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  list->close();
}

// The floor: the same rows read by the register connection without any text compared.
void BM_FindKeystroke_Floor(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  ctx.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
  for (auto _ : state)
    for (const char* table : {"CustMst", "ServerMst", "DatabaseMst", "DatabaseCO"})
      benchmark::DoNotOptimize(readRows(ctx, std::string("SELECT COUNT([RecID]) FROM ") + table, 1));
  state.SetLabel("every row counted, one keystroke");
  ctx.cfgData.CloseDB_CFG();
}

// ---- A record's history

void BM_History(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  std::unique_ptr<TfrmTSH200> list(static_cast<TfrmTSH200*>(createRegisterWindow(ctx, nullptr)));
  const int server = static_cast<int>(state.range(0));
  int rows = 0;
  for (auto _ : state) {
    std::unique_ptr<RecordLogWindow> log(RecordLogWindow::history(ctx, RegisterKind::Server, server, "Server", nullptr));
    rows = log->grid()->model()->rowCount();
  }
  state.counters["rows shown"] = rows;
  list->close();
}

void BM_History_Floor(benchmark::State& state) {
  AppContext& ctx = bench().ctx();
  ctx.cfgData.ConnectDB_CFG("SQLite", "", "register.db", "", "", "N");
  const int server = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(readHistory(ctx, RegisterKind::Server, server).size());
  ctx.cfgData.CloseDB_CFG();
}

// Registered once the scale is known: the middle and the last customer and server depend on it.
void registerBenchmarks() {
  const int lastCustomer = customers(), lastServer = customers() * kServersPerCustomer;
  benchmark::RegisterBenchmark("BM_OpenCustomerList", BM_OpenCustomerList)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_OpenCustomerList_Floor", BM_OpenCustomerList_Floor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Search", BM_Search)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Search_Floor", BM_Search_Floor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_OpenServers", BM_OpenServers)
      ->Arg(1)
      ->Arg(lastCustomer / 2)
      ->Arg(lastCustomer)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_OpenServers_Floor", BM_OpenServers_Floor)
      ->Arg(1)
      ->Arg(lastCustomer / 2)
      ->Arg(lastCustomer)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FindKeystroke", BM_FindKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_FindKeystroke_Floor", BM_FindKeystroke_Floor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_History", BM_History)->Arg(1)->Arg(lastServer)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_History_Floor", BM_History_Floor)
      ->Arg(1)
      ->Arg(lastServer)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace qrv

int main(int argc, char** argv) {
  // --scale N (or --scale=N) is this program's; every other argument is Google Benchmark's.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* scale = nullptr;
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) scale = argv[++i];
    else if (std::strncmp(argv[i], "--scale=", 8) == 0) scale = argv[i] + 8;
    else {
      argv[kept++] = argv[i];
      continue;
    }
    qrv::theScale = std::atoi(scale);
    if (qrv::theScale < 1) {
      std::fprintf(stderr, "register_bench: --scale takes a whole number from 1\n");
      return 2;
    }
  }
  argc = kept;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  qrv::registerBenchmarks();
  qrv::bench();  // the register is filled before the first measurement
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qrv::theBench.reset();
  return 0;
}
