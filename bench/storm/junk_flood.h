// A flood of junk datagrams: what a busy or hostile LAN sends the window's
// port besides the modules' answers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <thread>
#include <utility>

namespace vorlanth::storm {

// Fills `bytes` (kJunkBufferSize long) with one junk datagram and returns its
// length: empty, short, frame-sized or long, of random bytes, never a search
// answer (byte 140 is never 0x84), so none may end up in the device table.
std::size_t MakeJunkDatagram(std::minstd_rand& random, std::span<std::uint8_t> bytes);
inline constexpr std::size_t kJunkBufferSize = 2000;

// Sends junk datagrams through `send` at `rate` a second on average, from a
// thread of its own, between Start and Stop.
class JunkFlood {
 public:
  using Send = std::function<void(std::span<const std::uint8_t>)>;
  JunkFlood(int rate, Send send) : rate_(rate), send_(std::move(send)) {}
  ~JunkFlood() { Stop(); }
  JunkFlood(const JunkFlood&) = delete;
  JunkFlood& operator=(const JunkFlood&) = delete;

  // Floods until Stop(), for at most `limit`.
  void Start(std::chrono::steady_clock::duration limit);
  void Stop();
  // Datagrams sent since the last Start.
  long Sent() const { return sent_; }

 private:
  void Run(std::chrono::steady_clock::duration limit);

  int rate_;
  Send send_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<long> sent_{0};
  long sent_total_ = 0;
};

}  // namespace vorlanth::storm
