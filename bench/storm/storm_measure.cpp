/*
 * Turns a storm run's raw figures into a table and a verdict: it reads the options, bins the gaps
 * between probe ticks, sends junk datagrams, and picks numbers out of /proc files and modsim's
 * log. The caller collects one SearchResult per search and the logged request times in a
 * StormSummary; Report then matches requests to searches by time, so both have to be on modsim's
 * clock. JunkFlood works on a thread of its own, which sees the caller's stop flag and publishes
 * its count through atomics, and it needs a Stop between two Starts.
 */
#include "storm_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/device_table.h"
#include "engine/exchange_controller.h"
#include "protocol/module_frame.h"

namespace vorlanth::storm {
namespace {

// Report measures request spacing against this period, while its table row spells out 200 ms as
// text, so the two have to change together.
constexpr double kPeriodMs = ExchangeController::kTimerPeriodMs;
constexpr std::size_t kRequestsPerSearch = 12;

// NumberArgument and SecondsArgument carry on to their return statement after calling this, which
// is right only because it never comes back.
[[noreturn]] void Usage(const ProgramOptions& program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", program.name, problem.c_str(), program.usage);
  std::exit(2);
}

int NumberArgument(const ProgramOptions& program, const std::string& option, const char* text,
                   int low, int high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Refuses text without digits, text with a tail such as "12x", and numbers out of range. A
  // number too long for strtol comes back as the largest or smallest long, which the range check
  // then catches.
  if (end == text || *end != '\0' || value < low || value > high) {
    Usage(program, "bad value for " + option + ": " + text);
  }
  return static_cast<int>(value);
}

double SecondsArgument(const ProgramOptions& program, const std::string& option, const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod also reads "inf" and "nan" and turns an overflow into infinity, so only finite values
  // pass. Negative ones are fine, as one clock may be behind the other.
  if (end == text || *end != '\0' || !std::isfinite(value)) {
    Usage(program, "bad value for " + option + ": " + text);
  }
  return value;
}

}  // namespace

Options ParseOptions(const ProgramOptions& program, int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // An option that needs a value but stands last matches none of the branches below and ends in
    // the final else.
    const bool has_value = i + 1 < argc;
    if (option == "--check") {
      options.check = true;
    } else if (option == "--no-probe") {
      options.probe = false;
    } else if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--help") {
      std::fputs(program.usage, stdout);
      std::exit(0);
    } else if (has_value && option == "--searches") {
      options.searches = NumberArgument(program, option, argv[++i], 1, 100000);
    } else if (has_value && option == "--modules") {
      options.modules = NumberArgument(program, option, argv[++i], 0, DeviceTable::kMaxRecords);
    } else if (has_value && option == "--rss-after") {
      options.rss_after = NumberArgument(program, option, argv[++i], 1, 100000);
    } else if (has_value && option == "--flood") {
      options.flood_rate = NumberArgument(program, option, argv[++i], 1, 1000000);
    } else if (program.takes_modsim_log && has_value && option == "--modsim-log") {
      options.modsim_log = argv[++i];
    } else if (program.takes_modsim_log && has_value && option == "--clock-offset") {
      options.modsim_clock_offset_s = SecondsArgument(program, option, argv[++i]);
    } else {
      Usage(program, "unknown option or missing value: " + option);
    }
  }
  // Waits until all arguments are read, so --flood changes the default wherever it stands. An
  // explicit --modules 0 is kept, because only a negative count means not given.
  if (options.modules < 0) options.modules = options.flood_rate > 0 ? 4 : 255;
  if (program.takes_modsim_log && options.modsim_log.empty()) {
    Usage(program, "--modsim-log is required");
  }
  return options;
}

// Zeroes the bins in place, so the memory allocated at construction is used again.
void GapHistogram::Clear() {
  std::fill(bins_.begin(), bins_.end(), 0);
  count_ = 0;
  max_ms_ = 0;
}

void GapHistogram::Add(double gap_ms) {
  gap_ms = std::max(gap_ms, 0.0);
  const double bin = std::floor(gap_ms / kBinMs);
  // The comparison is made on doubles because converting a value too large for size_t is
  // undefined. A gap of 0.25 ms goes to bin 2, one of 2500 ms to the last bin, 19999.
  const auto index =
      bin >= static_cast<double>(kBins - 1) ? kBins - 1 : static_cast<std::size_t>(bin);
  ++bins_[index];
  ++count_;
  max_ms_ = std::max(max_ms_, gap_ms);
}

// Every histogram has the same bins, so adding them up gives what one histogram fed with both
// series would hold, and quantiles can be taken over the whole.
void GapHistogram::Merge(const GapHistogram& other) {
  for (std::size_t i = 0; i < kBins; ++i) bins_[i] += other.bins_[i];
  count_ += other.count_;
  max_ms_ = std::max(max_ms_, other.max_ms_);
}

double GapHistogram::QuantileMs(double quantile) const {
  if (count_ == 0) return 0;
  // The rank of the wanted gap, counted from 1: for 150 gaps and 0.99 it is 148.5 rounded up, 149.
  // The minimum of 1 keeps a tiny quantile from stopping at an empty first bin.
  const auto wanted = std::max<std::uint64_t>(
      1, static_cast<std::uint64_t>(std::ceil(quantile * static_cast<double>(count_))));
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < kBins; ++i) {
    seen += bins_[i];
    if (seen < wanted) continue;
    // The last bin also holds every longer gap: only the longest is known.
    if (i == kBins - 1) return max_ms_;
    // A lone gap of 0.25 ms lies in bin 2, whose upper edge is 0.3 ms; the cap returns 0.25.
    return std::min(static_cast<double>(i + 1) * kBinMs, max_ms_);
  }
  // Reached when the bins hold fewer gaps than wanted, as with a quantile above 1.
  return max_ms_;
}

void Range::Add(double value) {
  low = std::min(low, value);
  high = std::max(high, value);
  sum += value;
  ++count;
}

// Picks one of four kinds of length, then fills that many bytes. The buffer has to be at least two
// bytes longer than a frame, or the modulo for long datagrams has no valid range.
std::size_t MakeJunkDatagram(std::minstd_rand& random, std::span<std::uint8_t> bytes) {
  std::size_t length = 0;
  switch (random() % 4) {
    case 0:
      length = 0;
      break;
    case 1:
      // Gives 1 to kCommandOffset bytes, so the datagram ends before its command byte.
      length = 1 + random() % kCommandOffset;
      break;
    case 2:
      length = kFrameLength;
      break;
    default:
      length = kFrameLength + 1 + random() % (bytes.size() - kFrameLength - 1);
  }
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  // The length is checked first because a shorter datagram has no command byte, and the reused
  // buffer may still hold one from an earlier datagram.
  if (length > kCommandOffset && bytes[kCommandOffset] == REPLY_SEARCH) {
    bytes[kCommandOffset] = REPLY_CONFIGURE;
  }
  return length;
}

namespace {

// modsim's module n answers with id 02:4D:53:00:nn:nn.
bool IsSimulatedModuleId(const MacAddress& id, int modules) {
  if (id[0] != 0x02 || id[1] != 0x4D || id[2] != 0x53 || id[3] != 0x00) return false;
  // The last two bytes are the number, high byte first: 01:2C is 1 * 256 + 44 = 300, accepted only
  // if at least 300 modules are simulated. Number 0 is refused.
  const int number = id[4] * 256 + id[5];
  return number >= 1 && number <= modules;
}

}  // namespace

// Rows count from 1. The set's insert fails on an id already seen, so a module listed twice fails
// the check; an empty table passes.
bool HoldsOnlyRealAnswers(const DeviceTable& table, int modules) {
  std::set<MacAddress> ids;
  for (int row = 1; row <= table.DeviceCount(); ++row) {
    const ModuleFrame& record = table.Row(row);
    if (ReplyCode(record) != REPLY_SEARCH) return false;
    if (!IsSimulatedModuleId(TargetMac(record), modules)) return false;
    if (!ids.insert(TargetMac(record)).second) return false;
  }
  return true;
}

// The flag and the count are reset before the thread exists, so it can't see the last run's stop.
// An earlier thread must have been joined by Stop, since assigning to a joinable std::thread
// terminates the program.
void JunkFlood::Start(std::chrono::steady_clock::duration limit) {
  stop_ = false;
  sent_ = 0;
  thread_ = std::thread([this, limit] { Run(limit); });
}

void JunkFlood::Stop() {
  stop_ = true;
  // The joinable test allows a Stop without a Start and a second Stop, as when the destructor
  // follows an explicit one. After the join, Sent() is final.
  if (thread_.joinable()) thread_.join();
}

void JunkFlood::Run(std::chrono::steady_clock::duration limit) {
  using Clock = std::chrono::steady_clock;
  // The first flood is seeded with 1 and repeats from run to run; a later one gets another seed
  // once datagrams have been sent.
  std::minstd_rand random(static_cast<unsigned>(sent_total_ + 1));
  std::vector<std::uint8_t> bytes(kJunkBufferSize);
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + limit;
  long sent = 0;
  while (!stop_ && Clock::now() < end) {
    // Keeps to the rate on average: sends what is due, then naps.
    const double elapsed_s = std::chrono::duration<double>(Clock::now() - start).count();
    // Counts from the start of the flood, not from the last nap, so a late wake-up is made good.
    // At 1000 a second, 500 are due after 0.5 s; with 497 sent, the loop sends 3.
    const auto due = static_cast<long>(elapsed_s * rate_);
    for (; sent < due && !stop_; ++sent) {
      const std::size_t length = MakeJunkDatagram(random, bytes);
      send_(std::span<const std::uint8_t>(bytes.data(), length));
    }
    sent_ = sent;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  sent_ = sent;
  // A plain long is enough: only the flood thread touches it, and Stop joins that thread before
  // the next one starts.
  sent_total_ += sent;
}

std::string SearchLine(int search, const SearchResult& result, const std::string& memory) {
  char line[400];
  // snprintf cuts the line at 399 characters, so a very long memory text loses its end but can't
  // overrun the buffer.
  std::snprintf(line, sizeof line,
                "search %3d: %3d found%s, %7.1f ms, UI thread CPU %6.1f ms, probe gap max %5.1f "
                "p99 %5.1f ms, RcvbufErrors +%ld, junk %ld, %s",
                search, result.found,
                result.only_real_rows ? "" : " (with rows that are no answer)",
                result.ClickToEndMs(), result.ui_cpu.Total(), result.max_gap_ms, result.p99_gap_ms,
                result.rcvbuf_errors, result.junk_sent, memory.c_str());
  return line;
}

// The file gives each protocol a line of names and then a line of values. Walking both word by
// word pairs them up: "Udp: InDatagrams RcvbufErrors" over "Udp: 900 7" gives 7. A file that can't
// be opened or lacks the column gives -1.
long UdpReceiveBufferErrors(const std::string& snmp_path) {
  std::ifstream snmp(snmp_path);
  std::string names;
  std::string values;
  std::string line;
  while (std::getline(snmp, line)) {
    // The colon and blank keep out the "UdpLite:" lines.
    if (line.rfind("Udp: ", 0) != 0) continue;
    if (names.empty()) {
      names = line;
    } else {
      values = line;
      break;
    }
  }
  std::istringstream name_words(names);
  std::istringstream value_words(values);
  std::string name;
  std::string value;
  while (name_words >> name && value_words >> value) {
    if (name == "RcvbufErrors") return std::strtol(value.c_str(), nullptr, 10);
  }
  return -1;
}

std::vector<std::string> NetworkInterfaces(const std::string& dev_path) {
  std::ifstream dev(dev_path);
  std::vector<std::string> names;
  std::string line;
  for (int number = 0; std::getline(dev, line); ++number) {
    // Two heading lines, then "  name: counters...".
    const std::size_t colon = line.find(':');
    if (number < 2 || colon == std::string::npos) continue;
    std::istringstream words(line.substr(0, colon));
    std::string name;
    // Reading a word drops the blanks that pad the name.
    if (words >> name) names.push_back(name);
  }
  return names;
}

// Keeps the log's order, which Report needs to get spacings from neighbouring times. "request
// t=12.5 cmd=0x04 ..." gives 12.5.
std::vector<double> SearchRequestTimes(const std::vector<std::string>& log_lines) {
  std::vector<double> times;
  for (const std::string& line : log_lines) {
    if (line.rfind("request ", 0) != 0 || line.find(" cmd=0x04 ") == std::string::npos) continue;
    // The leading blank keeps a field whose name merely ends in t from matching; the 3 below skips
    // " t=".
    const std::size_t at = line.find(" t=");
    if (at == std::string::npos) continue;
    times.push_back(std::strtod(line.c_str() + at + 3, nullptr));
  }
  return times;
}

bool Report(const StormSummary& summary) {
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
    // Only the exact number counts as complete; extra rows fail as missing ones do.
    complete += result.found == options.modules ? 1 : 0;
    clean += result.only_real_rows ? 1 : 0;
    junk += result.junk_sent;

    // The requests modsim took while this search ran.
    std::vector<double> times;
    for (const double time : summary.request_times_s) {
      // A request logged up to 50 ms after the end still counts for this search: with a click at
      // 10.0 and an end at 12.4, times from 10.0 to 12.45 are taken.
      if (time >= result.click_s && time <= result.end_s + 0.05) times.push_back(time);
    }
    if (times.size() != kRequestsPerSearch) ++wrong_request_counts;
    if (!times.empty()) first_send.Add((times.front() - result.click_s) * 1000);
    // Twelve requests give eleven spacings. As the list is per search, the pause between two
    // searches never counts as one.
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double gap_ms = (times[i] - times[i - 1]) * 1000;
      spacing.Add(gap_ms);
      deviation.Add(std::fabs(gap_ms - kPeriodMs));
    }
  }

  const int searches = static_cast<int>(summary.results->size());
  // The temporary string lives until the whole printf call is done, so its c_str() stays valid.
  std::printf("\n%d searches, %d simulated modules%s\n", searches, options.modules,
              options.flood_rate > 0
                  ? (", junk flood " + std::to_string(options.flood_rate) + "/s").c_str()
                  : "");
  // Each format passed in must take a string and then three doubles, in the order mean, lowest,
  // highest.
  const auto row = [](const char* name, const Range& range, const char* format) {
    std::printf(format, name, range.Mean(), range.low, range.high);
  };
  std::printf("%-44s %12s %12s %12s\n", "", "mean", "min", "max");
  row("click to end of search (ms)", click_to_end, "%-44s %12.2f %12.2f %12.2f\n");
  row("click to first request at modsim (ms)", first_send, "%-44s %12.3f %12.3f %12.3f\n");
  row("request spacing at modsim (ms)", spacing, "%-44s %12.3f %12.3f %12.3f\n");
  row("|spacing - 200 ms| (ms)", deviation, "%-44s %12.3f %12.3f %12.3f\n");
  row("UI thread CPU per search (ms)", ui_cpu, "%-44s %12.2f %12.2f %12.2f\n");
  row("  of which user mode (ms)", ui_user, "%-44s %12.2f %12.2f %12.2f\n");
  row("  of which kernel mode (ms)", ui_system, "%-44s %12.2f %12.2f %12.2f\n");
  std::printf("%-44s %12.2f %12s %12s\n",
              ("UI thread CPU idle " + std::to_string(static_cast<int>(summary.idle_span_ms)) +
               " ms, probe only (ms)")
                  .c_str(),
              summary.idle_cpu.Total(), "", "");
  row("longest probe gap per search (ms)", max_gap, "%-44s %12.2f %12.2f %12.2f\n");
  row("modules found per search", found, "%-44s %12.1f %12.0f %12.0f\n");
  const GapHistogram& gaps = *summary.all_gaps;
  std::printf("%s over all searches: %llu gaps, p99 %.1f ms, p99.9 %.1f ms, max %.1f ms\n",
              summary.probe_name.c_str(), static_cast<unsigned long long>(gaps.Count()),
              gaps.QuantileMs(0.99), gaps.QuantileMs(0.999), gaps.MaxMs());
  std::printf("searches that found all %d modules: %d of %d; holding only real answers: %d of %d\n",
              options.modules, complete, searches, clean, searches);
  // This is reported only and doesn't change the result returned below.
  if (wrong_request_counts > 0) {
    std::printf("searches whose requests modsim did not see exactly 12 of: %d\n",
                wrong_request_counts);
  }
  if (options.flood_rate > 0 && summary.counts_junk) {
    std::printf("junk datagrams sent: %ld (%.0f a search)\n", junk,
                static_cast<double>(junk) / std::max(searches, 1));
  }
  for (const std::string& note : summary.notes) std::printf("%s\n", note.c_str());
  for (const std::string& box : summary.boxes) std::printf("box shown: %s\n", box.c_str());
  std::fflush(stdout);
  return complete == searches && clean == searches && summary.boxes.empty();
}

}  // namespace vorlanth::storm
