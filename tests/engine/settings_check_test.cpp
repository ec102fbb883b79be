// The one check of settings given as texts, under the command line's rules:
// the checks in the window's order, then the name's own, with what each
// rejects or warns of.
#include "engine/settings_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "protocol/gbk.h"

namespace vorlanth {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// Repeats a whole text, which the std::string fill constructor cannot do for a character like 钟
// that takes several bytes in UTF-8.
std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Covers the command line's rules alone. The name may fill 64 GBK bytes: 32 Chinese characters
// just fit, 33 do not, and neither do 65 letters. The name's control characters are looked for
// before its length, so 70 letters and a control character are rejected for the control character.
TEST(SettingChecksTest, UseTheWindowsChecksInItsOrderAndKeepWhatIsMissing) {
  const struct {
    const char* name;
    // A text left out and a text given empty are different things: no ip passes, while an empty ip
    // is rejected. Texts with a zero byte inside are built with an explicit length, 13 for the
    // address, because a plain literal would end at the zero.
    SettingTexts texts;
    // Set together with problem, or not at all. The loop dereferences problem on the strength of
    // this one.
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
    // An ASSERT leaves the test at once, so a verdict without a rejection is never dereferenced
    // below, and the rows after a failing one do not run.
    ASSERT_EQ(result.rejection.has_value(), c.rejected.has_value());
    if (!c.rejected) continue;
    EXPECT_EQ(result.rejection->field, *c.rejected);
    EXPECT_EQ(result.rejection->problem, *c.problem);
  }
}

// Follows the texts into planned values: addresses become four octets, the interval a number, and
// the name GBK bytes. Blanks before the address and the interval go without a warning.
TEST(SettingChecksTest, ReadsTheValuesAsTheWindowSendsThem) {
  const SettingTextsVerdict result = CheckSettingTexts({.name = "二号 钟  ",
                                                        .ip = " 10.0.9.2",
                                                        .mask = "255.255.255.0",
                                                        .gateway = "10.0.9.254",
                                                        .ntp = "10.0.0.69",
                                                        .interval = " 600"},
                                                       kCommandLineCheckRules);
  ASSERT_FALSE(result.rejection);
  // The blank between the characters stays. Just the two at the end are dropped.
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
  // Given empty, the name is still planned: the optional holds an empty text, which is a different
  // order from leaving the name out and so keeping the module's own.
  ASSERT_FALSE(cleared.rejection);
  EXPECT_THAT(*cleared.planned.name, IsEmpty());
  EXPECT_THAT(cleared.warnings, IsEmpty());
}

// The two ends of a name are treated differently: leading blanks stay in what is sent, trailing
// ones do not, and both are warned of.
TEST(SettingChecksTest, WarnsOfBlanksAroundANameAndSendsTheLeadingOnes) {
  const SettingTextsVerdict result = CheckSettingTexts({.name = "  钟 1 "}, kCommandLineCheckRules);
  ASSERT_FALSE(result.rejection);
  EXPECT_EQ(result.planned.name, Utf8ToGbk("  钟 1"));
  // One warning for each end and not for each blank: two blanks lead and one trails, which makes
  // two warnings, the leading end first.
  ASSERT_THAT(result.warnings, SizeIs(2));
  EXPECT_EQ(result.warnings[0].problem, SettingProblem::NameLeadingBlank);
  EXPECT_EQ(result.warnings[1].problem, SettingProblem::NameTrailingBlank);
  // A rejected setting elsewhere leaves no warnings to tell.
  EXPECT_THAT(CheckSettingTexts({.name = " x", .ip = "1.2.3"}, kCommandLineCheckRules).warnings,
              IsEmpty());
}

// Six good texts, as either front end would send them.
SettingTexts AllSix() {
  // All six are given because the window's rules reject a missing address. Each text passes under
  // both sets of rules, so a case that changes one text shows the effect of that text alone.
  return {.name = "hall",
          .ip = "10.0.0.9",
          .mask = "255.0.0.0",
          .gateway = "10.0.0.1",
          .ntp = "10.0.0.2",
          .interval = "600"};
}

// The settings a passing verdict plans.
std::vector<SettingField> PlannedFields(const SettingTextsVerdict& verdict) {
  // Collects in the order of kSettingFields, so the result can be compared as a plain vector with
  // a list built from the same array.
  std::vector<SettingField> fields;
  for (const SettingField field : kSettingFields) {
    if (verdict.planned.Plans(field)) fields.push_back(field);
  }
  return fields;
}

// The same texts under the window's rules and the command line's: where
// they part (blanks around, a zero byte, control characters in the name,
// missing texts) and where they agree.
TEST(SettingChecksTest, TheWindowsAndTheCommandLinesRulesReadTheSameTextsApart) {
  const std::vector<SettingField> all_six(kSettingFields.begin(), kSettingFields.end());
  std::vector<SettingField> all_but_name = all_six;
  // Relies on the name being the first entry of kSettingFields. That is the order of the array and
  // not of the checks, which come to the name last.
  all_but_name.erase(all_but_name.begin());
  // Either problem is set and planned is not looked at, or the texts pass and planned lists the
  // fields that would be written.
  struct Outcome {
    std::optional<SettingProblem> problem;
    std::vector<SettingField> planned{};  // when it passes
  };
  // Starts from a fresh AllSix for each case. It takes a plain function pointer, so the lambdas
  // handed to it cannot capture anything.
  const auto with = [](void (*change)(SettingTexts&)) {
    SettingTexts texts = AllSix();
    change(texts);
    return texts;
  };
  // With no texts at all the window reads an empty address, its first check, and rejects it, while
  // the command line passes with nothing planned. With just the name missing, the window plans all
  // six fields, the name among them, and the command line plans five.
  const struct {
    const char* name;
    SettingTexts texts;
    Outcome window;
    Outcome command_line;
  } cases[] = {
      {"nothing given: an empty box, or nothing to change", {}, {SettingProblem::BadIp}, {{}}},
      {"no name: the window clears it, the command line keeps it",
       with([](SettingTexts& t) { t.name.reset(); }),
       {std::nullopt, all_six},
       {std::nullopt, all_but_name}},
      {"a blank after the interval",
       with([](SettingTexts& t) { t.interval = "600 "; }),
       {SettingProblem::BadInterval},
       {std::nullopt, all_six}},
      {"an address cut short by a zero byte",
       with([](SettingTexts& t) { t.ip = std::string("10.0.0.9\0junk", 13); }),
       {std::nullopt, all_six},
       {SettingProblem::BadIp}},
      {"a tab inside the name",
       with([](SettingTexts& t) { t.name = "a\tb"; }),
       {std::nullopt, all_six},
       {SettingProblem::NameControl}},
      {"a line break after the name",
       with([](SettingTexts& t) { t.name = "hall\n"; }),
       {std::nullopt, all_six},
       {SettingProblem::NameControl}},
      {"a name too long for both",
       with([](SettingTexts& t) { t.name = std::string(65, 'x'); }),
       {SettingProblem::NameTooLong},
       {SettingProblem::NameTooLong}},
      {"the same order for both",
       with([](SettingTexts& t) {
         // Two faults at once: the gateway is checked before the name, so both sets of rules must
         // report the gateway.
         t.name = std::string(65, 'x');
         t.gateway = "1.2.3";
       }),
       {SettingProblem::BadGateway},
       {SettingProblem::BadGateway}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the same texts under both sets of rules, so a row shows side by side where they part.
    for (const auto& [rules_name, rules, expected] :
         {std::tuple{"window", kWindowCheckRules, c.window},
          std::tuple{"command line", kCommandLineCheckRules, c.command_line}}) {
      // Added to the case's own trace, since the case name does not tell which set of rules a
      // failure belongs to.
      SCOPED_TRACE(rules_name);
      const SettingTextsVerdict verdict = CheckSettingTexts(c.texts, rules);
      ASSERT_EQ(verdict.rejection.has_value(), expected.problem.has_value());
      if (expected.problem) {
        EXPECT_EQ(verdict.rejection->problem, *expected.problem);
      } else {
        // Compares which fields are planned and not their values. The address with a zero byte
        // counts as planned under the window's rules, but what it was read as is not checked here.
        EXPECT_EQ(PlannedFields(verdict), expected.planned);
      }
    }
  }
}

}  // namespace
}  // namespace vorlanth
