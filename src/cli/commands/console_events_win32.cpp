/*
 * Turns Windows console events into the run's stop flag, and holds back the handler of a closing
 * event until the run has finished. WatchConsoleEvents() comes first; Windows then calls
 * OnConsoleEvent() on a thread of its own, and ReleaseConsoleEvent() ends its wait.
 */
#include "cli/commands/console_events_win32.h"

#include <csignal>

#include "cli/output/exit_status.h"

namespace vorlanth::cli {
namespace {

std::atomic<int>* stop_flag = nullptr;
HANDLE run_finished = nullptr;  // a manual-reset event, set by ReleaseConsoleEvent()

static_assert(kStopSignals[1] == SIGINT && kStopSignals[2] == SIGTERM,
              "the exit statuses --help names are those of the signals set here");

bool EndsTheProcess(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

}  // namespace

void WatchConsoleEvents(std::atomic<int>& stop) {
  if (run_finished != nullptr) CloseHandle(run_finished);
  run_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  stop_flag = &stop;
  // Installed last, so that the handler finds the flag and the event in place.
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (stop_flag != nullptr) *stop_flag = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  if (EndsTheProcess(event) && run_finished != nullptr) {
    WaitForSingleObject(run_finished, kLongestConsoleEventWaitMs);
  }
  return TRUE;
}

void ReleaseConsoleEvent() {
  if (run_finished != nullptr) SetEvent(run_finished);
}

}  // namespace vorlanth::cli
