// The UDP component over POSIX sockets (Linux).
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "net/udp_server.h"

namespace vorlanth {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

[[noreturn]] void ThrowSystemError(int error) { throw SocketError(ErrorText(error)); }

int AsFd(UdpServer::NativeSocket socket) { return static_cast<int>(socket); }

sockaddr_in Ipv4SocketAddress(in_addr_t address, std::uint16_t port) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_addr.s_addr = htonl(address);
  socket_address.sin_port = htons(port);
  return socket_address;
}

// Asks for `wanted` bytes of receive buffer. SO_RCVBUFFORCE goes past
// net.core.rmem_max but needs CAP_NET_ADMIN in the initial namespace; without
// it SO_RCVBUF gets what the cap allows. Returns the size in effect.
int EnlargeReceiveBuffer(int fd, int wanted) {
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
  }
  int granted = 0;
  socklen_t length = sizeof granted;
  if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &length) != 0) return 0;
  return granted;
}

// The IPv4 adapters that are up and can broadcast, loopback aside, once each
// (an adapter with several addresses is listed with its first).
std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(std::string& error) {
  std::vector<UdpServer::BroadcastInterface> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    error = ErrorText(errno);
    return found;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK)) continue;
    // An address label such as "eth0:1" names the adapter before the colon.
    std::string name = entry->ifa_name;
    name = name.substr(0, name.find(':'));
    const unsigned index = if_nametoindex(name.c_str());
    if (index == 0) continue;
    bool listed = false;
    for (const auto& known : found) listed = listed || known.index == index;
    if (listed) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    found.push_back({name, index, ntohl(address->sin_addr.s_addr)});
  }
  freeifaddrs(list);
  return found;
}

// Sends on one adapter: IP_PKTINFO picks the outgoing interface and the
// source address without binding the socket to a device, which would need
// privileges.
bool SendOnInterface(int fd, const UdpServer::BroadcastInterface& interface,
                     std::span<const std::uint8_t> bytes, const sockaddr_in& destination) {
  iovec payload{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
  msghdr message{};
  message.msg_name = const_cast<sockaddr_in*>(&destination);
  message.msg_namelen = sizeof destination;
  message.msg_iov = &payload;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_PKTINFO;
  header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  info.ipi_ifindex = static_cast<int>(interface.index);
  info.ipi_spec_dst.s_addr = htonl(interface.address);
  std::memcpy(CMSG_DATA(header), &info, sizeof info);
  return sendmsg(fd, &message, 0) >= 0;
}

void SetBroadcastPermission(int fd, bool on) {
  const int value = on ? 1 : 0;
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0) {
    ThrowSystemError(errno);
  }
}

}  // namespace

UdpServer::~UdpServer() {
  if (IsOpen()) close(AsFd(descriptor_));
}

std::vector<UdpServer::BroadcastInterface> UdpServer::ListInterfaces(std::string& error) {
  return ListBroadcastInterfaces(error);
}

void UdpServer::Open() {
  if (IsOpen()) {
    interfaces_asked_ = true;
    return;
  }

  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowSystemError(errno);

  const int granted = EnlargeReceiveBuffer(fd, kWantedReceiveBuffer);

  // No SO_REUSEADDR: a second copy of the tool must be told the port is taken
  // instead of sharing the replies.
  const sockaddr_in local = Ipv4SocketAddress(INADDR_ANY, local_port_);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = errno;
    close(fd);
    if (error == EADDRINUSE) throw SocketError(kPortInUseText);
    ThrowSystemError(error);
  }

  descriptor_ = fd;
  receive_buffer_bytes_ = granted;
  Log(Note::ReceiveBuffer, std::to_string(granted));
  interfaces_asked_ = true;
  if (opened_handler_) opened_handler_(descriptor_);
}

void UdpServer::Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  if (!IsOpen()) ThrowSystemError(EBADF);
  RefreshInterfacesIfAsked();
  const int fd = AsFd(descriptor_);
  const sockaddr_in destination = Ipv4SocketAddress(INADDR_BROADCAST, port);

  SetBroadcastPermission(fd, true);
  // Permission goes off again whether or not the send succeeded.
  try {
    if (interfaces_.empty()) {
      const ssize_t sent =
          sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                 sizeof destination);
      if (sent < 0) ThrowSystemError(errno);
    } else {
      SendOnEveryInterface(
          [&](const BroadcastInterface& interface) {
            return SendOnInterface(fd, interface, bytes, destination) ? 0 : errno;
          },
          ErrorText);
    }
  } catch (...) {
    SetBroadcastPermission(fd, false);
    throw;
  }
  SetBroadcastPermission(fd, false);
}

std::size_t UdpServer::DrainPendingDatagrams(std::size_t limit) {
  if (!IsOpen()) return 0;
  const int fd = AsFd(descriptor_);
  // The buffer is kept between drains, as a busy socket is drained many
  // times a second; a drain started from inside the handler finds none and
  // makes its own.
  std::vector<std::uint8_t> buffer = std::move(receive_buffer_);
  buffer.resize(kBufferSize);
  std::size_t taken = 0;
  while (taken < limit) {
    // MSG_TRUNC makes recvfrom report a longer datagram's full length; it is cut
    // to the buffer.
    sockaddr_in sender{};
    socklen_t sender_length = sizeof sender;
    const ssize_t received = recvfrom(fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&sender), &sender_length);
    if (received < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      // Any other error (an ICMP report such as ECONNREFUSED) is consumed by
      // this recv; the datagrams behind it are read on the next drain.
      if (error != EAGAIN && error != EWOULDBLOCK) Log(Note::ReceiveFailed, ErrorText(error));
      break;
    }
    ++taken;
    const std::size_t length = std::min(static_cast<std::size_t>(received), buffer.size());
    HandOver(std::span<const std::uint8_t>(buffer.data(), length),
             {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)});
  }
  receive_buffer_ = std::move(buffer);
  return taken;
}

}  // namespace vorlanth
