/*
 * Turns the system's address list into one entry per adapter for broadcasting. One function
 * fetches and frees the list; the other filters it and gets its index lookup as a parameter, so it
 * makes no system call of its own.
 */
#include "net/posix_adapters.h"

#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

namespace vorlanth::posix {

std::vector<UdpServer::BroadcastInterface> SelectBroadcastInterfaces(const ifaddrs* list,
                                                                     const IndexOf& index_of) {
  std::vector<UdpServer::BroadcastInterface> found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const unsigned flags = entry->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK)) continue;
    std::string name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    // For a name without a colon find returns npos, and substr then keeps all of it.
    name = name.substr(0, name.find(':'));
    const unsigned index = index_of(name);
    if (index == 0) continue;
    bool listed = false;
    // Labels are already cut off, so eth0 and eth0:1 give the same index and the later one is
    // dropped.
    for (const auto& known : found) listed = listed || known.index == index;
    if (listed) continue;
    sockaddr_in address;
    // Copied rather than read through a cast pointer, so the alignment of the list's storage does
    // not matter.
    std::memcpy(&address, entry->ifa_addr, sizeof address);
    found.push_back({name, index, ntohl(address.sin_addr.s_addr)});
  }
  return found;
}

std::vector<UdpServer::BroadcastInterface> ListBroadcastInterfaces(int& error) {
  error = 0;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    error = errno;
    return {};
  }
  auto found = SelectBroadcastInterfaces(
      list, [](const std::string& name) { return if_nametoindex(name.c_str()); });
  freeifaddrs(list);
  return found;
}

}  // namespace vorlanth::posix
