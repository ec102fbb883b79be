/*
 * Provides the event log's clock, the formatting of its values and the buffered file its lines go
 * to. A line is sure to have left the buffer only once Flush has run, so a caller flushes when
 * readers should see it.
 */
#include "modsim/modsim_log.h"

#include <arpa/inet.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "modsim/program_name.h"

namespace vorlanth::modsim {

Time Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + Time(now.tv_nsec);
}

std::string SecondsText(Time time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", std::chrono::duration<double>(time).count());
  return text;
}

std::string AddressText(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

std::string Endpoint(const sockaddr_in& address) {
  // The port is held in network byte order.
  return AddressText(address.sin_addr) + ":" + std::to_string(ntohs(address.sin_port));
}

std::string ByteText(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string Fnv1aText(std::span<const std::uint8_t> bytes) {
  std::uint32_t hash = 2166136261u;
  // Unsigned 32-bit arithmetic wraps, which the hash needs; no bytes at all give 811C9DC5.
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 16777619u;
  char text[16];
  std::snprintf(text, sizeof text, "%08X", hash);
  return text;
}

namespace {

constexpr std::size_t kLogBuffer = 1 << 20;

}  // namespace

EventLog::EventLog(const std::string& path) {
  if (!path.empty()) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) Fail("cannot write " + path + ": " + std::strerror(errno), 1);
  }
  // This has to come before the first write to the stream, and it covers both an opened file and
  // standard output.
  std::setvbuf(file_, nullptr, _IOFBF, kLogBuffer);
}

void EventLog::Line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
}

void EventLog::Flush() { std::fflush(file_); }

}  // namespace vorlanth::modsim
