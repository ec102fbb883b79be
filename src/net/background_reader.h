// Reads a socket on a thread of its own while its owner is busy elsewhere,
// so that datagrams arriving then do not overflow the receive buffer and
// push out the ones that matter: they are kept, up to a bound, for the
// owner to hand over later on its own thread, in the order they came.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "engine/exchange_ports.h"
#include "net/udp_server.h"

namespace vorlanth {

class BackgroundReader {
 public:
  // One thing a receive call met: a datagram, or the error a call ended in.
  struct Arrival {
    std::size_t offset = 0;  // into Bytes()
    std::size_t length = 0;
    DatagramOrigin origin;
    int error = 0;  // not zero: no datagram, the call failed with it
  };

  // Starts reading `socket`, keeping what it reads up to `most_kept` bytes
  // in all (each arrival's entry counted with its datagram); what comes
  // beyond is read and let go, counted in Passed().
  BackgroundReader(UdpServer::NativeSocket socket, std::size_t most_kept);
  ~BackgroundReader();  // stops the thread; what it kept goes with it
  BackgroundReader(const BackgroundReader&) = delete;
  BackgroundReader& operator=(const BackgroundReader&) = delete;

  // Stops reading and waits for the thread to end; the socket is the
  // owner's alone again once this returns. What was kept is read after it.
  void Stop();

  const std::vector<Arrival>& Arrivals() const { return arrivals_; }
  std::span<const std::uint8_t> BytesOf(const Arrival& arrival) const {
    return std::span<const std::uint8_t>(kept_).subspan(arrival.offset, arrival.length);
  }
  std::size_t Passed() const { return passed_; }

 private:
  void Read();
  // Takes what is waiting now, up to an error the socket reports (kept as
  // an arrival of its own).
  void TakeWaiting(std::vector<std::uint8_t>& buffers);
  void Keep(std::span<const std::uint8_t> datagram, const DatagramOrigin& origin);
  // Whether one more arrival of `bytes` stays within the bound.
  bool HasRoomFor(std::size_t bytes) const;

  const UdpServer::NativeSocket socket_;
  const std::size_t most_kept_;
  // Written by the thread only, read by the owner once it has been joined.
  std::vector<std::uint8_t> kept_;
  std::vector<Arrival> arrivals_;
  std::size_t passed_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace vorlanth
