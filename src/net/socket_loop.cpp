#include "net/socket_loop.h"

#include <algorithm>
#include <thread>

namespace vorlanth {

SocketLoop::Timer::Timer(SocketLoop& loop, Clock::duration period, TickSchedule::Beat beat)
    : loop_(loop), schedule_(period, beat) {
  loop_.timers_.push_back(this);
}

SocketLoop::Timer::~Timer() {
  std::replace(loop_.timers_.begin(), loop_.timers_.end(), this, static_cast<Timer*>(nullptr));
}

std::chrono::microseconds SocketLoop::WaitBeforeNextTick(Clock::time_point limit) const {
  using std::chrono::microseconds;
  // A stop asked for from another thread (Windows runs its console handler
  // on one) interrupts no wait; it is seen within this long.
  constexpr microseconds kLongestWait(100'000);
  const Clock::time_point now = Clock::now();
  auto wait = std::min(kLongestWait, std::chrono::ceil<microseconds>(limit - now));
  for (const Timer* timer : timers_) {
    if (timer != nullptr) {
      wait = std::min(wait, timer->schedule_.WaitUntilNext<microseconds>(limit, now));
    }
  }
  return std::max(wait, microseconds(0));
}

void SocketLoop::RunDueTicks() {
  // Walked by index: a handler may add timers (they tick from the next
  // round) or destroy them (their slot turns null).
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Timer* timer = timers_[i];
    if (timer == nullptr || !timer->schedule_.TakeDueTick() || !timer->handler_) continue;
    timer->handler_();
    if (timers_[i] == timer) timer->schedule_.TickHandled(Clock::now());
  }
  std::erase(timers_, nullptr);
}

bool SocketLoop::RunUntil(const std::function<bool()>& done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (StopRequested() || Clock::now() >= end) return done();
    const auto wait = WaitBeforeNextTick(end);
    if (server_.IsOpen()) {
      if (WaitReadable(server_.Descriptor(), wait)) server_.DrainPendingDatagrams();
    } else {
      std::this_thread::sleep_for(wait);
    }
    if (done()) return true;
    if (StopRequested()) return false;
    RunDueTicks();
  }
}

void SocketLoop::RunFor(Clock::duration span) {
  RunUntil([] { return false; }, span);
}

}  // namespace vorlanth
