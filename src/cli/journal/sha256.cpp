/*
 * Writes a digest as hexadecimal text, the high half of each byte first: 0xA3 becomes "a3".
 */
#include "cli/journal/sha256.h"

namespace vorlanth::cli {

std::string Sha256Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : Sha256Of(bytes)) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

}  // namespace vorlanth::cli
