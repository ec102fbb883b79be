// When the retransmission timer of a poll-style event loop fires: ticks fall
// on absolute deadlines start + k * period, so a late tick does not delay the
// ones after it, and ticks missed altogether are skipped, not fired in a
// burst.
#pragma once

#include <algorithm>
#include <chrono>

namespace vorlanth {

class TickSchedule {
 public:
  // steady_clock is CLOCK_MONOTONIC on Linux.
  using Clock = std::chrono::steady_clock;

  explicit TickSchedule(Clock::duration period) : period_(period) {}

  // Starting a running schedule changes nothing.
  void Start() {
    if (running_) return;
    running_ = true;
    next_tick_ = Clock::now() + period_;
  }
  void Stop() { running_ = false; }
  bool Running() const { return running_; }

  // How long a loop may wait for events before it must look again: until
  // `limit`, or the next tick when that comes first. Rounded up to whole
  // milliseconds, so the loop never wakes before a deadline and spins.
  std::chrono::milliseconds WaitUntilNext(Clock::time_point limit) const {
    const Clock::time_point wake = running_ ? std::min(limit, next_tick_) : limit;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
    return std::max(wait, std::chrono::milliseconds(0));
  }

  // True when a tick is due; the schedule then moves past the present.
  bool TakeDueTick() {
    if (!running_) return false;
    const Clock::time_point now = Clock::now();
    if (now < next_tick_) return false;
    while (next_tick_ <= now) next_tick_ += period_;
    return true;
  }

 private:
  Clock::duration period_;
  bool running_ = false;
  Clock::time_point next_tick_;
};

}  // namespace vorlanth
