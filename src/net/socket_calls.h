// The system calls the UDP component makes, one function each. What the
// component does with them is written once, in udp_server.cpp; each
// platform's file (udp_server_posix.cpp, udp_server_win32.cpp) holds only
// these calls. Addresses and ports are in host byte order. A function that
// can fail returns 0 or the system's error code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/exchange_ports.h"
#include "net/udp_server.h"

namespace vorlanth::socket_calls {

using Socket = UdpServer::NativeSocket;

// The system's text for an error code.
std::string ErrorText(int error);
// Whether `error` is the one a bind to a port in use fails with.
bool IsAddressInUse(int error);
// The error a call on a socket that is not open fails with.
int NotOpenError();

// Makes a non-blocking IPv4 UDP socket and puts it in `socket`, starting
// the system's networking first where it has to be started.
int OpenSocket(Socket& socket);
void CloseSocket(Socket socket);
// Keeps other programs from binding the same port with address reuse;
// returns 0 where the system never lets them.
int MakePortExclusive(Socket socket);
// Asks for `wanted` bytes of receive buffer; the system may grant less.
void AskForReceiveBuffer(Socket socket, int wanted);
// The receive buffer in effect, in bytes; 0 when it cannot be read.
int ReceiveBufferBytes(Socket socket);
int Bind(Socket socket, std::uint32_t address, std::uint16_t port);
int SetBroadcastPermission(Socket socket, bool on);

// One datagram to address:port, by the routing table.
int SendTo(Socket socket, std::span<const std::uint8_t> bytes, std::uint32_t address,
           std::uint16_t port);
// One datagram to address:port, leaving by `adapter` from its address.
int SendOnInterface(Socket socket, const UdpServer::BroadcastInterface& adapter,
                    std::span<const std::uint8_t> bytes, std::uint32_t address, std::uint16_t port);

// What one receive call found.
struct Received {
  enum class Kind {
    // A datagram: its first `length` bytes are in the buffer (a longer one
    // is cut to the buffer's size), sent from `origin`.
    Datagram,
    // No datagram is waiting.
    Nothing,
    // No datagram this time, but more may be waiting: call again.
    Again,
    // The call failed with `error`.
    Failed,
  };
  Kind kind = Kind::Nothing;
  std::size_t length = 0;
  DatagramOrigin origin;
  int error = 0;

  static Received Of(Kind kind) {
    Received received;
    received.kind = kind;
    return received;
  }
  static Received DatagramOf(std::size_t length, const DatagramOrigin& origin) {
    Received received = Of(Kind::Datagram);
    received.length = length;
    received.origin = origin;
    return received;
  }
  static Received FailedWith(int error) {
    Received received = Of(Kind::Failed);
    received.error = error;
    return received;
  }
};
Received Receive(Socket socket, std::span<std::uint8_t> buffer);

// The most datagrams one ReceiveMany call takes on this system.
extern const std::size_t kReceiveBatch;
// Up to min(buffers.size(), kReceiveBatch) waiting datagrams in one call,
// the k-th into buffers[k], told in received[k] (which has room for as many
// entries as `buffers`). Returns how many datagrams it took; when none,
// received[0] tells why (Nothing, Again or Failed), as Receive would. An
// error met after the first datagram is left for the next call.
std::size_t ReceiveMany(Socket socket, std::span<const std::span<std::uint8_t>> buffers,
                        std::span<Received> received);

// The adapters broadcasts go out on, read from the system afresh. On
// failure, the error code goes to `error` and the list is empty.
std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error);

}  // namespace vorlanth::socket_calls
