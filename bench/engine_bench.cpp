// The UI thread's work for a worst-case search, engine only: 255 modules,
// each answering every one of the 12 broadcasts, through the controller with
// a view that does nothing.
//   build/bench/engine_bench
#include <benchmark/benchmark.h>

#include "protocol/text_forms.h"
#include "search_storm.h"
#include "ui/device_table.h"
#include "ui/exchange_controller.h"

namespace vorlanth {
namespace {

class NullView : public ui::ExchangeView {
 public:
  void SetStatusText(const std::string&) override {}
  void AddLogLine(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
  void SetDeviceRowCount(int) override {}
  void ShowDeviceRow(int) override {}
  void FillSettings(int) override {}
  void TellReplyDiffers(const std::string&) override {}
};

// A view that computes the texts a real device list would show, so the cost
// of the text forms is counted too.
class TextComputingView : public NullView {
 public:
  explicit TextComputingView(const ui::DeviceTable& table) : table_(table) {}
  void ShowDeviceRow(int row) override {
    const ModuleFrame& record = table_.Row(row);
    benchmark::DoNotOptimize(NameText(record));
    benchmark::DoNotOptimize(IpText(record));
    benchmark::DoNotOptimize(ModuleMacText(record));
  }

 private:
  const ui::DeviceTable& table_;
};

class NullLink : public UdpLink {
 public:
  void Open() override {}
  void Broadcast(std::span<const std::uint8_t>, std::uint16_t) override {}
};

class NullTimer : public RetransmitTimer {
 public:
  void Start() override {}
  void Stop() override {}
};

template <typename View>
void RunStormSearch(benchmark::State& state, View& view, ui::DeviceTable& table) {
  const int modules = static_cast<int>(state.range(0));
  const auto answers = bench::ModuleAnswers(modules);
  NullLink link;
  NullTimer timer;
  ui::ExchangeController controller(table, view, link, timer);
  for (auto _ : state) {
    bench::RunSearch([&] { controller.StartSearch(); },
                     [&] {
                       for (const auto& answer : answers) controller.OnDatagram(answer);
                     },
                     [&] { controller.OnTick(); });
    if (table.DeviceCount() != modules) state.SkipWithError("modules lost");
    if (controller.Mode() != ui::ExchangeMode::Idle) state.SkipWithError("search did not end");
  }
  state.counters["per_datagram"] = bench::PerDatagram(bench::kBroadcastsPerSearch * modules);
}

void BM_StormSearchNullView(benchmark::State& state) {
  ui::DeviceTable table;
  NullView view;
  RunStormSearch(state, view, table);
}
BENCHMARK(BM_StormSearchNullView)
    ->Arg(bench::kStormModules)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond);

void BM_StormSearchWithRowTexts(benchmark::State& state) {
  ui::DeviceTable table;
  TextComputingView view(table);
  RunStormSearch(state, view, table);
}
BENCHMARK(BM_StormSearchWithRowTexts)->Arg(bench::kStormModules)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorlanth

BENCHMARK_MAIN();
