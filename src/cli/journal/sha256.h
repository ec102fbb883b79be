// The SHA-256 of some bytes, from the system's own cryptography library
// (libcrypto on Linux, CNG on Windows).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorlanth::cli {

using Sha256Digest = std::array<unsigned char, 32>;

// Throws std::runtime_error when the library fails.
Sha256Digest Sha256Of(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace vorlanth::cli
