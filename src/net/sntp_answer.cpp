/*
 * Turns clock times into NTP timestamps, writes the request and judges the answer in a fixed
 * order: length, mode and version, the echoed cookie, then stratum and leap bits, and the times
 * last. The first test that catches something decides the verdict, so stratum, code and offset are
 * filled in only where that verdict has them.
 */
#include "net/sntp_answer.h"

#include <cctype>

namespace vorlanth {
namespace {

constexpr std::uint8_t kVersion = 4;
constexpr std::uint8_t kClientMode = 3;
constexpr std::uint8_t kServerMode = 4;
constexpr std::uint8_t kLeapUnsynchronised = 3;
constexpr int kUnsynchronisedStratum = 16;
// 1900-01-01 to 1970-01-01.
constexpr std::uint64_t kUnixEpochInNtpSeconds = 2208988800ULL;

std::uint64_t ReadBig64(std::span<const std::uint8_t> bytes, std::size_t offset) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | bytes[offset + i];
  return value;
}

void WriteBig64(SntpPacket& packet, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) {
    packet[offset + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// Signed seconds from `from` to `to`; the difference of two timestamps
// wraps as the era does, so it is taken modulo 2^64.
double SecondsBetween(NtpTimestamp from, NtpTimestamp to) {
  // The signed cast turns the wrapped difference into a short step either way: from
  // 0xFFFFFFFF00000000 to 0x0000000100000000 it is 2 * 2^32, so 2.0 seconds.
  const auto difference = static_cast<std::int64_t>(to - from);
  return static_cast<double>(difference) / 4294967296.0;
}

// A zero byte ends the code early, and a byte outside printable ASCII becomes a question mark, so
// the result has at most four printable characters.
std::string KissCode(std::span<const std::uint8_t> answer) {
  std::string code;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint8_t byte = answer[kSntpReferenceIdOffset + i];
    if (byte == 0) break;
    code += std::isprint(byte) != 0 && byte < 0x80 ? static_cast<char>(byte) : '?';
  }
  return code;
}

NtpServerState Verdict(NtpServerVerdict verdict) {
  NtpServerState state;
  state.verdict = verdict;
  return state;
}

}  // namespace

NtpTimestamp NtpTimestampOf(std::chrono::system_clock::time_point time) {
  const auto since_unix =
      std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  const auto seconds = static_cast<std::uint64_t>(since_unix / 1000000000);
  const auto nanoseconds = static_cast<std::uint64_t>(since_unix % 1000000000);
  // From 1970 on, nanoseconds is below 10^9, so the shift stays within 64 bits; half a second
  // gives 2^31, or 0x80000000.
  const std::uint64_t fraction = (nanoseconds << 32) / 1000000000;
  return ((seconds + kUnixEpochInNtpSeconds) << 32) | fraction;
}

SntpPacket BuildSntpRequest(NtpTimestamp cookie) {
  SntpPacket packet{};
  // The leap bits stay 0: (4 << 3) | 3 is 0x23.
  packet[0] = static_cast<std::uint8_t>((kVersion << 3) | kClientMode);
  WriteBig64(packet, kSntpTransmitOffset, cookie);
  return packet;
}

NtpServerState JudgeSntpAnswer(std::span<const std::uint8_t> answer, NtpTimestamp cookie,
                               NtpTimestamp sent, NtpTimestamp arrived) {
  // The reads below go up to byte 47 without checks of their own, so this comes first; bytes after
  // the 48th are ignored.
  if (answer.size() < kSntpPacketLength) return Verdict(NtpServerVerdict::BadAnswer);
  const std::uint8_t leap = answer[0] >> 6;
  const std::uint8_t version = (answer[0] >> 3) & 7;
  const std::uint8_t mode = answer[0] & 7;
  if (mode != kServerMode || version == 0) return Verdict(NtpServerVerdict::BadAnswer);
  // Checked before anything the answer claims: one that does not echo the
  // request's cookie may be forged or stale.
  if (ReadBig64(answer, kSntpOriginateOffset) != cookie) {
    return Verdict(NtpServerVerdict::BadAnswer);
  }
  const int stratum = answer[kSntpStratumOffset];
  if (stratum == 0) {
    NtpServerState state = Verdict(NtpServerVerdict::KissOfDeath);
    state.kiss_code = KissCode(answer);
    return state;
  }
  if (leap == kLeapUnsynchronised || stratum >= kUnsynchronisedStratum) {
    NtpServerState state = Verdict(NtpServerVerdict::Unsynchronised);
    state.stratum = stratum;
    return state;
  }
  const NtpTimestamp received = ReadBig64(answer, kSntpReceiveOffset);
  const NtpTimestamp transmitted = ReadBig64(answer, kSntpTransmitOffset);
  if (transmitted == 0) return Verdict(NtpServerVerdict::BadAnswer);
  NtpServerState state = Verdict(NtpServerVerdict::Answers);
  state.stratum = stratum;
  // Halving the sum cancels the travel time when both ways take equally long: sent 100.0, received
  // 105.1, transmitted 105.2 and arrived 100.3 give (5.1 + 4.9) / 2, so the server is 5.0 seconds
  // ahead.
  state.offset_seconds =
      (SecondsBetween(sent, received) + SecondsBetween(arrived, transmitted)) / 2;
  return state;
}

}  // namespace vorlanth
