// When the retransmission timer of a poll-style event loop fires. On the
// grid (the windows' timers) ticks are due a period apart from Start on; a
// tick taken late, by less than a period, keeps the ones after it on their
// deadlines. A loop that fell a whole period or more behind gets one tick for
// all it missed, not a burst, and the next one a period after it: two
// requests never leave closer together than a slow loop makes them, as with
// the windows' own timers.
//
// Counted from the last tick (the command line's timers), the next tick is
// due a period after the loop actually took the last one, or after that
// tick's handler ended when the loop says so (TickHandled): no two ticks,
// nor what their handlers send, come less than a period apart, at the price
// of the lateness adding up. The command line runs many exchanges side by
// side, and so each of them repeats its request at most once in any period.
//
// Starting a running schedule leaves its period and phase unchanged: a
// start operation during a running exchange keeps the timer running on the
// beat it had.
#pragma once

#include <algorithm>
#include <chrono>

namespace vorlanth {

class TickSchedule {
 public:
  // steady_clock is CLOCK_MONOTONIC on Linux.
  using Clock = std::chrono::steady_clock;

  enum class Beat { Grid, FromLastTick };

  explicit TickSchedule(Clock::duration period, Beat beat = Beat::Grid)
      : period_(period), beat_(beat) {}

  // Returns true when the schedule was stopped and now runs, its first tick
  // due a period after `now`; false (and nothing changes) when it ran.
  bool Start(Clock::time_point now) {
    if (running_) return false;
    running_ = true;
    next_tick_ = now + period_;
    return true;
  }
  bool Start() { return Start(Clock::now()); }
  void Stop() { running_ = false; }
  bool Running() const { return running_; }

  // How long a loop may wait for events before it must look again: until
  // `limit`, or the next tick when that comes first. Rounded up to whole
  // `Unit`s (milliseconds unless the loop's wait takes finer ones), so the
  // loop never wakes before a deadline and spins.
  template <typename Unit = std::chrono::milliseconds>
  Unit WaitUntilNext(Clock::time_point limit, Clock::time_point now) const {
    const Clock::time_point wake = running_ ? std::min(limit, next_tick_) : limit;
    const auto wait = std::chrono::ceil<Unit>(wake - now);
    return std::max(wait, Unit(0));
  }
  template <typename Unit = std::chrono::milliseconds>
  Unit WaitUntilNext(Clock::time_point limit) const {
    return WaitUntilNext<Unit>(limit, Clock::now());
  }

  // True when a tick is due at `now`; the next one is then scheduled as the
  // header says.
  bool TakeDueTick(Clock::time_point now) {
    if (!running_ || now < next_tick_) return false;
    next_tick_ = beat_ == Beat::Grid ? next_tick_ + period_ : now + period_;
    if (next_tick_ <= now) next_tick_ = now + period_;
    return true;
  }
  bool TakeDueTick() { return TakeDueTick(Clock::now()); }

  // The handler of the tick just taken ended at `now`: counted from the
  // last tick, the next one is put off to a period after that. Nothing on
  // the grid or when the handler stopped the schedule.
  void TickHandled(Clock::time_point now) {
    if (running_ && beat_ == Beat::FromLastTick) next_tick_ = std::max(next_tick_, now + period_);
  }

 private:
  Clock::duration period_;
  Beat beat_;
  bool running_ = false;
  Clock::time_point next_tick_;
};

}  // namespace vorlanth
