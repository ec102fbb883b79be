// The event loop of a program without a window (the command line, the
// end-to-end suites): waits on the UDP component's socket and on the next
// tick of any of its timers at once, on the one thread the program has, and
// hands each event to its handler. Datagrams that arrived together with a
// tick are handed over first.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/exchange_ports.h"
#include "engine/tick_schedule.h"
#include "net/udp_server.h"

namespace vorlanth {

class SocketLoop {
 public:
  using Clock = TickSchedule::Clock;

  // A retransmission timer that ticks on this loop: ticks fall on start + k
  // * period, or each a period after the last one's handler ended
  // (TickSchedule's beats), and ticks missed altogether are skipped, not
  // fired in a burst. A timer may be made, started, stopped and destroyed
  // from inside any handler the loop runs.
  class Timer : public RetransmitTimer {
   public:
    Timer(SocketLoop& loop, Clock::duration period,
          TickSchedule::Beat beat = TickSchedule::Beat::Grid);
    ~Timer() override;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetTickHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    void Start() override { schedule_.Start(); }
    void Stop() override { schedule_.Stop(); }
    bool Running() const { return schedule_.Running(); }

   private:
    friend class SocketLoop;
    SocketLoop& loop_;
    TickSchedule schedule_;
    std::function<void()> handler_;
  };

  explicit SocketLoop(UdpServer& server) : server_(server) {}
  SocketLoop(const SocketLoop&) = delete;
  SocketLoop& operator=(const SocketLoop&) = delete;

  // Runs events until `done` returns true (checked after every event),
  // `limit` has passed or the stop flag is set; returns what `done` said
  // last. A SocketError from a drain or a tick handler passes to the caller.
  bool RunUntil(const std::function<bool()>& done, Clock::duration limit);
  void RunFor(Clock::duration span);

  // Ends every run as soon as `*flag` is not zero; a signal handler sets it
  // (a lock-free atomic may be).
  void SetStopFlag(const std::atomic<int>* flag) { stop_flag_ = flag; }
  bool StopRequested() const { return stop_flag_ != nullptr && stop_flag_->load() != 0; }

 private:
  std::chrono::microseconds WaitBeforeNextTick(Clock::time_point limit) const;
  void RunDueTicks();

  UdpServer& server_;
  // A destroyed timer leaves a null slot, so that a handler may destroy one
  // while the loop walks them; the slots are swept between events.
  std::vector<Timer*> timers_;
  const std::atomic<int>* stop_flag_ = nullptr;
};

// Waits up to `timeout` for `socket` to become readable. True when it is
// (or reports an error a read will show); false on a timeout and when a
// signal cut the wait short. Linux waits to the microsecond, so that a
// timer's lateness stays small; Windows to the millisecond, rounded up.
bool WaitReadable(UdpServer::NativeSocket socket, std::chrono::microseconds timeout);

}  // namespace vorlanth
