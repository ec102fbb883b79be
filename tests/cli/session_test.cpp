// The session's timers, on its own loop and the real clock, without a
// socket: a tick the loop takes late puts off the ones after it.
#include "cli/commands/session.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorlanth::cli {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(SessionTest, ATickTakenLateIsFollowedByOneAWholePeriodLaterNotByAnEarlyOne) {
  Session session({});
  const auto timer = session.MakeTimer(100ms);
  std::vector<Clock::time_point> ticks;
  timer->SetTickHandler([&ticks] { ticks.push_back(Clock::now()); });
  timer->Start();
  // The first tick is due at 100 ms; the loop takes it at 160 ms or later.
  std::this_thread::sleep_for(160ms);
  session.RunUntil([&ticks] { return ticks.size() == 2; }, 5s);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_GE(ticks[1] - ticks[0], 100ms) << "on a grid the second would come at 200 ms";
}

}  // namespace
}  // namespace vorlanth::cli
