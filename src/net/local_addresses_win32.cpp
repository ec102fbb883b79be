/*
 * Flattens two nested lists, the adapters and the unicast addresses of each, into one list of name
 * and address pairs.
 */
#include "net/local_addresses.h"
#include "net/socket_calls.h"
#include "net/win32_adapters.h"

namespace vorlanth {

std::vector<LocalAddress> ListLocalAddresses(std::string& error) {
  std::vector<LocalAddress> found;
  std::vector<unsigned char> buffer;
  int code = 0;
  for (const IP_ADAPTER_ADDRESSES* adapter = win32::FetchAdapters(buffer, code); adapter != nullptr;
       adapter = adapter->Next) {
    for (const IP_ADAPTER_UNICAST_ADDRESS* entry = adapter->FirstUnicastAddress; entry != nullptr;
         entry = entry->Next) {
      // An entry whose address comes back as 0 is skipped, so 0 never appears in the result.
      if (const std::uint32_t address = win32::Ipv4AddressOf(*entry); address != 0) {
        found.push_back({win32::AdapterName(*adapter), address});
      }
    }
  }
  if (code != 0) error = socket_calls::ErrorText(code);
  return found;
}

}  // namespace vorlanth
