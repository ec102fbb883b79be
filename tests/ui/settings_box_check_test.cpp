/*
 * Runs box texts through CheckBoxTexts and pins which give settings and which give a rejection.
 * The cases start from the accepted texts of TypedBoxes and spoil what they are about, so the
 * outcome follows from that change. ExpectOutcome then reads the result, in which settings and
 * rejection exclude each other. Cases with several faults fix the order of the checks: the
 * addresses come first, then the interval, and the name last.
 */
#include "ui/settings_box_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "protocol/gbk.h"
#include "support/settings_builders.h"
#include "texts/texts.h"

namespace vorlanth::ui {
namespace {

using testing::TypedBoxes;

// The boxes pass (rejection nullptr) or are refused with `rejection`.
void ExpectOutcome(const SettingsFromBoxes& check, const char* rejection) {
  EXPECT_EQ(check.settings.has_value(), rejection == nullptr);
  if (rejection == nullptr) {
    EXPECT_EQ(check.rejection, std::nullopt);
    return;
  }
  // Stops this helper before the dereference below; the caller's loop still goes on to its next
  // case.
  ASSERT_NE(check.rejection, std::nullopt);
  EXPECT_EQ(texts::Text(texts::Language::Chinese, *check.rejection), rejection);
}

TEST(CheckBoxTexts, RejectsTheFirstBadBoxInOrder) {
  // The first five cases break one box each, just past a limit where there is one: 256 does not
  // fit an address byte, 65536 does not fit 16 bits. The last two break several boxes, and the
  // earliest must be the one told.
  const struct {
    const char* name;
    void (*spoil)(BoxTexts&);
    const char* rejection;
  } cases[] = {
      {"IP", [](BoxTexts& b) { b.ip = "192.168.0.256"; }, "IP地址输入错误！"},
      {"mask", [](BoxTexts& b) { b.mask = "255.255.255"; }, "子网掩码输入错误！"},
      {"gateway", [](BoxTexts& b) { b.gateway = ""; }, "默认网关输入错误！"},
      {"NTP server", [](BoxTexts& b) { b.ntp = "a.b.c.d"; }, "NTP服务器地址输入错误！"},
      {"interval", [](BoxTexts& b) { b.interval = "65536"; }, "轮训间隔输入错误！"},
      {"all bad: the IP is told", [](BoxTexts& b) { b = {"", "x", "x", "x", "x", "x"}; },
       "IP地址输入错误！"},
      {"mask and interval bad: the mask is told",
       [](BoxTexts& b) {
         b.mask = "1.2.3";
         b.interval = "-5";
       },
       "子网掩码输入错误！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that one case's bad box cannot spoil the next.
    BoxTexts boxes = TypedBoxes();
    c.spoil(boxes);
    ExpectOutcome(CheckBoxTexts(boxes), c.rejection);
  }
}

TEST(CheckBoxTexts, GoodBoxesGiveTheSettingsToSend) {
  BoxTexts boxes = TypedBoxes();
  boxes.ntp = "$0A.0.0.1";
  const SettingsFromBoxes check = CheckBoxTexts(boxes);
  ASSERT_TRUE(check.settings.has_value());
  EXPECT_EQ(check.rejection, std::nullopt);
  EXPECT_EQ(check.settings->name, Utf8ToGbk("NEW NAME"));
  EXPECT_EQ(check.settings->ip, (Ipv4Address{10, 0, 0, 5}));
  EXPECT_EQ(check.settings->mask, (Ipv4Address{255, 0, 0, 0}));
  EXPECT_EQ(check.settings->gateway, (Ipv4Address{10, 0, 0, 1}));
  EXPECT_EQ(check.settings->ntp, (Ipv4Address{10, 0, 0, 1}));
  EXPECT_EQ(check.settings->interval, 1200);
}

// Builds names whose length differs by encoding: 钟 takes three bytes in UTF-8 but two in GBK, so
// 32 of them are 96 bytes in the box and 64 when counted as GBK.
std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A name the modules could not show as it was typed is refused, never sent
// changed; the other boxes are checked first.
TEST(CheckBoxTexts, NameIsRefusedOnlyWhenItWouldBeChanged) {
  // The limit counts GBK bytes after trailing blanks are dropped: 64 letters and three blanks
  // pass, 65 letters do not. A name with both faults is refused for its character, not its length.
  const struct {
    const char* name;
    std::string text;
    const char* rejection;  // nullptr: sent
  } cases[] = {
      {"empty", "", nullptr},
      {"blanks only", "   ", nullptr},
      {"a quote", "\"", nullptr},
      {"a question mark of its own", "clock?", nullptr},
      {"64 bytes", std::string(64, 'N'), nullptr},
      {"64 bytes and trailing blanks", std::string(64, 'N') + "   ", nullptr},
      {"32 Chinese characters are 64 bytes", Repeated("钟", 32), nullptr},
      {"65 bytes", std::string(65, 'N'), "模块名超过64字节（GBK编码）"},
      {"200 bytes", std::string(200, 'N'), "模块名超过64字节（GBK编码）"},
      {"80 bytes of Chinese, cut inside a character at 64", Repeated("钟", 40),
       "模块名超过64字节（GBK编码）"},
      {"a sharp s and a smiley", "Straße 5 ☺", "模块名含有GBK无法表示的字符"},
      {"a character outside the BMP", "clock \xF0\x9F\x95\x90", "模块名含有GBK无法表示的字符"},
      {"malformed UTF-8", "名\xff", "模块名含有GBK无法表示的字符"},
      {"too long and not GBK: the character is told", std::string(70, 'N') + "☺",
       "模块名含有GBK无法表示的字符"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxTexts boxes = TypedBoxes();
    boxes.name = c.text;
    ExpectOutcome(CheckBoxTexts(boxes), c.rejection);
  }
}

TEST(CheckBoxTexts, TheOtherBoxesAreCheckedBeforeTheName) {
  BoxTexts boxes = TypedBoxes();
  boxes.name = "Straße";
  boxes.interval = "x";
  ExpectOutcome(CheckBoxTexts(boxes), "轮训间隔输入错误！");
}

}  // namespace
}  // namespace vorlanth::ui
