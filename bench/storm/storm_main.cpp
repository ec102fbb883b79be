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
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "junk_flood.h"
#include "junk_socket_posix.h"
#include "proc_files.h"
#include "protocol/module_frame.h"
#include "storm_run.h"
#include "support/modsim_process.h"
#include "support/private_network.h"
#include "support/ui_fakes.h"
#include "ui/qt/Unit1.h"

namespace vorlanth::storm {
namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as modsim's log

constexpr ProgramOptions kProgram = {"vorlanth_storm", "vorlanth_storm", "resident size",
                                     "during each search"};
const StormTexts kTexts = {"5 ms probe", "VmRSS", "VmHWM (peak resident)"};

constexpr auto kProbePeriod = std::chrono::milliseconds(5);
constexpr const char* kStatus = "/proc/self/status";

// Linux: CLOCK_MONOTONIC, getrusage and /proc.
class LinuxPlatform : public StormPlatform {
 public:
  double NowMs() const override {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
  }
  double ModsimSeconds() const override { return Seconds(Clock::now()); }
  CpuMs ThreadCpu() const override {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& time) {
      return static_cast<double>(time.tv_sec) * 1000 + static_cast<double>(time.tv_usec) / 1000;
    };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
  }
  long MemoryKb() const override { return StatusKb(kStatus, "VmRSS"); }
  long PeakMemoryKb() const override { return StatusKb(kStatus, "VmHWM"); }
  long ReceiveBufferErrors() const override { return UdpReceiveBufferErrors("/proc/net/snmp"); }

  static double Seconds(Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
  }
};

// The Qt window, TForm1, run by a QEventLoop of its own.
class QtWindow : public StormWindow {
 public:
  QtWindow() {
    form_.UseDialogs(dialogs_);
    form_.show();
    QApplication::processEvents();
    probe_.setTimerType(Qt::PreciseTimer);
    probe_.setInterval(kProbePeriod);
    // Connected after the window's own handler, so it sees the tick that
    // ended the search.
    QObject::connect(&form_.Timer1, &QTimer::timeout, [this] { AfterTick(); });
  }

  void StartProbe(std::function<void()> tick) override {
    QObject::connect(&probe_, &QTimer::timeout, std::move(tick));
    probe_.start();
  }
  void StopProbe() override { probe_.stop(); }
  void ClickSearch() override {
    searching_ = true;
    form_.Button1->click();
  }
  double RunUntilSearchEnds() override {
    if (searching_) loop_.exec();
    return LinuxPlatform::Seconds(search_end_);
  }
  void Pause(double span_ms) override {
    QTimer::singleShot(std::chrono::milliseconds(std::llround(span_ms)), Qt::PreciseTimer, &loop_,
                       [this] { loop_.quit(); });
    loop_.exec();
  }
  const ui::DeviceTable& Table() const override { return form_.Table(); }
  int ListRows() const override { return form_.StringGrid1->RowCount() - 1; }
  std::vector<std::string> BoxesShown() const override { return dialogs_.shown; }

 private:
  void AfterTick() {
    if (!searching_ || form_.Controller().Mode() != ui::ExchangeMode::Idle) return;
    search_end_ = Clock::now();
    searching_ = false;
    loop_.quit();
  }

  testing::ScriptedDialogs dialogs_;
  TForm1 form_;
  QTimer probe_;
  QEventLoop loop_;
  bool searching_ = false;
  Clock::time_point search_end_{};
};

int RunStorm(int argc, char** argv) {
  testing::EnterPrivateNetwork(argc, argv);
  const Options options = ParseOptions(kProgram, argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  testing::ModsimProcess modsim(VORLANTH_MODSIM_PATH, {"--count", std::to_string(options.modules)});
  std::printf("storm: %d searches of %d modules, pid %d, nproc %u\n", options.searches,
              options.modules, static_cast<int>(getpid()), std::thread::hardware_concurrency());
  std::fflush(stdout);
  std::optional<JunkSocket> junk;
  std::unique_ptr<JunkFlood> flood;
  if (options.flood_rate > 0) {
    junk.emplace();
    flood = std::make_unique<JunkFlood>(
        options.flood_rate, [&junk](std::span<const std::uint8_t> bytes) { junk->Send(bytes); });
  }
  const LinuxPlatform platform;
  QtWindow window;
  StormRun storm(options, platform, window, kTexts, flood.get());
  storm.Run();
  std::vector<double> request_times;
  for (const auto& request : modsim.Requests()) {
    if (request.command == CMD_SEARCH) request_times.push_back(request.time);
  }
  const bool all_found = Report(storm.Summary(std::move(request_times)));
  return options.check && !all_found ? 1 : 0;
}

}  // namespace
}  // namespace vorlanth::storm

int main(int argc, char** argv) {
  using namespace vorlanth::storm;
  return RunSayingWhatFailed(kProgram.name, [&] { return RunStorm(argc, argv); });
}
