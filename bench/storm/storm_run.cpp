#include "storm_run.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "protocol/module_frame.h"
#include "ui/device_table.h"

namespace vorlanth::storm {
namespace {

// A search takes 2200 ms; the idle span is that and the pause after it.
constexpr double kSearchMs = 2200;
// Longer than a search, in case one overruns; the flood never outlasts it.
constexpr auto kFloodLimit = std::chrono::seconds(3);

// modsim's module n answers with id 02:4D:53:00:nn:nn.
bool IsSimulatedModuleId(const MacAddress& id, int modules) {
  if (id[0] != 0x02 || id[1] != 0x4D || id[2] != 0x53 || id[3] != 0x00) return false;
  const int number = id[4] * 256 + id[5];
  return number >= 1 && number <= modules;
}

}  // namespace

bool HoldsOnlyRealAnswers(const ui::DeviceTable& table, int modules) {
  std::set<MacAddress> ids;
  for (int row = 1; row <= table.DeviceCount(); ++row) {
    const ModuleFrame& record = table.Row(row);
    if (ReplyCode(record) != REPLY_SEARCH) return false;
    if (!IsSimulatedModuleId(ModuleId(record), modules)) return false;
    if (!ids.insert(ModuleId(record)).second) return false;
  }
  return true;
}

StormRun::StormRun(const Options& options, const StormPlatform& platform, StormWindow& window,
                   StormTexts texts, JunkFlood* flood)
    : options_(options),
      platform_(platform),
      window_(window),
      texts_(std::move(texts)),
      flood_(flood) {
  results_.reserve(static_cast<std::size_t>(options.searches));
}

void StormRun::Run() {
  rcvbuf_errors_at_start_ = platform_.ReceiveBufferErrors();
  if (options_.probe) window_.StartProbe([this] { ProbeTick(); });
  // The probe's first gap then falls before the first click. What the UI
  // thread spends over a search's span with nothing to do but the probe
  // and the event loop tells how much of a search's CPU time is theirs.
  window_.Pause(kPauseBetweenSearchesMs);
  const CpuMs idle_before = platform_.ThreadCpu();
  const double idle_start = platform_.NowMs();
  window_.Pause(kSearchMs + kPauseBetweenSearchesMs);
  idle_span_ms_ = platform_.NowMs() - idle_start;
  idle_cpu_ = platform_.ThreadCpu() - idle_before;
  for (int search = 1; search <= options_.searches; ++search) {
    OneSearch();
    if (search == options_.rss_after) memory_kb_after_.emplace_back(search, platform_.MemoryKb());
    if (options_.verbose) {
      const std::string memory = texts_.memory + " " + std::to_string(platform_.MemoryKb()) + " kB";
      std::printf("%s\n", SearchLine(search, results_.back(), memory).c_str());
      std::fflush(stdout);
    }
  }
  if (options_.probe) window_.StopProbe();
  memory_kb_after_.emplace_back(options_.searches, platform_.MemoryKb());
  // Before modsim's log is read for the summary, which the process does
  // not keep.
  peak_memory_kb_ = platform_.PeakMemoryKb();
  rcvbuf_errors_at_end_ = platform_.ReceiveBufferErrors();
}

void StormRun::OneSearch() {
  SearchResult result;
  search_gaps_.Clear();
  const long errors_before = platform_.ReceiveBufferErrors();
  const CpuMs cpu_before = platform_.ThreadCpu();
  result.click_s = platform_.ModsimSeconds();
  recording_ = true;
  window_.ClickSearch();
  if (flood_ != nullptr) flood_->Start(kFloodLimit);
  result.end_s = window_.RunUntilSearchEnds();
  recording_ = false;
  if (flood_ != nullptr) {
    flood_->Stop();
    result.junk_sent = flood_->Sent();
  }
  result.found = window_.Table().DeviceCount();
  result.only_real_rows = WindowHoldsOnlyRealAnswers();
  result.max_gap_ms = search_gaps_.MaxMs();
  result.p99_gap_ms = search_gaps_.QuantileMs(0.99);
  all_gaps_.Merge(search_gaps_);
  // The answers to the last request, and any junk still queued, arrive
  // while the window is idle.
  window_.Pause(kPauseBetweenSearchesMs);
  result.ui_cpu = platform_.ThreadCpu() - cpu_before;
  result.rcvbuf_errors = platform_.ReceiveBufferErrors() - errors_before;
  results_.push_back(result);
}

void StormRun::ProbeTick() {
  const double now = platform_.NowMs();
  if (recording_ && last_probe_ms_ > 0) search_gaps_.Add(now - last_probe_ms_);
  last_probe_ms_ = now;
}

bool StormRun::WindowHoldsOnlyRealAnswers() const {
  const ui::DeviceTable& table = window_.Table();
  return HoldsOnlyRealAnswers(table, options_.modules) &&
         (table.DeviceCount() == 0 || window_.ListRows() == table.DeviceCount());
}

StormSummary StormRun::Summary(std::vector<double> request_times_s) const {
  StormSummary summary;
  summary.options = &options_;
  summary.results = &results_;
  summary.request_times_s = std::move(request_times_s);
  summary.all_gaps = &all_gaps_;
  summary.probe_name = texts_.probe;
  summary.counts_junk = flood_ != nullptr;
  summary.idle_cpu = idle_cpu_;
  summary.idle_span_ms = idle_span_ms_;
  summary.notes.push_back("RcvbufErrors: " + std::to_string(rcvbuf_errors_at_start_) + " before, " +
                          std::to_string(rcvbuf_errors_at_end_) + " after");
  for (const auto& [search, kb] : memory_kb_after_) {
    summary.notes.push_back(texts_.memory + " after search " + std::to_string(search) + ": " +
                            std::to_string(kb) + " kB");
  }
  summary.notes.push_back(texts_.peak_memory + ": " + std::to_string(peak_memory_kb_) + " kB");
  summary.boxes = window_.BoxesShown();
  return summary;
}

}  // namespace vorlanth::storm
