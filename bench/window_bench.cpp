// The UI thread's work for a worst-case search in the real window on the
// offscreen platform: 255 modules, each answering every one of the twelve
// broadcasts, delivered as the window's socket hands them over, with the
// repaints the event loop makes between batches. Run by hand:
//   build/bench/window_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "search_storm.h"
#include "support/engine_fakes.h"
#include "support/private_network.h"
#include "ui/qt/Unit1.h"

namespace vorlanth {
namespace {

// The shown window, exchanges going to a fake link.
struct BenchWindow {
  BenchWindow() {
    form.show();
    QApplication::processEvents();
  }
  // Every module answers once; then the window repaints what changed.
  void AnswerBatch() {
    for (const auto& answer : answers) form.IdUDPServer1UDPRead(answer);
    QApplication::processEvents();
  }
  void Search() {
    bench::RunSearch([this] { form.Button1Click(); }, [this] { AnswerBatch(); },
                     [this] { form.Timer1Timer(); });
  }

  std::vector<testing::Bytes> answers = bench::ModuleAnswers(bench::kStormModules);
  testing::FakeLink link;
  TForm1 form{link};
};

// One whole search: the click, then per broadcast every module's answer,
// the pending repaint, and the tick.
void BM_SearchOf255ModulesAnsweringEveryBroadcast(benchmark::State& state) {
  BenchWindow bench;
  for (auto _ : state) {
    bench.Search();
    if (bench.form.Controller().Mode() != ui::ExchangeMode::Idle) {
      state.SkipWithError("search did not end");
    }
    if (bench.form.Table().DeviceCount() != bench::kStormModules) {
      state.SkipWithError("modules lost");
    }
  }
  state.counters["per_datagram"] =
      bench::PerDatagram(bench::kBroadcastsPerSearch * bench::kStormModules);
}
BENCHMARK(BM_SearchOf255ModulesAnsweringEveryBroadcast)->Unit(benchmark::kMillisecond);

// The worst batch: the first answers of all 255 modules arriving together,
// each new one rewriting the whole list, then one repaint.
void BM_FirstBatchOf255NewModules(benchmark::State& state) {
  BenchWindow bench;
  for (auto _ : state) {
    bench.form.Button1Click();
    bench.AnswerBatch();
  }
  state.counters["per_datagram"] = bench::PerDatagram(bench::kStormModules);
}
BENCHMARK(BM_FirstBatchOf255NewModules)->Unit(benchmark::kMillisecond);

// A later batch: every module answering again, all repeats.
void BM_BatchOf255RepeatedAnswers(benchmark::State& state) {
  BenchWindow bench;
  bench.form.Button1Click();
  bench.AnswerBatch();
  for (auto _ : state) bench.AnswerBatch();
  state.counters["per_datagram"] = bench::PerDatagram(bench::kStormModules);
}
BENCHMARK(BM_BatchOf255RepeatedAnswers)->Unit(benchmark::kMicrosecond);

// Rewriting one list row with the texts it already shows.
void BM_ShowDeviceRowWithUnchangedTexts(benchmark::State& state) {
  BenchWindow bench;
  bench.form.Button1Click();
  bench.AnswerBatch();
  int row = 1;
  for (auto _ : state) {
    bench.form.View().ShowDeviceRow(row);
    row = row % bench::kStormModules + 1;
  }
}
BENCHMARK(BM_ShowDeviceRowWithUnchangedTexts);

}  // namespace
}  // namespace vorlanth

int main(int argc, char** argv) {
  // Nothing here opens a socket; the private network only makes sure of it.
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
