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
  EXPECT_THROW(row.Cell(3), std::out_of_range);

  EXPECT_EQ(SettingsTextsOf(record),
            (SettingsTexts{"一号子钟", "192.168.0.200", "255.255.255.0", "192.168.0.1",
                           "192.168.0.69", "600"}));
}

TEST(RecordTexts, ZeroedRecordShowsEmptyNameZeroAddressesAndZeroInterval) {
  const ModuleFrame zeroed;
  EXPECT_EQ(SettingsTextsOf(zeroed),
            (SettingsTexts{"", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}));
  const DeviceRowTexts row = DeviceRowTextsOf(zeroed);
  EXPECT_EQ(row.name, "");
  EXPECT_EQ(row.mac, "00:00:00:00:00:00");
}

}  // namespace
}  // namespace vorlanth::ui
