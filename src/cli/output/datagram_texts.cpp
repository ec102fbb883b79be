/*
 * Writes a datagram's code as "0x" and hexadecimal digits, and its sender as a dotted address, a
 * colon and the port.
 */
#include "cli/output/datagram_texts.h"

#include <span>

#include "protocol/text_forms.h"

namespace vorlanth::cli {

std::string CodeText(std::uint8_t code) {
  return "0x" + HexText(std::span<const std::uint8_t>(&code, 1));
}

std::string OriginText(const DatagramOrigin& origin) {
  return DottedAddressText(AddressOfNumber(origin.address)) + ":" + std::to_string(origin.port);
}

}  // namespace vorlanth::cli
