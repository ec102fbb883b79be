// One exchange on the wire, the same for the window and the command line:
// its request broadcast to the modules' port when it starts and again on
// every tick of its timer, until its owner ends it on an answer or on the
// tick that takes the count past kTickLimit (twelve sends, eleven ticks).
#pragma once

#include <cstdint>
#include <optional>

#include "engine/exchange_ports.h"
#include "protocol/module_frame.h"

namespace vorlanth {

class Exchange {
 public:
  static constexpr int kTimerPeriodMs = 200;
  // The exchange ends on the tick that takes the count past this.
  static constexpr int kTickLimit = 10;

  // What one tick did.
  struct Tick {
    // This tick took the count past kTickLimit: the owner ends the exchange.
    bool expired = false;
    // The send failed. The first failure of an exchange is for the owner to
    // throw once it has handled the tick; later ones are only to be told.
    std::optional<SocketError> failure;
    bool first_failure = false;
  };

  Exchange(UdpLink& link, RetransmitTimer& timer) : link_(link), timer_(timer) {}

  // Starts the timer and sends `request` once. The link must be open.
  // The exchange keeps a reference to `request`, not a copy: its owner keeps
  // that frame alive and unchanged until the exchange is stopped or started
  // again, since every tick sends it anew. Throws SocketError when that send
  // fails: the exchange stays running and the next tick sends again.
  void Start(const ModuleFrame& request);
  void Start(ModuleFrame&& request) = delete;
  // One repeat of the request, counted.
  Tick OnTick();
  void Stop();

  bool Running() const { return running_; }
  std::int32_t TickCount() const { return tick_count_; }
  // The request of the latest start (null before the first), valid while
  // its owner keeps it.
  const ModuleFrame* Request() const { return request_; }

 private:
  UdpLink& link_;
  RetransmitTimer& timer_;
  const ModuleFrame* request_ = nullptr;
  std::int32_t tick_count_ = 0;
  bool running_ = false;
  bool failure_told_ = false;
};

}  // namespace vorlanth
