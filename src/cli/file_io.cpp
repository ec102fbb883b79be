/*
 * Reads a whole file into memory or opens one for writing, in binary so that line ends stay as
 * they are, and reports a failure as the system's text for errno.
 */
#include "cli/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace vorlanth::cli {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
  // The char8_t string marks the bytes as UTF-8; Windows would read a plain string in its own code
  // page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string SystemReason() {
  const int error = errno;
  return error != 0 ? std::strerror(error) : "unknown error";
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  // Cleared first, so that SystemReason cannot report what an earlier call left behind.
  errno = 0;
  std::ifstream file(PathOf(path), std::ios::binary);
  if (!file) {
    error = SystemReason();
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  // An empty file sets the fail bit on `bytes`, not on `file`, so it is returned as an empty text
  // and not as an error.
  if (file.bad()) {
    error = SystemReason();
    return std::nullopt;
  }
  return bytes.str();
}

bool OpenForWriting(const std::string& path, std::ofstream& file, std::string& error) {
  errno = 0;
  file.open(PathOf(path), std::ios::binary | std::ios::trunc);
  if (!file) {
    error = SystemReason();
    return false;
  }
  return true;
}

}  // namespace vorlanth::cli
