// The SNTP request's bytes and the judgement of answers, as a table of
// answers that each change one thing of a good one.
#include "net/sntp_answer.h"

#include <gtest/gtest.h>

#include <functional>

namespace vorlanth {
namespace {

// Answers must echo this in their originate field. Its eight bytes all differ, so one written out
// of order would show.
constexpr NtpTimestamp kCookie = 0x0123456789ABCDEFULL;
// This PC sent at 1000 s and read the answer at 1002 s (NTP seconds).
constexpr NtpTimestamp kSent = 1000ULL << 32;
// Whole seconds fill the upper 32 bits and the fraction the lower 32, so a shift by 32 gives an
// exact second.
constexpr NtpTimestamp kArrived = 1002ULL << 32;

// Writes the most significant byte first: i = 0 shifts by 56 and i = 7 by 0. The packet must reach
// at least to offset + 7.
void PutBig64(SntpPacket& packet, std::size_t offset, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) {
    packet[offset + i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  }
}

// A stratum 2 server, 10.5 s ahead of this PC, 1 s each way: it took the
// request at 1011.5 and answered at 1011.5.
SntpPacket GoodAnswer() {
  SntpPacket packet{};
  packet[0] = 0x24;  // LI 0, version 4, mode 4 (server)
  packet[1] = 2;     // stratum
  PutBig64(packet, kSntpOriginateOffset, kCookie);
  // 0x80000000 is half of 2^32, hence the .5. Receive and transmit are equal, so the server spent
  // no time on the request.
  PutBig64(packet, kSntpReceiveOffset, (1011ULL << 32) | 0x80000000ULL);
  PutBig64(packet, kSntpTransmitOffset, (1011ULL << 32) | 0x80000000ULL);
  return packet;
}

TEST(SntpRequest, IsAVersion4ClientRequestCarryingItsCookieAlone) {
  const SntpPacket request = BuildSntpRequest(kCookie);
  SntpPacket expected{};
  expected[0] = 0x23;  // LI 0, version 4, mode 3 (client)
  PutBig64(expected, kSntpTransmitOffset, kCookie);
  // Comparing whole packets also proves that every other field stays zero.
  EXPECT_EQ(request, expected);
}

TEST(SntpTimestamp, CountsFrom1900WithTheFractionBelow) {
  // 1970-01-01T00:00:00.5Z.
  const auto half_second = std::chrono::system_clock::time_point(std::chrono::milliseconds(500));
  EXPECT_EQ(NtpTimestampOf(half_second), (2208988800ULL << 32) | 0x80000000ULL);
}

TEST(SntpAnswer, IsJudgedByTheChecksOfAClient) {
  // The first byte packs leap (2 bits), version (3) and mode (3): 0x1C is 0/3/4, 0x04 is 0/0/4,
  // 0xE4 is 3/4/4 and 0x64 is 1/4/4.
  const struct {
    const char* name;
    std::function<void(SntpPacket&)> change;
    std::size_t length;
    NtpServerVerdict verdict;
    int stratum;
    const char* code;
  } rows[] = {
      {"a good answer", [](SntpPacket&) {}, 48, NtpServerVerdict::Answers, 2, ""},
      {"version 3 answers too", [](SntpPacket& p) { p[0] = 0x1C; }, 48, NtpServerVerdict::Answers,
       2, ""},
      {"cut short", [](SntpPacket&) {}, 47, NtpServerVerdict::BadAnswer, 0, ""},
      {"mode 3, a client's request", [](SntpPacket& p) { p[0] = 0x23; }, 48,
       NtpServerVerdict::BadAnswer, 0, ""},
      {"mode 5, a broadcast", [](SntpPacket& p) { p[0] = 0x25; }, 48, NtpServerVerdict::BadAnswer,
       0, ""},
      {"version 0", [](SntpPacket& p) { p[0] = 0x04; }, 48, NtpServerVerdict::BadAnswer, 0, ""},
      {"another originate timestamp",
       [](SntpPacket& p) { PutBig64(p, kSntpOriginateOffset, kCookie + 1); }, 48,
       NtpServerVerdict::BadAnswer, 0, ""},
      {"kiss-o'-death RATE",
       [](SntpPacket& p) {
         // Stratum 0 marks a kiss; its code is the four ASCII characters in bytes 12 to 15.
         p[1] = 0;
         p[12] = 'R', p[13] = 'A', p[14] = 'T', p[15] = 'E';
       },
       48, NtpServerVerdict::KissOfDeath, 0, "RATE"},
      {"kiss-o'-death with bytes no code has",
       [](SntpPacket& p) {
         // Bytes that are not printable come out as '?', so the code keeps its four places.
         p[1] = 0;
         p[12] = 'D', p[13] = 0xFF, p[14] = 0x07, p[15] = 'Y';
       },
       48, NtpServerVerdict::KissOfDeath, 0, "D??Y"},
      {"a forged kiss-o'-death",
       [](SntpPacket& p) {
         // Without the cookie the answer is refused before stratum 0 can count as a kiss.
         p[1] = 0;
         PutBig64(p, kSntpOriginateOffset, 0);
       },
       48, NtpServerVerdict::BadAnswer, 0, ""},
      {"leap indicator 3", [](SntpPacket& p) { p[0] = 0xE4; }, 48, NtpServerVerdict::Unsynchronised,
       2, ""},
      {"stratum 16", [](SntpPacket& p) { p[1] = 16; }, 48, NtpServerVerdict::Unsynchronised, 16,
       ""},
      {"a leap second announced", [](SntpPacket& p) { p[0] = 0x64; }, 48, NtpServerVerdict::Answers,
       2, ""},
      {"no transmit timestamp", [](SntpPacket& p) { PutBig64(p, kSntpTransmitOffset, 0); }, 48,
       NtpServerVerdict::BadAnswer, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SntpPacket answer = GoodAnswer();
    row.change(answer);
    // The span's length, not the packet's, is what is judged; 47 drops the last byte.
    const NtpServerState state =
        JudgeSntpAnswer(std::span(answer.data(), row.length), kCookie, kSent, kArrived);
    EXPECT_EQ(state.verdict, row.verdict);
    // A refused answer reports stratum 0 even where the packet still says 2, as in the row cut
    // short.
    EXPECT_EQ(state.stratum, row.stratum);
    EXPECT_EQ(state.kiss_code, row.code);
  }
}

TEST(SntpAnswer, TellsTheServersOffsetFromThisPc) {
  const SntpPacket ahead = GoodAnswer();
  // The mean of both differences: (1011.5 - 1000 + 1011.5 - 1002) / 2 = 10.5.
  EXPECT_DOUBLE_EQ(JudgeSntpAnswer(ahead, kCookie, kSent, kArrived).offset_seconds, 10.5);
  // A server behind this PC, with the era's wrap between them.
  SntpPacket behind = GoodAnswer();
  // The era's last second lies 1 s before 0 and 3 s before 2, so the mean is -2. Differences must
  // therefore wrap as signed values; taken plainly they would be over four billion seconds.
  PutBig64(behind, kSntpReceiveOffset, 0xFFFFFFFFULL << 32);
  PutBig64(behind, kSntpTransmitOffset, 0xFFFFFFFFULL << 32);
  EXPECT_DOUBLE_EQ(JudgeSntpAnswer(behind, kCookie, 0, 2ULL << 32).offset_seconds, -2);
}

TEST(SntpAnswer, NothingAtAllIsABadAnswer) {
  EXPECT_EQ(JudgeSntpAnswer({}, kCookie, kSent, kArrived).verdict, NtpServerVerdict::BadAnswer);
}

}  // namespace
}  // namespace vorlanth
