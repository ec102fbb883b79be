// Stand-ins for the socket and the timer, for running exchanges headless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange_ports.h"

namespace vorlanth::testing {

class FakeLink : public UdpLink {
 public:
  struct Sent {
    std::vector<std::uint8_t> bytes;
    std::uint16_t port;
  };

  void Open() override {
    ++open_calls;
    if (fault) std::rethrow_exception(fault);
    if (open_error) throw SocketError(*open_error);
  }
  void Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) override {
    if (fault) std::rethrow_exception(fault);
    if (send_error) throw SocketError(*send_error);
    sent.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), port});
  }

  int open_calls = 0;
  std::optional<std::string> open_error;
  std::optional<std::string> send_error;
  // Any other failure, thrown as it is by Open and Broadcast.
  std::exception_ptr fault;
  std::vector<Sent> sent;
};

// A socket's queue of waiting datagrams; a drain hands them to `handler`.
class FakeDatagramSource : public DatagramSource {
 public:
  std::size_t DrainPendingDatagrams(std::size_t limit) override {
    if (fault) std::rethrow_exception(fault);
    if (drain_error) throw SocketError(*drain_error);
    std::size_t taken = 0;
    while (taken < limit && !pending.empty()) {
      const std::vector<std::uint8_t> datagram = std::move(pending.front());
      pending.pop_front();
      ++taken;
      if (handler) handler(datagram);
    }
    return taken;
  }

  std::function<void(std::span<const std::uint8_t>)> handler;
  std::deque<std::vector<std::uint8_t>> pending;
  std::optional<std::string> drain_error;
  std::exception_ptr fault;
};

class FakeTimer : public RetransmitTimer {
 public:
  void Start() override { running = true; }
  void Stop() override { running = false; }
  bool running = false;
};

}  // namespace vorlanth::testing
