// vorlanth-cli: finds the clocks' network modules from the command line and
// sets them up, one at a time or from a plan file.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "cli/commands/console_events_win32.h"
#include "cli/output/console_stream_win32.h"
#else
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/running_mark.h"
#include "cli/commands/cli_app.h"

namespace {

using vorlanth::cli::Language;

// The signal that asked the run to stop: the exchanges in flight are then
// recorded as interrupted and the report put in place before the program
// ends.
std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32
std::string Utf8Of(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The arguments as typed, whatever the ANSI code page: from the wide
// command line.
std::vector<std::string> Arguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}

Language UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                   : Language::English;
}

bool IsTerminal(FILE* stream) { return _isatty(_fileno(stream)) != 0; }

void CatchStopSignals() { vorlanth::cli::WatchConsoleEvents(stop_signal); }
#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

Language UserLanguage() {
  return vorlanth::cli::LanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                         std::getenv("LANG"));
}

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) != 0; }

extern "C" void OnStopSignal(int signal) { stop_signal = signal; }

// Without SA_RESTART, so that the wait for datagrams ends at once. A lost
// terminal (SIGHUP) stops the run as Ctrl-C does; a reader that went away
// (SIGPIPE) stops nothing: the write fails and the run goes on, so that the
// report is still put in place.
void CatchStopSignals() {
  static_assert(vorlanth::cli::kStopSignals == std::array{SIGHUP, SIGINT, SIGTERM},
                "the exit statuses --help names are those of these signals");
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : vorlanth::cli::kStopSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  vorlanth::MarkProgramRunning();
#ifdef _WIN32
  // The data on standard output goes out byte for byte: a CSV's CR LF must
  // not become CR CR LF in `search --format csv > site.csv`.
  _setmode(_fileno(stdout), _O_BINARY);
  const vorlanth::cli::ConsoleOutput console_out(std::cout, STD_OUTPUT_HANDLE);
  const vorlanth::cli::ConsoleOutput console_err(std::cerr, STD_ERROR_HANDLE);
#endif
  vorlanth::cli::Console console{.out = std::cout,
                                 .err = std::cerr,
                                 .language = Language::English,
                                 .out_is_terminal = false,
                                 .err_is_terminal = false,
                                 .diagnostics = {},
                                 .local_port = vorlanth::kToolPort};
  console.language = UserLanguage();
  console.interrupt = &stop_signal;
  CatchStopSignals();
  console.out_is_terminal = IsTerminal(stdout);
  console.err_is_terminal = IsTerminal(stderr);
  const int status = vorlanth::cli::RunCli(Arguments(argc, argv), console);
  std::cout.flush();
  std::cerr.flush();
#ifdef _WIN32
  vorlanth::cli::ReleaseConsoleEvent();
#endif
  return status;
}
