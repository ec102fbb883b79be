// What the storm programs report: one line per search for --verbose, and the
// summary table, which sets each search's click and end against the
// requests modsim logged.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "gap_histogram.h"
#include "storm_options.h"

namespace vorlanth::storm {

// CPU time a thread has used, in user and in kernel mode.
struct CpuMs {
  double user = 0;
  double system = 0;
  CpuMs operator-(const CpuMs& earlier) const {
    return {user - earlier.user, system - earlier.system};
  }
  double Total() const { return user + system; }
};

struct SearchResult {
  double click_s = 0;  // on modsim's clock, as its log's times
  double end_s = 0;
  int found = 0;
  bool only_real_rows = true;
  double max_gap_ms = 0;
  double p99_gap_ms = 0;
  long rcvbuf_errors = 0;
  long junk_sent = 0;
  CpuMs ui_cpu;  // from the click to the end of the pause after the search
  double ClickToEndMs() const { return (end_s - click_s) * 1000; }
};

// One search's line for --verbose; `memory` is appended as it is.
std::string SearchLine(int search, const SearchResult& result, const std::string& memory);

struct StormSummary {
  const Options* options = nullptr;
  const std::vector<SearchResult>* results = nullptr;
  std::vector<double> request_times_s;  // the search requests modsim logged, in order
  const GapHistogram* all_gaps = nullptr;
  std::string probe_name = "5 ms probe";
  bool counts_junk = true;  // whether SearchResult::junk_sent is known
  CpuMs idle_cpu;
  double idle_span_ms = 0;
  std::vector<std::string> notes;  // platform figures, one line each
  std::vector<std::string> boxes;  // message boxes the window showed
};

// Prints the summary table to `out`; returns whether every search found
// every module and kept nothing else, and no box was shown.
bool Report(const StormSummary& summary, std::FILE* out = stdout);

}  // namespace vorlanth::storm
