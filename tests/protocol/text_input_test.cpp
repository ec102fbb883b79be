/*
 * Checks how typed text becomes the values of a module's settings. Address text is split into
 * fields, which must then be four integers of 0 to 255; an interval is one integer of 0 to 65535.
 * Text that does not qualify gives an empty optional, so a valid 0 stays distinct from a refusal.
 * Names take another path: they are trimmed at the end and encoded as GBK.
 */
#include "protocol/text_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "protocol/gbk.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAreArray;

using Fields = std::vector<std::string>;

// A period at the very end opens one more, empty field, but a period followed by a blank does not.
// That is why the address test refuses "192.168.0.1." and accepts the same text with a blank after
// it.
TEST(SplitAddressFields, SplitsAtPeriodsBlanksAndQuotes) {
  const struct {
    const char* name;
    // A std::string can carry the zero character of the last case. The length 8 given there is
    // needed, because building from the literal alone would stop at that zero and never put it to
    // the test.
    std::string text;
    Fields fields;
  } cases[] = {
      {"four numbers", "192.168.0.1", {"192", "168", "0", "1"}},
      {"period at the end adds an empty field", "192.168.0.1.", {"192", "168", "0", "1", ""}},
      {"two periods leave an empty field", "192..168.0", {"192", "", "168", "0"}},
      {"a blank separates", "192.168.0 1", {"192", "168", "0", "1"}},
      {"period then blank at the end", "192.168.0.1. ", {"192", "168", "0", "1"}},
      {"blanks around every period", "192 . 168 . 0 . 1", {"192", "168", "0", "1"}},
      {"leading period", ".192.168.0.1", {"", "192", "168", "0", "1"}},
      {"leading blanks and controls skipped", " \t\n192.168.0.1", {"192", "168", "0", "1"}},
      {"trailing blanks skipped", "192.168.0.1 \t", {"192", "168", "0", "1"}},
      {"lone period", ".", {"", ""}},
      {"empty text", "", {}},
      {"blanks only", "   ", {}},
      {"quoted field", "\"192\".168.0.1", {"192", "168", "0", "1"}},
      {"quoted field keeps blanks and periods", "\"1 .2\".3", {"1 .2", "3"}},
      {"doubled quote inside stands for one", "\"1\"\"2\".3", {"1\"2", "3"}},
      {"empty quoted field", "\"\".1", {"", "1"}},
      {"reading goes on right after the closing quote", "\"19\"2.1", {"19", "2", "1"}},
      {"no closing quote: rest less its last character", "\"192.168", {"192.16"}},
      {"no closing quote after a doubled one", "\"ab\"\"", {"ab"}},
      {"lone quote", "\"", {""}},
      {"no closing quote drops a whole character", "1.\"x中", {"1", "x"}},
      {"a zero character ends the text", std::string("1.2\0.3.4", 8), {"1", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares number and order of fields as well as their text, so a lost or extra empty field
    // fails.
    EXPECT_THAT(SplitAddressFields(c.text), ElementsAreArray(c.fields));
  }
}

// The order is spaces, one sign, a prefix of $, x or 0x, then digits up to the end of the text.
// Spaces may only lead, and a tab is refused even there. Hex digits fill a 32-bit pattern, so
// $FFFFFFFF is -1 and $100000000 is too wide, whereas decimal 2147483648 is refused because it
// exceeds the signed range.
TEST(ReadInteger, ReadsDecimalAndHexadecimalWholeTexts) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"255", 255},
      {"007", 7},
      {" 600", 600},
      {"   -5", -5},
      {"+7", 7},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"$C0", 192},
      {"xff", 255},
      {"XFF", 255},
      {"0x1F", 31},
      {"0X1f", 31},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"+$10", 16},
      {"$000000001", 1},  // leading zeros are not significant
      {"$7FFFFFFF", kMax},
      {"-$80000000", kMin},
      {"600 ", std::nullopt},
      {"\t600", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"-x", std::nullopt},
      {"1a", std::nullopt},
      {"$G", std::nullopt},
      {"$-5", std::nullopt},
      {"12 3", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"00x10", std::nullopt},
      {"1.5", std::nullopt},
      {"６", std::nullopt},  // a full-width digit is no digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadInteger(c.text), c.value);
  }
}

// A field may use whatever form the integer reader takes, so $C0 is 192 and a quoted " 7" is 7.
// "192..168.0" does split into four fields, but the empty one is no number. An address quoted as a
// whole is a single field and fails on the count.
TEST(ReadAddress, PassesFourFieldsOfZeroTo255) {
  const struct {
    const char* text;
    std::optional<Ipv4Address> address;
  } cases[] = {
      {"192.168.0.1", Ipv4Address{192, 168, 0, 1}},
      {"0.0.0.0", Ipv4Address{0, 0, 0, 0}},
      {"255.255.255.255", Ipv4Address{255, 255, 255, 255}},
      {"$C0.168.0.1", Ipv4Address{192, 168, 0, 1}},
      {"0xA.x0B.$c.13", Ipv4Address{10, 11, 12, 13}},
      {"192.168.0 1", Ipv4Address{192, 168, 0, 1}},
      {"192.168.0.1. ", Ipv4Address{192, 168, 0, 1}},
      {" 192 . 168 . 0 . 1 ", Ipv4Address{192, 168, 0, 1}},
      {"\"192\".168.\"0\".1", Ipv4Address{192, 168, 0, 1}},
      {"\" 7\".1.2.3", Ipv4Address{7, 1, 2, 3}},  // spaces before a number are allowed
      {"192.168.0.256", std::nullopt},
      {"192.168.0", std::nullopt},
      {"192.168.0.1.", std::nullopt},
      {".192.168.0.1", std::nullopt},
      {"192..168.0", std::nullopt},
      {"", std::nullopt},
      {"-1.168.0.1", std::nullopt},
      {"192.168.0.1.5", std::nullopt},
      {"192.168.0.a", std::nullopt},
      {"$FFFFFFFF.0.0.0", std::nullopt},  // that is -1
      {"\"192.168.0.1\"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadAddress(c.text), c.address);
  }
}

// The limit is what the two interval bytes of a frame can hold. The frame builder keeps just the
// low 16 bits, so 65536 would reach the module as 0 if it were accepted here.
TEST(ReadInterval, PassesZeroTo65535) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {" 600", 600},
      {"0", 0},
      {"65535", 65535},
      {"$FFFF", 65535},
      {"600 ", std::nullopt},
      {"65536", std::nullopt},
      {"1000000000", std::nullopt},
      {"999999999", std::nullopt},
      {"-5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadInterval(c.text), c.value);
  }
}

TEST(ModuleNameBytes, DropsTrailingBlanksAndControlsAndEncodesGbk) {
  const struct {
    const char* name;
    // Trimming works on the end alone: leading and inner blanks are part of the name. With blanks
    // only, nothing is left, and an empty name makes the configure request clear the name field.
    std::string box;
    // Expected bytes come from the GBK encoder itself, so these cases judge the trimming; the
    // encoder's own output is checked against literal bytes in the GBK tests.
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"inner blank kept, trailing dropped", "two words  \t ", Utf8ToGbk("two words")},
      {"leading blanks kept", "  lead", Utf8ToGbk("  lead")},
      {"controls at the end dropped", std::string("abc\x01\x1f\0", 6), Utf8ToGbk("abc")},
      {"Chinese to GBK", "一号 子钟  ", Utf8ToGbk("一号 子钟")},
      {"blanks only", "   ", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModuleNameBytes(c.box), c.bytes);
  }
}

}  // namespace
}  // namespace vorlanth
