// The one check of settings given as texts, under the command line's rules:
// the checks in the window's order, then the name's own, with what each
// rejects or warns of.
#include "engine/settings_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/gbk.h"

namespace vorlanth {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(SettingChecksTest, UseTheWindowsChecksInItsOrderAndKeepWhatIsMissing) {
  const struct {
    const char* name;
    SettingTexts texts;
    std::optional<SettingField> rejected;
    std::optional<SettingProblem> problem;
  } cases[] = {
      {"nothing given", {}, std::nullopt, std::nullopt},
      {"hexadecimal field passes", {.ip = "$C0.168.0.1"}, std::nullopt, std::nullopt},
      {"blank for the last period passes", {.ip = "192.168.0 1"}, std::nullopt, std::nullopt},
      {"ip out of range", {.ip = "192.168.0.256"}, SettingField::Ip, SettingProblem::BadIp},
      {"ip with three fields", {.ip = "192.168.0"}, SettingField::Ip, SettingProblem::BadIp},
      {"ip with a period at the end",
       {.ip = "192.168.0.1."},
       SettingField::Ip,
       SettingProblem::BadIp},
      {"ip given empty", {.ip = ""}, SettingField::Ip, SettingProblem::BadIp},
      {"mask", {.mask = "255.255.0"}, SettingField::Mask, SettingProblem::BadMask},
      {"gateway", {.gateway = "-1.0.0.1"}, SettingField::Gateway, SettingProblem::BadGateway},
      {"ntp", {.ntp = "ntp.example"}, SettingField::Ntp, SettingProblem::BadNtp},
      {"interval above the field",
       {.interval = "65536"},
       SettingField::Interval,
       SettingProblem::BadInterval},
      {"interval negative",
       {.interval = "-5"},
       SettingField::Interval,
       SettingProblem::BadInterval},
      {"blanks around an interval are ignored", {.interval = "\t600 "}, std::nullopt, std::nullopt},
      {"blanks around an address are ignored", {.ip = " 10.0.0.9\t"}, std::nullopt, std::nullopt},
      {"an address stopped short by a zero byte",
       {.ip = std::string("10.0.0.9\0junk", 13)},
       SettingField::Ip,
       SettingProblem::BadIp},
      {"zero byte in a name",
       {.name = std::string("ab\0cd", 5)},
       SettingField::Name,
       SettingProblem::NameControl},
      {"tab in a name", {.name = "a\tb"}, SettingField::Name, SettingProblem::NameControl},
      {"line break in a name",
       {.name = "hall\r\neast"},
       SettingField::Name,
       SettingProblem::NameControl},
      {"a trailing control the window would drop",
       {.name = "hall\n"},
       SettingField::Name,
       SettingProblem::NameControl},
      {"delete in a name", {.name = "a\x7F"}, SettingField::Name, SettingProblem::NameControl},
      {"control before a name too long",
       {.name = std::string(70, 'x') + "\x01"},
       SettingField::Name,
       SettingProblem::NameControl},
      {"the first failure in the window's order wins",
       {.name = std::string(70, 'x'), .ip = "1.2.3", .interval = "x"},
       SettingField::Ip,
       SettingProblem::BadIp},
      {"interval before name",
       {.name = std::string(70, 'x'), .interval = "x"},
       SettingField::Interval,
       SettingProblem::BadInterval},
      {"name longer than the field",
       {.name = std::string(65, 'x')},
       SettingField::Name,
       SettingProblem::NameTooLong},
      // 33 Chinese characters are 66 GBK bytes.
      {"chinese name longer than the field",
       {.name = Repeated("钟", 33)},
       SettingField::Name,
       SettingProblem::NameTooLong},
      {"chinese name that fits", {.name = Repeated("钟", 32)}, std::nullopt, std::nullopt},
      {"name GBK cannot hold",
       {.name = "clock \xF0\x9F\x95\x90"},
       SettingField::Name,
       SettingProblem::NameNotGbk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingTextsVerdict result = CheckSettingTexts(c.texts, kCommandLineCheckRules);
    ASSERT_EQ(result.rejection.has_value(), c.rejected.has_value());
    if (!c.rejected) continue;
    EXPECT_EQ(result.rejection->field, *c.rejected);
    EXPECT_EQ(result.rejection->problem, *c.problem);
  }
}

TEST(SettingChecksTest, ReadsTheValuesAsTheWindowSendsThem) {
  const SettingTextsVerdict result = CheckSettingTexts({.name = "二号 钟  ",
                                                        .ip = " 10.0.9.2",
                                                        .mask = "255.255.255.0",
                                                        .gateway = "10.0.9.254",
                                                        .ntp = "10.0.0.69",
                                                        .interval = " 600"},
                                                       kCommandLineCheckRules);
  ASSERT_FALSE(result.rejection);
  EXPECT_EQ(result.planned.name, Utf8ToGbk("二号 钟"));
  EXPECT_EQ(result.planned.ip, (Ipv4Address{10, 0, 9, 2}));
  EXPECT_EQ(result.planned.mask, (Ipv4Address{255, 255, 255, 0}));
  EXPECT_EQ(result.planned.interval, 600);
  // The blanks at the end are dropped, as the window drops them, and told of.
  ASSERT_THAT(result.warnings, SizeIs(1));
  EXPECT_EQ(result.warnings[0].field, SettingField::Name);
  EXPECT_EQ(result.warnings[0].problem, SettingProblem::NameTrailingBlank);
  // An empty name is a name: the module's is cleared.
  const SettingTextsVerdict cleared = CheckSettingTexts({.name = ""}, kCommandLineCheckRules);
  ASSERT_FALSE(cleared.rejection);
  EXPECT_THAT(*cleared.planned.name, IsEmpty());
  EXPECT_THAT(cleared.warnings, IsEmpty());
}

TEST(SettingChecksTest, WarnsOfBlanksAroundANameAndSendsTheLeadingOnes) {
  const SettingTextsVerdict result = CheckSettingTexts({.name = "  钟 1 "}, kCommandLineCheckRules);
  ASSERT_FALSE(result.rejection);
  EXPECT_EQ(result.planned.name, Utf8ToGbk("  钟 1"));
  ASSERT_THAT(result.warnings, SizeIs(2));
  EXPECT_EQ(result.warnings[0].problem, SettingProblem::NameLeadingBlank);
  EXPECT_EQ(result.warnings[1].problem, SettingProblem::NameTrailingBlank);
  // A rejected setting elsewhere leaves no warnings to tell.
  EXPECT_THAT(CheckSettingTexts({.name = " x", .ip = "1.2.3"}, kCommandLineCheckRules).warnings,
              IsEmpty());
}

}  // namespace
}  // namespace vorlanth
