// The IPv4 addresses this PC holds on its adapters, so that a module is
// never given one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlanth {

struct LocalAddress {
  std::string adapter;
  std::uint32_t address = 0;  // host byte order
  friend bool operator==(const LocalAddress&, const LocalAddress&) = default;
};

// Every IPv4 address of every adapter, loopback and adapters that are down
// included. On failure the system's error text goes to `error` and the list
// is empty.
std::vector<LocalAddress> ListLocalAddresses(std::string& error);

}  // namespace vorlanth
