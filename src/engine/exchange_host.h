// What the exchanges of a program without a window run on: the socket's
// sending side, retransmission timers, the received datagrams, a loop that
// waits for events, and what the exchanges did, told as events for the
// host's diagnostic lines. The command line's session is one; the engine
// never sees its sockets, nor writes a text for a reader.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/exchange_ports.h"
#include "protocol/module_frame.h"

namespace vorlanth {

// A retransmission timer whose ticks go to a handler given after it is made
// (the exchange that handles them takes the timer when it is built).
class TickingTimer : public RetransmitTimer {
 public:
  virtual void SetTickHandler(std::function<void()> handler) = 0;
};

enum class ExchangeKind { Search, Configure, FactoryReset };

// What the site's search or one module's exchange did, in the order it did
// it: each moment the window would show on its status line or in its log.
struct ExchangeEvent {
  enum class Kind {
    Started,         // the first request goes out next
    SearchEnded,     // `found` IDs answered, counted as the window's table holds them
    ReplyArrived,    // a reply of the exchange's kind, to the module of list row `row`
    ReplyNotTaken,   // the reply's module MAC, `reply_module_mac`, is not the module's
    RepeatsStopped,  // the module's reply was taken: nothing more is sent
    Succeeded,
    TimedOut,
    SendFailed,  // a send after the first failed with `error`
  };

  Kind kind;
  ExchangeKind exchange = ExchangeKind::Search;
  // The module a configure or a factory reset addresses; none for the search.
  std::optional<MacAddress> module = std::nullopt;
  std::size_t found = 0;
  int row = 0;
  MacAddress reply_module_mac{};
  std::string error = {};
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
  virtual void Tell(const ExchangeEvent& event) const = 0;
};

}  // namespace vorlanth
