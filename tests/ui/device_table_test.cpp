#include "ui/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "support/frame_builders.h"

namespace vorlanth::ui {
namespace {

using testing::Bytes;
using testing::NumberedModule;

Bytes Filled(std::size_t length, std::uint8_t value) { return Bytes(length, value); }

TEST(DeviceTable, SameTargetMacIsFoundWhateverElseDiffers) {
  DeviceTable table;
  auto first = NumberedModule(1);
  ASSERT_TRUE(table.Append(first.Datagram()));
  ASSERT_TRUE(table.Append(NumberedModule(2).Datagram()));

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
  other.module_mac = reply.module_mac;
  EXPECT_EQ(table.FindByTargetMac(other.Frame()), 0);
}

TEST(DeviceTable, ShortAppendAfterClearLeavesZeroTail) {
  DeviceTable table;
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
  table.Replace(1, Filled(100, 0x11));
  EXPECT_EQ(table.Row(1).At(99), 0x11);
  EXPECT_EQ(table.Row(1).At(100), 0x77);
  EXPECT_EQ(table.Row(1).At(367), 0x77);
}

TEST(DeviceTable, LongDatagramIsStoredAsItsFirst368Bytes) {
  DeviceTable table;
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
  EXPECT_EQ(table.SelectedRow(), 2);
  EXPECT_EQ(table.Row(2), ModuleFrame{});
  EXPECT_EQ(table.Outgoing(), BuildSearchRequest());

  table.ResetAll();
  EXPECT_EQ(table.SelectedRow(), 0);
  EXPECT_EQ(table.Outgoing(), ModuleFrame{});
}

TEST(DeviceTable, CopyToOutgoingOfAZeroedRowHasNoIdentification) {
  DeviceTable table;
  table.SetOutgoing(BuildSearchRequest());
  table.CopyToOutgoing(7);
  EXPECT_EQ(table.Outgoing(), ModuleFrame{});
}

TEST(DeviceTable, HoldsAtMost255RecordsAndNothingPastRow255) {
  DeviceTable table;
  for (int n = 1; n <= 255; ++n) ASSERT_TRUE(table.Append(NumberedModule(n).Datagram()));
  EXPECT_FALSE(table.Append(NumberedModule(256).Datagram()));
  EXPECT_EQ(table.DeviceCount(), 255);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(255).Frame()), 255);
  EXPECT_EQ(table.FindByTargetMac(NumberedModule(256).Frame()), 0);
}

// The first record with the frame's ID, by reading every record.
int FirstRecordWithId(const DeviceTable& table, const ModuleFrame& frame) {
  for (int row = 1; row <= table.DeviceCount(); ++row) {
    if (ModuleId(table.Row(row)) == ModuleId(frame)) return row;
  }
  return 0;
}

ModuleFrame AnswerWithId(int n) { return NumberedModule(n).Frame(); }

TEST(DeviceTable, LookUpFindsTheFirstRecordAfterReplacesAndShortWrites) {
  struct Step {
    enum class Kind { Append, Replace, ShortAppend, ClearForSearch } kind;
    int row_or_module;
    int module;
  };
  using Kind = Step::Kind;
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a repeated MAC is found at its first record", {{Kind::Append, 1, 0}, {Kind::Append, 1, 0}}},
      {"a replace that takes the MAC away uncovers the second record",
       {{Kind::Append, 1, 0}, {Kind::Append, 1, 0}, {Kind::Replace, 1, 5}}},
      {"a replace that gives a MAC makes it found there",
       {{Kind::Append, 1, 0}, {Kind::Append, 2, 0}, {Kind::Replace, 2, 7}}},
      {"a replace past the records is not a record", {{Kind::Append, 1, 0}, {Kind::Replace, 9, 8}}},
      {"a short append over a row written before keeps that row's MAC",
       {{Kind::Append, 1, 0}, {Kind::Replace, 2, 6}, {Kind::ShortAppend, 0, 0}}},
      {"a search forgets every record",
       {{Kind::Append, 1, 0},
        {Kind::Append, 2, 0},
        {Kind::ClearForSearch, 0, 0},
        {Kind::Append, 2, 0}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    DeviceTable table;
    for (const Step& step : row.steps) {
      switch (step.kind) {
        case Kind::Append:
          ASSERT_TRUE(table.Append(NumberedModule(step.row_or_module).Datagram()));
          break;
        case Kind::Replace:
          table.Replace(step.row_or_module, NumberedModule(step.module).Datagram());
          break;
        case Kind::ShortAppend:
          ASSERT_TRUE(table.Append(Filled(100, 0x11)));
          break;
        case Kind::ClearForSearch:
          table.ClearForSearch();
          break;
      }
    }
    for (int n = 1; n <= 9; ++n) {
      EXPECT_EQ(table.FindByTargetMac(AnswerWithId(n)), FirstRecordWithId(table, AnswerWithId(n)))
          << "module " << n;
    }
  }
}

TEST(DeviceTable, LookUpAgreesWithReadingEveryRecordOverAFullTable) {
  std::mt19937 random(25);
  std::uniform_int_distribution<int> module(1, 400);
  DeviceTable table;
  for (int round = 0; round < 3; ++round) {
    table.ClearForSearch();
    while (table.Append(NumberedModule(module(random)).Datagram())) {
    }
    for (int replaced = 0; replaced < 40; ++replaced) {
      table.Replace(1 + module(random) % DeviceTable::kMaxRecords,
                    NumberedModule(module(random)).Datagram());
    }
    for (int n = 1; n <= 400; ++n) {
      ASSERT_EQ(table.FindByTargetMac(AnswerWithId(n)), FirstRecordWithId(table, AnswerWithId(n)))
          << "module " << n << ", round " << round;
    }
  }
}

// The list and the controller's log lines skip a row whose version did not
// change, so every write must change the version of each row it writes, and
// only of those.
TEST(DeviceTable, EveryWriteGivesTheRowsItWritesANewVersionAndNoOthers) {
  const struct {
    const char* name;
    std::function<void(DeviceTable&)> write;
    std::vector<int> written;  // rows among 0, 1, 2, 3 and 255
  } cases[] = {
      {"append", [](DeviceTable& t) { t.Append(NumberedModule(7).Datagram()); }, {3}},
      {"replace with the same bytes",
       [](DeviceTable& t) { t.Replace(1, NumberedModule(1).Datagram()); },
       {1}},
      {"replace row 255",
       [](DeviceTable& t) { t.Replace(255, NumberedModule(9).Datagram()); },
       {255}},
      {"copy to the outgoing row", [](DeviceTable& t) { t.CopyToOutgoing(2); }, {0}},
      {"set the outgoing row", [](DeviceTable& t) { t.SetOutgoing(t.Row(1)); }, {0}},
      {"clear for a search", [](DeviceTable& t) { t.ClearForSearch(); }, {1, 2, 3, 255}},
      {"reset", [](DeviceTable& t) { t.ResetAll(); }, {0, 1, 2, 3, 255}},
      {"select", [](DeviceTable& t) { t.Select(2); }, {}},
  };
  const std::vector<int> watched = {0, 1, 2, 3, 255};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceTable table;
    ASSERT_TRUE(table.Append(NumberedModule(1).Datagram()));
    ASSERT_TRUE(table.Append(NumberedModule(2).Datagram()));
    std::vector<std::uint64_t> before;
    before.reserve(watched.size());
    for (const int row : watched) before.push_back(table.RowVersion(row));
    c.write(table);
    for (std::size_t k = 0; k < watched.size(); ++k) {
      const bool written =
          std::find(c.written.begin(), c.written.end(), watched[k]) != c.written.end();
      EXPECT_EQ(table.RowVersion(watched[k]) != before[k], written) << "row " << watched[k];
      EXPECT_NE(table.RowVersion(watched[k]), 0u);
    }
  }
}

TEST(DeviceTable, NoVersionIsGivenTwice) {
  DeviceTable table;
  std::vector<std::uint64_t> seen;
  seen.reserve(DeviceTable::kRowCount + 1);
  for (int row = 0; row < DeviceTable::kRowCount; ++row) seen.push_back(table.RowVersion(row));
  ASSERT_TRUE(table.Append(NumberedModule(1).Datagram()));
  seen.push_back(table.RowVersion(1));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end())
      << "a version once given to a row state is never given again";
}

TEST(DeviceTable, RowNumbersOutsideTheTableAreRejected) {
  DeviceTable table;
  EXPECT_THROW(table.Row(256), std::out_of_range);
  EXPECT_THROW(table.Row(-1), std::out_of_range);
  EXPECT_THROW(table.Select(256), std::out_of_range);
  EXPECT_THROW(table.Replace(300, Bytes{1}), std::out_of_range);
  EXPECT_THROW(table.CopyToOutgoing(-5), std::out_of_range);
  EXPECT_EQ(table.SelectedRow(), 0);
}

}  // namespace
}  // namespace vorlanth::ui
