#include "protocol/module_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "protocol/gbk.h"
#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Ascii;
using testing::Bytes;
using testing::Concat;
using testing::FrameBytes;
using testing::Zeros;

// The parts must add up to the frame length: 19 + 121 + 1 + 6 + 6 + 215 = 368.
const Bytes kGoldenSearchRequest = Concat({
    Ascii("CH9126_MODULE_V1.03"),          //   0..18  identification
    Zeros(121),                            //  19..139 unused
    {0x04},                                // 140      command: search
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 141..146 target MAC: every module
    {0x00, 0xE0, 0x4C, 0x36, 0x35, 0x5A},  // 147..152 requester tag
    Zeros(215),                            // 153..367 unused
});

TEST(SearchRequest, IsTheGoldenFrameByteForByte) {
  ASSERT_EQ(kGoldenSearchRequest.size(), kFrameLength);
  EXPECT_EQ(FrameBytes(BuildSearchRequest()), kGoldenSearchRequest);
}

TEST(FactoryResetRequest, DiffersFromSearchOnlyInCommandAndTarget) {
  ModuleFrame record;
  record.Fill(0, kFrameLength, 0xEE);  // nothing but the target MAC may leak in
  record.WriteBytes(kTargetMacOffset, Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66});

  Bytes expected = kGoldenSearchRequest;
  expected[140] = 0x03;  // command: reset
  // The temporary Bytes lives until the end of this statement, so its iterator is valid during the
  // copy; taking the iterator in a statement of its own would leave it dangling.
  std::copy_n(Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}.begin(), 6, expected.begin() + 141);
  EXPECT_EQ(FrameBytes(BuildFactoryResetRequest(record)), expected);
}

// A record with a distinct value in every byte, so any byte the builder
// wrongly touches or wrongly keeps shows up.
ModuleFrame PatternedRecord() {
  ModuleFrame record;
  // The value wraps at 256, so offsets 0 and 256 both get 3, but since 7 is odd, 256 neighbouring
  // offsets all differ and a field shifted by a few bytes is noticed.
  for (std::size_t i = 0; i < kFrameLength; ++i) {
    record.Set(i, static_cast<std::uint8_t>(i * 7 + 3));
  }
  // Fixed marks in place of the pattern values 0x88 and 0x37, for the configure test to look up by
  // number.
  record.Set(19, 0xAA);
  record.Set(300, 0xAA);
  return record;
}

ModuleSettings SampleSettings() {
  ModuleSettings settings;
  settings.name = Ascii("CLOCK");
  settings.ip = {192, 168, 1, 20};
  settings.mask = {255, 255, 0, 0};
  settings.gateway = {192, 168, 1, 1};
  settings.ntp = {10, 1, 2, 3};
  settings.interval = 60000;
  return settings;
}

TEST(ConfigureRequest, WritesEachSettingAndKeepsEveryOtherRecordByte) {
  const ModuleFrame record = PatternedRecord();
  const ModuleFrame frame = BuildConfigureRequest(record, SampleSettings());

  // Starting from a copy of the record means that a byte not put below must come through
  // unchanged, so the final comparison also catches stray writes.
  Bytes expected = FrameBytes(record);
  auto put = [&](std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(offset));
  };
  put(68, Concat({Ascii("CLOCK"), Zeros(59)}));  //  68..131 name, zero-filled
  put(140, {0x01});                              // 140      command: configure
  put(171, {192, 168, 1, 20});                   // 171..174 IP
  put(175, {255, 255, 0, 0});                    // 175..178 mask
  put(179, {192, 168, 1, 1});                    // 179..182 gateway
  // The pattern holds 0x5F, 0xD6 and 0x38 at offsets 196, 213 and 227, so leaving out one of the
  // three configure bytes would be seen.
  put(196, {0x01});                              // 196      configure byte A
  put(213, {0x01});                              // 213      configure byte B
  put(217, {10, 1, 2, 3});                       // 217..220 NTP server
  put(221, {0x60, 0xEA});                        // 221..222 interval 60000, low first
  put(227, {0x00});                              // 227      configure byte C
  EXPECT_EQ(FrameBytes(frame), expected);
  // Both offsets are zero in a search request, so these marks show that the configure frame is
  // built on the record.
  EXPECT_EQ(frame.At(19), 0xAA);
  EXPECT_EQ(frame.At(300), 0xAA);
}

TEST(ConfigureRequest, NameFieldForEveryNameLength) {
  const Bytes chinese_pair = Utf8ToGbk("钟");  // one two-byte character
  ASSERT_EQ(chinese_pair.size(), 2u);
  struct Case {
    const char* name;
    Bytes input;
    Bytes field;  // what offsets 68..131 must hold afterwards
  };
  const Case cases[] = {
      {"empty name clears the field", {}, Zeros(64)},
      {"five bytes then zeros", Ascii("ABCDE"), Concat({Ascii("ABCDE"), Zeros(59)})},
      {"exactly 64 bytes, no terminator", Bytes(64, 'N'), Bytes(64, 'N')},
      {"65 single-byte characters cut to 64", Bytes(65, 'N'), Bytes(64, 'N')},
      {"200 bytes cut to 64", Bytes(200, 'N'), Bytes(64, 'N')},
      {"two-byte character straddling the end is dropped whole",
       Concat({Bytes(63, 'N'), chinese_pair, Ascii("Z")}), Concat({Bytes(63, 'N'), Zeros(1)})},
      {"two-byte character ending exactly at 64 is kept",
       Concat({Bytes(62, 'N'), chinese_pair, Ascii("Z")}), Concat({Bytes(62, 'N'), chinese_pair})},
  };
  const ModuleFrame record = PatternedRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleSettings settings = SampleSettings();
    settings.name = c.input;
    const ModuleFrame frame = BuildConfigureRequest(record, settings);
    const auto field = frame.ReadBytes(kNameOffset, kNameLength);
    EXPECT_EQ(Bytes(field.begin(), field.end()), c.field);
    EXPECT_EQ(frame.At(132), record.At(132)) << "byte after the name field was touched";
    EXPECT_EQ(ModuleId(frame), ModuleId(record));
  }
}

TEST(ConfigureRequest, IntervalKeepsItsLow16Bits) {
  // The low byte comes first. 70000 is 0x11170; its low 16 bits are 0x1170, so 0x70 and 0x11 are
  // stored and the module would get 4464.
  const struct {
    std::int32_t interval;
    std::uint8_t low, high;
  } cases[] = {{0, 0x00, 0x00},     {255, 0xFF, 0x00},   {256, 0x00, 0x01},
               {60000, 0x60, 0xEA}, {65535, 0xFF, 0xFF}, {70000, 0x70, 0x11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    ModuleSettings settings = SampleSettings();
    settings.interval = c.interval;
    const ModuleFrame frame = BuildConfigureRequest(ModuleFrame{}, settings);
    EXPECT_EQ(frame.At(221), c.low);
    EXPECT_EQ(frame.At(222), c.high);
  }
}

TEST(ModuleFrame, ReadsADatagramAsFrameWithZeroTail) {
  const Bytes short_datagram = {0x01, 0x02, 0x03};
  const ModuleFrame from_short = ModuleFrame::FromDatagram(short_datagram);
  EXPECT_EQ(FrameBytes(from_short), Concat({{0x01, 0x02, 0x03}, Zeros(365)}));

  Bytes long_datagram(500, 0x5A);
  // Marks the last byte that fits, index 367, to show that a longer datagram keeps its start and
  // loses its tail.
  long_datagram[367] = 0x01;
  const ModuleFrame from_long = ModuleFrame::FromDatagram(long_datagram);
  EXPECT_EQ(from_long.At(367), 0x01);
  EXPECT_EQ(from_long.At(366), 0x5A);
}

TEST(ModuleFrame, ReadersTakeCodeAndModuleId) {
  ModuleFrame frame;
  frame.Set(140, 0x84);
  frame.WriteBytes(141, Bytes{1, 2, 3, 4, 5, 6});
  EXPECT_EQ(ReplyCode(frame), 0x84);
  EXPECT_EQ(ModuleId(frame), (MacAddress{1, 2, 3, 4, 5, 6}));
}

TEST(ModuleFrame, FieldReadersGiveBackWhatAConfigureRequestWrote) {
  const struct {
    const char* name;
    std::int32_t written;
    std::int32_t read;  // only the low 16 bits travel
  } intervals[] = {{"zero", 0, 0},
                   {"one byte", 255, 255},
                   {"high byte", 256, 256},
                   {"largest", 65535, 65535},
                   {"beyond 16 bits", 70000, 70000 & 0xFFFF}};
  for (const auto& row : intervals) {
    SCOPED_TRACE(row.name);
    ModuleSettings settings = SampleSettings();
    settings.interval = row.written;
    const ModuleFrame frame = BuildConfigureRequest(ModuleFrame{}, settings);
    EXPECT_EQ(Interval(frame), row.read);
    EXPECT_EQ(AddressAt(frame, kIpOffset), settings.ip);
    EXPECT_EQ(AddressAt(frame, kMaskOffset), settings.mask);
    EXPECT_EQ(AddressAt(frame, kGatewayOffset), settings.gateway);
    EXPECT_EQ(AddressAt(frame, kNtpServerOffset), settings.ntp);
  }
}

TEST(ModuleFrame, AccessOutsideTheFrameThrowsInsteadOfOverrunning) {
  ModuleFrame frame;
  EXPECT_THROW(frame.At(368), std::out_of_range);
  EXPECT_THROW(frame.Set(368, 1), std::out_of_range);
  EXPECT_THROW(frame.ReadBytes(360, 9), std::out_of_range);
  EXPECT_THROW(frame.WriteBytes(367, Bytes{1, 2}), std::out_of_range);
  // The offset is the largest size_t, and adding 2 wraps round to 1, so a bounds check that
  // compares only the sum with the frame length would let this through.
  EXPECT_THROW(frame.Fill(static_cast<std::size_t>(-1), 2, 0), std::out_of_range);
  // An empty range that starts exactly at the end is valid, since 368 + 0 does not pass the
  // length.
  EXPECT_NO_THROW(frame.ReadBytes(368, 0));
  // A refused write must leave no partial result: byte 367 of the two-byte write would have
  // fitted, yet it stays zero.
  EXPECT_EQ(frame, ModuleFrame{});
}

}  // namespace
}  // namespace vorlanth
