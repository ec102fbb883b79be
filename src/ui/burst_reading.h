// How the window reads its socket while a search runs. A LAN answers each
// search request in one burst, and a reader woken for every few datagrams of
// it pays the event loop's wake-up, its dispatch and a receive call each
// time. So while a search runs the first datagram of a burst only starts a
// short delay, with the socket's watch off, and the whole burst is read when
// it runs out, in one turn. The search ends on the tick that sends its last
// request, and the LAN's answers to that one come after it: they are read in
// bursts too, for as long as the search waited for the answers to each of
// its other requests, while no other exchange starts. Otherwise the socket is
// read as soon as it is readable, in the window logic's turns.
//
// Whatever the delay holds back never passes a tick or a click: before every
// Timer1 tick, and before a button starts an exchange, all datagrams waiting
// are handed over, in the order they arrived, so the exchange counts the
// same answers as a reader that took each at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "engine/exchange_ports.h"
#include "ui/exchange_controller.h"
#include "ui/form_logic.h"

namespace vorlanth::ui {

// What the front end's event loop does for the burst reading.
class ReadingWakeUps {
 public:
  virtual ~ReadingWakeUps() = default;
  // Whether the socket's readability is reported (BurstReading::Readable).
  virtual void WatchSocket(bool watching) = 0;
  // BurstReading::BurstDue once, `delay` from now (0: as soon as the
  // event loop has run what is waiting).
  virtual void StartBurstDelay(std::chrono::milliseconds delay) = 0;
  virtual void CancelBurstDelay() = 0;
};

class BurstReading {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Long enough for a LAN's answers to one request to have come in.
  static constexpr std::chrono::milliseconds kBurstDelay{2};
  // The most datagrams one burst, or the reading before a tick, hands over;
  // more than a LAN's answers to a request, so only a flood reaches it.
  static constexpr std::size_t kMostPerBurst = 1024;
  // A burst is read in parts of about this long, the rest right after, so
  // that the event loop runs its timers and repaints between them: the
  // first answers of a search, which each rewrite the whole list, cost
  // milliseconds a burst.
  static constexpr std::chrono::milliseconds kBurstPart{1};
  // Bursts are waited for only on a socket whose receive buffer holds far
  // more than a whole LAN's answers to one request (256 datagrams of a few
  // kilobytes each in the kernel's accounting), so none is lost in the
  // delay; a smaller buffer is read at once as outside a search.
  static constexpr int kLeastBufferForBursts = 2 * 1024 * 1024;
  // How long after the search's end its last answers are still read in
  // bursts: the time it gave the answers to each of its other requests.
  static constexpr std::chrono::milliseconds kAfterSearch{ExchangeController::kTimerPeriodMs};

  BurstReading(FormLogic& logic, DatagramSource& socket, ReadingWakeUps& wake_ups,
               Clock now = std::chrono::steady_clock::now);
  BurstReading(const BurstReading&) = delete;
  BurstReading& operator=(const BurstReading&) = delete;

  // The socket was opened with a receive buffer of this many bytes.
  void SocketOpened(int receive_buffer_bytes);
  // The socket has datagrams waiting.
  void Readable();
  // The delay started by Readable has run out: the burst is read.
  void BurstDue();
  // Timer1's tick, after every datagram waiting has been handed over.
  void HandOverThenTick();
  // A button is about to start an exchange: what a delay holds back is
  // handed over first, to the exchange it arrived in.
  void HandOverHeldBack();

  bool Delaying() const { return delaying_; }

 private:
  // Whether a readable socket waits for the rest of the burst.
  bool WaitsForBursts();
  // Reads what is waiting and watches the socket again.
  void ReadWaiting();
  // One part of a burst; the next is due at once while more is waiting.
  void ReadBurstPart();

  FormLogic& logic_;
  DatagramSource& socket_;
  ReadingWakeUps& wake_ups_;
  Clock now_;
  bool buffer_holds_bursts_ = false;
  // Until when the answers after a search's end are read in bursts; none
  // while no search has just ended.
  std::optional<std::chrono::steady_clock::time_point> after_search_until_;
  bool delaying_ = false;
};

}  // namespace vorlanth::ui
