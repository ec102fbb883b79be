#include "cli/socket_loop.h"

#include <algorithm>
#include <thread>

namespace vorlanth::cli {

SocketLoop::SocketLoop(UdpServer& server, Clock::duration period)
    : server_(server), period_(period) {}

void SocketLoop::Start() {
  if (running_) return;
  running_ = true;
  next_tick_ = Clock::now() + period_;
}

void SocketLoop::Stop() { running_ = false; }

bool SocketLoop::RunUntil(const std::function<bool()>& done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) return false;
    const Clock::time_point wake = running_ ? std::min(end, next_tick_) : end;
    // Rounded up, so the loop never wakes before a deadline and spins.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
    if (server_.IsOpen()) {
      if (WaitReadable(server_.Descriptor(), wait)) server_.DrainPendingDatagrams();
    } else {
      std::this_thread::sleep_for(wait);
    }
    if (done()) return true;
    if (running_ && Clock::now() >= next_tick_) {
      const Clock::time_point late = Clock::now();
      while (next_tick_ <= late) next_tick_ += period_;
      if (tick_handler_) tick_handler_();
    }
  }
}

}  // namespace vorlanth::cli
