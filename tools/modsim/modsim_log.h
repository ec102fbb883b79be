// The event log: its clock, the texts its lines are made of, and the file
// each line is written to as it happens.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace vorlanth::modsim {

using Time = std::chrono::nanoseconds;

// CLOCK_MONOTONIC, the clock of the event log.
Time Now();

// "12.345678": seconds with microseconds.
std::string SecondsText(Time time);
// "127.0.0.1".
std::string AddressText(const in_addr& address);
// "127.0.0.1:50000".
std::string Endpoint(const sockaddr_in& address);
// "0x84".
std::string ByteText(std::uint8_t byte);
// The 32-bit FNV-1a hash of `bytes`, as eight hex digits.
std::string Fnv1aText(std::span<const std::uint8_t> bytes);

// Standard output for an empty path; a file that cannot be written exits
// (Fail). Lines are held until Flush, so that a burst of thousands of
// answers costs a few writes rather than one each.
class EventLog {
 public:
  explicit EventLog(const std::string& path);
  void Line(const std::string& line);
  void Flush();

 private:
  std::FILE* file_ = stdout;
};

}  // namespace vorlanth::modsim
