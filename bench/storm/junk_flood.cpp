/*
 * Sends random datagrams from a background thread through the caller's callback, at an average
 * rate, until the time limit passes or Stop is called. The atomics carry the stop request in and
 * the count out.
 */
#include "junk_flood.h"

#include <vector>

#include "protocol/module_frame.h"

namespace vorlanth::storm {

std::size_t MakeJunkDatagram(std::minstd_rand& random, std::span<std::uint8_t> bytes) {
  std::size_t length = 0;
  switch (random() % 4) {
    case 0:
      length = 0;
      break;
    case 1:
      // At most kCommandOffset bytes, so a short datagram ends before the command byte.
      length = 1 + random() % kCommandOffset;
      break;
    case 2:
      length = kFrameLength;
      break;
    default:
      // From kFrameLength + 1 to bytes.size() - 1; the buffer must exceed kFrameLength + 1 bytes,
      // or the modulus is zero.
      length = kFrameLength + 1 + random() % (bytes.size() - kFrameLength - 1);
  }
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(random());
  if (length > kCommandOffset && bytes[kCommandOffset] == REPLY_SEARCH) {
    bytes[kCommandOffset] = REPLY_CONFIGURE;
  }
  return length;
}

void JunkFlood::Start(std::chrono::steady_clock::duration limit) {
  stop_ = false;
  sent_ = 0;
  // A previous flood must be stopped first: assigning over a joinable thread terminates the
  // program.
  thread_ = std::thread([this, limit] { Run(limit); });
}

void JunkFlood::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void JunkFlood::Run(std::chrono::steady_clock::duration limit) {
  using Clock = std::chrono::steady_clock;
  // The seed moves on with the total sent, so a later flood differs from one that sent something.
  std::minstd_rand random(static_cast<unsigned>(sent_total_ + 1));
  std::vector<std::uint8_t> bytes(kJunkBufferSize);
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + limit;
  long sent = 0;
  while (!stop_ && Clock::now() < end) {
    // Keeps to the rate on average: sends what is due, then naps.
    const double elapsed_s = std::chrono::duration<double>(Clock::now() - start).count();
    // Counted from the start, so lateness is made up: at 1000 a second, a 10 ms delay leaves about
    // 10 due at once.
    const auto due = static_cast<long>(elapsed_s * rate_);
    for (; sent < due && !stop_; ++sent) {
      const std::size_t length = MakeJunkDatagram(random, bytes);
      send_(std::span<const std::uint8_t>(bytes.data(), length));
    }
    sent_ = sent;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  sent_ = sent;
  sent_total_ += sent;
}

}  // namespace vorlanth::storm
