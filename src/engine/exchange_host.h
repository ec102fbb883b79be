// What the exchanges of a program without a window run on: the socket's
// sending side, retransmission timers, the received datagrams, a loop that
// waits for events, and diagnostic lines. The command line's session is one;
// the engine never sees its sockets.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/exchange_ports.h"

namespace vorlanth {

// A retransmission timer whose ticks go to a handler given after it is made
// (the exchange that handles them takes the timer when it is built).
class TickingTimer : public RetransmitTimer {
 public:
  virtual void SetTickHandler(std::function<void()> handler) = 0;
};

class ExchangeHost {
 public:
  using Receiver = std::function<void(std::span<const std::uint8_t>, const DatagramOrigin&)>;

  virtual ~ExchangeHost() = default;

  virtual UdpLink& Link() = 0;
  // A stopped timer of `period`; it may be made, started, stopped and
  // destroyed from inside any handler. Its ticks never come less than the
  // period apart, so that the exchanges run side by side repeat at most one
  // request each in any period.
  virtual std::unique_ptr<TickingTimer> MakeTimer(std::chrono::milliseconds period) = 0;
  // Every datagram received from now on goes to `receiver` (none: dropped).
  virtual void SetReceiver(Receiver receiver) = 0;
  // Hands what is already waiting on the socket to the receiver now, so
  // that nothing sent before can be taken as an answer to what is sent next.
  virtual void TakeWaiting() = 0;
  // Runs events until `done` returns true (checked after every event),
  // `guard` has passed or the run is interrupted. A SocketError passes on.
  virtual void RunUntil(const std::function<bool()>& done, std::chrono::seconds guard) = 0;
  virtual bool Interrupted() const = 0;
  virtual void Log(const std::string& line) const = 0;
};

}  // namespace vorlanth
