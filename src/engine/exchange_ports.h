// The small interfaces through which the exchanges reach the outside: the
// UDP socket's two sides and the retransmission timer. (The window's own,
// its view and observer, are in ui/exchange_view.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/socket_error.h"

namespace vorlanth {

class UdpLink {
 public:
  virtual ~UdpLink() = default;
  // Binds the local reply port if that has not happened yet. Throws
  // SocketError on failure; a later call tries again.
  virtual void Open() = 0;
  // Sends one broadcast datagram to `port`. Throws SocketError on failure.
  virtual void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) = 0;
};

// Where a received datagram came from: the sender's IPv4 address (host byte
// order) and UDP port.
struct DatagramOrigin {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
  friend bool operator==(const DatagramOrigin&, const DatagramOrigin&) = default;
};

// The socket's receiving side, as the window logic takes what has arrived.
class DatagramSource {
 public:
  virtual ~DatagramSource() = default;
  // Hands at most `limit` of the datagrams waiting to the datagram handler,
  // in order of arrival, and leaves the rest queued; returns how many were
  // taken. Never blocks. Throws SocketError only for a failure of the socket
  // itself, never for one datagram.
  virtual std::size_t DrainPendingDatagrams(std::size_t limit) = 0;
};

// The 200 ms retransmission timer. Starting a running timer leaves its
// period and phase unchanged.
class RetransmitTimer {
 public:
  virtual ~RetransmitTimer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
};

}  // namespace vorlanth
