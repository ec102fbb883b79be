// IPv4 socket addresses to and from the host byte order the UDP component
// speaks, for the platforms' socket calls (POSIX sockets and Winsock have the
// same sockaddr_in).
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <cstdint>

#include "engine/exchange_ports.h"

namespace vorlanth {

inline sockaddr_in Ipv4SocketAddress(std::uint32_t address, std::uint16_t port) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_addr.s_addr = htonl(address);
  socket_address.sin_port = htons(port);
  return socket_address;
}

inline DatagramOrigin OriginOf(const sockaddr_in& sender) {
  return {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)};
}

}  // namespace vorlanth
