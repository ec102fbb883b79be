// One SNTP exchange with a time server (client mode, version 4) as bytes:
// the request this PC sends and the judgement of what came back. No
// sockets here; sntp_probe.h sends and receives.
//
// The 48 bytes both ways (big endian):
//    0      LI (2 bits), version (3 bits), mode (3 bits)
//    1      stratum: 0 kiss-o'-death, 1..15 a server's distance from its
//           reference, 16 and up not synchronised
//    2..3   poll, precision
//    4..11  root delay, root dispersion
//   12..15  reference identifier: a kiss-o'-death's four-letter code
//   16..23  reference timestamp
//   24..31  originate timestamp: the request's transmit timestamp, echoed
//   32..39  receive timestamp: when the server took the request
//   40..47  transmit timestamp: when the server sent the answer
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vorlanth {

inline constexpr std::uint16_t kNtpPort = 123;
inline constexpr std::size_t kSntpPacketLength = 48;
inline constexpr std::size_t kSntpStratumOffset = 1;
inline constexpr std::size_t kSntpReferenceIdOffset = 12;
inline constexpr std::size_t kSntpOriginateOffset = 24;
inline constexpr std::size_t kSntpReceiveOffset = 32;
inline constexpr std::size_t kSntpTransmitOffset = 40;

using SntpPacket = std::array<std::uint8_t, kSntpPacketLength>;

// Seconds since 1900 in the upper 32 bits, the fraction in the lower.
using NtpTimestamp = std::uint64_t;
NtpTimestamp NtpTimestampOf(std::chrono::system_clock::time_point time);

// A request whose transmit timestamp is `cookie`: the server echoes it as
// the originate timestamp, so an answer that does not carry it is not an
// answer to this request. A random cookie keeps the PC's own clock out of
// the request and makes a forged answer hard to guess.
SntpPacket BuildSntpRequest(NtpTimestamp cookie);

// What a time server's answer says of it, as this PC sees it.
enum class NtpServerVerdict {
  Answers,         // synchronised, with a stratum and an offset
  NoAnswer,        // nothing came back in time (or the request could not leave)
  KissOfDeath,     // stratum 0: the server tells this client to go away
  Unsynchronised,  // leap indicator 3, or stratum 16 and up
  BadAnswer,       // something came back that is no valid answer to the request
};

// One server's state in one round: a plain record that every output of
// `watch` reads.
struct NtpServerState {
  std::uint32_t address = 0;  // host byte order
  NtpServerVerdict verdict = NtpServerVerdict::NoAnswer;
  int stratum = 0;            // Answers and Unsynchronised
  double offset_seconds = 0;  // Answers: the server's clock minus this PC's
  std::string kiss_code;      // KissOfDeath: four printable ASCII characters
};

// Judges `answer`, which came from the server's own address and port 123,
// to a request with transmit timestamp `cookie` that left at `sent` and
// was read at `arrived` (this PC's clock). Returns the verdict with its
// stratum, offset or code; any bytes at all give a verdict, never a
// crash.
NtpServerState JudgeSntpAnswer(std::span<const std::uint8_t> answer, NtpTimestamp cookie,
                               NtpTimestamp sent, NtpTimestamp arrived);

}  // namespace vorlanth
