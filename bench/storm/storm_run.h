// The storm itself, the same for the Qt window and the Win32 window: a probe
// timer on the UI thread, a pause for it alone, then search after search,
// each clicked, run to its end and followed by a pause for the late
// answers, measured throughout; then the summary. What differs between the
// two lies behind StormPlatform (clocks, CPU time, memory) and StormWindow
// (the window and its event loop).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gap_histogram.h"
#include "junk_flood.h"
#include "storm_options.h"
#include "storm_report.h"

namespace vorlanth::ui {
class DeviceTable;
}

namespace vorlanth::storm {

// The platform's clocks, CPU time and memory.
class StormPlatform {
 public:
  virtual ~StormPlatform() = default;
  // A steady clock, in milliseconds: the probe's gaps and the idle span.
  virtual double NowMs() const = 0;
  // The time now on modsim's clock, which its log's times are on, in seconds.
  virtual double ModsimSeconds() const = 0;
  // The CPU time the calling thread (the UI thread) has used.
  virtual CpuMs ThreadCpu() const = 0;
  // The process's memory now and its peak so far, in kB.
  virtual long MemoryKb() const = 0;
  virtual long PeakMemoryKb() const = 0;
  // The namespace's Udp RcvbufErrors counter; -1 when it cannot be read.
  virtual long ReceiveBufferErrors() const = 0;
};

// The window under the storm, and its event loop.
class StormWindow {
 public:
  virtual ~StormWindow() = default;
  // Has the window's event loop call `tick` every probe period, from now
  // until StopProbe().
  virtual void StartProbe(std::function<void()> tick) = 0;
  virtual void StopProbe() = 0;
  // Clicks the search button.
  virtual void ClickSearch() = 0;
  // Runs the window's events until the search the click started has ended;
  // returns when it ended, on modsim's clock.
  virtual double RunUntilSearchEnds() = 0;
  // Runs the window's events for `span_ms`.
  virtual void Pause(double span_ms) = 0;
  virtual const ui::DeviceTable& Table() const = 0;
  // The rows the window's list shows, its heading not counted.
  virtual int ListRows() const = 0;
  // The message boxes the window showed, in order.
  virtual std::vector<std::string> BoxesShown() const = 0;
};

// What the report calls the platform's figures.
struct StormTexts {
  std::string probe;        // e.g. "5 ms probe"
  std::string memory;       // e.g. "VmRSS"
  std::string peak_memory;  // e.g. "VmHWM (peak resident)"
};

// Quiet time after each search, for the answers to its last request.
inline constexpr double kPauseBetweenSearchesMs = 300;

// Every row of `table` is a search answer of a distinct one of modsim's
// first `modules` modules.
bool HoldsOnlyRealAnswers(const ui::DeviceTable& table, int modules);

class StormRun {
 public:
  // `flood`, when given, floods from each click to the end of its search;
  // it, `platform` and `window` must outlive the run.
  StormRun(const Options& options, const StormPlatform& platform, StormWindow& window,
           StormTexts texts, JunkFlood* flood = nullptr);

  // The whole storm; with --verbose, a line for each search as it ends.
  void Run();
  // The summary of the run, set against the search requests modsim logged
  // (their times on its clock). It points into this run.
  StormSummary Summary(std::vector<double> request_times_s) const;
  const std::vector<SearchResult>& Results() const { return results_; }

 private:
  void OneSearch();
  void ProbeTick();
  // Every row is a real answer and the list shows exactly those rows.
  bool WindowHoldsOnlyRealAnswers() const;

  Options options_;
  const StormPlatform& platform_;
  StormWindow& window_;
  StormTexts texts_;
  JunkFlood* flood_;
  bool recording_ = false;
  double last_probe_ms_ = 0;
  GapHistogram search_gaps_;
  GapHistogram all_gaps_;
  std::vector<SearchResult> results_;
  std::vector<std::pair<int, long>> memory_kb_after_;  // search, kB
  long peak_memory_kb_ = 0;
  CpuMs idle_cpu_;
  double idle_span_ms_ = 0;
  long rcvbuf_errors_at_start_ = 0;
  long rcvbuf_errors_at_end_ = 0;
};

}  // namespace vorlanth::storm
