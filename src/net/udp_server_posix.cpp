// The UDP component's system calls over POSIX sockets (Linux).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "net/ipv4_socket_address.h"
#include "net/posix_adapters.h"
#include "net/socket_calls.h"

namespace vorlanth::socket_calls {
namespace {

int AsFd(Socket socket) { return static_cast<int>(socket); }

// 0, or errno when `result` says the call failed.
int ErrorOf(int result) { return result == 0 ? 0 : errno; }

}  // namespace

std::string ErrorText(int error) { return std::strerror(error); }

bool IsAddressInUse(int error) { return error == EADDRINUSE; }

int NotOpenError() { return EBADF; }

int OpenSocket(Socket& socket) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  socket = fd;
  return 0;
}

void CloseSocket(Socket socket) { close(AsFd(socket)); }

// A socket without SO_REUSEADDR already keeps every other socket off its
// port.
int MakePortExclusive(Socket) { return 0; }

// SO_RCVBUFFORCE goes past net.core.rmem_max but needs CAP_NET_ADMIN in the
// initial namespace; without it SO_RCVBUF gets what the cap allows.
void AskForReceiveBuffer(Socket socket, int wanted) {
  if (setsockopt(AsFd(socket), SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0) {
    setsockopt(AsFd(socket), SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted);
  }
}

int ReceiveBufferBytes(Socket socket) {
  int granted = 0;
  socklen_t length = sizeof granted;
  if (getsockopt(AsFd(socket), SOL_SOCKET, SO_RCVBUF, &granted, &length) != 0) return 0;
  return granted;
}

int Bind(Socket socket, std::uint32_t address, std::uint16_t port) {
  const sockaddr_in local = Ipv4SocketAddress(address, port);
  return ErrorOf(bind(AsFd(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local));
}

int SetBroadcastPermission(Socket socket, bool on) {
  const int value = on ? 1 : 0;
  return ErrorOf(setsockopt(AsFd(socket), SOL_SOCKET, SO_BROADCAST, &value, sizeof value));
}

int SendTo(Socket socket, std::span<const std::uint8_t> bytes, std::uint32_t address,
           std::uint16_t port) {
  const sockaddr_in destination = Ipv4SocketAddress(address, port);
  const ssize_t sent = sendto(AsFd(socket), bytes.data(), bytes.size(), 0,
                              reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
  return sent < 0 ? errno : 0;
}

// IP_PKTINFO picks the outgoing interface and the source address without
// binding the socket to a device, which would need privileges.
int SendOnInterface(Socket socket, const UdpServer::BroadcastInterface& adapter,
                    std::span<const std::uint8_t> bytes, std::uint32_t address,
                    std::uint16_t port) {
  sockaddr_in destination = Ipv4SocketAddress(address, port);
  iovec payload{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
  msghdr message{};
  message.msg_name = &destination;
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
  info.ipi_ifindex = static_cast<int>(adapter.index);
  info.ipi_spec_dst.s_addr = htonl(adapter.address);
  std::memcpy(CMSG_DATA(header), &info, sizeof info);
  return sendmsg(AsFd(socket), &message, 0) < 0 ? errno : 0;
}

namespace {

// What a receive call that took nothing says about why.
Received NothingReceived(int error) {
  if (error == EINTR) return Received::Of(Received::Kind::Again);
  if (error == EAGAIN || error == EWOULDBLOCK) return Received::Of(Received::Kind::Nothing);
  return Received::FailedWith(error);
}

// A datagram of `length` bytes (MSG_TRUNC gives a longer one's full length)
// cut to the buffer.
Received DatagramReceived(std::size_t length, std::span<std::uint8_t> buffer,
                          const sockaddr_in& sender) {
  return Received::DatagramOf(std::min(length, buffer.size()), OriginOf(sender));
}

}  // namespace

Received Receive(Socket socket, std::span<std::uint8_t> buffer) {
  sockaddr_in sender{};
  socklen_t sender_length = sizeof sender;
  const ssize_t received = recvfrom(AsFd(socket), buffer.data(), buffer.size(), MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&sender), &sender_length);
  if (received < 0) return NothingReceived(errno);
  return DatagramReceived(static_cast<std::size_t>(received), buffer, sender);
}

// A burst of answers is read with one system call per slice instead of one
// per datagram.
constexpr std::size_t kMostPerCall = 16;
const std::size_t kReceiveBatch = kMostPerCall;

std::size_t ReceiveMany(Socket socket, std::span<const std::span<std::uint8_t>> buffers,
                        std::span<Received> received) {
  const std::size_t count = std::min(buffers.size(), kReceiveBatch);
  std::array<mmsghdr, kMostPerCall> messages{};
  std::array<iovec, kMostPerCall> payloads{};
  std::array<sockaddr_in, kMostPerCall> senders{};
  for (std::size_t k = 0; k < count; ++k) {
    payloads[k] = {buffers[k].data(), buffers[k].size()};
    messages[k].msg_hdr.msg_name = &senders[k];
    messages[k].msg_hdr.msg_namelen = sizeof senders[k];
    messages[k].msg_hdr.msg_iov = &payloads[k];
    messages[k].msg_hdr.msg_iovlen = 1;
  }
  const int taken =
      recvmmsg(AsFd(socket), messages.data(), static_cast<unsigned>(count), MSG_TRUNC, nullptr);
  if (taken <= 0) {
    received[0] = NothingReceived(taken < 0 ? errno : EAGAIN);
    return 0;
  }
  const auto datagrams = static_cast<std::size_t>(taken);
  for (std::size_t k = 0; k < datagrams; ++k) {
    received[k] = DatagramReceived(messages[k].msg_len, buffers[k], senders[k]);
  }
  return datagrams;
}

std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error) {
  return posix::ListBroadcastInterfaces(error);
}

}  // namespace vorlanth::socket_calls
