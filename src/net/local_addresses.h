// The IPv4 addresses this PC holds on its adapters.
#pragma once

#include <string>
#include <vector>

#include "engine/local_address.h"

namespace vorlanth {

// Every IPv4 address of every adapter, loopback and adapters that are down
// included. On failure the system's error text goes to `error` and the list
// is empty.
std::vector<LocalAddress> ListLocalAddresses(std::string& error);

}  // namespace vorlanth
