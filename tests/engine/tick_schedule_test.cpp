/*
 * Checks when a TickSchedule finds a tick due, using instants computed from a fixed start, so that
 * each case decides exactly how late a look comes. Start sets the phase, TakeDueTick is then asked
 * at rising instants, and WaitUntilNext tells a loop how long to sleep in between. The two beats
 * are set side by side: Grid holds to its deadlines unless a tick is a whole period late, while
 * FromLastTick counts from the tick taken, or from the end of its handler once TickHandled reports
 * it.
 */
#include "engine/tick_schedule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vorlanth {
namespace {

using namespace std::chrono_literals;
using Clock = TickSchedule::Clock;
using ::testing::ElementsAreArray;

constexpr auto kPeriod = 200ms;
const Clock::time_point kStart = Clock::time_point() + 1h;

// Which of the instants, taken in order, find a tick due (as offsets from
// kStart, in milliseconds).
std::vector<int> DueAt(TickSchedule& schedule, const std::vector<int>& looks) {
  std::vector<int> due;
  for (const int look : looks) {
    // Asking changes the schedule: a tick taken here moves the next deadline. The looks must
    // therefore rise, and a second call on the same schedule goes on where the first one ended.
    if (schedule.TakeDueTick(kStart + std::chrono::milliseconds(look))) due.push_back(look);
  }
  return due;
}

TEST(TickScheduleTest, ALateTickMovesTheNextOnlyWhenCountedFromItOrAWholePeriodBehind) {
  constexpr auto kGrid = TickSchedule::Beat::Grid;
  constexpr auto kFromLast = TickSchedule::Beat::FromLastTick;
  // On the grid, the tick due at 200 and taken at 350 leaves the next at 400, only 50 ms later.
  // Taken at 500 it is 300 ms late, more than a period, so the next is due at 500 + 200 = 700.
  // Counted from the last, a tick taken at 201 puts the next at 401, and the look at 400 finds
  // nothing.
  const struct {
    const char* name;
    TickSchedule::Beat beat;
    std::vector<int> looks;
    std::vector<int> due;
  } cases[] = {
      {"on time", kGrid, {199, 200, 201, 399, 400, 600}, {200, 400, 600}},
      {"late by less than a period: the next keeps its deadline",
       kGrid,
       {350, 399, 400},
       {350, 400}},
      {"late by a period and a half: one tick, the next a period after it",
       kGrid,
       {500, 600, 699, 700},
       {500, 700}},
      {"late by several periods: one tick, not a burst",
       kGrid,
       {950, 951, 1000, 1149, 1150},
       {950, 1150}},
      {"counted from the last, on time",
       kFromLast,
       {199, 200, 201, 399, 400, 600},
       {200, 400, 600}},
      {"counted from the last, late by a millisecond: the next as late, not on the grid",
       kFromLast,
       {201, 400, 401, 601},
       {201, 401, 601}},
      {"counted from the last, late by less than a period: the next a period after it",
       kFromLast,
       {350, 400, 549, 550},
       {350, 550}},
      {"counted from the last, late by several periods: one tick, not a burst",
       kFromLast,
       {950, 951, 1000, 1149, 1150},
       {950, 1150}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TickSchedule schedule(kPeriod, c.beat);
    schedule.Start(kStart);
    EXPECT_THAT(DueAt(schedule, c.looks), ElementsAreArray(c.due));
  }
}

TEST(TickScheduleTest, CountedFromTheLastTickTheNextComesAPeriodAfterItsHandlerEnded) {
  TickSchedule last_tick(kPeriod, TickSchedule::Beat::FromLastTick);
  TickSchedule grid(kPeriod);
  for (TickSchedule* schedule : {&last_tick, &grid}) {
    schedule->Start(kStart);
    ASSERT_TRUE(schedule->TakeDueTick(kStart + 200ms));
    // The handler ran from 200 to 230, so the beat counted from the last tick is next due at 430,
    // while the grid stays at 400.
    schedule->TickHandled(kStart + 230ms);
  }
  EXPECT_THAT(DueAt(last_tick, {400, 429, 430}), ElementsAreArray({430}));
  EXPECT_THAT(DueAt(grid, {400}), ElementsAreArray({400})) << "the grid minds no handler";

  last_tick.Stop();
  // Reporting the end of a handler must not set a stopped schedule going again.
  last_tick.TickHandled(kStart + 700ms);
  EXPECT_FALSE(last_tick.Running()) << "a handler that stopped it";
}

TEST(TickScheduleTest, StartingARunningScheduleKeepsItsPhaseAndAStoppedOneStartsAfresh) {
  TickSchedule schedule(kPeriod);
  EXPECT_TRUE(schedule.Start(kStart));
  EXPECT_FALSE(schedule.Start(kStart + 150ms)) << "it was running";
  // Had the second Start moved the phase to 150, the look at 350 would have found a tick and the
  // one at 200 would not.
  EXPECT_THAT(DueAt(schedule, {199, 200, 350, 400}), ElementsAreArray({200, 400}));

  schedule.Stop();
  EXPECT_FALSE(schedule.Running());
  EXPECT_THAT(DueAt(schedule, {600, 800}), ::testing::IsEmpty());
  EXPECT_TRUE(schedule.Start(kStart + 850ms));
  EXPECT_THAT(DueAt(schedule, {1000, 1049, 1050}), ElementsAreArray({1050}));
}

TEST(TickScheduleTest, ALoopThatWaitsAsToldTakesTicksAtLeastAPeriodApartCountedFromTheTickTaken) {
  // Each wake late by the next of these, as a busy loop is.
  const std::vector<Clock::duration> late = {1400us, 0us, 600us, 0us, 1900us, 200us};
  const auto gaps = [&late](TickSchedule::Beat beat) {
    TickSchedule schedule(kPeriod, beat);
    Clock::time_point now = kStart;
    schedule.Start(now);
    Clock::time_point last = now;
    std::vector<Clock::duration> gaps;
    for (std::size_t turn = 0; gaps.size() < 12; ++turn) {
      // The limit lies a second ahead, well beyond the period, so it is the next tick that ends
      // the wait. The lateness is added on top, and the list is gone through in a circle.
      now += schedule.WaitUntilNext(now + 1s, now) + late[turn % late.size()];
      if (!schedule.TakeDueTick(now)) continue;
      gaps.push_back(now - last);
      last = now;
    }
    return gaps;
  };
  for (const Clock::duration gap : gaps(TickSchedule::Beat::FromLastTick)) EXPECT_GE(gap, kPeriod);
  const auto grid = gaps(TickSchedule::Beat::Grid);
  // The first wake comes at 201.4 ms and the grid's next deadline is 400. The 198.6 ms left are
  // rounded up to 199, so the second tick is taken at 400.4, only 199 ms after the first.
  EXPECT_LT(*std::min_element(grid.begin(), grid.end()), kPeriod)
      << "on the grid a late tick is followed by an early one";
}

TEST(TickScheduleTest, WaitEndsAtTheNextTickOrTheLimitRoundedUp) {
  TickSchedule schedule(kPeriod);
  const Clock::time_point far = kStart + 1s;
  EXPECT_EQ(schedule.WaitUntilNext(far, kStart), 1000ms) << "stopped: only the limit";
  schedule.Start(kStart);
  // The tick is 199.9 ms away. Rounding down to 199 would wake the loop before it is due.
  EXPECT_EQ(schedule.WaitUntilNext(far, kStart + 100us), 200ms) << "rounded up, never early";
  EXPECT_EQ(schedule.WaitUntilNext(kStart + 50ms, kStart), 50ms);
  // The deadline passed 50 ms ago, and the wait is then zero rather than negative.
  EXPECT_EQ(schedule.WaitUntilNext(far, kStart + 250ms), 0ms) << "overdue";
}

}  // namespace
}  // namespace vorlanth
