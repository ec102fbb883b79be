// --subnet and --name: the subnets the command line takes, the patterns,
// and which modules they let through.
#include "engine/scope.h"

#include <gtest/gtest.h>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using vorlanth::testing::Bytes;
using vorlanth::testing::NumberedModule;

TEST(ScopeTest, ASubnetIsAnAddressWithItsPrefixAndNoHostBits) {
  const struct {
    const char* text;
    bool valid;
    // The zeros stand in the rejected rows, where they are never compared because the loop goes on
    // before reaching them.
    std::uint32_t network = 0;
    std::uint32_t mask = 0;
  } rows[] = {
      {"10.1.0.0/16", true, 0x0A010000, 0xFFFF0000},
      {"0.0.0.0/0", true, 0, 0},
      {"10.0.0.7/32", true, 0x0A000007, 0xFFFFFFFF},
      {"10.1.0.1/16", false},  // host bits set
      {"10.1.0.0/33", false},
      {"10.1.0.0", false},
      {"10.1.0.0/", false},
      {"10.1.0.0/1x", false},
      {"10.1.0/16", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto subnet = ReadSubnet(row.text);
    ASSERT_EQ(subnet.has_value(), row.valid);
    if (!subnet) continue;
    EXPECT_EQ(subnet->network, row.network);
    EXPECT_EQ(subnet->mask, row.mask);
  }
}

TEST(ScopeTest, AnAddressWithHostBitsSetIsReadAsTheSubnetItLiesIn) {
  const struct {
    const char* text;
    const char* meant;  // empty: nothing to suggest
  } rows[] = {
      {"10.0.1.7/24", "10.0.1.0/24"},
      {"10.1.0.1/16", "10.1.0.0/16"},
      {"10.0.0.7/0", "0.0.0.0/0"},
      {"10.1.0.0/16", ""},  // already a subnet
      {"10.1.0.0/33", ""},
      {"10.1.0.7", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto meant = SubnetMeant(row.text);
    // No suggestion is turned into an empty text, so one comparison serves both kinds of row.
    EXPECT_EQ(meant ? SubnetText(*meant) : "", row.meant);
  }
}

// A question mark stands for one character, not one byte: 钟 takes three bytes in UTF-8 but matches
// a single one. Case counts, a star may match nothing, and the parts between stars must come in
// order, so a*b*c fails on acxb, where no c follows the b.
TEST(ScopeTest, APatternMatchesTheWholeNameCharacterByCharacter) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } rows[] = {
      {"*", "", true},
      {"*", "一号楼大厅", true},
      {"一号楼*", "一号楼大厅", true},
      {"*大厅", "一号楼大厅", true},
      {"一?楼*", "一号楼大厅", true},
      {"?", "钟", true},
      {"??", "钟", false},
      {"Lab*", "lab B2", false},
      {"Lab", "Lab B2", false},
      {"*B*2", "Lab B2", true},
      {"a*b*c", "acxb", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.pattern) + " ~ " + row.text);
    EXPECT_EQ(MatchesPattern(row.pattern, row.text), row.matches);
  }
}

TEST(ScopeTest, AModuleIsInScopeByItsAddressAndName) {
  auto reply = NumberedModule(1);  // 10.0.0.1
  reply.name = vorlanth::testing::Ascii("clock 1");
  FoundSite site;
  site.Take(reply.Datagram(), {0x0A000001, 50000});
  Bytes cut = reply.Datagram();
  cut.resize(100);  // no address, no whole name
  // The second sender is needed. From the first one, this short answer with the same ID would be
  // taken as a repeat of the whole one, and the site would hold a single module.
  site.Take(cut, {0x0A000002, 50000});
  const FoundModule& whole = site.Modules()[0];
  const FoundModule& short_one = site.Modules()[1];
  // With neither subnet nor name set, even a module that shows no address is let through.
  const ModuleScope all;
  EXPECT_TRUE(all.Contains(whole));
  EXPECT_TRUE(all.Contains(short_one));
  EXPECT_TRUE((ModuleScope{ReadSubnet("10.0.0.0/24"), std::nullopt}).Contains(whole));
  EXPECT_FALSE((ModuleScope{ReadSubnet("10.1.0.0/16"), std::nullopt}).Contains(whole));
  // A subnet of /0 covers every address, yet the short answer shows none to compare and stays out.
  EXPECT_FALSE((ModuleScope{ReadSubnet("0.0.0.0/0"), std::nullopt}).Contains(short_one));
  EXPECT_TRUE((ModuleScope{std::nullopt, "clock*"}).Contains(whole));
  // Both conditions must hold: the address lies in the subnet, but the name does not begin with
  // hall.
  EXPECT_FALSE((ModuleScope{ReadSubnet("10.0.0.0/24"), "hall*"}).Contains(whole));
}

}  // namespace
}  // namespace vorlanth
