// An IPv4 address this PC holds on one of its adapters, so that a module is
// never given one of them.
#pragma once

#include <cstdint>
#include <string>

namespace vorlanth {

struct LocalAddress {
  std::string adapter;
  std::uint32_t address = 0;  // host byte order
  friend bool operator==(const LocalAddress&, const LocalAddress&) = default;
};

}  // namespace vorlanth
