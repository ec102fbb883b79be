// What the storm programs (the Qt window's and the Win32 window's) measure and
// report, apart from the window and the platform: the options, the histogram
// of probe gaps, the junk datagrams of a flood and the summary table, which
// sets each search's click and end against the requests modsim logged.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace vorlanth {
class DeviceTable;
}

namespace vorlanth::storm {

struct Options {
  int searches = 20;
  int modules = -1;  // -1 until parsed: 255, or 4 with a flood
  int rss_after = 10;
  int flood_rate = 0;
  bool probe = true;
  bool check = false;
  bool verbose = false;
  // Only where modsim runs beside the program instead of under it.
  std::string modsim_log;
  double modsim_clock_offset_s = 0;  // the program's clock minus modsim's
};

// What a program accepts besides the common options.
struct ProgramOptions {
  const char* name;
  const char* usage;
  bool takes_modsim_log = false;  // --modsim-log FILE and --clock-offset SECONDS
};

// Parses argv[1..]; prints the usage and exits with 2 on a bad or unknown
// option, with 0 after --help.
Options ParseOptions(const ProgramOptions& program, int argc, char** argv);

// Gaps between probe ticks, in bins of 0.1 ms, made once so that measuring
// does not grow the process being measured.
class GapHistogram {
 public:
  static constexpr double kBinMs = 0.1;
  static constexpr std::size_t kBins = 20000;  // up to 2 s; longer ones land in the last bin

  void Clear();
  // Negative gaps (a clock going back) count as 0.
  void Add(double gap_ms);
  void Merge(const GapHistogram& other);
  // The upper edge of the bin that holds the given quantile (0..1] of the
  // gaps, never more than the longest gap; 0 when there are none.
  double QuantileMs(double quantile) const;
  double MaxMs() const { return max_ms_; }
  std::uint64_t Count() const { return count_; }

 private:
  std::vector<std::uint32_t> bins_ = std::vector<std::uint32_t>(kBins, 0);
  std::uint64_t count_ = 0;
  double max_ms_ = 0;
};

// The lowest, highest and mean of a series.
struct Range {
  double low = 1e300;
  double high = -1e300;
  double sum = 0;
  long count = 0;
  void Add(double value);
  double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
};

// Fills `bytes` (kJunkBufferSize long) with one junk datagram and returns its
// length: empty, short, frame-sized or long, of random bytes, never a search
// answer (byte 140 is never 0x84), so none may end up in the device table.
std::size_t MakeJunkDatagram(std::minstd_rand& random, std::span<std::uint8_t> bytes);
inline constexpr std::size_t kJunkBufferSize = 2000;

// Sends junk datagrams through `send` at `rate` a second on average, from a
// thread of its own, between Start and Stop.
class JunkFlood {
 public:
  using Send = std::function<void(std::span<const std::uint8_t>)>;
  JunkFlood(int rate, Send send) : rate_(rate), send_(std::move(send)) {}
  ~JunkFlood() { Stop(); }
  JunkFlood(const JunkFlood&) = delete;
  JunkFlood& operator=(const JunkFlood&) = delete;

  // Floods until Stop(), for at most `limit`.
  void Start(std::chrono::steady_clock::duration limit);
  void Stop();
  // Datagrams sent since the last Start.
  long Sent() const { return sent_; }

 private:
  void Run(std::chrono::steady_clock::duration limit);

  int rate_;
  Send send_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<long> sent_{0};
  long sent_total_ = 0;
};

// Every row of `table` is a search answer of a distinct one of modsim's
// first `modules` modules.
bool HoldsOnlyRealAnswers(const DeviceTable& table, int modules);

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

// Prints the summary table; returns whether every search found every module
// and kept nothing else, and no box was shown.
bool Report(const StormSummary& summary);

// The Udp RcvbufErrors counter in a /proc/net/snmp (of the namespace that
// reads it); -1 when it cannot be read.
long UdpReceiveBufferErrors(const std::string& snmp_path);

// The interface names a /proc/net/dev lists; empty when it cannot be read.
std::vector<std::string> NetworkInterfaces(const std::string& dev_path);

// The times (seconds) of the search requests (byte 140 = 0x04) in a modsim
// event log's lines "request t=... cmd=0x04 ...".
std::vector<double> SearchRequestTimes(const std::vector<std::string>& log_lines);

}  // namespace vorlanth::storm
