/*
 * Computes the digest with one libcrypto call; a failed call or an unexpected length throws, so no
 * partly filled digest is returned.
 */
#include <openssl/evp.h>

#include <stdexcept>

#include "cli/journal/sha256.h"

namespace vorlanth::cli {

Sha256Digest Sha256Of(std::string_view bytes) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return digest;
}

}  // namespace vorlanth::cli
