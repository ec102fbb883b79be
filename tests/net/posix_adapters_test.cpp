// Which adapters the Linux build broadcasts on, from getifaddrs lists made up
// here.
#include "net/posix_adapters.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vorlanth::posix {
namespace {

using Interface = UdpServer::BroadcastInterface;
using ::testing::ElementsAreArray;

// The result is in host byte order: Ipv4(192, 168, 1, 10) is 0xC0A8010A. InterfaceList turns it
// into network order when it fills in the socket address.
constexpr std::uint32_t Ipv4(unsigned a, unsigned b, unsigned c, unsigned d) {
  return (a << 24) | (b << 16) | (c << 8) | d;
}

// The default flags of a FakeEntry. They are enough for an adapter to be chosen, so a case spells
// out flags only where they are its point.
constexpr unsigned kUpBroadcast = IFF_UP | IFF_BROADCAST | IFF_RUNNING;
// Not an address family but a mark for an entry whose ifa_addr stays null, which a getifaddrs list
// may contain.
constexpr int kNoAddress = -1;

// The member order matters, as the cases below use positional initialisers: {"eth0", Ipv4(10, 1,
// 0, 5)} is an IPv4 entry that is up and can broadcast.
struct FakeEntry {
  std::string name;
  std::uint32_t ipv4 = 0;
  unsigned flags = kUpBroadcast;
  int family = AF_INET;  // or AF_INET6, AF_PACKET, kNoAddress
};

// A getifaddrs list as the C library links it, with storage that stays put
// for the list's life.
class InterfaceList {
 public:
  explicit InterfaceList(const std::vector<FakeEntry>& entries) {
    // Null until the first entry is linked. That entry goes into first_, and each later one into
    // its predecessor's ifa_next.
    ifaddrs* previous = nullptr;
    for (const FakeEntry& fake : entries) {
      // The new entry is zeroed, so ifa_next ends the list until another entry follows. A deque
      // keeps its elements in place when it grows at the end; in a vector the stored pointers
      // would dangle.
      ifaddrs& entry = entries_.emplace_back();
      // Points into the string kept in names_. The caller's entries are const and need not outlive
      // the list.
      entry.ifa_name = names_.emplace_back(fake.name).data();
      entry.ifa_flags = fake.flags;
      if (fake.family != kNoAddress) {
        sockaddr_storage& storage = addresses_.emplace_back();
        storage.ss_family = static_cast<sa_family_t>(fake.family);
        // Other families get only their family number, so code that took them for IPv4 would read
        // the address 0.0.0.0.
        if (fake.family == AF_INET) {
          reinterpret_cast<sockaddr_in*>(&storage)->sin_addr.s_addr = htonl(fake.ipv4);
        }
        entry.ifa_addr = reinterpret_cast<sockaddr*>(&storage);
      }
      (previous ? previous->ifa_next : first_) = &entry;
      previous = &entry;
    }
  }

  // Null for an empty list, as with no entries at all. The pointer is good only as long as this
  // object lives.
  const ifaddrs* First() const { return first_; }

 private:
  ifaddrs* first_ = nullptr;
  std::deque<ifaddrs> entries_;
  std::deque<sockaddr_storage> addresses_;
  std::deque<std::string> names_;
};

// The indexes of the adapters this made-up system has; any other name has
// none.
unsigned IndexOfName(const std::string& name) {
  static const std::map<std::string, unsigned> kIndexes = {
      {"lo", 1}, {"eth0", 2}, {"wlan0", 3}, {"tun0", 4}, {"enp3s0", 5}};
  const auto found = kIndexes.find(name);
  // Zero is also what if_nametoindex returns for an unknown name. "gone0" gets it below.
  return found == kIndexes.end() ? 0 : found->second;
}

struct SelectionCase {
  const char* name;
  std::vector<FakeEntry> entries;
  std::vector<Interface> expected;
};

TEST(SelectBroadcastInterfaces, TakesTheIpv4AdaptersThatAreUpAndCanBroadcastInTheListsOrder) {
  const FakeEntry eth0{"eth0", Ipv4(192, 168, 1, 10)};
  const FakeEntry wlan0{"wlan0", Ipv4(10, 0, 5, 2)};
  const FakeEntry enp3s0{"enp3s0", Ipv4(172, 16, 0, 9)};
  // The index has to agree with the table in IndexOfName: 2 for eth0, 3 for wlan0 and 5 for
  // enp3s0.
  const Interface eth0_out{"eth0", 2, Ipv4(192, 168, 1, 10)};
  const Interface wlan0_out{"wlan0", 3, Ipv4(10, 0, 5, 2)};
  const Interface enp3s0_out{"enp3s0", 5, Ipv4(172, 16, 0, 9)};

  const SelectionCase cases[] = {
      {"no entries: the routed send", {}, {}},
      {"one adapter", {eth0}, {eth0_out}},
      {"three adapters, in the list's order",
       {wlan0, eth0, enp3s0},
       {wlan0_out, eth0_out, enp3s0_out}},
      {"an adapter that is down is left out",
       {{"eth0", Ipv4(192, 168, 1, 10), IFF_BROADCAST}, wlan0},
       {wlan0_out}},
      {"loopback is left out, even with the broadcast flag",
       {{"lo", Ipv4(127, 0, 0, 1), IFF_UP | IFF_LOOPBACK | IFF_RUNNING},
        {"lo", Ipv4(127, 0, 0, 1), kUpBroadcast | IFF_LOOPBACK},
        eth0},
       {eth0_out}},
      {"an adapter without the broadcast flag (point to point) is left out",
       {{"tun0", Ipv4(10, 8, 0, 1), IFF_UP | IFF_POINTOPOINT | IFF_RUNNING}, eth0},
       {eth0_out}},
      {"an address label names its adapter before the colon",
       {{"eth0:1", Ipv4(10, 1, 0, 5)}},
       {{"eth0", 2, Ipv4(10, 1, 0, 5)}}},
      {"a label after its adapter's own address adds nothing",
       {eth0, {"eth0:1", Ipv4(10, 1, 0, 5)}},
       {eth0_out}},
      {"an adapter with two addresses is listed once, with its first",
       {eth0, wlan0, {"eth0", Ipv4(192, 168, 2, 10)}},
       {eth0_out, wlan0_out}},
      {"entries without an IPv4 address are passed over",
       {{"eth0", 0, kUpBroadcast, AF_PACKET},
        {"eth0", 0, kUpBroadcast, AF_INET6},
        {"eth0", 0, kUpBroadcast, kNoAddress},
        eth0},
       {eth0_out}},
      {"an adapter the system has no index for is left out",
       {{"gone0", Ipv4(10, 9, 0, 1)}, eth0},
       {eth0_out}},
  };
  for (const SelectionCase& row : cases) {
    SCOPED_TRACE(row.name);
    // A named object, so the linked entries live through the call below.
    const InterfaceList list(row.entries);
    // ElementsAreArray compares position by position, so a right set in the wrong order fails as
    // well.
    EXPECT_THAT(SelectBroadcastInterfaces(list.First(), IndexOfName),
                ElementsAreArray(row.expected));
  }
}

}  // namespace
}  // namespace vorlanth::posix
