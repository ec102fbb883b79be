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

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "modsim_log.h"
#include "proc_files.h"
#include "storm_run.h"
#include "support/private_network.h"
#include "support/ui_fakes.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/pointer_from.h"

namespace vorlanth::storm {
namespace {

constexpr ProgramOptions kProgram = {
    "vorlanth_storm_win32",
    "storm_win32.sh",
    "working set",
    "all through the run",
    true,
    "storm_win32.sh passes vorlanth_storm_win32.exe these too:\n"
    "  --modsim-log FILE        modsim's event log\n"
    "  --clock-offset SECONDS   the system time minus modsim's CLOCK_MONOTONIC\n"
    "  --print-module-count     print how many modules modsim is to play, and exit\n"};

// Windows does not run window timers more often than every 10 ms
// (USER_TIMER_MINIMUM). A WM_TIMER comes only when nothing else waits in the
// queue, input and repaints included, so its gaps are the longest the
// window keeps the operator waiting.
constexpr UINT kProbePeriodMs = USER_TIMER_MINIMUM;
constexpr UINT_PTR kProbeTimer = 1;
constexpr UINT_PTR kWakeTimer = 2;

// Windows under Wine: the performance counter, the system time, which is
// CLOCK_REALTIME under Wine, the thread's times, the working set, and the
// Linux /proc through Z:.
class Win32Platform : public StormPlatform {
 public:
  explicit Win32Platform(double modsim_clock_offset_s) : offset_s_(modsim_clock_offset_s) {}

  double NowMs() const override {
    LARGE_INTEGER count;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  }
  double ModsimSeconds() const override { return SystemSeconds() - offset_s_; }
  CpuMs ThreadCpu() const override {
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
  long MemoryKb() const override {
    return static_cast<long>(ProcessMemory().WorkingSetSize / 1024);
  }
  long PeakMemoryKb() const override {
    return static_cast<long>(ProcessMemory().PeakWorkingSetSize / 1024);
  }
  long ReceiveBufferErrors() const override {
    return UdpReceiveBufferErrors("Z:\\proc\\net\\snmp");
  }

 private:
  // The system time in seconds since 1970.
  static double SystemSeconds() {
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr ULONGLONG kTicksFrom1601To1970 = 116444736000000000ULL;
    return static_cast<double>(ticks - kTicksFrom1601To1970) / 1e7;
  }
  static PROCESS_MEMORY_COUNTERS ProcessMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
  }

  double offset_s_;
};

// The Win32 window, Form1, run by its own message loop; the probe is a
// message-only window's timer.
class Win32Window : public StormWindow {
 public:
  Win32Window(HINSTANCE instance, const StormPlatform& platform)
      : platform_(platform), form_(instance) {
    form_.UseDialogs(dialogs_);
    form_.Show(SW_SHOWNORMAL);
    MakeProbeWindow(instance);
  }
  ~Win32Window() override {
    if (probe_window_ != nullptr) DestroyWindow(probe_window_);
  }
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void StartProbe(std::function<void()> tick) override {
    tick_ = std::move(tick);
    SetTimer(probe_window_, kProbeTimer, kProbePeriodMs, nullptr);
  }
  void StopProbe() override { KillTimer(probe_window_, kProbeTimer); }
  void ClickSearch() override { SendMessageW(form_.Button1, BM_CLICK, 0, 0); }
  double RunUntilSearchEnds() override {
    // The window's logic goes back to idle on the tick that ends the search.
    const auto& controller = form_.Logic().Controller();
    if (controller.Mode() != ui::ExchangeMode::Idle) {
      form_.RunMessagesUntil([&controller] { return controller.Mode() == ui::ExchangeMode::Idle; });
    }
    return platform_.ModsimSeconds();
  }
  void Pause(double span_ms) override {
    const double until = platform_.NowMs() + span_ms;
    form_.RunMessagesUntil([this, until] { return platform_.NowMs() >= until; });
  }
  const ui::DeviceTable& Table() const override { return form_.Logic().Table(); }
  int ListRows() const override { return ListView_GetItemCount(form_.StringGrid1); }
  std::vector<std::string> BoxesShown() const override { return dialogs_.shown; }

 private:
  static LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = PointerFrom<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_TIMER && wparam == kProbeTimer) {
      if (self->tick_) self->tick_();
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
    // Without the probe, something must still end a pause's wait.
    SetTimer(probe_window_, kWakeTimer, 50, nullptr);
  }

  const StormPlatform& platform_;
  testing::ScriptedDialogs dialogs_;
  TForm1 form_;
  HWND probe_window_ = nullptr;
  std::function<void()> tick_;
};

// Anything but loopback in this network namespace (Wine shows the Linux
// one), or a list that cannot be read, and nothing is sent.
void RefuseOutsideAPrivateNetwork() {
  const std::vector<std::string> interfaces = testing::NetworkInterfaces();
  if (interfaces == std::vector<std::string>{"lo"}) return;
  std::string listed;
  for (const auto& name : interfaces) listed += " " + name;
  std::fprintf(stderr,
               "vorlanth_storm_win32: refusing to run: this network namespace has interfaces "
               "besides lo:%s (run it through storm_win32.sh)\n",
               listed.empty() ? " (none readable)" : listed.c_str());
  std::exit(1);
}

int RunStorm(int argc, char** argv) {
  const Options options = ParseOptions(kProgram, argc, argv);
  RefuseOutsideAPrivateNetwork();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  WSADATA winsock;
  WSAStartup(MAKEWORD(2, 2), &winsock);
  std::printf("storm (Win32 window under Wine): %d searches of %d modules, pid %lu\n",
              options.searches, options.modules, GetCurrentProcessId());
  std::fflush(stdout);
  bool all_found = false;
  {
    const Win32Platform platform(options.modsim_clock_offset_s);
    Win32Window window(GetModuleHandleW(nullptr), platform);
    StormRun storm(
        options, platform, window,
        {std::to_string(kProbePeriodMs) + " ms WM_TIMER probe", "working set", "peak working set"});
    storm.Run();
    all_found = Report(storm.Summary(SearchRequestTimesInLog(options.modsim_log)));
  }
  return options.check && !all_found ? 1 : 0;
}

}  // namespace
}  // namespace vorlanth::storm

int main(int argc, char** argv) {
  using namespace vorlanth::storm;
  return RunSayingWhatFailed(kProgram.name, [&] { return RunStorm(argc, argv); });
}
