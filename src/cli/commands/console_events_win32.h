// The console's stop events on Windows. Ctrl-C and Ctrl-Break ask the run to
// stop, as the signals do on Linux. Closing the console window, logging off
// and shutting down ask the same, and the handler then waits until the run
// has put its report in place: Windows ends the process as soon as the
// handler returns.
#pragma once

#include <windows.h>

#include <atomic>

namespace vorlanth::cli {

// From now on, the events set `stop` to the signal number the run ends
// with (SIGINT for Ctrl-C, SIGTERM for the rest).
void WatchConsoleEvents(std::atomic<int>& stop);

// The handler SetConsoleCtrlHandler takes; true for every event, which it
// has then handled.
BOOL WINAPI OnConsoleEvent(DWORD event);

// Called once the run has written everything it keeps: a handler waiting
// for that returns.
void ReleaseConsoleEvent();

// How long a close, logoff or shutdown event waits at most: Windows ends the
// process five seconds after such an event in any case.
inline constexpr DWORD kLongestConsoleEventWaitMs = 4500;

}  // namespace vorlanth::cli
