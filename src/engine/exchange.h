// One exchange on the wire, the same for the window and the command line:
// its request broadcast to the modules' port when it starts and again on
// every tick of its timer, until its owner ends it on an answer or on the
// tick that takes the count past kTickLimit (twelve sends, eleven ticks).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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

  // Takes `request`, starts the timer and sends the request once. The link
  // must be open. Throws SocketError when that send fails: the exchange stays
  // running and the next tick sends again.
  void Start(std::span<const std::uint8_t> request);
  // One repeat of the request, counted.
  Tick OnTick();
  void Stop();

  bool Running() const { return running_; }
  std::int32_t TickCount() const { return tick_count_; }
  const std::vector<std::uint8_t>& Request() const { return request_; }
  // True for a reply with `reply_code` from the module the request
  // addresses: the ID at 141..146 is the request's.
  bool IsReplyOfItsModule(const ModuleFrame& reply, std::uint8_t reply_code) const;

 private:
  UdpLink& link_;
  RetransmitTimer& timer_;
  std::vector<std::uint8_t> request_;
  MacAddress target_{};
  std::int32_t tick_count_ = 0;
  bool running_ = false;
  bool failure_told_ = false;
};

}  // namespace vorlanth
