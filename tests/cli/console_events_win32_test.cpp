// Windows' console events: Ctrl-C asks the run to stop and returns; closing
// the console, logging off and shutting down also wait, since the process
// ends when the handler returns, until the run has put its report in place.
#include "cli/commands/console_events_win32.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>

namespace vorlanth::cli {
namespace {

using namespace std::chrono_literals;

TEST(ConsoleEventsTest, EachEventStopsTheRunAndTheEndingOnesWaitForItsReport) {
  struct Row {
    const char* name;
    DWORD event;
    int signal;
    bool waits;
  };
  for (const Row& row : {Row{"Ctrl-C", CTRL_C_EVENT, SIGINT, false},
                         Row{"Ctrl-Break", CTRL_BREAK_EVENT, SIGTERM, false},
                         Row{"console closed", CTRL_CLOSE_EVENT, SIGTERM, true},
                         Row{"logoff", CTRL_LOGOFF_EVENT, SIGTERM, true},
                         Row{"shutdown", CTRL_SHUTDOWN_EVENT, SIGTERM, true}}) {
    SCOPED_TRACE(row.name);
    std::atomic<int> stop{0};
    WatchConsoleEvents(stop);
    auto handled = std::async(std::launch::async, [&] { return OnConsoleEvent(row.event); });
    if (row.waits) {
      EXPECT_EQ(handled.wait_for(300ms), std::future_status::timeout)
          << "returned before the run had finished";
      EXPECT_EQ(stop.load(), row.signal);
      ReleaseConsoleEvent();
    }
    ASSERT_EQ(handled.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(handled.get());
    EXPECT_EQ(stop.load(), row.signal);
  }
}

}  // namespace
}  // namespace vorlanth::cli
