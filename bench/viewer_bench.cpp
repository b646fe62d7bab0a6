// Opening the parameter and access viewer on a realistic load: 2,000 parameters and 1,500 access
// rules, from construction to the window shown and painted. Beside it, in the same run, the floor:
// a minimal window (a dialog with one label) shown and painted the same way, and the viewer with
// empty lists (what the two grids and their search bars cost without rows).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/windows/parameter_viewer_window.h"
#include "data/app_context.h"
#include "platform/clock.h"
#include "session/dialog_port.h"

namespace qrv {
namespace {

const char* const kModules[] = {"SYS", "GLG", "CRD", "DEB", "STK", "POS", "PUR", "GSM",
                                "UTL", "COF", "TIL", "VIP", "REP", "TSH", "SVM"};

class Load {
 public:
  Load() : clock_(LocalTime{2025, 12, 10, 14, 5, 9, 0}) {
    dir_ = std::filesystem::temp_directory_path() / ("qrv_viewer_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Session");
    ctx_ = std::make_unique<OwningAppContext>(dialogs_, clock_);
    Session& s = ctx_->session;
    s.gEXEPath = dir_.string() + "/";
    s.gUserCode = "USR01";
    s.gCO = "01";
    s.gBranch = "001";
  }
  ~Load() { std::filesystem::remove_all(dir_); }

  void fill(int parameters, int rules) {
    Session& s = ctx_->session;
    s.gParameters.clear();
    s.gAccessRules.clear();
    for (int i = 0; i < parameters; ++i) {
      const char* family = i < 300 ? "CO" : i < 400 ? "BRANCH" : kModules[i % 15];
      s.gParameters.append({family, i % 300 + 1, "Parameter " + std::to_string(i) + " of the suite",
                            "Value " + std::to_string(i * 7)});
    }
    for (int i = 0; i < rules; ++i)
      s.gAccessRules.append({kModules[i % 15], i / 15 + 1, i % 3 ? "Y" : "N", "Access rule " + std::to_string(i)});
  }

  AppContext& ctx() { return *ctx_; }

 private:
  std::filesystem::path dir_;
  RecordingDialogPort dialogs_;
  FixedClock clock_;
  std::unique_ptr<OwningAppContext> ctx_;
};

// Shows a window and lets it paint once.
void showAndPaint(QWidget& window) {
  window.show();
  window.repaint();
  QApplication::processEvents();
}

void BM_MinimalWindow(benchmark::State& state) {
  for (auto _ : state) {
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("System Parameter & Access Codes"));
    window.resize(900, 640);
    showAndPaint(window);
  }
}

void BM_ViewerOpen(benchmark::State& state) {
  Load load;
  load.fill(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    TfrmQRV950 viewer(load.ctx());
    showAndPaint(viewer);
  }
  state.counters["rows"] = static_cast<double>(state.range(0) + state.range(1));
}

BENCHMARK(BM_MinimalWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ViewerOpen)->Args({0, 0})->Args({2000, 1500})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace qrv

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
