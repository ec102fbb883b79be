// The UDP component's system calls over Winsock (32-bit Windows).
//
// The socket is non-blocking. The window learns that datagrams are waiting
// from an event Winsock sets (WSAEventSelect with FD_READ, from the opened
// handler) and then calls DrainPendingDatagrams() from its message loop, so
// every datagram is handled on the UI thread.
//
// Since Windows Vista a datagram to 255.255.255.255 leaves by one adapter
// only, so each broadcast is sent once per adapter (win32_adapters.h picks
// them) with WSASendMsg and an IN_PKTINFO naming the adapter. Wine, where
// this build is tested, takes the control block but sends every copy by the
// routed way.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/ipv4_socket_address.h"
#include "net/socket_calls.h"
#include "net/win32_adapters.h"

namespace vorlanth::socket_calls {
namespace {

SOCKET AsSocket(Socket socket) { return static_cast<SOCKET>(socket); }

// 0, or Winsock's error when `result` says the call failed.
int ErrorOf(int result) { return result == 0 ? 0 : WSAGetLastError(); }

// Winsock must be started before the first socket call. It is started by
// the first Open that succeeds in starting it and left running until the
// program ends, when Windows releases it.
int StartWinsock() {
  static bool started = false;
  if (started) return 0;
  WSADATA data;
  const int error = WSAStartup(MAKEWORD(2, 2), &data);
  if (error != 0) return error;
  started = true;
  return 0;
}

}  // namespace

// Windows' text for a Winsock error, in UTF-8, without the line break
// FormatMessage ends it with; the error's number where the system has no
// text for it (Wine lacks several).
std::string ErrorText(int error) {
  wchar_t* wide = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  std::string text;
  if (length > 0 && wide != nullptr) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    text.resize(static_cast<std::size_t>(std::max(bytes, 0)));
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), bytes, nullptr,
                        nullptr);
  }
  if (wide != nullptr) LocalFree(wide);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "Windows Sockets error " + std::to_string(error);
  return text;
}

bool IsAddressInUse(int error) { return error == WSAEADDRINUSE; }

int NotOpenError() { return WSAENOTSOCK; }

int OpenSocket(Socket& socket) {
  if (const int error = StartWinsock(); error != 0) return error;
  const SOCKET made = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (made == INVALID_SOCKET) return WSAGetLastError();
  u_long non_blocking = 1;
  if (ioctlsocket(made, FIONBIO, &non_blocking) != 0) {
    const int error = WSAGetLastError();
    closesocket(made);
    return error;
  }
  socket = static_cast<Socket>(made);
  return 0;
}

void CloseSocket(Socket socket) { closesocket(AsSocket(socket)); }

// Without it Windows would let another program bind the same port with
// SO_REUSEADDR and take the modules' replies away from the tool.
int MakePortExclusive(Socket socket) {
  const BOOL exclusive = TRUE;
  return ErrorOf(setsockopt(AsSocket(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                            reinterpret_cast<const char*>(&exclusive), sizeof exclusive));
}

// Windows grants what is asked for; the size in effect is read back anyway.
void AskForReceiveBuffer(Socket socket, int wanted) {
  setsockopt(AsSocket(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&wanted),
             sizeof wanted);
}

int ReceiveBufferBytes(Socket socket) {
  int granted = 0;
  int length = sizeof granted;
  if (getsockopt(AsSocket(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted),
                 &length) != 0) {
    return 0;
  }
  return granted;
}

int Bind(Socket socket, std::uint32_t address, std::uint16_t port) {
  const sockaddr_in local = Ipv4SocketAddress(address, port);
  return ErrorOf(bind(AsSocket(socket), reinterpret_cast<const sockaddr*>(&local), sizeof local));
}

int SetBroadcastPermission(Socket socket, bool on) {
  const BOOL value = on ? TRUE : FALSE;
  return ErrorOf(setsockopt(AsSocket(socket), SOL_SOCKET, SO_BROADCAST,
                            reinterpret_cast<const char*>(&value), sizeof value));
}

int SendTo(Socket socket, std::span<const std::uint8_t> bytes, std::uint32_t address,
           std::uint16_t port) {
  const sockaddr_in destination = Ipv4SocketAddress(address, port);
  const int sent = sendto(AsSocket(socket), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), 0,
                          reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
  return sent == SOCKET_ERROR ? WSAGetLastError() : 0;
}

int SendOnInterface(Socket socket, const UdpServer::BroadcastInterface& adapter,
                    std::span<const std::uint8_t> bytes, std::uint32_t address,
                    std::uint16_t port) {
  return win32::SendOnInterface(AsSocket(socket), adapter, bytes, Ipv4SocketAddress(address, port));
}

Received Receive(Socket socket, std::span<std::uint8_t> buffer) {
  sockaddr_in sender{};
  int sender_length = sizeof sender;
  const int received = recvfrom(AsSocket(socket), reinterpret_cast<char*>(buffer.data()),
                                static_cast<int>(buffer.size()), 0,
                                reinterpret_cast<sockaddr*>(&sender), &sender_length);
  if (received != SOCKET_ERROR) {
    return Received::DatagramOf(static_cast<std::size_t>(received), OriginOf(sender));
  }
  const int error = WSAGetLastError();
  switch (error) {
    case WSAEMSGSIZE:
      // A longer datagram: Windows has filled the buffer with its start and
      // dropped the rest.
      return Received::DatagramOf(buffer.size(), OriginOf(sender));
    case WSAECONNRESET:
      // Windows reports an ICMP "port unreachable" for an earlier send on the
      // next receive; it stands for no datagram, and the datagrams behind it
      // are read now.
      return Received::Of(Received::Kind::Again);
    case WSAEWOULDBLOCK:
      return Received::Of(Received::Kind::Nothing);
    default:
      return Received::FailedWith(error);
  }
}

// Winsock has no call that takes several datagrams.
const std::size_t kReceiveBatch = 1;

std::size_t ReceiveMany(Socket socket, std::span<const std::span<std::uint8_t>> buffers,
                        std::span<Received> received) {
  received[0] = Receive(socket, buffers[0]);
  return received[0].kind == Received::Kind::Datagram ? 1 : 0;
}

std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error) {
  return win32::ListBroadcastInterfaces(error);
}

}  // namespace vorlanth::socket_calls
