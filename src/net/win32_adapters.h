// How the Windows build picks the adapters broadcasts go out on and sends
// one copy on one of them, apart from the socket's other work, so that the
// picking and the control block can be tested with adapter lists made up
// in the test.
#pragma once

#include <winsock2.h>
//
#include <iphlpapi.h>
#include <mswsock.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/udp_server.h"

namespace vorlanth::win32 {

// The adapters of a GetAdaptersAddresses list that can carry a broadcast,
// in the list's order: up, not loopback, with an IPv4 unicast address
// outside 127.0.0.0/8 whose prefix leaves room for a broadcast address
// (/30 or shorter). An adapter with several such addresses is listed once,
// with its first. Entries are taken as the list has them; nullptr is an
// empty list.
std::vector<UdpServer::BroadcastInterface> SelectBroadcastInterfaces(
    const IP_ADAPTER_ADDRESSES* adapters);

// The system's list of adapters (GetAdaptersAddresses, IPv4 only), kept in
// `buffer`: its first entry, or nullptr for none. On failure the system's
// error code goes to `error`.
const IP_ADAPTER_ADDRESSES* FetchAdapters(std::vector<unsigned char>& buffer, int& error);

// The IPv4 address of a unicast entry in host byte order; 0 when it holds
// none.
std::uint32_t Ipv4AddressOf(const IP_ADAPTER_UNICAST_ADDRESS& entry);

// The adapter's friendly name in UTF-8, or its system name when it has none.
std::string AdapterName(const IP_ADAPTER_ADDRESSES& adapter);

// The system's list of adapters picked as above. On failure, the system's error code goes to
// `error` and the list is empty.
std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error);

// The control block that makes WSASendMsg send from `adapter`: one
// IN_PKTINFO naming its interface index and address.
struct PacketInfoControl {
  alignas(WSACMSGHDR) char bytes[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
};
PacketInfoControl PacketInfoFor(const UdpServer::BroadcastInterface& adapter);

// Sends `bytes` to `destination` from `socket` on `adapter`; returns 0, or
// the Winsock error code of the failure.
int SendOnInterface(SOCKET socket, const UdpServer::BroadcastInterface& adapter,
                    std::span<const std::uint8_t> bytes, const sockaddr_in& destination);

}  // namespace vorlanth::win32
