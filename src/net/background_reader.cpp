/*
 * Fills the list of arrivals on a thread that waits for the socket in short turns and, once
 * something is readable, drains it batch by batch. No lock guards the lists, so the owner may read
 * them only after Stop() has joined the thread. The stop flag is looked at between waits and
 * between batches, so steady traffic cannot hold up a stop.
 */
#include "net/background_reader.h"

#include <chrono>

#include "net/socket_calls.h"
#include "net/socket_loop.h"

namespace vorlanth {
namespace {

// How soon a stop is seen while nothing arrives: the owner waits this long
// at most when it takes the socket back.
constexpr std::chrono::microseconds kStopCheck(2'000);

}  // namespace

// The thread starts here, and thread_ is declared last in the class so that the fields Read() uses
// are initialised before it runs.
BackgroundReader::BackgroundReader(UdpServer::NativeSocket socket, std::size_t most_kept)
    : socket_(socket), most_kept_(most_kept), thread_([this] { Read(); }) {}

BackgroundReader::~BackgroundReader() { Stop(); }

void BackgroundReader::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void BackgroundReader::Read() {
  std::vector<std::uint8_t> buffers(UdpServer::kBufferSize * socket_calls::kReceiveBatch);
  while (!stopping_) {
    if (WaitReadable(socket_, kStopCheck)) TakeWaiting(buffers);
  }
}

void BackgroundReader::TakeWaiting(std::vector<std::uint8_t>& buffers) {
  using Kind = socket_calls::Received::Kind;
  std::vector<std::span<std::uint8_t>> slots;
  for (std::size_t k = 0; k < socket_calls::kReceiveBatch; ++k) {
    slots.push_back(std::span(buffers).subspan(k * UdpServer::kBufferSize, UdpServer::kBufferSize));
  }
  std::vector<socket_calls::Received> received(slots.size());
  while (!stopping_) {
    const std::size_t got = socket_calls::ReceiveMany(socket_, slots, received);
    if (got == 0) {
      // Again goes on draining, while Nothing and Failed end the drain and return to the wait.
      if (received[0].kind == Kind::Again) continue;
      if (received[0].kind == Kind::Failed) {
        if (HasRoomFor(0)) {
          arrivals_.push_back({kept_.size(), 0, {}, received[0].error});
        } else {
          ++passed_;
        }
      }
      return;
    }
    for (std::size_t k = 0; k < got; ++k) {
      Keep(slots[k].first(received[k].length), received[k].origin);
    }
  }
}

bool BackgroundReader::HasRoomFor(std::size_t bytes) const {
  // Each arrival's entry counts too: a run of receive errors is bounded as
  // well.
  return kept_.size() + (arrivals_.size() + 1) * sizeof(Arrival) + bytes <= most_kept_;
}

void BackgroundReader::Keep(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin) {
  if (!HasRoomFor(datagram.size())) {
    ++passed_;
    return;
  }
  // The offset is the size before the append; it stays right when kept_ grows and moves its
  // storage, where a pointer would not.
  arrivals_.push_back({kept_.size(), datagram.size(), origin, 0});
  kept_.insert(kept_.end(), datagram.begin(), datagram.end());
}

}  // namespace vorlanth
