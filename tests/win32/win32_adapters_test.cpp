// Which adapters the Windows build broadcasts on, from adapter lists made up
// here, and the control block and send of one copy, under Wine inside the
// suite's private loopback-only network namespace.
#include "net/win32_adapters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/frame_builders.h"

namespace vorlanth::win32 {
namespace {

using Interface = UdpServer::BroadcastInterface;
using ::testing::ElementsAreArray;

// Builds adapter lists in memory and checks which of them SelectBroadcastInterfaces picks, then
// checks the control block from PacketInfoFor and a real SendOnInterface over the loopback
// adapter. FakeAdapter values describe a list, AdapterList links them into Windows structures, and
// each table row compares the selection with the expected one in order. Test addresses are in host
// byte order and are converted only on their way into or out of Windows structures: Ipv4(10, 0, 5,
// 2) is 0x0A000502. Only the send test opens sockets, so only its fixture starts Winsock.
constexpr std::uint32_t Ipv4(unsigned a, unsigned b, unsigned c, unsigned d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// One address of an adapter, with ipv4 in host byte order and prefix in bits. With ipv6 set only
// the family is filled in, and the address bytes stay zero.
struct FakeAddress {
  std::uint32_t ipv4 = 0;  // 0 with ipv6 set
  unsigned prefix = 24;
  bool ipv6 = false;
};

// The defaults describe an Ethernet adapter that is up, so a test names status and type only where
// they differ.
struct FakeAdapter {
  std::wstring name;
  unsigned index;
  std::vector<FakeAddress> addresses;
  IF_OPER_STATUS status = IfOperStatusUp;
  DWORD type = IF_TYPE_ETHERNET_CSMACD;
};

// A GetAdaptersAddresses list as Windows links it, with storage that stays
// put for the list's life.
class AdapterList {
 public:
  // Adds one node per description and links it behind the one before. The nodes are
  // value-initialised, so fields not set here are zero or null, and the null Next of the last node
  // ends the list.
  explicit AdapterList(const std::vector<FakeAdapter>& adapters) {
    IP_ADAPTER_ADDRESSES* previous = nullptr;
    for (const FakeAdapter& fake : adapters) {
      IP_ADAPTER_ADDRESSES& adapter = adapters_.emplace_back();
      adapter.Length = sizeof adapter;
      adapter.IfIndex = fake.index;
      // FriendlyName only points at characters, so the list keeps its own copy of the name for it
      // to point at.
      adapter.FriendlyName = names_.emplace_back(fake.name).data();
      adapter.OperStatus = fake.status;
      adapter.IfType = fake.type;
      // Null again for each adapter, so its first address goes into FirstUnicastAddress and later
      // ones into the Next of the one before. An adapter without addresses keeps a null head.
      IP_ADAPTER_UNICAST_ADDRESS* previous_address = nullptr;
      for (const FakeAddress& fake_address : fake.addresses) {
        IP_ADAPTER_UNICAST_ADDRESS& address = addresses_.emplace_back();
        address.Length = sizeof address;
        sockaddr_in6& storage = sockets_.emplace_back();
        if (fake_address.ipv6) {
          storage.sin6_family = AF_INET6;
          address.Address.iSockaddrLength = sizeof(sockaddr_in6);
        } else {
          // Writes the IPv4 form into the front of the larger IPv6 storage. The reader tells the
          // two apart by the family field.
          auto* ipv4 = reinterpret_cast<sockaddr_in*>(&storage);
          ipv4->sin_family = AF_INET;
          ipv4->sin_addr.s_addr = htonl(fake_address.ipv4);
          address.Address.iSockaddrLength = sizeof(sockaddr_in);
        }
        address.Address.lpSockaddr = reinterpret_cast<sockaddr*>(&storage);
        address.OnLinkPrefixLength = static_cast<UINT8>(fake_address.prefix);
        (previous_address ? previous_address->Next : adapter.FirstUnicastAddress) = &address;
        previous_address = &address;
      }
      (previous ? previous->Next : first_) = &adapter;
      previous = &adapter;
    }
  }

  // Null for an empty list. The nodes belong to this object, so the pointer is good only while it
  // lives.
  const IP_ADAPTER_ADDRESSES* First() const { return first_; }

 private:
  IP_ADAPTER_ADDRESSES* first_ = nullptr;
  // Deques, because adding at the end leaves existing elements in place. A growing vector would
  // move them and break the links already made, and also the pointers to short names, whose
  // characters can lie inside the string object.
  std::deque<IP_ADAPTER_ADDRESSES> adapters_;
  std::deque<IP_ADAPTER_UNICAST_ADDRESS> addresses_;
  std::deque<sockaddr_in6> sockets_;  // big enough for either family
  std::deque<std::wstring> names_;
};

struct SelectionCase {
  const char* name;
  std::vector<FakeAdapter> adapters;
  std::vector<Interface> expected;
};

TEST(SelectBroadcastInterfaces, TakesTheAdaptersThatAreUpAndCanBroadcastInTheListsOrder) {
  const FakeAdapter ethernet{L"以太网", 12, {{Ipv4(192, 168, 1, 10), 24}}};
  // The IPv6 address comes first, so the selection has to look past it to find the IPv4 one.
  const FakeAdapter wifi{L"WLAN", 7, {{0, 64, true}, {Ipv4(10, 0, 5, 2), 16}}};
  const FakeAdapter second_ethernet{L"以太网 2", 19, {{Ipv4(172, 16, 0, 9), 12}}};
  // The expected names are narrow strings while the adapters carry wide ones, so a match covers
  // the conversion of the name too.
  const Interface ethernet_out{"以太网", 12, Ipv4(192, 168, 1, 10)};
  const Interface wifi_out{"WLAN", 7, Ipv4(10, 0, 5, 2)};
  const Interface second_ethernet_out{"以太网 2", 19, Ipv4(172, 16, 0, 9)};
  // These copies differ from usable adapters only in their status, so nothing else can be the
  // reason they are left out.
  FakeAdapter wifi_down = wifi;
  wifi_down.status = IfOperStatusDown;
  FakeAdapter not_present = second_ethernet;
  not_present.status = IfOperStatusNotPresent;
  const FakeAdapter loopback{L"Loopback Pseudo-Interface 1",
                             1,
                             {{Ipv4(127, 0, 0, 1), 8}},
                             IfOperStatusUp,
                             IF_TYPE_SOFTWARE_LOOPBACK};

  const SelectionCase cases[] = {
      {"no adapters: the routed send", {}, {}},
      {"one adapter", {ethernet}, {ethernet_out}},
      {"three adapters, in the list's order, the IPv6 address passed over",
       {ethernet, wifi, second_ethernet},
       {ethernet_out, wifi_out, second_ethernet_out}},
      {"down, absent and loopback adapters are left out",
       {loopback, ethernet, wifi_down, not_present},
       {ethernet_out}},
      {"no address that can broadcast: a /32, a /31, loopback, none, 0.0.0.0",
       {{L"PPP", 30, {{Ipv4(10, 64, 0, 7), 32}}},
        {L"point to point", 31, {{Ipv4(10, 65, 0, 1), 31}}},
        {L"odd", 32, {{Ipv4(127, 0, 0, 2), 8}}},
        {L"bare", 33, {}},
        {L"unset", 34, {{0, 24}}}},
       {}},
      {"an adapter with several addresses is listed once, with its first that can broadcast",
       {{L"multi",
         40,
         {{Ipv4(10, 64, 0, 7), 32}, {Ipv4(192, 168, 2, 1), 24}, {Ipv4(192, 168, 3, 1), 24}}}},
       {{"multi", 40, Ipv4(192, 168, 2, 1)}}},
      {"an adapter listed twice is taken once", {ethernet, ethernet}, {ethernet_out}},
  };
  for (const SelectionCase& row : cases) {
    SCOPED_TRACE(row.name);
    const AdapterList list(row.adapters);
    EXPECT_THAT(SelectBroadcastInterfaces(list.First()), ElementsAreArray(row.expected));
  }
}

TEST(PacketInfoFor, NamesTheAdaptersIndexAndAddressInOneIpPktinfoBlock) {
  const Interface adapter{"以太网", 12, Ipv4(192, 168, 1, 10)};
  PacketInfoControl control = PacketInfoFor(adapter);
  WSAMSG message{};
  // The WSA_CMSG macros walk the control buffer of a message, so the block is wrapped in one. The
  // length must cover the whole block, since WSA_CMSG_FIRSTHDR gives null when no header fits.
  message.Control.buf = control.bytes;
  message.Control.len = sizeof control.bytes;

  const WSACMSGHDR* header = WSA_CMSG_FIRSTHDR(&message);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->cmsg_level, IPPROTO_IP);
  EXPECT_EQ(header->cmsg_type, IP_PKTINFO);
  // cmsg_len counts the header and the data but not the padding behind them, hence WSA_CMSG_LEN
  // and not WSA_CMSG_SPACE.
  EXPECT_EQ(header->cmsg_len, WSA_CMSG_LEN(sizeof(IN_PKTINFO)));
  IN_PKTINFO info{};
  // Copied out, because the data lies in a plain byte buffer and should not be read through an
  // IN_PKTINFO pointer.
  std::memcpy(&info, WSA_CMSG_DATA(header), sizeof info);
  EXPECT_EQ(info.ipi_ifindex, 12u);
  EXPECT_EQ(ntohl(info.ipi_addr.s_addr), Ipv4(192, 168, 1, 10));
  EXPECT_EQ(WSA_CMSG_NXTHDR(&message, header), nullptr);
}

class SendOnInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data_), 0); }
  void TearDown() override { WSACleanup(); }

 private:
  WSADATA data_{};
};

// The index Windows gives the loopback adapter.
unsigned LoopbackIndex() {
  // Makes one attempt with 64 KiB. Any error, a list too big for the buffer included, gives 0, the
  // same result as when no loopback adapter is found.
  ULONG size = 64 * 1024;
  std::vector<unsigned char> buffer(size);
  auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (GetAdaptersAddresses(AF_INET, 0, nullptr, list, &size) != ERROR_SUCCESS) return 0;
  for (const IP_ADAPTER_ADDRESSES* adapter = list; adapter != nullptr; adapter = adapter->Next) {
    if (adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK) return adapter->IfIndex;
  }
  return 0;
}

TEST_F(SendOnInterfaceTest, SendsOneCopyWithTheControlBlockAndReportsAFailedSendsError) {
  const SOCKET receiver = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  const SOCKET sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  ASSERT_NE(receiver, INVALID_SOCKET);
  ASSERT_NE(sender, INVALID_SOCKET);
  // The port stays 0, so bind picks a free one. getsockname then writes it back into the same
  // variable, which serves as the destination of the sends.
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(receiver, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
  int length = sizeof to;
  ASSERT_EQ(getsockname(receiver, reinterpret_cast<sockaddr*>(&to), &length), 0);
  // Windows takes this timeout as a DWORD of milliseconds. Without it a lost datagram would leave
  // recv waiting for good.
  const DWORD two_seconds = 2000;
  setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&two_seconds),
             sizeof two_seconds);

  const Interface loopback{"lo", LoopbackIndex(), Ipv4(127, 0, 0, 1)};
  const testing::Bytes frame(kFrameLength, 0x5A);
  EXPECT_EQ(SendOnInterface(sender, loopback, frame, to), 0);
  // One byte longer than the frame, so a copy that is too long gives a different result from recv
  // and is not cut to a seeming match.
  testing::Bytes received(kFrameLength + 1);
  EXPECT_EQ(recv(receiver, reinterpret_cast<char*>(received.data()),
                 static_cast<int>(received.size()), 0),
            static_cast<int>(kFrameLength));
  received.resize(kFrameLength);
  EXPECT_EQ(received, frame);

  closesocket(sender);
  // The handle was closed just above to provoke a failure. The function must return the Winsock
  // error code itself, where success is 0.
  EXPECT_EQ(SendOnInterface(sender, loopback, frame, to), WSAENOTSOCK);
  closesocket(receiver);
}

}  // namespace
}  // namespace vorlanth::win32
