// A single-threaded event loop for running the exchange engine against real
// sockets: it watches descriptors with poll() and is the 200 ms
// retransmission timer, standing in for the window's event loop.
#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "engine/exchange_ports.h"
#include "engine/tick_schedule.h"

namespace vorlanth::testing {

class PollLoop : public RetransmitTimer {
 public:
  // steady_clock is CLOCK_MONOTONIC on Linux.
  using Clock = std::chrono::steady_clock;

  explicit PollLoop(Clock::duration period);

  // Called on every tick while the timer runs.
  void SetTickHandler(std::function<void()> handler) { tick_handler_ = std::move(handler); }
  // Calls `on_readable` whenever `fd` is readable (or reports an error);
  // watching a descriptor again replaces its callback.
  void Watch(int fd, std::function<void()> on_readable);

  // Ticks fall on absolute deadlines start + k * period, so a late tick does
  // not delay the ones after it; ticks missed altogether are skipped, not
  // fired in a burst. Starting a running timer changes nothing.
  void Start() override;
  void Stop() override;
  bool Running() const { return schedule_.Running(); }

  // Runs events until `done` returns true (checked after every event) or
  // `limit` has passed; returns what `done` said last.
  bool RunUntil(const std::function<bool()>& done, Clock::duration limit);
  void RunFor(Clock::duration span);

 private:
  TickSchedule schedule_;
  std::function<void()> tick_handler_;
  std::vector<std::pair<int, std::function<void()>>> watches_;
};

}  // namespace vorlanth::testing
