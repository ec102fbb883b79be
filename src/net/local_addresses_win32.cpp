#include <winsock2.h>
//
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <cstring>

#include "net/local_addresses.h"

namespace vorlanth {

std::vector<LocalAddress> ListLocalAddresses(std::string& error) {
  std::vector<LocalAddress> found;
  constexpr ULONG kFlags =
      GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  // The list's size is known only by asking; it may grow between two asks.
  ULONG size = 16 * 1024;
  std::vector<unsigned char> buffer;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    buffer.assign(size, 0);
    result = GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  if (result == ERROR_NO_DATA) return found;
  if (result != ERROR_SUCCESS) {
    error = "GetAdaptersAddresses error " + std::to_string(result);
    return found;
  }
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data());
       adapter != nullptr; adapter = adapter->Next) {
    const std::string name = adapter->AdapterName != nullptr ? adapter->AdapterName : "";
    for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr;
         entry = entry->Next) {
      const SOCKET_ADDRESS& address = entry->Address;
      if (address.lpSockaddr == nullptr || address.iSockaddrLength < int{sizeof(sockaddr_in)} ||
          address.lpSockaddr->sa_family != AF_INET) {
        continue;
      }
      sockaddr_in ipv4;
      std::memcpy(&ipv4, address.lpSockaddr, sizeof ipv4);
      found.push_back({name, ntohl(ipv4.sin_addr.s_addr)});
    }
  }
  return found;
}

}  // namespace vorlanth
