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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "junk_socket_posix.h"
#include "protocol/module_frame.h"
#include "storm_measure.h"
#include "support/modsim_process.h"
#include "support/private_network.h"
#include "support/ui_fakes.h"
#include "ui/qt/Unit1.h"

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

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// CPU time the calling thread has used.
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

// Every row is a search answer of a distinct simulated module, and the list
// shows exactly those rows.
bool HoldsOnlyRealAnswers(const TForm1& form, int modules) {
  const DeviceTable& table = form.Table();
  return storm::HoldsOnlyRealAnswers(table, modules) &&
         (table.DeviceCount() == 0 || form.StringGrid1->RowCount() == table.DeviceCount() + 1);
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
    if (options.flood_rate > 0) {
      flood_ = std::make_unique<JunkFlood>(
          options.flood_rate, [this](std::span<const std::uint8_t> bytes) { junk_.Send(bytes); });
    }
  }

  void Run() {
    rcvbuf_errors_at_start_ = UdpReceiveBufferErrors("/proc/net/snmp");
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
    rcvbuf_errors_at_end_ = UdpReceiveBufferErrors("/proc/net/snmp");
  }

  // The summary table; returns whether every search found every module and
  // nothing else.
  bool Report(const std::vector<testing::ModsimRequest>& requests) const;

 private:
  void OneSearch() {
    SearchResult result;
    search_gaps_.Clear();
    const long errors_before = UdpReceiveBufferErrors("/proc/net/snmp");
    const CpuMs cpu_before = ThreadCpu();
    result.click_s = Seconds(Clock::now());
    recording_ = true;
    searching_ = true;
    form_.Button1->click();
    if (flood_) flood_->Start(std::chrono::seconds(3));
    if (searching_) loop_.exec();
    recording_ = false;
    result.end_s = Seconds(search_end_);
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
    result.rcvbuf_errors = UdpReceiveBufferErrors("/proc/net/snmp") - errors_before;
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
        "%s\n",
        SearchLine(search, result, "VmRSS " + std::to_string(StatusKb("VmRSS")) + " kB").c_str());
    std::fflush(stdout);
  }

  Options options_;
  testing::ScriptedDialogs dialogs_;
  TForm1 form_;
  QTimer probe_;
  QEventLoop loop_;
  JunkSocket junk_;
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

bool Storm::Report(const std::vector<testing::ModsimRequest>& requests) const {
  StormSummary summary;
  summary.options = &options_;
  summary.results = &results_;
  for (const auto& request : requests) {
    if (request.command == CMD_SEARCH) summary.request_times_s.push_back(request.time);
  }
  summary.all_gaps = &all_gaps_;
  summary.idle_cpu = idle_cpu_;
  summary.idle_span_ms = idle_span_ms_;
  summary.notes.push_back("RcvbufErrors: " + std::to_string(rcvbuf_errors_at_start_) + " before, " +
                          std::to_string(rcvbuf_errors_at_end_) + " after");
  for (const auto& [search, kb] : rss_kb_after_) {
    summary.notes.push_back("VmRSS after search " + std::to_string(search) + ": " +
                            std::to_string(kb) + " kB");
  }
  summary.notes.push_back("VmHWM (peak resident): " + std::to_string(peak_rss_kb_) + " kB");
  summary.boxes = Boxes();
  return storm::Report(summary);
}

}  // namespace
}  // namespace vorlanth::storm

namespace {

int RunStorm(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  const vorlanth::storm::Options options =
      vorlanth::storm::ParseOptions({"vorlanth_storm", vorlanth::storm::kUsage}, argc, argv);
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

}  // namespace

int main(int argc, char** argv) {
  try {
    return RunStorm(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vorlanth_storm: %s\n", error.what());
    return 1;
  }
}
