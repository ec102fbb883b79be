/*
 * Checks that CheckSettings turns the texts of the six boxes into values ready to send, or else
 * into one rejection text. The tests start from a set of good boxes and change some of them before
 * the call. A rejected set carries no settings, and an accepted one has a null rejection.
 */
#include "ui/settings_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/gbk.h"

namespace vorlanth::ui {
namespace {

SettingsTexts GoodBoxes() {
  return {"CLOCK 1 ", "192.168.0.200", "255.255.255.0", "192.168.0.1", "192.168.0.69", "600"};
}

TEST(CheckSettings, RejectsTheFirstBadBoxInOrder) {
  // The bad values sit close to good ones: 256 is one more than an address byte holds, and 65536
  // one more than 16 bits hold. With several bad boxes the earliest in checking order decides the
  // text.
  const struct {
    const char* name;
    void (*spoil)(SettingsTexts&);
    const char* rejection;
  } cases[] = {
      {"IP", [](SettingsTexts& b) { b.ip = "192.168.0.256"; }, "IP地址输入错误！"},
      {"mask", [](SettingsTexts& b) { b.mask = "255.255.255"; }, "子网掩码输入错误！"},
      {"gateway", [](SettingsTexts& b) { b.gateway = ""; }, "默认网关输入错误！"},
      {"NTP server", [](SettingsTexts& b) { b.ntp_server = "a.b.c.d"; }, "NTP服务器地址输入错误！"},
      {"interval", [](SettingsTexts& b) { b.interval = "65536"; }, "轮训间隔输入错误！"},
      {"all bad: the IP is told", [](SettingsTexts& b) { b = {"", "x", "x", "x", "x", "x"}; },
       "IP地址输入错误！"},
      {"mask and interval bad: the mask is told",
       [](SettingsTexts& b) {
         b.mask = "1.2.3";
         b.interval = "-5";
       },
       "子网掩码输入错误！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsTexts boxes = GoodBoxes();
    c.spoil(boxes);
    const SettingsCheck check = CheckSettings(boxes);
    EXPECT_FALSE(check.settings.has_value());
    ASSERT_NE(check.rejection, nullptr);
    EXPECT_STREQ(check.rejection, c.rejection);
  }
}

TEST(CheckSettings, GoodBoxesGiveTheSettingsToSend) {
  SettingsTexts boxes = GoodBoxes();
  // A leading $ marks a hexadecimal number, so $0A is read as 10 and the address becomes 10.0.0.1.
  boxes.ntp_server = "$0A.0.0.1";
  const SettingsCheck check = CheckSettings(boxes);
  ASSERT_TRUE(check.settings.has_value());
  EXPECT_EQ(check.rejection, nullptr);
  // The box holds "CLOCK 1 " with a blank at the end, which is cut off before the name is
  // converted to GBK.
  EXPECT_EQ(check.settings->name, Utf8ToGbk("CLOCK 1"));
  EXPECT_EQ(check.settings->ip, (Ipv4Address{192, 168, 0, 200}));
  EXPECT_EQ(check.settings->mask, (Ipv4Address{255, 255, 255, 0}));
  EXPECT_EQ(check.settings->gateway, (Ipv4Address{192, 168, 0, 1}));
  EXPECT_EQ(check.settings->ntpServer, (Ipv4Address{10, 0, 0, 1}));
  EXPECT_EQ(check.settings->interval, 600);
}

TEST(CheckSettings, NameIsNeverRejected) {
  // The last name ends in a byte that cannot occur in UTF-8, and the one before it is 200
  // characters long; even these are accepted.
  const std::string names[] = {"", "   ", "\"", std::string(200, 'N'), "名\xff"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SettingsTexts boxes = GoodBoxes();
    boxes.name = name;
    EXPECT_TRUE(CheckSettings(boxes).settings.has_value());
  }
}

}  // namespace
}  // namespace vorlanth::ui
