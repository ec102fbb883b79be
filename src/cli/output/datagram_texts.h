// The texts of a datagram's code and sender, for the diagnostic lines and
// the listings alike.
#pragma once

#include <cstdint>
#include <string>

#include "engine/exchange_ports.h"

namespace vorlanth::cli {

// "0x84".
std::string CodeText(std::uint8_t code);
// "10.0.0.1:50000".
std::string OriginText(const DatagramOrigin& origin);

}  // namespace vorlanth::cli
