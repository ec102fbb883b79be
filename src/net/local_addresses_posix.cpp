/*
 * Walks the linked list getifaddrs allocates, copies out each IPv4 entry with its interface name,
 * and frees the list before returning.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "net/local_addresses.h"

namespace vorlanth {

std::vector<LocalAddress> ListLocalAddresses(std::string& error) {
  std::vector<LocalAddress> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    error = std::strerror(errno);
    return found;
  }
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface without an address has a null ifa_addr, so that test must come before the
    // family is read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    found.push_back({entry->ifa_name, ntohl(address->sin_addr.s_addr)});
  }
  freeifaddrs(list);
  return found;
}

}  // namespace vorlanth
