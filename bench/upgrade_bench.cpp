// The upgrade run on an embedded till database: a full run on an empty database, and a second run
// on the database it left (the run every sign-in after an upgrade would do). Counters report the
// catalogue probes and change statements of one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/app_context.h"
#include "platform/clock.h"
#include "session/dialog_port.h"
#include "schema/upgrade.h"

namespace {

namespace fs = std::filesystem;

// A program context whose till database is a fresh file in its own folder.
struct Till {
  explicit Till(int n) : dir(fs::temp_directory_path() / ("qrv-upgrade-bench-" + std::to_string(n))) {
    fs::remove_all(dir);
    fs::create_directories(dir / "SQL");
    ctx = std::make_unique<qrv::OwningAppContext>(dialogs, clock);
    qrv::Session& s = ctx->session;
    s.gEXEPath = dir.string() + "/";
    s.gSQLPath = s.gEXEPath + "SQL/";
    s.gLocConnector = s.gDBConnector = "SQLite";
    s.gLocDBName = "till.db";
    ctx->tData.ConnectDB_TIL();
  }
  ~Till() {
    ctx.reset();
    fs::remove_all(dir);
  }
  fs::path dir;
  qrv::RecordingDialogPort dialogs;
  qrv::FixedClock clock{qrv::LocalTime{2025, 12, 10, 14, 5, 9, 0}};
  std::unique_ptr<qrv::OwningAppContext> ctx;
};

void report(benchmark::State& state, const qrv::schema::SchemaEngine& engine) {
  state.counters["probes"] = engine.probeCount();
  state.counters["changes"] = engine.changeCount();
}

void BM_FullRunOnEmptyTill(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Till till(n++);
    qrv::schema::SchemaEngine engine(*till.ctx);
    state.ResumeTiming();
    qrv::schema::tb_Upgrade(engine);
    state.PauseTiming();
    report(state, engine);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FullRunOnEmptyTill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SecondRun(benchmark::State& state) {
  Till till(1000);
  qrv::schema::tb_Upgrade(*till.ctx);
  for (auto _ : state) {
    qrv::schema::SchemaEngine engine(*till.ctx);
    qrv::schema::tb_Upgrade(engine);
    state.PauseTiming();
    report(state, engine);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SecondRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
