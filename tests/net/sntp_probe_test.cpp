// The probe on real sockets, inside the private namespace: chrony as the
// server that answers, the fake servers that answer wrongly, and addresses
// where nothing listens or no route leads.
#include "net/sntp_probe.h"

#include <gtest/gtest.h>

#include "support/time_servers.h"

namespace vorlanth {
namespace {

constexpr std::uint32_t Loopback(std::uint8_t last) { return 0x7F000000U | last; }

TEST(SntpProbe, TellsEachServerAskedWhatItAnswered) {
  const testing::TimeServers servers(
      "127.0.0.5", 3, {{"127.0.0.6", "kod:RATE"}, {"127.0.0.7", "leap3"}, {"127.0.0.8", "stale"}});
  const struct {
    const char* name;
    std::uint32_t address;
    NtpServerVerdict verdict;
    int stratum;
    const char* code;
  } rows[] = {
      {"chrony", Loopback(5), NtpServerVerdict::Answers, 3, ""},
      {"a kiss-o'-death", Loopback(6), NtpServerVerdict::KissOfDeath, 0, "RATE"},
      {"not synchronised", Loopback(7), NtpServerVerdict::Unsynchronised, 2, ""},
      {"an answer to another request", Loopback(8), NtpServerVerdict::BadAnswer, 0, ""},
      {"nothing listening", Loopback(9), NtpServerVerdict::NoAnswer, 0, ""},
      {"no route there", 0x0A000045U, NtpServerVerdict::NoAnswer, 0, ""},
  };
  std::vector<std::uint32_t> addresses;
  for (const auto& row : rows) addresses.push_back(row.address);
  const auto started = std::chrono::steady_clock::now();
  const std::vector<NtpServerState> states = ProbeNtpServers(addresses);
  // All at once: one timeout for those that never answer.
  EXPECT_LT(std::chrono::steady_clock::now() - started, kSntpProbeTimeout * 3 / 2);
  ASSERT_EQ(states.size(), std::size(rows));
  for (std::size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(states[i].address, rows[i].address);
    EXPECT_EQ(states[i].verdict, rows[i].verdict);
    EXPECT_EQ(states[i].stratum, rows[i].stratum);
    EXPECT_EQ(states[i].kiss_code, rows[i].code);
  }
  // chrony serves this PC's own clock.
  EXPECT_LT(std::abs(states[0].offset_seconds), 0.1);
}

TEST(SntpProbe, EndsAtOnceWhenEveryServerAnsweredOrCannotBeReached) {
  const testing::TimeServers servers("127.0.0.5", 2);
  const std::uint32_t addresses[] = {Loopback(5), 0x0A000045U};
  const auto started = std::chrono::steady_clock::now();
  const std::vector<NtpServerState> states = ProbeNtpServers(addresses);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kSntpProbeTimeout / 2);
  EXPECT_EQ(states[0].verdict, NtpServerVerdict::Answers);
  EXPECT_EQ(states[1].verdict, NtpServerVerdict::NoAnswer);
  EXPECT_TRUE(ProbeNtpServers({}).empty());
}

}  // namespace
}  // namespace vorlanth
