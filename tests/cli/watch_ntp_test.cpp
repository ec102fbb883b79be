// Which time servers a watch round asks, and the states as the outputs say
// them.
#include "cli/commands/watch_ntp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/frame_builders.h"

namespace vorlanth::cli {
namespace {

using vorlanth::testing::NumberedModule;

TEST(WatchNtp, AsksEachServerTheModulesNameOnceInTheirOrder) {
  const struct {
    Ipv4Address ntp;
    std::size_t length;
  } modules[] = {
      {{10, 0, 0, 2}, kFrameLength},
      {{10, 0, 0, 1}, kFrameLength},
      {{10, 0, 0, 2}, kFrameLength},
      {{0, 0, 0, 0}, kFrameLength},
      {{255, 255, 255, 255}, kFrameLength},
      // Its answer stops before the server's last byte.
      {{10, 0, 0, 3}, kNtpServerOffset + 3},
  };
  FoundSite site;
  int number = 0;
  for (const auto& module : modules) {
    auto reply = NumberedModule(++number);
    reply.ntp = module.ntp;
    const auto datagram = reply.Datagram();
    site.Take(std::span(datagram.data(), module.length), {AddressNumber(reply.ip), 50000});
  }
  EXPECT_THAT(NtpServersOf(site), ::testing::ElementsAre(0x0A000002U, 0x0A000001U));
}

TEST(WatchNtp, TellsEveryStateAsThisPcsViewAndWhichAreTrouble) {
  // The JSON tells a missing stratum from a zero one: it is null where there was no answer or no
  // valid one, but 0 for a kiss-o'-death. The offset is null in every state but Answers.
  const struct {
    NtpServerState state;
    const char* text;
    const char* json;
    bool trouble;
  } rows[] = {
      {{0x0A000001U, NtpServerVerdict::Answers, 2, 0.25, ""},
       "NTP server 10.0.0.1 answers this PC (stratum 2)",
       R"({"time":"T","event":"ntp","server":"10.0.0.1","state":"answers","stratum":2,)"
       R"("offset":0.25,"code":""})",
       false},
      {{0x0A000001U, NtpServerVerdict::NoAnswer, 0, 0, ""},
       "NTP server 10.0.0.1 does not answer this PC",
       R"({"time":"T","event":"ntp","server":"10.0.0.1","state":"no answer","stratum":null,)"
       R"("offset":null,"code":""})",
       true},
      {{0x0A000001U, NtpServerVerdict::KissOfDeath, 0, 0, "DENY"},
       "NTP server 10.0.0.1 turns this PC away (kiss-o'-death DENY)",
       R"({"time":"T","event":"ntp","server":"10.0.0.1","state":"kiss-o'-death","stratum":0,)"
       R"("offset":null,"code":"DENY"})",
       true},
      {{0x0A000001U, NtpServerVerdict::Unsynchronised, 16, 0, ""},
       "NTP server 10.0.0.1 answers this PC but is not synchronised itself (stratum 16)",
       R"({"time":"T","event":"ntp","server":"10.0.0.1","state":"unsynchronised","stratum":16,)"
       R"("offset":null,"code":""})",
       true},
      {{0x0A000001U, NtpServerVerdict::BadAnswer, 0, 0, ""},
       "NTP server 10.0.0.1 gave this PC no valid answer",
       R"({"time":"T","event":"ntp","server":"10.0.0.1","state":"bad answer","stratum":null,)"
       R"("offset":null,"code":""})",
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(NtpStateText(row.state, Language::English), row.text);
    // The JSON is compared as text, so the order of its keys counts as well as their values. The
    // time is passed in and written as given.
    EXPECT_EQ(NtpStateJson("T", row.state), row.json);
    EXPECT_EQ(NtpTrouble(row.state), row.trouble);
    // A round of this one server ties the two functions together: a state that counts as trouble
    // gives exactly one text, any other none.
    const NtpRound round{{row.state}};
    EXPECT_EQ(NtpTroubleTexts(round, Language::English).size(), row.trouble ? 1u : 0u);
  }
  // With no texts there is no separator either, so a status line without trouble stays as it was.
  EXPECT_EQ(NtpStatusPart({}), "");
  EXPECT_EQ(NtpStatusPart({"a", "b"}), "; a, b");
}

}  // namespace
}  // namespace vorlanth::cli
