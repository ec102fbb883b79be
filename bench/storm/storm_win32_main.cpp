// vorlanth_storm_win32.exe: the Win32 window, Form1, on its real socket under
// Wine against a LAN of simulated modules, search after search, measuring
// what the operator would feel: how long each search takes from the click to
// its end, how evenly the twelve requests leave, how long the window's
// message loop is ever kept from a probe timer, whether every module is
// found and the list shows them, and whether the process grows.
//
// modsim is a Linux program, so it runs beside this one: storm_win32.sh
// makes the private network namespace, starts Xvfb and modsim there and runs
// this program with modsim's event log and the offset between this
// program's clock (the system time) and the log's (CLOCK_MONOTONIC). With
// --flood, storm_win32.sh also runs storm_junk_flood there for the whole
// run: junk sent from inside Wine would go through the same Wine server as
// the window's own reads, which no network does.
#include <winsock2.h>
//
#include <commctrl.h>
#include <psapi.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "protocol/module_frame.h"
#include "storm_measure.h"
#include "support/ui_fakes.h"
#include "ui/win32/Unit1.h"

namespace vorlanth::storm {
namespace {

constexpr const char* kUsage =
    "usage: storm_win32.sh [--searches N] [--modules N] [--rss-after N] [--flood RATE]\n"
    "                      [--no-probe] [--check] [--verbose]\n"
    "  --searches N   searches in a row (default 20)\n"
    "  --modules N    simulated modules, 0..255 (default 255; 4 with --flood)\n"
    "  --rss-after N  also report the working set after search N (default 10)\n"
    "  --flood RATE   junk datagrams per second sent to port 60000 all through the run\n"
    "  --no-probe     run no probe timer (for the UI thread's CPU time without it)\n"
    "  --check        exit 1 unless every search found every module and nothing else\n"
    "  --verbose      one line per search\n"
    "storm_win32.sh passes vorlanth_storm_win32.exe these too:\n"
    "  --modsim-log FILE        modsim's event log\n"
    "  --clock-offset SECONDS   the system time minus modsim's CLOCK_MONOTONIC\n";

// Windows does not run window timers more often than every 10 ms
// (USER_TIMER_MINIMUM). A WM_TIMER comes only when nothing else waits in the
// queue, input and repaints included, so its gaps are the longest the
// window keeps the operator waiting.
constexpr UINT kProbePeriodMs = USER_TIMER_MINIMUM;
constexpr UINT_PTR kProbeTimer = 1;
constexpr UINT_PTR kWakeTimer = 2;
constexpr double kPauseBetweenSearchesMs = 300;
constexpr double kIdleSpanMs = 2200 + kPauseBetweenSearchesMs;

double NowMs() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The system time in seconds since 1970, which is CLOCK_REALTIME under Wine.
double SystemSeconds() {
  FILETIME time;
  GetSystemTimePreciseAsFileTime(&time);
  const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  constexpr ULONGLONG kTicksFrom1601To1970 = 116444736000000000ULL;
  return static_cast<double>(ticks - kTicksFrom1601To1970) / 1e7;
}

CpuMs ThreadCpu() {
  FILETIME created;
  FILETIME ended;
  FILETIME kernel;
  FILETIME user;
  GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
  const auto ms = [](const FILETIME& time) {
    return static_cast<double>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                               time.dwLowDateTime) /
           1e4;
  };
  return {ms(user), ms(kernel)};
}

struct MemoryKb {
  long working_set = 0;
  long peak_working_set = 0;
};

MemoryKb ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return {static_cast<long>(counters.WorkingSetSize / 1024),
          static_cast<long>(counters.PeakWorkingSetSize / 1024)};
}

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Every row of the table is a real answer and the list shows exactly those.
bool HoldsOnlyRealAnswers(const TForm1& form, int modules) {
  const DeviceTable& table = form.Logic().Table();
  const int list_rows = ListView_GetItemCount(form.StringGrid1) + 1;
  return storm::HoldsOnlyRealAnswers(table, modules) &&
         (table.DeviceCount() == 0 || list_rows == table.DeviceCount() + 1);
}

class Storm {
 public:
  Storm(const Options& options, HINSTANCE instance) : options_(options), form_(instance) {
    results_.reserve(static_cast<std::size_t>(options.searches));
    form_.UseDialogs(dialogs_);
    form_.Show(SW_SHOWNORMAL);
    MakeProbeWindow(instance);
  }
  ~Storm() {
    if (probe_window_ != nullptr) DestroyWindow(probe_window_);
  }
  Storm(const Storm&) = delete;
  Storm& operator=(const Storm&) = delete;

  void Run() {
    const long errors_at_start = ReceiveBufferErrors();
    // Nothing but the probe and the loop over a search's span.
    Pause(kPauseBetweenSearchesMs);
    const CpuMs idle_before = ThreadCpu();
    const double idle_start = NowMs();
    Pause(kIdleSpanMs);
    idle_span_ms_ = NowMs() - idle_start;
    idle_cpu_ = ThreadCpu() - idle_before;
    for (int search = 1; search <= options_.searches; ++search) {
      OneSearch();
      if (search == options_.rss_after) memory_after_.push_back({search, ProcessMemory()});
      if (options_.verbose) PrintSearch(search, results_.back());
    }
    memory_after_.push_back({options_.searches, ProcessMemory()});
    notes_.push_back("RcvbufErrors: " + std::to_string(errors_at_start) + " before, " +
                     std::to_string(ReceiveBufferErrors()) + " after");
  }

  bool Report() const {
    StormSummary summary;
    summary.options = &options_;
    summary.results = &results_;
    summary.request_times_s = SearchRequestTimes(FileLines(options_.modsim_log));
    summary.all_gaps = &all_gaps_;
    summary.idle_cpu = idle_cpu_;
    summary.idle_span_ms = idle_span_ms_;
    summary.notes = notes_;
    summary.probe_name = std::to_string(kProbePeriodMs) + " ms WM_TIMER probe";
    // storm_junk_flood counts what it sent.
    summary.counts_junk = false;
    for (const auto& [search, memory] : memory_after_) {
      summary.notes.push_back("working set after search " + std::to_string(search) + ": " +
                              std::to_string(memory.working_set) + " kB");
    }
    summary.notes.push_back(
        "peak working set: " + std::to_string(ProcessMemory().peak_working_set) + " kB");
    summary.boxes = dialogs_.shown;
    return storm::Report(summary);
  }

 private:
  static LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* storm = reinterpret_cast<Storm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (storm != nullptr && message == WM_TIMER && wparam == kProbeTimer) {
      storm->ProbeTick();
      return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  void MakeProbeWindow(HINSTANCE instance) {
    WNDCLASSW probe_class{};
    probe_class.lpfnWndProc = ProbeProc;
    probe_class.hInstance = instance;
    probe_class.lpszClassName = L"VorlanthStormProbe";
    RegisterClassW(&probe_class);
    probe_window_ = CreateWindowExW(0, probe_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, instance, nullptr);
    if (probe_window_ == nullptr) throw std::runtime_error("cannot make the probe window");
    SetWindowLongPtrW(probe_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (options_.probe) SetTimer(probe_window_, kProbeTimer, kProbePeriodMs, nullptr);
    // Without the probe, something must still end a pause's wait.
    SetTimer(probe_window_, kWakeTimer, 50, nullptr);
  }

  void ProbeTick() {
    const double now = NowMs();
    if (recording_ && last_probe_ms_ > 0) search_gaps_.Add(now - last_probe_ms_);
    last_probe_ms_ = now;
  }

  long ReceiveBufferErrors() const { return UdpReceiveBufferErrors("Z:\\proc\\net\\snmp"); }

  // The modsim clock's time now.
  double ModsimSeconds() const { return SystemSeconds() - options_.modsim_clock_offset_s; }

  void OneSearch() {
    SearchResult result;
    search_gaps_.Clear();
    const long errors_before = ReceiveBufferErrors();
    const CpuMs cpu_before = ThreadCpu();
    result.click_s = ModsimSeconds();
    recording_ = true;
    SendMessageW(form_.Button1, BM_CLICK, 0, 0);
    // The window's logic goes back to idle on the tick that ends the search.
    const auto& controller = form_.Logic().Controller();
    if (controller.Mode() != ExchangeMode::Idle) {
      form_.RunMessagesUntil([&controller] { return controller.Mode() == ExchangeMode::Idle; });
    }
    result.end_s = ModsimSeconds();
    recording_ = false;
    result.found = form_.Logic().Table().DeviceCount();
    result.only_real_rows = HoldsOnlyRealAnswers(form_, options_.modules);
    result.max_gap_ms = search_gaps_.MaxMs();
    result.p99_gap_ms = search_gaps_.QuantileMs(0.99);
    all_gaps_.Merge(search_gaps_);
    // The answers to the last request, and any junk still queued, arrive
    // while the window is idle.
    Pause(kPauseBetweenSearchesMs);
    result.ui_cpu = ThreadCpu() - cpu_before;
    result.rcvbuf_errors = ReceiveBufferErrors() - errors_before;
    results_.push_back(result);
  }

  void Pause(double span_ms) {
    const double until = NowMs() + span_ms;
    form_.RunMessagesUntil([until] { return NowMs() >= until; });
  }

  void PrintSearch(int search, const SearchResult& result) const {
    const std::string memory = "working set " + std::to_string(ProcessMemory().working_set) + " kB";
    std::printf("%s\n", SearchLine(search, result, memory).c_str());
    std::fflush(stdout);
  }

  Options options_;
  testing::ScriptedDialogs dialogs_;
  TForm1 form_;
  HWND probe_window_ = nullptr;
  bool recording_ = false;
  double last_probe_ms_ = 0;
  GapHistogram search_gaps_;
  GapHistogram all_gaps_;
  std::vector<SearchResult> results_;
  std::vector<std::pair<int, MemoryKb>> memory_after_;
  std::vector<std::string> notes_;
  CpuMs idle_cpu_;
  double idle_span_ms_ = 0;
};

// Anything but loopback in this network namespace (Wine shows the Linux
// one), or a list that cannot be read, and nothing is sent.
void RefuseOutsideAPrivateNetwork() {
  const std::vector<std::string> interfaces = NetworkInterfaces("Z:\\proc\\net\\dev");
  if (interfaces == std::vector<std::string>{"lo"}) return;
  std::string listed;
  for (const auto& name : interfaces) listed += " " + name;
  std::fprintf(stderr,
               "vorlanth_storm_win32: refusing to run: this network namespace has interfaces "
               "besides lo:%s (run it through storm_win32.sh)\n",
               listed.empty() ? " (none readable)" : listed.c_str());
  std::exit(1);
}

}  // namespace
}  // namespace vorlanth::storm

int main(int argc, char** argv) {
  const vorlanth::storm::Options options = vorlanth::storm::ParseOptions(
      {"vorlanth_storm_win32", vorlanth::storm::kUsage, true}, argc, argv);
  vorlanth::storm::RefuseOutsideAPrivateNetwork();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WSADATA winsock;
  WSAStartup(MAKEWORD(2, 2), &winsock);
  std::printf("storm (Win32 window under Wine): %d searches of %d modules, pid %lu\n",
              options.searches, options.modules, GetCurrentProcessId());
  std::fflush(stdout);
  bool all_found = false;
  {
    vorlanth::storm::Storm storm(options, GetModuleHandleW(nullptr));
    storm.Run();
    all_found = storm.Report();
  }
  return options.check && !all_found ? 1 : 0;
}
