#include "ui/record_texts.h"

#include <gtest/gtest.h>

#include "protocol/gbk.h"
#include "support/frame_builders.h"
#include "support/name_log_cases.h"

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

  EXPECT_EQ(BoxTextsOf(record), (BoxTexts{"一号子钟", "192.168.0.200", "255.255.255.0",
                                          "192.168.0.1", "192.168.0.69", "600"}));
}

TEST(RecordTexts, ZeroedRecordShowsEmptyNameZeroAddressesAndZeroInterval) {
  const ModuleFrame zeroed;
  EXPECT_EQ(BoxTextsOf(zeroed), (BoxTexts{"", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0", "0"}));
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

// Walked in order through one row, as a search rewrites it: each change of
// the shown name bytes gives new lines with the new texts, and the lines
// given before, which the log may hold, keep theirs.
TEST(DeviceRowTextCache, LogLinesAreTheShownNameBytesInHexTheNameAndTheLastHexPair) {
  DeviceRowTextCache cache;
  DeviceRowLogLines earlier;
  std::string earlier_hex;
  for (const auto& c : testing::NameLogCases()) {
    SCOPED_TRACE(c.name);
    testing::ModuleReply reply;
    reply.name = c.name_bytes;
    const DeviceRowLogLines lines = cache.LogLinesOf(3, reply.Frame());
    EXPECT_EQ(*lines.hex, c.hex);
    EXPECT_EQ(*lines.name, c.text);
    EXPECT_EQ(*lines.last_pair, c.last_pair);
    EXPECT_EQ(cache.TextsOf(3, reply.Frame()).name, c.text);
    if (earlier.hex) {
      EXPECT_NE(lines.hex, earlier.hex);
      EXPECT_NE(lines.name, earlier.name);
      EXPECT_NE(lines.last_pair, earlier.last_pair);
      EXPECT_EQ(*earlier.hex, earlier_hex);
    }
    earlier = lines;
    earlier_hex = c.hex;
  }
}

// One check of the record's bytes decides both: the log lines are made
// again only for a change of a shown name byte (an IP or MAC change keeps
// the very same lines), the cells for a change of a name, IP or MAC byte.
// The table's version only spares the check: a new version of the same
// bytes makes nothing again.
TEST(DeviceRowTextCache, RemakesTheLogLinesOnlyForANameChangeAndTheCellsForAnyShownByte) {
  const ModuleFrame original = testing::NumberedModule(1).Frame();
  enum class Remade { Nothing, Cells, CellsAndLines };
  struct Case {
    const char* byte;
    std::size_t offset;
    Remade remade;
  };
  const Case cases[] = {
      {"first name byte", kNameOffset, Remade::CellsAndLines},
      {"last shown name byte", kNameOffset + kNameShownLength - 1, Remade::CellsAndLines},
      {"name byte that is not shown", kNameOffset + kNameShownLength, Remade::Nothing},
      {"first IP byte", kIpOffset, Remade::Cells},
      {"last MAC byte", kModuleMacOffset + kMacLength - 1, Remade::Cells},
      {"mask byte, not shown in the list", kMaskOffset, Remade::Nothing},
  };
  for (const bool versioned : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.byte) + (versioned ? ", with versions" : ", without versions"));
      const bool lines_remade = c.remade == Remade::CellsAndLines;
      DeviceRowTextCache cache;
      const DeviceRowTextCache::Row before = cache.Of(1, original, versioned ? 1 : 0);
      ModuleFrame changed = original;
      changed.Set(c.offset, static_cast<std::uint8_t>(original.Bytes()[c.offset] ^ 0x5A));
      const DeviceRowTextCache::Row& after = cache.Of(1, changed, versioned ? 2 : 0);

      const DeviceRowLogLines expected = DeviceRowLogLinesOf(changed);
      EXPECT_EQ(*after.log_lines.hex, *expected.hex);
      EXPECT_EQ(*after.log_lines.name, *expected.name);
      EXPECT_EQ(*after.log_lines.last_pair, *expected.last_pair);
      EXPECT_EQ(after.log_lines.hex != before.log_lines.hex, lines_remade);
      EXPECT_EQ(after.log_lines.name != before.log_lines.name, lines_remade);
      EXPECT_EQ(after.log_lines.last_pair != before.log_lines.last_pair, lines_remade);
      EXPECT_EQ(*before.log_lines.name, "MOD1");

      EXPECT_EQ(after.cells.ip, DeviceRowTextsOf(changed).ip);
      EXPECT_EQ(after.cells.mac, DeviceRowTextsOf(changed).mac);
      EXPECT_EQ(after.made_stamp != before.made_stamp, c.remade != Remade::Nothing);
      EXPECT_EQ(cache.MadeStamp(1), after.made_stamp);
    }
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
