/*
 * Drives descriptor callbacks and a periodic tick from a single poll() per turn. RunUntil checks
 * its condition, sleeps in poll for the time schedule_ gives it, serves the ready descriptors and
 * then takes at most one due tick. Everything runs on the calling thread, so a slow callback
 * delays the tick.
 */
#include "support/poll_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace vorlanth::testing {

PollLoop::PollLoop(Clock::duration period) : schedule_(period) {}

void PollLoop::Watch(int fd, std::function<void()> on_readable) {
  for (auto& watch : watches_) {
    if (watch.first == fd) {
      watch.second = std::move(on_readable);
      return;
    }
  }
  watches_.emplace_back(fd, std::move(on_readable));
}

void PollLoop::Start() { schedule_.Start(); }

void PollLoop::Stop() { schedule_.Stop(); }

bool PollLoop::RunUntil(const std::function<bool()>& done, Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  for (;;) {
    // Checked before the time, so a condition that already holds wins even with a limit of zero.
    if (done()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) return false;

    const auto wait = schedule_.WaitUntilNext(end);
    std::vector<pollfd> fds;
    for (const auto& watch : watches_) fds.push_back({watch.first, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    if (ready < 0 && errno != EINTR) return done();

    // Datagrams that arrived together with a tick are taken first. A
    // callback may add watches, so the copy taken for poll is walked.
    const auto watches = watches_;
    // Index i fits both lists, as both were copied from watches_ in the same order with no
    // callback in between.
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
      if (fds[i].revents != 0) watches[i].second();
    }
    if (schedule_.TakeDueTick() && tick_handler_) tick_handler_();
  }
}

void PollLoop::RunFor(Clock::duration span) {
  RunUntil([] { return false; }, span);
}

}  // namespace vorlanth::testing
