/*
 * Turns the measurements of a storm into text and a verdict. Report walks the results once,
 * feeding each figure into a Range, and matches the logged request times to each search by its
 * click and end, so all of these must be on one clock. Only then does it print the table, the
 * notes and the boxes. It keeps nothing between calls, but reads through the summary's options,
 * results and all_gaps pointers, which must be set and still alive.
 */
#include "storm_report.h"

#include <algorithm>
#include <cmath>

#include "ui/exchange_controller.h"

namespace vorlanth::storm {
namespace {

// The row label in Report spells out 200 ms, so a change of the timer period needs that text
// changed too.
constexpr double kPeriodMs = ui::ExchangeController::kTimerPeriodMs;
constexpr std::size_t kRequestsPerSearch = 12;

// The lowest, highest and mean of a series.
struct Range {
  // The extreme starting values make the first Add() set both ends. With nothing added they stay,
  // and Mean() gives 0.
  double low = 1e300;
  double high = -1e300;
  double sum = 0;
  long count = 0;
  void Add(double value);
  double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
};

void Range::Add(double value) {
  low = std::min(low, value);
  high = std::max(high, value);
  sum += value;
  ++count;
}

}  // namespace

std::string SearchLine(int search, const SearchResult& result, const std::string& memory) {
  char line[400];
  // A line over 399 characters is cut, and the memory text, being last, goes first.
  std::snprintf(line, sizeof line,
                "search %3d: %3d found%s, %7.1f ms, UI thread CPU %6.1f ms, probe gap max %5.1f "
                "p99 %5.1f ms, RcvbufErrors +%ld, junk %ld, %s",
                search, result.found,
                result.only_real_rows ? "" : " (with rows that are no answer)",
                result.ClickToEndMs(), result.ui_cpu.Total(), result.max_gap_ms, result.p99_gap_ms,
                result.rcvbuf_errors, result.junk_sent, memory.c_str());
  return line;
}

bool Report(const StormSummary& summary, std::FILE* out) {
  const Options& options = *summary.options;
  Range click_to_end;
  Range spacing;
  Range deviation;
  Range first_send;
  Range found;
  Range max_gap;
  Range ui_cpu;
  Range ui_user;
  Range ui_system;
  int complete = 0;
  int clean = 0;
  int wrong_request_counts = 0;
  long junk = 0;
  for (const SearchResult& result : *summary.results) {
    click_to_end.Add(result.ClickToEndMs());
    found.Add(result.found);
    max_gap.Add(result.max_gap_ms);
    ui_cpu.Add(result.ui_cpu.Total());
    ui_user.Add(result.ui_cpu.user);
    ui_system.Add(result.ui_cpu.system);
    // Equality, so a search that lists too many rows counts as incomplete too.
    complete += result.found == options.modules ? 1 : 0;
    clean += result.only_real_rows ? 1 : 0;
    junk += result.junk_sent;

    // The requests modsim took while this search ran.
    std::vector<double> times;
    for (const double time : summary.request_times_s) {
      // The 50 ms of slack takes in a request logged just after the end. With an end at 12.200 s
      // it reaches 12.250 s, well before the next click, which follows a 300 ms pause.
      if (time >= result.click_s && time <= result.end_s + 0.05) times.push_back(time);
    }
    if (times.size() != kRequestsPerSearch) ++wrong_request_counts;
    // The times are in log order, so the front one is the earliest. A search without requests adds
    // nothing here.
    if (!times.empty()) first_send.Add((times.front() - result.click_s) * 1000);
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double gap_ms = (times[i] - times[i - 1]) * 1000;
      spacing.Add(gap_ms);
      // Absolute values keep early and late requests from cancelling out: with a 200 ms period,
      // gaps of 197 and 203 ms both add 3.
      deviation.Add(std::fabs(gap_ms - kPeriodMs));
    }
  }

  const int searches = static_cast<int>(summary.results->size());
  std::fprintf(out, "\n%d searches, %d simulated modules%s\n", searches, options.modules,
               options.flood_rate > 0
                   ? (", junk flood " + std::to_string(options.flood_rate) + "/s").c_str()
                   : "");
  const auto row = [out](const char* name, const Range& range, const char* format) {
    std::fprintf(out, format, name, range.Mean(), range.low, range.high);
  };
  std::fprintf(out, "%-44s %12s %12s %12s\n", "", "mean", "min", "max");
  row("click to end of search (ms)", click_to_end, "%-44s %12.2f %12.2f %12.2f\n");
  row("click to first request at modsim (ms)", first_send, "%-44s %12.3f %12.3f %12.3f\n");
  row("request spacing at modsim (ms)", spacing, "%-44s %12.3f %12.3f %12.3f\n");
  row("|spacing - 200 ms| (ms)", deviation, "%-44s %12.3f %12.3f %12.3f\n");
  row("UI thread CPU per search (ms)", ui_cpu, "%-44s %12.2f %12.2f %12.2f\n");
  row("  of which user mode (ms)", ui_user, "%-44s %12.2f %12.2f %12.2f\n");
  row("  of which kernel mode (ms)", ui_system, "%-44s %12.2f %12.2f %12.2f\n");
  std::fprintf(out, "%-44s %12.2f %12s %12s\n",
               ("UI thread CPU idle " + std::to_string(static_cast<int>(summary.idle_span_ms)) +
                " ms, probe only (ms)")
                   .c_str(),
               summary.idle_cpu.Total(), "", "");
  row("longest probe gap per search (ms)", max_gap, "%-44s %12.2f %12.2f %12.2f\n");
  row("modules found per search", found, "%-44s %12.1f %12.0f %12.0f\n");
  // These quantiles pool the gaps of all searches, while the row above averages each search's
  // longest.
  const GapHistogram& gaps = *summary.all_gaps;
  std::fprintf(out, "%s over all searches: %llu gaps, p99 %.1f ms, p99.9 %.1f ms, max %.1f ms\n",
               summary.probe_name.c_str(), static_cast<unsigned long long>(gaps.Count()),
               gaps.QuantileMs(0.99), gaps.QuantileMs(0.999), gaps.MaxMs());
  std::fprintf(
      out, "searches that found all %d modules: %d of %d; holding only real answers: %d of %d\n",
      options.modules, complete, searches, clean, searches);
  if (wrong_request_counts > 0) {
    std::fprintf(out, "searches whose requests modsim did not see exactly 12 of: %d\n",
                 wrong_request_counts);
  }
  if (options.flood_rate > 0 && summary.counts_junk) {
    // The divisor is at least 1, so a run without searches does not divide by zero.
    std::fprintf(out, "junk datagrams sent: %ld (%.0f a search)\n", junk,
                 static_cast<double>(junk) / std::max(searches, 1));
  }
  for (const std::string& note : summary.notes) std::fprintf(out, "%s\n", note.c_str());
  for (const std::string& box : summary.boxes) std::fprintf(out, "box shown: %s\n", box.c_str());
  std::fflush(out);
  // Wrong request counts are printed but do not fail the run.
  return complete == searches && clean == searches && summary.boxes.empty();
}

}  // namespace vorlanth::storm
