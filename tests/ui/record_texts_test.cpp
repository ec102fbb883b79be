/*
 * Checks how a module record becomes display text. DeviceRowTextsOf gives the three list cells and
 * SettingsTextsOf the six settings boxes, while DeviceRowTextCache holds a row's texts under its
 * row number. Names are put into the records as GBK and expected back as UTF-8. The change test
 * compares the cache with the uncached function, so an outdated entry shows up as a difference.
 */
#include "ui/record_texts.h"

#include <gtest/gtest.h>

#include "protocol/gbk.h"
#include "support/frame_builders.h"

namespace vorlanth::ui {
namespace {

TEST(RecordTexts, ModuleRecordGivesItsRowAndBoxTexts) {
  testing::ModuleReply reply;
  reply.name = Utf8ToGbk("一号子钟");
  reply.interval = 600;
  const ModuleFrame record = reply.Frame();

  const DeviceRowTexts row = DeviceRowTextsOf(record);
  EXPECT_EQ(row.Cell(0), "一号子钟");
  EXPECT_EQ(row.Cell(1), "192.168.0.200");
  EXPECT_EQ(row.Cell(2), "02:1A:FF:00:10:0B");
  // The cells are numbered 0 to 2; an index past them throws instead of giving an empty text.
  EXPECT_THROW(row.Cell(3), std::out_of_range);

  EXPECT_EQ(SettingsTextsOf(record), (SettingsTexts{"一号子钟", "192.168.0.200", "255.255.255.0",
                                                    "192.168.0.1", "192.168.0.69", "600"}));
}

TEST(RecordTexts, ZeroedRecordShowsEmptyNameZeroAddressesAndZeroInterval) {
  const ModuleFrame zeroed;
  EXPECT_EQ(SettingsTextsOf(zeroed),
            (SettingsTexts{"", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}));
  const DeviceRowTexts row = DeviceRowTextsOf(zeroed);
  EXPECT_EQ(row.name, "");
  EXPECT_EQ(row.mac, "00:00:00:00:00:00");
}

// The cache must notice a change of any byte the three cells are made from,
// and only of those.
TEST(DeviceRowTextCache, GivesTheTextsOfTheRecordAsItIsNow) {
  testing::ModuleReply reply;
  reply.name = Utf8ToGbk("一号子钟");
  const ModuleFrame original = reply.Frame();
  struct Case {
    const char* name;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"first name byte", kNameOffset, 'X'},
      {"last shown name byte", kNameOffset + kNameShownLength - 1, 'Y'},
      {"name byte that is not shown", kNameOffset + kNameShownLength, 'Z'},
      {"first IP byte", kIpOffset, 7},
      {"last IP byte", kIpOffset + kAddressLength - 1, 8},
      {"first MAC byte", kModuleMacOffset, 0xEE},
      {"last MAC byte", kModuleMacOffset + kMacLength - 1, 0xDD},
      {"mask byte, not shown in the list", kMaskOffset, 1},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each case gets its own cache, so a refresh caused by one changed byte cannot hide a missed
    // one in the next case.
    DeviceRowTextCache cache;
    // Fills row 1 with the original's texts first. Without an old entry the next call could not
    // return an outdated one, and the case would prove nothing.
    ASSERT_EQ(cache.TextsOf(1, original).name, "一号子钟");
    ModuleFrame changed = original;
    changed.Set(row.offset, row.value);
    const DeviceRowTexts& texts = cache.TextsOf(1, changed);
    const DeviceRowTexts expected = DeviceRowTextsOf(changed);
    EXPECT_EQ(texts.name, expected.name);
    EXPECT_EQ(texts.ip, expected.ip);
    EXPECT_EQ(texts.mac, expected.mac);
  }
}

TEST(DeviceRowTextCache, KeepsEachRowApart) {
  DeviceRowTextCache cache;
  const ModuleFrame first = testing::NumberedModule(1).Frame();
  const ModuleFrame second = testing::NumberedModule(2).Frame();
  EXPECT_EQ(cache.TextsOf(1, first).name, "MOD1");
  EXPECT_EQ(cache.TextsOf(200, second).name, "MOD2");
  EXPECT_EQ(cache.TextsOf(1, first).ip, "10.0.0.1");
  // Row 1 held module 1 until now; another module's record under the same row number must replace
  // its texts.
  EXPECT_EQ(cache.TextsOf(1, second).mac, "0A:0B:0C:0D:00:02");
  // Row 0 is still a valid row number; the first one below it, -1, throws.
  EXPECT_EQ(cache.TextsOf(0, ModuleFrame{}).ip, "0.0.0.0");
  EXPECT_THROW(cache.TextsOf(-1, first), std::out_of_range);
}

}  // namespace
}  // namespace vorlanth::ui
