// Loading parameters and access rights for a realistic suite, and looking them up.
//
// Suite: 2,000 parameter definitions with 5,000 override rows (of all five scopes, for this and
// other companies, branches and groups) and 1,500 access rules with 3,000 group and user rows,
// on the embedded database. Look-ups: 1,000 mixed hits and misses per iteration.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/app_context.h"
#include "security/access.h"
#include "security/parameters.h"

namespace qrv {
namespace {

// Fifteen module codes. Definitions and overrides pick from them by index.
const char* const kModules[] = {"SYS", "GLG", "CRD", "DEB", "STK", "POS", "PUR", "GSM",
                                "UTL", "COF", "TIL", "VIP", "REP", "TSH", "SVM"};

// Builds a common and a main embedded database in a temporary directory and fills both once, when
// the Suite is constructed.
class Suite {
 public:
  Suite() : clock_(LocalTime{2025, 12, 10, 14, 5, 9, 0}) {
    dir_ = std::filesystem::temp_directory_path() / ("qrv_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "SQL");
    ctx_ = std::make_unique<OwningAppContext>(dialogs_, clock_);
    Session& s = ctx_->session;
    s.gEXEPath = dir_.string() + "/";
    s.gSQLPath = s.gEXEPath + "SQL/";
    s.gCmnConnector = "SQLite";
    s.gCmnDBName = (dir_ / "common.db").string();
    s.gUserCode = "USR01";
    s.gUserGroup = "CLERK";
    // Both connections must be open before fill(), which writes through each of them.
    ctx_->cData.ConnectDB_Common();
    ctx_->gData.ConnectDB_QRV("SQLite", "", (dir_ / "main.db").string(), "", "", "N");
    fill();
  }
  // The context goes first, then the directory holding its database files.
  ~Suite() {
    ctx_.reset();
    std::filesystem::remove_all(dir_);
  }
  AppContext& ctx() { return *ctx_; }

 private:
  void fill() {
    sql::Connection& common = ctx_->cData.connection();
    sql::Connection& main = ctx_->gData.connection();
    // The parameter definitions and the access rule list go into the common database. The
    // overrides go into the main one.
    common.execute(
        "CREATE TABLE vcSysParmControl ([Suite] nvarchar(10), [ParmType] nvarchar(10), [ModCode] nvarchar(10), "
        "[ParmNo] int, [ParmName] nvarchar(100), [DefaultValue] nvarchar(255))");
    common.execute(
        "CREATE TABLE vcSysAccess ([Suite] nvarchar(10), [ModCode] nvarchar(10), [AccessNo] int, "
        "[AccessName] nvarchar(100))");
    main.execute(
        "CREATE TABLE SYSParameter ([CO] nvarchar(10), [Branch] nvarchar(10), [ModCode] nvarchar(10), "
        "[UserCode] nvarchar(20), [ParamNo] int, [ParamValue] nvarchar(255))");
    main.execute(
        "CREATE TABLE SYSGrpParam ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
        "[ParamNo] int, [ParamValue] nvarchar(255))");
    main.execute(
        "CREATE TABLE SysTax ([TaxCode] nvarchar(10), [TaxDesc] nvarchar(50), [TaxRate] float, "
        "[FromDate] nvarchar(10), [ToDate] nvarchar(10), [SeqNo] int)");
    main.execute(
        "CREATE TABLE SYSGrpAccess ([CO] nvarchar(10), [UserGroup] nvarchar(20), [ModCode] nvarchar(10), "
        "[AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    main.execute(
        "CREATE TABLE SYSUserAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
        "[ModCode] nvarchar(10), [AccessNo] int, [AccessName] nvarchar(100), [Options] nvarchar(1))");
    main.execute("CREATE TABLE SysRepAccessLevel ([AccessLevel] int, [Description] nvarchar(50))");
    main.execute("CREATE TABLE SYSGrpRepAccess ([UserGroup] nvarchar(20), [AccessLevel] int)");
    main.execute(
        "CREATE TABLE SYSUserRepAccess ([CO] nvarchar(10), [Branch] nvarchar(10), [UserCode] nvarchar(20), "
        "[AccessLevel] int, [AllowAccess] int)");

    // A fixed seed gives every run the same rows.
    std::mt19937 rng(42);
    // Returns 0..n-1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    // 2,000 definitions: 200 company, 200 branch, 100 user, 1,500 module parameters.
    common.begin();
    for (int i = 1; i <= 2000; ++i) {
      // i in 1..200 gives C, 201..400 gives B, 401..500 gives U and 501..2000 gives M. For C, B
      // and U the number is 1+(i-1)%200, e.g. i=401 gives 1 and i=500 gives 100. For M each run of
      // 15 consecutive i shares one number and takes all 15 modules: i=501 is PUR number 1, and
      // i=2000 gives number 100. Each module so gets numbers 1..100.
      std::string type = i <= 200 ? "C" : i <= 400 ? "B" : i <= 500 ? "U" : "M";
      std::string mod = type == "M" ? kModules[i % 15] : "";
      int no = type == "M" ? 1 + (i - 501) / 15 : 1 + (i - 1) % 200;
      common.execute("INSERT INTO vcSysParmControl VALUES ('QUORVEL', '" + type + "', '" + mod + "', " +
                     std::to_string(no) + ", 'Parameter " + std::to_string(i) + "', 'D" + std::to_string(i) + "')");
    }
    // 1,500 access rules: 100 per module.
    for (int m = 0; m < 15; ++m)
      for (int no = 1; no <= 100; ++no)
        common.execute(std::string("INSERT INTO vcSysAccess VALUES ('QUORVEL', '") + kModules[m] + "', " +
                       std::to_string(no) + ", 'Rule')");
    common.commit();

    // Repeated entries weight the picks toward the loads' company "01", blank branch, group CLERK
    // and user USR01: three in four, two in four, two in three and two in three.
    const char* companies[] = {"01", "01", "01", "02"};
    const char* branches[] = {"", "", "001", "002"};
    const char* groups[] = {"CLERK", "CLERK", "ADMIN"};
    const char* users[] = {"USR01", "USR01", "USR02"};
    main.begin();
    // 5,000 overrides: 4,000 in SYSParameter over every scope, 1,000 group rows.
    for (int i = 0; i < 4000; ++i) {
      // A third of the rows have no module. A tenth carry USR01. Numbers run to 320, past every
      // defined number (at most 200), so some overrides match no definition.
      std::string mod = pick(3) == 0 ? "" : kModules[pick(15)];
      main.execute(std::string("INSERT INTO SYSParameter VALUES ('") + companies[pick(4)] + "', '" +
                   branches[pick(4)] + "', '" + mod + "', '" + (pick(10) == 0 ? "USR01" : "") + "', " +
                   std::to_string(1 + pick(320)) + ", 'V" + std::to_string(i) + "')");
    }
    for (int i = 0; i < 1000; ++i)
      main.execute(std::string("INSERT INTO SYSGrpParam VALUES ('") + companies[pick(4)] + "', '" + groups[pick(3)] +
                   "', '" + kModules[pick(15)] + "', " + std::to_string(1 + pick(150)) + ", 'G" + std::to_string(i) +
                   "')");
    for (int i = 0; i < 6; ++i)
      main.execute("INSERT INTO SysTax VALUES ('T" + std::to_string(i) + "', 'Tax', 15, '2020/01/01', '2099/12/31', " +
                   std::to_string(i) + ")");
    // 3,000 access overrides: 1,500 group rows, 1,500 user rows.
    const char* values[] = {"Y", "N", "S", "D", "G", "V"};
    // Access numbers run to 110, past the 100 rules per module, so some rows name no rule.
    for (int i = 0; i < 1500; ++i)
      main.execute(std::string("INSERT INTO SYSGrpAccess VALUES ('") + companies[pick(4)] + "', '" + groups[pick(3)] +
                   "', '" + kModules[pick(15)] + "', " + std::to_string(1 + pick(110)) + ", '', '" + values[pick(6)] +
                   "')");
    for (int i = 0; i < 1500; ++i)
      main.execute(std::string("INSERT INTO SYSUserAccess VALUES ('") + companies[pick(4)] + "', '" +
                   (pick(2) ? "001" : "002") + "', '" + users[pick(3)] + "', '" + kModules[pick(15)] + "', " +
                   std::to_string(1 + pick(110)) + ", '', '" + values[pick(6)] + "')");
    // Twenty report levels, with the ten odd ones granted to CLERK.
    for (int level = 1; level <= 20; ++level) {
      main.execute("INSERT INTO SysRepAccessLevel VALUES (" + std::to_string(level) + ", 'Level')");
      if (level % 2) main.execute("INSERT INTO SYSGrpRepAccess VALUES ('CLERK', " + std::to_string(level) + ")");
    }
    main.commit();
  }

  std::filesystem::path dir_;
  RecordingDialogPort dialogs_;
  FixedClock clock_;
  std::unique_ptr<OwningAppContext> ctx_;
};

// Built on first call and shared by every benchmark. The set-up stays out of the timings.
Suite& suite() {
  static Suite s;
  return s;
}

void BM_LoadParameters(benchmark::State& state) {
  AppContext& ctx = suite().ctx();
  for (auto _ : state) {
    if (!par_LoadParameters(ctx, "01", "001")) state.SkipWithError(ctx.session.gErrorMsg.c_str());
  }
  // The count left by the last load.
  state.counters["parameters"] = static_cast<double>(ctx.session.gParameters.size());
}
BENCHMARK(BM_LoadParameters)->Unit(benchmark::kMillisecond);

void BM_LoadAccess(benchmark::State& state) {
  AppContext& ctx = suite().ctx();
  for (auto _ : state) {
    if (!acc_LoadAccess(ctx, "01", "001", "USR01")) state.SkipWithError(ctx.session.gErrorMsg.c_str());
  }
  state.counters["rules"] = static_cast<double>(ctx.session.gAccessRules.size());
}
BENCHMARK(BM_LoadAccess)->Unit(benchmark::kMillisecond);

// 1,000 look-ups per iteration: families in mixed case, numbers across the list and beyond it.
void BM_GetParam1000(benchmark::State& state) {
  AppContext& ctx = suite().ctx();
  // Loaded once, outside the timed loop, so only look-ups are measured.
  par_LoadParameters(ctx, "01", "001");
  std::vector<std::pair<std::string, int>> keys;
  const char* families[] = {"co", "BRANCH", "User", "sys", "GLG", "tsh", "XYZ"};
  // Families cycle with i%7 and numbers with (i*37)%320. For example, i=9 gives "User" with number
  // 1+333%320 = 14. "XYZ" is none of the modules.
  for (int i = 0; i < 1000; ++i) keys.emplace_back(families[i % 7], 1 + (i * 37) % 320);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& [code, no] : keys) found += !sfqrv_GetParam(ctx.session, code, no).empty();
    benchmark::DoNotOptimize(found);
  }
  // Reported per look-up: 1,000 items each iteration.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetParam1000)->Unit(benchmark::kMicrosecond);

void BM_GetAccess1000(benchmark::State& state) {
  AppContext& ctx = suite().ctx();
  acc_LoadAccess(ctx, "01", "001", "USR01");
  std::vector<std::pair<std::string, int>> keys;
  // Every tenth key is the lower-case "deb". Numbers reach 120, past the 100 rules. For example,
  // i=9 gives "deb" with 118, and i=10 gives "COF" with 11.
  for (int i = 0; i < 1000; ++i) keys.emplace_back(i % 10 == 9 ? "deb" : kModules[i % 15], 1 + (i * 13) % 120);
  for (auto _ : state) {
    std::size_t found = 0;
    for (const auto& [code, no] : keys) found += !sfqrv_GetAccess(ctx.session, code, no).empty();
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetAccess1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qrv

// Google Benchmark's own main. No QApplication is made, since nothing here is a widget.
BENCHMARK_MAIN();
