// vorlanth_storm: the real window on its real socket against a LAN of
// simulated modules, search after search, measuring what the operator would
// feel: how long each search takes from the click to its end, how evenly the
// twelve requests leave, how long the UI thread is ever kept from a 5 ms
// probe timer, whether every module is found, whether the kernel dropped
// answers for want of receive buffer, and whether the process grows.
//
//   vorlanth_storm [--searches N] [--modules N] [--rss-after N]
//                  [--flood RATE] [--no-probe] [--check] [--verbose]
//
// It enters a private loopback-only network namespace itself (and refuses to
// run in any other) and starts modsim there. With --flood RATE, a thread
// sends RATE junk datagrams a second to the window's port while each search
// runs. With --check it exits with status 1 when a search missed a module or
// kept a row that is no real answer; it never judges timing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/module_frame.h"
#include "support/modsim_process.h"
#include "support/private_network.h"
#include "ui/qt/Unit1.h"
#include "ui/ui_fakes.h"

namespace vorlanth::storm {
namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as modsim's log

constexpr const char* kUsage =
    "usage: vorlanth_storm [--searches N] [--modules N] [--rss-after N] [--flood RATE]\n"
    "                      [--no-probe] [--check] [--verbose]\n"
    "  --searches N   searches in a row (default 20)\n"
    "  --modules N    simulated modules, 0..255 (default 255; 4 with --flood)\n"
    "  --rss-after N  also report the resident size after search N (default 10)\n"
    "  --flood RATE   junk datagrams per second sent to port 60000 during each search\n"
    "  --no-probe     run no probe timer (for the UI thread's CPU time without it)\n"
    "  --check        exit 1 unless every search found every module and nothing else\n"
    "  --verbose      one line per search\n";

constexpr auto kProbePeriod = std::chrono::milliseconds(5);
// Quiet time after each search, for the answers to its last request.
constexpr auto kPauseBetweenSearches = std::chrono::milliseconds(300);
constexpr double kPeriodMs = ExchangeController::kTimerPeriodMs;

struct Options {
  int searches = 20;
  int modules = -1;
  int rss_after = 10;
  int flood_rate = 0;
  bool probe = true;
  bool check = false;
  bool verbose = false;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "vorlanth_storm: %s\n%s", problem.c_str(), kUsage);
  std::exit(2);
}

int NumberArgument(const std::string& option, const char* text, int low, int high) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) {
    Usage("bad value for " + option + ": " + text);
  }
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--check") {
      options.check = true;
    } else if (option == "--no-probe") {
      options.probe = false;
    } else if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (i + 1 < argc && option == "--searches") {
      options.searches = NumberArgument(option, argv[++i], 1, 100000);
    } else if (i + 1 < argc && option == "--modules") {
      options.modules = NumberArgument(option, argv[++i], 0, DeviceTable::kMaxRecords);
    } else if (i + 1 < argc && option == "--rss-after") {
      options.rss_after = NumberArgument(option, argv[++i], 1, 100000);
    } else if (i + 1 < argc && option == "--flood") {
      options.flood_rate = NumberArgument(option, argv[++i], 1, 1000000);
    } else {
      Usage("unknown option or missing value: " + option);
    }
  }
  if (options.modules < 0) options.modules = options.flood_rate > 0 ? 4 : 255;
  return options;
}

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// CPU time the calling thread has used, in user and in kernel mode.
struct CpuMs {
  double user = 0;
  double system = 0;
  CpuMs operator-(const CpuMs& earlier) const {
    return {user - earlier.user, system - earlier.system};
  }
  double Total() const { return user + system; }
};

CpuMs ThreadCpu() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000;
  };
  return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

double Seconds(Clock::time_point time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// A value of "Key:" in /proc/self/status, in kB.
long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key + ":", 0) == 0)
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  }
  return -1;
}

// The Udp RcvbufErrors counter of this network namespace.
long UdpReceiveBufferErrors() {
  std::ifstream snmp("/proc/net/snmp");
  std::string names;
  std::string values;
  std::string line;
  while (std::getline(snmp, line)) {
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
    if (name == "RcvbufErrors") return std::stol(value);
  }
  return -1;
}

// Gaps between probe ticks, in bins of 0.1 ms, made once so that measuring
// does not grow the process being measured.
class GapHistogram {
 public:
  static constexpr double kBinMs = 0.1;
  static constexpr std::size_t kBins = 20000;  // up to 2 s; longer ones land in the last bin

  void Clear() {
    std::fill(bins_.begin(), bins_.end(), 0);
    count_ = 0;
    max_ms_ = 0;
  }
  void Add(double gap_ms) {
    const auto bin = static_cast<std::size_t>(gap_ms / kBinMs);
    ++bins_[std::min(bin, kBins - 1)];
    ++count_;
    max_ms_ = std::max(max_ms_, gap_ms);
  }
  void Merge(const GapHistogram& other) {
    for (std::size_t i = 0; i < kBins; ++i) bins_[i] += other.bins_[i];
    count_ += other.count_;
    max_ms_ = std::max(max_ms_, other.max_ms_);
  }
  // Upper edge of the bin holding the given quantile.
  double QuantileMs(double quantile) const {
    if (count_ == 0) return 0;
    const auto wanted =
        static_cast<std::uint64_t>(std::ceil(quantile * static_cast<double>(count_)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBins; ++i) {
      seen += bins_[i];
      if (seen >= wanted) return std::min(static_cast<double>(i + 1) * kBinMs, max_ms_);
    }
    return max_ms_;
  }
  double MaxMs() const { return max_ms_; }
  std::uint64_t Count() const { return count_; }

 private:
  std::vector<std::uint32_t> bins_ = std::vector<std::uint32_t>(kBins, 0);
  std::uint64_t count_ = 0;
  double max_ms_ = 0;
};

// Junk for the window's port: empty, short, frame-sized and long datagrams of
// random bytes, none of them a search answer (byte 140 is never 0x84), so
// none may end up in the device table.
class JunkFlood {
 public:
  explicit JunkFlood(int rate) : rate_(rate) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error("cannot open the flood socket");
    target_.sin_family = AF_INET;
    target_.sin_port = htons(kToolPort);
    target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~JunkFlood() {
    Stop();
    close(fd_);
  }
  JunkFlood(const JunkFlood&) = delete;
  JunkFlood& operator=(const JunkFlood&) = delete;

  // Floods until Stop(), for at most `limit`.
  void Start(Clock::duration limit) {
    stop_ = false;
    sent_ = 0;
    thread_ = std::thread([this, limit] { Run(limit); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  long Sent() const { return sent_; }

 private:
  void Run(Clock::duration limit) {
    std::minstd_rand random(static_cast<unsigned>(sent_total_ + 1));
    std::vector<std::uint8_t> bytes(2000);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + limit;
    long sent = 0;
    while (!stop_ && Clock::now() < end) {
      // Keeps to the rate on average: sends what is due, then naps.
      const auto due = static_cast<long>(Ms(Clock::now() - start) * rate_ / 1000.0);
      for (; sent < due && !stop_; ++sent) {
        std::size_t length = 0;
        switch (random() % 4) {
          case 0:
            length = 0;
            break;
          case 1:
            length = 1 + random() % kCommandOffset;
            break;
          case 2:
            length = kFrameLength;
            break;
          default:
            length = kFrameLength + 1 + random() % (bytes.size() - kFrameLength - 1);
        }
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(random());
        if (length > kCommandOffset && bytes[kCommandOffset] == REPLY_SEARCH) {
          bytes[kCommandOffset] = REPLY_CONFIGURE;
        }
        sendto(fd_, bytes.data(), length, 0, reinterpret_cast<const sockaddr*>(&target_),
               sizeof target_);
      }
      sent_ = sent;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sent_ = sent;
    sent_total_ += sent;
  }

  int rate_;
  int fd_ = -1;
  sockaddr_in target_{};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<long> sent_{0};
  long sent_total_ = 0;
};

struct SearchResult {
  Clock::time_point click;
  Clock::time_point end;
  int found = 0;
  bool only_real_rows = true;
  double max_gap_ms = 0;
  double p99_gap_ms = 0;
  long rcvbuf_errors = 0;
  long junk_sent = 0;
  CpuMs ui_cpu;  // from the click to the end of the pause after the search
};

// modsim's module n answers with id 02:4D:53:00:nn:nn.
bool IsSimulatedModuleId(const MacAddress& id, int modules) {
  if (id[0] != 0x02 || id[1] != 0x4D || id[2] != 0x53 || id[3] != 0x00) return false;
  const int number = id[4] * 256 + id[5];
  return number >= 1 && number <= modules;
}

// Every row is a search answer of a distinct simulated module, and the list
// shows exactly those rows.
bool HoldsOnlyRealAnswers(const TForm1& form, int modules) {
  const DeviceTable& table = form.Table();
  std::set<MacAddress> ids;
  for (int row = 1; row <= table.DeviceCount(); ++row) {
    const ModuleFrame& record = table.Row(row);
    if (ReplyCode(record) != REPLY_SEARCH) return false;
    if (!IsSimulatedModuleId(TargetMac(record), modules)) return false;
    if (!ids.insert(TargetMac(record)).second) return false;
  }
  return table.DeviceCount() == 0 || form.StringGrid1->RowCount() == table.DeviceCount() + 1;
}

class Storm {
 public:
  explicit Storm(const Options& options) : options_(options) {
    results_.reserve(static_cast<std::size_t>(options.searches));
    form_.UseDialogs(dialogs_);
    form_.show();
    QApplication::processEvents();

    probe_.setTimerType(Qt::PreciseTimer);
    probe_.setInterval(kProbePeriod);
    QObject::connect(&probe_, &QTimer::timeout, [this] { ProbeTick(); });
    // Connected after the window's own handler, so it sees the tick that
    // ended the search.
    QObject::connect(&form_.Timer1, &QTimer::timeout, [this] { AfterTick(); });
    if (options.flood_rate > 0) flood_ = std::make_unique<JunkFlood>(options.flood_rate);
  }

  void Run() {
    rcvbuf_errors_at_start_ = UdpReceiveBufferErrors();
    if (options_.probe) probe_.start();
    // The probe's first gap then falls before the first click. What the UI
    // thread spends over a search's span with nothing to do but the probe
    // and the event loop tells how much of a search's CPU time is theirs.
    Pause();
    const CpuMs idle_before = ThreadCpu();
    const Clock::time_point idle_start = Clock::now();
    Pause(std::chrono::milliseconds(2200) + kPauseBetweenSearches);
    idle_span_ms_ = Ms(Clock::now() - idle_start);
    idle_cpu_ = ThreadCpu() - idle_before;
    for (int search = 1; search <= options_.searches; ++search) {
      OneSearch();
      if (search == options_.rss_after) rss_kb_after_.emplace_back(search, StatusKb("VmRSS"));
      if (options_.verbose) PrintSearch(search, results_.back());
    }
    probe_.stop();
    rss_kb_after_.emplace_back(options_.searches, StatusKb("VmRSS"));
    peak_rss_kb_ = StatusKb("VmHWM");
    rcvbuf_errors_at_end_ = UdpReceiveBufferErrors();
  }

  // The summary table; returns whether every search found every module and
  // nothing else.
  bool Report(const std::vector<testing::ModsimRequest>& requests) const;

 private:
  void OneSearch() {
    SearchResult result;
    search_gaps_.Clear();
    const long errors_before = UdpReceiveBufferErrors();
    const CpuMs cpu_before = ThreadCpu();
    result.click = Clock::now();
    recording_ = true;
    searching_ = true;
    form_.Button1->click();
    if (flood_) flood_->Start(std::chrono::seconds(3));
    if (searching_) loop_.exec();
    recording_ = false;
    result.end = search_end_;
    if (flood_) {
      flood_->Stop();
      result.junk_sent = flood_->Sent();
    }
    result.found = form_.Table().DeviceCount();
    result.only_real_rows = HoldsOnlyRealAnswers(form_, options_.modules);
    result.max_gap_ms = search_gaps_.MaxMs();
    result.p99_gap_ms = search_gaps_.QuantileMs(0.99);
    all_gaps_.Merge(search_gaps_);
    // The answers to the last request, and any junk still queued, arrive
    // while the window is idle.
    Pause();
    result.ui_cpu = ThreadCpu() - cpu_before;
    result.rcvbuf_errors = UdpReceiveBufferErrors() - errors_before;
    results_.push_back(result);
  }

  void Pause(Clock::duration span = kPauseBetweenSearches) {
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(span),
                       Qt::PreciseTimer, &loop_, [this] { loop_.quit(); });
    loop_.exec();
  }

  void ProbeTick() {
    const Clock::time_point now = Clock::now();
    if (recording_ && last_probe_ != Clock::time_point{}) search_gaps_.Add(Ms(now - last_probe_));
    last_probe_ = now;
  }

  void AfterTick() {
    if (!searching_ || form_.Controller().Mode() != ExchangeMode::Idle) return;
    search_end_ = Clock::now();
    searching_ = false;
    loop_.quit();
  }

  void PrintSearch(int search, const SearchResult& result) const {
    std::printf(
        "search %3d: %3d found%s, %7.1f ms, UI thread CPU %6.1f ms, probe gap max %5.1f "
        "p99 %5.1f ms, RcvbufErrors +%ld, junk %ld, VmRSS %ld kB\n",
        search, result.found, result.only_real_rows ? "" : " (with rows that are no answer)",
        Ms(result.end - result.click), result.ui_cpu.Total(), result.max_gap_ms, result.p99_gap_ms,
        result.rcvbuf_errors, result.junk_sent, StatusKb("VmRSS"));
    std::fflush(stdout);
  }

  Options options_;
  testing::ScriptedDialogs dialogs_;
  TForm1 form_;
  QTimer probe_;
  QEventLoop loop_;
  std::unique_ptr<JunkFlood> flood_;
  bool recording_ = false;
  bool searching_ = false;
  Clock::time_point last_probe_{};
  Clock::time_point search_end_{};
  GapHistogram search_gaps_;
  GapHistogram all_gaps_;
  std::vector<SearchResult> results_;
  std::vector<std::pair<int, long>> rss_kb_after_;
  long peak_rss_kb_ = 0;
  CpuMs idle_cpu_;
  double idle_span_ms_ = 0;
  long rcvbuf_errors_at_start_ = 0;
  long rcvbuf_errors_at_end_ = 0;

 public:
  const std::vector<std::string>& Boxes() const { return dialogs_.shown; }
};

struct Range {
  double low = 1e300;
  double high = -1e300;
  double sum = 0;
  long count = 0;
  void Add(double value) {
    low = std::min(low, value);
    high = std::max(high, value);
    sum += value;
    ++count;
  }
  double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
};

bool Storm::Report(const std::vector<testing::ModsimRequest>& requests) const {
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
  for (const SearchResult& result : results_) {
    click_to_end.Add(Ms(result.end - result.click));
    found.Add(result.found);
    max_gap.Add(result.max_gap_ms);
    ui_cpu.Add(result.ui_cpu.Total());
    ui_user.Add(result.ui_cpu.user);
    ui_system.Add(result.ui_cpu.system);
    complete += result.found == options_.modules ? 1 : 0;
    clean += result.only_real_rows ? 1 : 0;
    junk += result.junk_sent;

    // The requests modsim took while this search ran.
    std::vector<double> times;
    for (const auto& request : requests) {
      if (request.time >= Seconds(result.click) && request.time <= Seconds(result.end) + 0.05) {
        times.push_back(request.time);
      }
    }
    if (times.size() != 12) ++wrong_request_counts;
    if (!times.empty()) first_send.Add((times.front() - Seconds(result.click)) * 1000);
    for (std::size_t i = 1; i < times.size(); ++i) {
      const double gap_ms = (times[i] - times[i - 1]) * 1000;
      spacing.Add(gap_ms);
      deviation.Add(std::fabs(gap_ms - kPeriodMs));
    }
  }

  std::printf("\n%d searches, %d simulated modules%s\n", options_.searches, options_.modules,
              options_.flood_rate > 0
                  ? (", junk flood " + std::to_string(options_.flood_rate) + "/s").c_str()
                  : "");
  std::printf("%-44s %12s %12s %12s\n", "", "mean", "min", "max");
  std::printf("%-44s %12.2f %12.2f %12.2f\n", "click to end of search (ms)", click_to_end.Mean(),
              click_to_end.low, click_to_end.high);
  std::printf("%-44s %12.3f %12.3f %12.3f\n", "click to first request at modsim (ms)",
              first_send.Mean(), first_send.low, first_send.high);
  std::printf("%-44s %12.3f %12.3f %12.3f\n", "request spacing at modsim (ms)", spacing.Mean(),
              spacing.low, spacing.high);
  std::printf("%-44s %12.3f %12.3f %12.3f\n", "|spacing - 200 ms| (ms)", deviation.Mean(),
              deviation.low, deviation.high);
  std::printf("%-44s %12.2f %12.2f %12.2f\n", "UI thread CPU per search (ms)", ui_cpu.Mean(),
              ui_cpu.low, ui_cpu.high);
  std::printf("%-44s %12.2f %12.2f %12.2f\n", "  of which user mode (ms)", ui_user.Mean(),
              ui_user.low, ui_user.high);
  std::printf("%-44s %12.2f %12.2f %12.2f\n", "  of which kernel mode (ms)", ui_system.Mean(),
              ui_system.low, ui_system.high);
  std::printf("%-44s %12.2f %12s %12s\n",
              ("UI thread CPU idle " + std::to_string(static_cast<int>(idle_span_ms_)) +
               " ms, probe only (ms)")
                  .c_str(),
              idle_cpu_.Total(), "", "");
  std::printf("%-44s %12.2f %12.2f %12.2f\n", "longest probe gap per search (ms)", max_gap.Mean(),
              max_gap.low, max_gap.high);
  std::printf("%-44s %12.1f %12.0f %12.0f\n", "modules found per search", found.Mean(), found.low,
              found.high);
  std::printf("5 ms probe over all searches: %llu gaps, p99 %.1f ms, p99.9 %.1f ms, max %.1f ms\n",
              static_cast<unsigned long long>(all_gaps_.Count()), all_gaps_.QuantileMs(0.99),
              all_gaps_.QuantileMs(0.999), all_gaps_.MaxMs());
  std::printf("searches that found all %d modules: %d of %d; holding only real answers: %d of %d\n",
              options_.modules, complete, options_.searches, clean, options_.searches);
  if (wrong_request_counts > 0) {
    std::printf("searches whose requests modsim did not see exactly 12 of: %d\n",
                wrong_request_counts);
  }
  if (options_.flood_rate > 0) {
    std::printf("junk datagrams sent: %ld (%.0f a search)\n", junk,
                static_cast<double>(junk) / options_.searches);
  }
  std::printf("RcvbufErrors: %ld before, %ld after\n", rcvbuf_errors_at_start_,
              rcvbuf_errors_at_end_);
  for (const auto& [search, kb] : rss_kb_after_) {
    std::printf("VmRSS after search %d: %ld kB\n", search, kb);
  }
  std::printf("VmHWM (peak resident): %ld kB\n", peak_rss_kb_);
  for (const auto& box : Boxes()) std::printf("box shown: %s\n", box.c_str());
  return complete == options_.searches && clean == options_.searches && Boxes().empty();
}

}  // namespace
}  // namespace vorlanth::storm

int main(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  const vorlanth::storm::Options options = vorlanth::storm::ParseOptions(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  vorlanth::testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH,
                                          {"--count", std::to_string(options.modules)});
  std::printf("storm: %d searches of %d modules, pid %d, nproc %u\n", options.searches,
              options.modules, static_cast<int>(getpid()), std::thread::hardware_concurrency());
  std::fflush(stdout);
  vorlanth::storm::Storm storm(options);
  storm.Run();
  const bool all_found = storm.Report(modsim.Requests());
  return options.check && !all_found ? 1 : 0;
}
