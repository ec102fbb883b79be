// How much UI-thread time the window spends on a large search: 255 modules
// that all answer every one of the twelve broadcasts. Run by hand:
//   build/tests/ui/window_benchmark
#include <benchmark/benchmark.h>

#include <QApplication>
#include <vector>

#include "support/engine_fakes.h"
#include "support/frame_builders.h"
#include "support/private_network.h"
#include "ui/qt/Unit1.h"

namespace vorlanth {
namespace {

constexpr int kModules = 255;

std::vector<testing::Bytes> Answers() {
  std::vector<testing::Bytes> answers;
  for (int n = 1; n <= kModules; ++n) answers.push_back(testing::NumberedModule(n).Datagram());
  return answers;
}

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

  std::vector<testing::Bytes> answers = Answers();
  testing::FakeLink link;
  TForm1 form{link};
};

// One whole search: the click, then per broadcast every module's answer,
// the pending repaint, and the tick.
void BM_SearchOf255ModulesAnsweringEveryBroadcast(benchmark::State& state) {
  BenchWindow bench;
  for (auto _ : state) {
    bench.form.Button1Click();
    for (int broadcast = 0; broadcast < 12; ++broadcast) {
      bench.AnswerBatch();
      bench.form.Timer1Timer();
    }
    QApplication::processEvents();
    if (bench.form.Controller().Mode() != ExchangeMode::Idle) {
      state.SkipWithError("search did not end");
    }
  }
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
}
BENCHMARK(BM_FirstBatchOf255NewModules)->Unit(benchmark::kMillisecond);

// A later batch: every module answering again, all repeats.
void BM_BatchOf255RepeatedAnswers(benchmark::State& state) {
  BenchWindow bench;
  bench.form.Button1Click();
  bench.AnswerBatch();
  for (auto _ : state) bench.AnswerBatch();
}
BENCHMARK(BM_BatchOf255RepeatedAnswers)->Unit(benchmark::kMicrosecond);

// Rewriting one list row with the texts it already shows.
void BM_ShowDeviceRowWithUnchangedTexts(benchmark::State& state) {
  BenchWindow bench;
  bench.form.Button1Click();
  bench.AnswerBatch();
  int row = 1;
  for (auto _ : state) {
    bench.form.ShowDeviceRow(row);
    row = row % kModules + 1;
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
