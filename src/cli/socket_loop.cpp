/*
 * Alternates between waiting on the socket and firing the tick handler, on the caller's thread,
 * until a condition holds or a time limit passes.
 */
#include "cli/socket_loop.h"

#include <thread>

namespace vorlanth::cli {

SocketLoop::SocketLoop(UdpServer& server, Clock::duration period)
    : server_(server), schedule_(period) {}

void SocketLoop::Start() { schedule_.Start(); }

void SocketLoop::Stop() { schedule_.Stop(); }

bool SocketLoop::RunUntil(const std::function<bool()>& done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    const auto wait = schedule_.WaitUntilNext(end);
    if (server_.IsOpen()) {
      if (WaitReadable(server_.Descriptor(), wait)) server_.DrainPendingDatagrams();
    } else {
      std::this_thread::sleep_for(wait);
    }
    // Tested again before the tick, so a datagram that met the condition is not followed by
    // another tick.
    if (done()) return true;
    if (schedule_.TakeDueTick() && tick_handler_) tick_handler_();
  }
}

}  // namespace vorlanth::cli
