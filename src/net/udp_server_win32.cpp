// The UDP component over Winsock (32-bit Windows).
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

#include "net/udp_server.h"
#include "net/win32_adapters.h"

namespace vorlanth {

namespace {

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

[[noreturn]] void ThrowSystemError(int error) { throw SocketError(ErrorText(error)); }

SOCKET AsSocket(UdpServer::NativeSocket socket) { return static_cast<SOCKET>(socket); }

sockaddr_in Ipv4SocketAddress(ULONG address, std::uint16_t port) {
  sockaddr_in socket_address{};
  socket_address.sin_family = AF_INET;
  socket_address.sin_addr.s_addr = htonl(address);
  socket_address.sin_port = htons(port);
  return socket_address;
}

// Windows grants what is asked for; the size in effect is read back anyway.
int EnlargeReceiveBuffer(SOCKET socket, int wanted) {
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&wanted), sizeof wanted);
  int granted = 0;
  int length = sizeof granted;
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&granted), &length) != 0) {
    return 0;
  }
  return granted;
}

void SetBroadcastPermission(SOCKET socket, bool on) {
  const BOOL value = on ? TRUE : FALSE;
  if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value),
                 sizeof value) != 0) {
    ThrowSystemError(WSAGetLastError());
  }
}

// Winsock must be started before the first socket call. It is started by
// the first Open that succeeds in starting it and left running until the
// program ends, when Windows releases it.
void StartWinsock() {
  static bool started = false;
  if (started) return;
  WSADATA data;
  const int error = WSAStartup(MAKEWORD(2, 2), &data);
  if (error != 0) ThrowSystemError(error);
  started = true;
}

}  // namespace

UdpServer::~UdpServer() {
  if (IsOpen()) closesocket(AsSocket(descriptor_));
}

std::vector<UdpServer::BroadcastInterface> UdpServer::ListInterfaces(std::string& error) {
  int code = 0;
  auto found = win32::ListBroadcastInterfaces(code);
  if (code != 0) error = ErrorText(code);
  return found;
}

void UdpServer::Open() {
  if (IsOpen()) {
    interfaces_asked_ = true;
    return;
  }
  StartWinsock();

  const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (socket == INVALID_SOCKET) ThrowSystemError(WSAGetLastError());

  u_long non_blocking = 1;
  if (ioctlsocket(socket, FIONBIO, &non_blocking) != 0) {
    const int error = WSAGetLastError();
    closesocket(socket);
    ThrowSystemError(error);
  }

  // Without it Windows would let another program bind the same port with
  // SO_REUSEADDR and take the modules' replies away from the tool.
  const BOOL exclusive = TRUE;
  if (setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive) != 0) {
    Log(Note::ExclusivePortFailed, ErrorText(WSAGetLastError()));
  }

  const int granted = EnlargeReceiveBuffer(socket, kWantedReceiveBuffer);

  const sockaddr_in local = Ipv4SocketAddress(INADDR_ANY, local_port_);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    const int error = WSAGetLastError();
    closesocket(socket);
    if (error == WSAEADDRINUSE) throw SocketError(kPortInUseText);
    ThrowSystemError(error);
  }

  descriptor_ = static_cast<NativeSocket>(socket);
  receive_buffer_bytes_ = granted;
  Log(Note::ReceiveBuffer, std::to_string(granted));
  interfaces_asked_ = true;
  if (opened_handler_) opened_handler_(descriptor_);
}

void UdpServer::Broadcast(std::span<const std::uint8_t> bytes, std::uint16_t port) {
  if (!IsOpen()) ThrowSystemError(WSAENOTSOCK);
  RefreshInterfacesIfAsked();
  const SOCKET socket = AsSocket(descriptor_);
  const sockaddr_in destination = Ipv4SocketAddress(INADDR_BROADCAST, port);

  SetBroadcastPermission(socket, true);
  // Permission goes off again whether or not the send succeeded.
  try {
    if (interfaces_.empty()) {
      const int sent = sendto(socket, reinterpret_cast<const char*>(bytes.data()),
                              static_cast<int>(bytes.size()), 0,
                              reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
      if (sent == SOCKET_ERROR) ThrowSystemError(WSAGetLastError());
    } else {
      SendOnEveryInterface(
          [&](const BroadcastInterface& adapter) {
            return win32::SendOnInterface(socket, adapter, bytes, destination);
          },
          ErrorText);
    }
  } catch (...) {
    SetBroadcastPermission(socket, false);
    throw;
  }
  SetBroadcastPermission(socket, false);
}

std::size_t UdpServer::DrainPendingDatagrams(std::size_t limit) {
  if (!IsOpen()) return 0;
  const SOCKET socket = AsSocket(descriptor_);
  // Kept between drains; a drain started from inside the handler finds none
  // and makes its own.
  std::vector<std::uint8_t> buffer = std::move(receive_buffer_);
  buffer.resize(kBufferSize);
  std::size_t taken = 0;
  while (taken < limit) {
    sockaddr_in sender{};
    int sender_length = sizeof sender;
    int received =
        recvfrom(socket, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0,
                 reinterpret_cast<sockaddr*>(&sender), &sender_length);
    if (received == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      if (error == WSAEMSGSIZE) {
        // A longer datagram: Windows has filled the buffer with its start
        // and dropped the rest.
        received = static_cast<int>(buffer.size());
      } else if (error == WSAECONNRESET) {
        // Windows reports an ICMP "port unreachable" for an earlier send on
        // the next receive; it stands for no datagram, and the datagrams
        // behind it are read now.
        continue;
      } else {
        if (error != WSAEWOULDBLOCK) Log(Note::ReceiveFailed, ErrorText(error));
        break;
      }
    }
    ++taken;
    HandOver(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(received)),
             {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)});
  }
  receive_buffer_ = std::move(buffer);
  return taken;
}

}  // namespace vorlanth
