#include "cli/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/module_id.h"
#include "protocol/gbk.h"
#include "ui/settings_rejections.h"

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr std::string_view kHeader = "id,mac,name,ip,mask,gateway,ntp,interval\r\n";

std::string PlanOf(std::string_view lines) { return std::string(kHeader) + std::string(lines); }

TEST(ModuleIdTest, ReadsTheWindowsMacTextInEitherCaseAndSeparator) {
  const MacAddress expected = {0x02, 0x4D, 0x53, 0x00, 0x00, 0x01};
  for (const char* text : {"02:4D:53:00:00:01", "02:4d:53:00:00:01", "02-4D-53-00-00-01",
                           "024d53000001", " 02:4D:53:00:00:01 "}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseModuleId(text), expected);
  }
  for (const char* text : {"", "02:4D:53:00:00", "02:4D:53:00:00:01:02", "02:4D-53:00:00:01",
                           "02:4D:53:00:00:0G", "02.4D.53.00.00.01", "+2:4D:53:00:00:01"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseModuleId(text));
  }
  EXPECT_EQ(ModuleIdText(expected), "02:4D:53:00:00:01");
}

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
    std::optional<Msg> message;
  } cases[] = {
      {"nothing given", {}, std::nullopt, std::nullopt},
      {"hexadecimal field passes", {.ip = "$C0.168.0.1"}, std::nullopt, std::nullopt},
      {"blank for the last period passes", {.ip = "192.168.0 1"}, std::nullopt, std::nullopt},
      {"ip out of range", {.ip = "192.168.0.256"}, SettingField::Ip, Msg::BadIp},
      {"ip with three fields", {.ip = "192.168.0"}, SettingField::Ip, Msg::BadIp},
      {"ip with a period at the end", {.ip = "192.168.0.1."}, SettingField::Ip, Msg::BadIp},
      {"ip given empty", {.ip = ""}, SettingField::Ip, Msg::BadIp},
      {"mask", {.mask = "255.255.0"}, SettingField::Mask, Msg::BadMask},
      {"gateway", {.gateway = "-1.0.0.1"}, SettingField::Gateway, Msg::BadGateway},
      {"ntp", {.ntp = "ntp.example"}, SettingField::Ntp, Msg::BadNtp},
      {"interval above the field", {.interval = "65536"}, SettingField::Interval, Msg::BadInterval},
      {"interval negative", {.interval = "-5"}, SettingField::Interval, Msg::BadInterval},
      {"interval with a blank after it",
       {.interval = "600 "},
       SettingField::Interval,
       Msg::BadInterval},
      {"the first failure in the window's order wins",
       {.name = std::string(70, 'x'), .ip = "1.2.3", .interval = "x"},
       SettingField::Ip,
       Msg::BadIp},
      {"interval before name",
       {.name = std::string(70, 'x'), .interval = "x"},
       SettingField::Interval,
       Msg::BadInterval},
      {"name longer than the field",
       {.name = std::string(65, 'x')},
       SettingField::Name,
       Msg::NameTooLong},
      // 33 Chinese characters are 66 GBK bytes.
      {"chinese name longer than the field",
       {.name = Repeated("钟", 33)},
       SettingField::Name,
       Msg::NameTooLong},
      {"chinese name that fits", {.name = Repeated("钟", 32)}, std::nullopt, std::nullopt},
      {"name GBK cannot hold",
       {.name = "clock \xF0\x9F\x95\x90"},
       SettingField::Name,
       Msg::NameNotGbk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsCheckResult result = CheckSettingTexts(c.texts);
    ASSERT_EQ(result.rejection.has_value(), c.rejected.has_value());
    if (!c.rejected) continue;
    EXPECT_EQ(result.rejection->field, *c.rejected);
    EXPECT_EQ(result.rejection->message, *c.message);
  }
}

TEST(SettingChecksTest, ReadsTheValuesAsTheWindowSendsThem) {
  const SettingsCheckResult result = CheckSettingTexts({.name = "二号 钟  \t",
                                                        .ip = " 10.0.9.2",
                                                        .mask = "255.255.255.0",
                                                        .gateway = "10.0.9.254",
                                                        .ntp = "10.0.0.69",
                                                        .interval = " 600"});
  ASSERT_FALSE(result.rejection);
  EXPECT_EQ(result.planned.name, Utf8ToGbk("二号 钟"));
  EXPECT_EQ(result.planned.ip, (Ipv4Address{10, 0, 9, 2}));
  EXPECT_EQ(result.planned.mask, (Ipv4Address{255, 255, 255, 0}));
  EXPECT_EQ(result.planned.interval, 600);
  // An empty name is a name: the module's is cleared.
  const SettingsCheckResult cleared = CheckSettingTexts({.name = ""});
  ASSERT_FALSE(cleared.rejection);
  EXPECT_THAT(*cleared.planned.name, IsEmpty());
}

TEST(ReadPlanTest, BlankCellsKeepTheModulesValueAndMacIsIgnored) {
  const Plan plan = ReadPlan(PlanOf("02:4D:53:00:00:01,any text,, 10.0.0.9 ,,,,\r\n"
                                    "02-4d-53-00-00-02,,一号楼,,,,,600\r\n"),
                             Language::English);
  ASSERT_THAT(plan.rejections, IsEmpty());
  ASSERT_THAT(plan.entries, SizeIs(2));
  EXPECT_EQ(plan.entries[0].line, 2);
  EXPECT_FALSE(plan.entries[0].planned.name);
  EXPECT_EQ(plan.entries[0].planned.ip, (Ipv4Address{10, 0, 0, 9}));
  EXPECT_FALSE(plan.entries[0].planned.interval);
  EXPECT_EQ(plan.entries[1].id, (MacAddress{0x02, 0x4D, 0x53, 0x00, 0x00, 0x02}));
  EXPECT_EQ(plan.entries[1].planned.name, Utf8ToGbk("一号楼"));
  EXPECT_FALSE(plan.entries[1].planned.ip);
  EXPECT_EQ(plan.entries[1].planned.interval, 600);
}

TEST(ReadPlanTest, RejectsEveryBadLineWithItsLineAndColumn) {
  const struct {
    const char* name;
    std::string file;
    std::string rejection;  // RejectionText for file "p.csv"
  } cases[] = {
      {"bad id", PlanOf("02:4D:53:00:00:0X,,,,,,,\r\n"),
       "p.csv:2:1: id: not a module ID (six hexadecimal pairs, such as 02:4D:53:00:00:01)"},
      {"bad ip", PlanOf("02:4D:53:00:00:01,,,10.0.0.300,,,,\r\n"),
       "p.csv:2:4: ip: wrong IP address (IP地址输入错误！)"},
      {"bad mask", PlanOf("02:4D:53:00:00:01,,,,255.0.0,,,\r\n"),
       "p.csv:2:5: mask: wrong subnet mask (子网掩码输入错误！)"},
      {"bad gateway", PlanOf("02:4D:53:00:00:01,,,,,gw,,\r\n"),
       "p.csv:2:6: gateway: wrong default gateway (默认网关输入错误！)"},
      {"bad ntp", PlanOf("02:4D:53:00:00:01,,,,,,1.2.3.4.5,\r\n"),
       "p.csv:2:7: ntp: wrong NTP server address (NTP服务器地址输入错误！)"},
      {"bad interval", PlanOf("02:4D:53:00:00:01,,,,,,,70000\r\n"),
       "p.csv:2:8: interval: wrong polling interval, 0 to 65535 (轮训间隔输入错误！)"},
      {"name too long", PlanOf("02:4D:53:00:00:01,," + std::string(65, 'n') + ",,,,,\r\n"),
       "p.csv:2:3: name: the name takes more than 64 bytes in GBK"},
      {"too few fields", PlanOf("02:4D:53:00:00:01,,,\r\n"),
       "p.csv:2: 4 fields where the header has 8"},
      {"duplicate id", PlanOf("02:4D:53:00:00:01,,,,,,,\r\n02:4d:53:00:00:01,,,,,,,\r\n"),
       "p.csv:3:1: id: module 02:4d:53:00:00:01 is planned twice (first on line 2)"},
      {"duplicate ip",
       PlanOf("02:4D:53:00:00:01,,,10.0.0.9,,,,\r\n02:4D:53:00:00:02,,,10.0.0.9,,,,\r\n"),
       "p.csv:3:4: ip: IP address 10.0.0.9 is planned for two modules (first on line 2)"},
      {"duplicate ip written differently",
       PlanOf("02:4D:53:00:00:01,,,10.0.0.9,,,,\r\n02:4D:53:00:00:02,,,10.0.0.$9,,,,\r\n"),
       "p.csv:3:4: ip: IP address 10.0.0.9 is planned for two modules (first on line 2)"},
      {"line number after a quoted line break",
       PlanOf("02:4D:53:00:00:01,,\"two\nlines\",,,,,\r\n02:4D:53:00:00:02,,,x,,,,\r\n"),
       "p.csv:4:4: ip: wrong IP address (IP地址输入错误！)"},
      {"wrong header", "id,name,ip\r\n",
       "p.csv:1: the first line must be the header id,mac,name,ip,mask,gateway,ntp,interval"},
      {"empty file", "",
       "p.csv:1: the first line must be the header id,mac,name,ip,mask,gateway,ntp,interval"},
      {"unclosed quote", PlanOf("02:4D:53:00:00:01,,\"open,,,,,\r\n"),
       "p.csv:2: a quoted field has no closing quote"},
      {"not utf-8", PlanOf("02:4D:53:00:00:01,,\xD7\xD3\xD6\xD3,,,,,\r\n"),
       "p.csv:2: not UTF-8 text (save the file as \"CSV UTF-8\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = ReadPlan(c.file, Language::English);
    ASSERT_THAT(plan.rejections, SizeIs(1));
    EXPECT_EQ(RejectionText("p.csv", plan.rejections[0]), c.rejection);
  }
}

TEST(ReadPlanTest, ChecksEveryLineAndSpeaksTheWindowsWordsInChinese) {
  const Plan plan = ReadPlan(PlanOf("02:4D:53:00:00:01,,,1.2.3,,,,\r\n"
                                    "02:4D:53:00:00:02,,,,,,,\r\n"
                                    "02:4D:53:00:00:03,,,,,,,abc\r\n"),
                             Language::Chinese);
  ASSERT_THAT(plan.rejections, SizeIs(2));
  EXPECT_EQ(RejectionText("p.csv", plan.rejections[0]),
            std::string("p.csv:2:4: ip: ") + ui::kIpRejected);
  EXPECT_EQ(RejectionText("p.csv", plan.rejections[1]),
            std::string("p.csv:4:8: interval: ") + ui::kIntervalRejected);
}

TEST(ReadPlanTest, TakesTheAdapterColumnOfASearchAndIgnoresIt) {
  const Plan plan = ReadPlan(
      "\xEF\xBB\xBFid,mac,name,ip,mask,gateway,ntp,interval,adapter\r\n"
      "02:4D:53:00:00:01,06:4D:53:00:00:01,子钟1,10.0.0.1,255.255.0.0,10.0.0.254,10.0.0.69,6000,"
      "eth0\r\n",
      Language::English);
  EXPECT_THAT(plan.rejections, IsEmpty());
  EXPECT_THAT(plan.entries, SizeIs(1));
}

TEST(LanguageTest, FollowsTheFirstLocaleVariableThatIsSet) {
  const struct {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
      {nullptr, nullptr, "en_US.UTF-8", Language::English},
      {"", "zh_TW.UTF-8", "en_US.UTF-8", Language::Chinese},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", Language::English},
      {"zh_CN.GB18030", nullptr, "C", Language::Chinese},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + "/" +
                 (c.lc_messages ? c.lc_messages : "-") + "/" + (c.lang ? c.lang : "-"));
    EXPECT_EQ(LanguageOfLocale(c.lc_all, c.lc_messages, c.lang), c.expected);
  }
}

}  // namespace
}  // namespace vorlanth::cli
