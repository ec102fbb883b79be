/*
 * Turns the system's adapter list into the interfaces a broadcast can leave by, and sends one copy
 * of a datagram on a chosen one. Listing runs from FetchAdapters, which fills a caller's byte
 * buffer, to SelectBroadcastInterfaces, which copies name, index and address out of it, so the
 * result outlives the buffer. Sending packs that index and address into a control block for
 * WSASendMsg. Addresses are in host byte order in BroadcastInterface and are swapped only where
 * system structures are read or written.
 */
#include "net/win32_adapters.h"

#include <cstring>
#include <string>

namespace vorlanth::win32 {
namespace {

constexpr ULONG kLoopbackNet = 127;
// A /31 or /32 has no broadcast address of its own.
constexpr ULONG kLongestBroadcastPrefix = 30;

std::string Utf8(const wchar_t* wide) {
  if (wide == nullptr || *wide == L'\0') return {};
  // With -1 as the input length the count includes the terminating zero, so 1 would mean no text
  // and 0 a failed conversion.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

// The first IPv4 unicast address of `adapter` that can broadcast, in host
// byte order; 0 when it has none.
std::uint32_t BroadcastAddressOf(const IP_ADAPTER_ADDRESSES& adapter) {
  for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter.FirstUnicastAddress; entry != nullptr;
       entry = entry->Next) {
    const std::uint32_t host = Ipv4AddressOf(*entry);
    if (host == 0 || host >> 24 == kLoopbackNet) continue;
    if (entry->OnLinkPrefixLength == 0 || entry->OnLinkPrefixLength > kLongestBroadcastPrefix) {
      continue;
    }
    return host;
  }
  return 0;
}

}  // namespace

std::vector<UdpServer::BroadcastInterface> SelectBroadcastInterfaces(
    const IP_ADAPTER_ADDRESSES* adapters) {
  std::vector<UdpServer::BroadcastInterface> found;
  for (const IP_ADAPTER_ADDRESSES* adapter = adapters; adapter != nullptr;
       adapter = adapter->Next) {
    if (adapter->OperStatus != IfOperStatusUp) continue;
    if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) continue;
    if ((adapter->Flags & IP_ADAPTER_RECEIVE_ONLY) != 0) continue;
    const unsigned index = adapter->IfIndex;
    // Index 0 names no interface; in an IN_PKTINFO it would leave the choice to routing.
    if (index == 0) continue;
    // A second entry with the same index would send every broadcast twice on that interface. Only
    // adapters already picked count, so one passed over for lack of an address does not block a
    // later entry.
    bool listed = false;
    for (const auto& known : found) listed = listed || known.index == index;
    if (listed) continue;
    const std::uint32_t address = BroadcastAddressOf(*adapter);
    if (address == 0) continue;
    found.push_back({AdapterName(*adapter), index, address});
  }
  return found;
}

std::uint32_t Ipv4AddressOf(const IP_ADAPTER_UNICAST_ADDRESS& entry) {
  const SOCKET_ADDRESS& address = entry.Address;
  // Family and length are checked before the copy below, which reads a full sockaddr_in.
  if (address.lpSockaddr == nullptr || address.iSockaddrLength < int{sizeof(sockaddr_in)} ||
      address.lpSockaddr->sa_family != AF_INET) {
    return 0;
  }
  sockaddr_in ipv4;
  std::memcpy(&ipv4, address.lpSockaddr, sizeof ipv4);
  return ntohl(ipv4.sin_addr.s_addr);
}

std::string AdapterName(const IP_ADAPTER_ADDRESSES& adapter) {
  std::string name = Utf8(adapter.FriendlyName);
  if (name.empty() && adapter.AdapterName != nullptr) name = adapter.AdapterName;
  return name;
}

// The entries and the strings they point to lie inside `buffer`, so the result is valid only while
// the buffer is alive and unchanged.
const IP_ADAPTER_ADDRESSES* FetchAdapters(std::vector<unsigned char>& buffer, int& error) {
  error = 0;
  constexpr ULONG kFlags =
      GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // The list's size is known only by asking; it may grow between two asks.
  ULONG size = 16 * 1024;
  for (int attempt = 0; attempt < 4; ++attempt) {
    buffer.assign(size, 0);
    auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
    // On overflow the call writes the size it needs into `size`, and the next turn allocates that
    // much.
    const ULONG result = GetAdaptersAddresses(AF_INET, kFlags, nullptr, list, &size);
    if (result == ERROR_SUCCESS) return list;
    // Having no adapters is not a failure: `error` stays 0.
    if (result == ERROR_NO_DATA) return nullptr;
    if (result != ERROR_BUFFER_OVERFLOW) {
      error = static_cast<int>(result);
      return nullptr;
    }
  }
  error = ERROR_BUFFER_OVERFLOW;
  return nullptr;
}

std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error) {
  std::vector<unsigned char> buffer;
  // The buffer lives until the selection has copied what it needs.
  return SelectBroadcastInterfaces(FetchAdapters(buffer, error));
}

PacketInfoControl PacketInfoFor(const UdpServer::BroadcastInterface& adapter) {
  PacketInfoControl control;
  WSACMSGHDR header{};
  // The length covers header and data, without the trailing padding WSA_CMSG_SPACE adds to the
  // array.
  header.cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
  header.cmsg_level = IPPROTO_IP;
  header.cmsg_type = IP_PKTINFO;
  IN_PKTINFO info{};
  info.ipi_addr.s_addr = htonl(adapter.address);
  info.ipi_ifindex = adapter.index;
  std::memcpy(control.bytes, &header, sizeof header);
  // This message is never sent; it only lets the macros find where the data starts in the block.
  WSAMSG message{};
  message.Control.buf = control.bytes;
  message.Control.len = sizeof control.bytes;
  std::memcpy(WSA_CMSG_DATA(WSA_CMSG_FIRSTHDR(&message)), &info, sizeof info);
  return control;
}

int SendOnInterface(SOCKET socket, const UdpServer::BroadcastInterface& adapter,
                    std::span<const std::uint8_t> bytes, const sockaddr_in& destination) {
  PacketInfoControl control = PacketInfoFor(adapter);
  WSABUF payload{static_cast<ULONG>(bytes.size()),
                 reinterpret_cast<char*>(const_cast<std::uint8_t*>(bytes.data()))};
  // WSAMSG takes a non-const address, hence the copy.
  sockaddr_in to = destination;
  WSAMSG message{};
  message.name = reinterpret_cast<sockaddr*>(&to);
  message.namelen = sizeof to;
  message.lpBuffers = &payload;
  message.dwBufferCount = 1;
  message.Control.buf = control.bytes;
  message.Control.len = sizeof control.bytes;
  DWORD sent = 0;
  // With no OVERLAPPED the call keeps no pointer to these locals after it returns.
  if (WSASendMsg(socket, &message, 0, &sent, nullptr, nullptr) == SOCKET_ERROR) {
    return WSAGetLastError();
  }
  return 0;
}

}  // namespace vorlanth::win32
