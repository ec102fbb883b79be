// The command line's event loop: waits on the UDP component's socket, hands
// what arrives to its datagram handler and is the 200 ms retransmission
// timer, on the one thread the program has.
#pragma once

#include <chrono>
#include <functional>

#include "engine/exchange_ports.h"
#include "engine/tick_schedule.h"
#include "net/udp_server.h"

namespace vorlanth::cli {

class SocketLoop : public RetransmitTimer {
 public:
  using Clock = TickSchedule::Clock;

  SocketLoop(UdpServer& server, Clock::duration period);

  void SetTickHandler(std::function<void()> handler) { tick_handler_ = std::move(handler); }

  // Ticks fall on start + k * period; ticks missed altogether are skipped.
  void Start() override;
  void Stop() override;

  // Runs until `done` is true (checked after every event) or `limit` has
  // passed; returns what `done` said last. SocketError from the tick
  // handler passes to the caller.
  bool RunUntil(const std::function<bool()>& done, Clock::duration limit);

 private:
  UdpServer& server_;
  TickSchedule schedule_;
  std::function<void()> tick_handler_;
};

// Waits up to `timeout` for `socket` to become readable; true when it is
// (or reports an error a read will show).
bool WaitReadable(UdpServer::NativeSocket socket, std::chrono::milliseconds timeout);

}  // namespace vorlanth::cli
