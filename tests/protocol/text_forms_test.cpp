/*
 * Checks how the fields of a module frame are turned into display text: addresses, MAC, interval
 * and name. Raw bytes are written at literal offsets and read back through the text functions,
 * which ties those functions to the frame layout. Plain hex text of a byte sequence is checked as
 * well.
 */
#include "protocol/text_forms.h"

#include <gtest/gtest.h>

#include "protocol/gbk.h"
#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Ascii;
using testing::Bytes;
using testing::Concat;

TEST(TextForms, AddressesMacAndIntervalOfAFrame) {
  ModuleFrame frame;
  frame.WriteBytes(165, Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F});  // module MAC
  // The bytes are the address in reading order: 0xC0, 0xA8, 0x00, 0xC8 give 192.168.0.200. The
  // interval below is the other way round, low byte first.
  frame.WriteBytes(171, Bytes{0xC0, 0xA8, 0x00, 0xC8});              // IP
  frame.WriteBytes(175, Bytes{255, 255, 255, 0});                    // mask
  frame.WriteBytes(179, Bytes{0, 0, 0, 0});                          // gateway
  frame.WriteBytes(217, Bytes{10, 1, 200, 9});                       // NTP server
  frame.WriteBytes(221, Bytes{0x60, 0xEA});                          // interval
  EXPECT_EQ(ModuleMacText(frame), "0A:0B:0C:0D:0E:0F");
  EXPECT_EQ(IpText(frame), "192.168.0.200");
  EXPECT_EQ(MaskText(frame), "255.255.255.0");
  EXPECT_EQ(GatewayText(frame), "0.0.0.0");
  EXPECT_EQ(NtpServerText(frame), "10.1.200.9");
  EXPECT_EQ(IntervalText(frame), "60000");
}

TEST(TextForms, DottedAddressTextIsFourPlainDecimals) {
  EXPECT_EQ(DottedAddressText(Ipv4Address{0, 0, 0, 0}), "0.0.0.0");
  EXPECT_EQ(DottedAddressText(Ipv4Address{10, 9, 200, 255}), "10.9.200.255");
}

TEST(TextForms, MacDigitsAreUppercasePairs) {
  ModuleFrame frame;
  frame.WriteBytes(165, Bytes{0x02, 0x1A, 0xFF, 0x00, 0x10, 0x0B});
  EXPECT_EQ(ModuleMacText(frame), "02:1A:FF:00:10:0B");
}

TEST(TextForms, NameTextForStoredNameFields) {
  const struct {
    const char* name;
    // The field is 64 bytes wide, but the text covers at most the first 55, offsets 68..122. A
    // zero byte ends it sooner, and whatever follows that zero is ignored.
    Bytes field;  // bytes written at offset 68
    std::string text;
  } cases[] = {
      {"letters then zeros", {0x41, 0x42, 0x43}, "ABC"},
      {"first byte zero", {0x00, 0x41}, ""},
      {"stops at the first zero", {0x41, 0x00, 0x42}, "A"},
      {"Chinese in GBK", Utf8ToGbk("一号子钟"), "一号子钟"},
      {"only 55 bytes shown", Bytes(64, 'N'), std::string(55, 'N')},
      {"bytes 123..131 never shown", Concat({Bytes(55, 'A'), Ascii("HIDDEN")}),
       std::string(55, 'A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new frame per case keeps the rest of the field zero; with a shared one, bytes of a longer
    // earlier name would follow a shorter one.
    ModuleFrame frame;
    frame.WriteBytes(kNameOffset, c.field);
    EXPECT_EQ(NameText(frame), c.text);
  }
}

TEST(TextForms, HexTextIsUppercaseWithoutSeparators) {
  EXPECT_EQ(HexText(Bytes{0x00, 0xAB, 0x5F}), "00AB5F");
  EXPECT_EQ(HexText(Bytes{}), "");
}

}  // namespace
}  // namespace vorlanth
