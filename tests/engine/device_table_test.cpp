/*
 * Checks how the table of module records stores, finds, clears and selects its rows. Records are
 * appended from row 1 on, and the outgoing frame is kept apart from them through a clear, so a
 * lookup can return 0 for a module that is not there. Rows have a fixed length, and several tests
 * use that to show what happens to the bytes a short or long datagram does not match.
 */
#include "engine/device_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using testing::NumberedModule;

// A datagram of one repeated value, so that a byte read back tells which write it came from.
Bytes Filled(std::size_t length, std::uint8_t value) { return Bytes(length, value); }

TEST(DeviceTable, SameTargetMacIsFoundWhateverElseDiffers) {
  DeviceTable table;
  auto first = NumberedModule(1);
  ASSERT_TRUE(table.Append(first.Datagram()));
  ASSERT_TRUE(table.Append(NumberedModule(2).Datagram()));

  // The module MAC and the address change but the target MAC does not, so the lookup still gives
  // row 1.
  first.module_mac = {9, 9, 9, 9, 9, 9};
  first.ip = {1, 2, 3, 4};
  EXPECT_EQ(table.FindByTargetMac(first.Frame()), 1);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(2).Frame()), 2);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(3).Frame()), 0);
}

TEST(DeviceTable, ModuleMacPlaysNoPartInRecognition) {
  DeviceTable table;
  auto reply = NumberedModule(1);
  ASSERT_TRUE(table.Append(reply.Datagram()));
  auto other = NumberedModule(2);
  // The reverse: module 2 borrows the module MAC stored in row 1 but keeps its own target MAC, and
  // is not found.
  other.module_mac = reply.module_mac;
  EXPECT_EQ(table.FindByTargetMac(other.Frame()), 0);
}

TEST(DeviceTable, ShortAppendAfterClearLeavesZeroTail) {
  DeviceTable table;
  // Fills the whole row with 0x77, so that a byte left over from before the clear would show up
  // behind the 100 new ones.
  ASSERT_TRUE(table.Append(Filled(368, 0x77)));
  table.ClearForSearch();
  ASSERT_TRUE(table.Append(Filled(100, 0x11)));
  EXPECT_EQ(table.DeviceCount(), 1);
  EXPECT_EQ(table.Row(1).At(99), 0x11);
  for (std::size_t i = 100; i < kFrameLength; ++i) ASSERT_EQ(table.Row(1).At(i), 0) << i;
}

TEST(DeviceTable, ShortReplaceKeepsTheEarlierTail) {
  DeviceTable table;
  ASSERT_TRUE(table.Append(Filled(368, 0x77)));
  // Replace writes just the bytes it is given: 0 to 99 become 0x11, and 100 to 367 keep 0x77 from
  // the first record.
  table.Replace(1, Filled(100, 0x11));
  EXPECT_EQ(table.Row(1).At(99), 0x11);
  EXPECT_EQ(table.Row(1).At(100), 0x77);
  EXPECT_EQ(table.Row(1).At(367), 0x77);
}

TEST(DeviceTable, LongDatagramIsStoredAsItsFirst368Bytes) {
  DeviceTable table;
  // Both ways of storing must cut at 368 bytes, Append with 60000 and Replace with 400.
  ASSERT_TRUE(table.Append(Filled(60000, 0x42)));
  table.Replace(1, Filled(400, 0x43));
  EXPECT_EQ(table.Row(1).At(367), 0x43);
  EXPECT_EQ(table.Row(2), ModuleFrame{}) << "the overflow leaked into the next row";
}

TEST(DeviceTable, ClearForSearchKeepsRowZeroAndSelection) {
  DeviceTable table;
  table.SetOutgoing(BuildSearchRequest());
  ASSERT_TRUE(table.Append(NumberedModule(1).Datagram()));
  ASSERT_TRUE(table.Append(NumberedModule(2).Datagram()));
  table.Select(2);
  table.ClearForSearch();
  EXPECT_EQ(table.DeviceCount(), 0);
  // The selection still says 2 although that row is now blank. Code that reads the selected row
  // after a clear must expect an empty frame.
  EXPECT_EQ(table.SelectedRow(), 2);
  EXPECT_EQ(table.Row(2), ModuleFrame{});
  EXPECT_EQ(table.Outgoing(), BuildSearchRequest());

  // Unlike ClearForSearch, this also drops the selection and the outgoing frame.
  table.ResetAll();
  EXPECT_EQ(table.SelectedRow(), 0);
  EXPECT_EQ(table.Outgoing(), ModuleFrame{});
}

TEST(DeviceTable, CopyToOutgoingOfAZeroedRowHasNoIdentification) {
  DeviceTable table;
  table.SetOutgoing(BuildSearchRequest());
  // Row 7 was never filled. Copying it replaces the whole search request, identification included,
  // so what is left is a blank frame.
  table.CopyToOutgoing(7);
  EXPECT_EQ(table.Outgoing(), ModuleFrame{});
}

TEST(DeviceTable, HoldsAtMost255RecordsAndNothingPastRow255) {
  DeviceTable table;
  for (int n = 1; n <= 255; ++n) ASSERT_TRUE(table.Append(NumberedModule(n).Datagram()));
  // A full table refuses the record by returning false and keeps its count, and the refused module
  // cannot be found afterwards.
  EXPECT_FALSE(table.Append(NumberedModule(256).Datagram()));
  EXPECT_EQ(table.DeviceCount(), 255);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(255).Frame()), 255);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(256).Frame()), 0);
}

TEST(DeviceTable, RowNumbersOutsideTheTableAreRejected) {
  DeviceTable table;
  // Valid rows end at 255, so 256 is the first number too high. A rejected Select must also leave
  // the selection where it was.
  EXPECT_THROW(table.Row(256), std::out_of_range);
  EXPECT_THROW(table.Row(-1), std::out_of_range);
  EXPECT_THROW(table.Select(256), std::out_of_range);
  EXPECT_THROW(table.Replace(300, Bytes{1}), std::out_of_range);
  EXPECT_THROW(table.CopyToOutgoing(-5), std::out_of_range);
  EXPECT_EQ(table.SelectedRow(), 0);
}

}  // namespace
}  // namespace vorlanth
