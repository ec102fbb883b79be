// What one search found: which answers are one module, which modules share
// an ID, and how a short answer is kept.
#include "engine/site.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using ::testing::SizeIs;
using vorlanth::testing::Bytes;
using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;

// The two senders differ in address alone and share a port, so a module told apart by sender is
// told apart by address.
constexpr DatagramOrigin kFirstSender{0x0A000001, 50000};
constexpr DatagramOrigin kSecondSender{0x0A000002, 50000};

Bytes Cut(Bytes datagram, std::size_t length) {
  datagram.resize(length);
  return datagram;
}

TEST(FoundSiteTest, AnswersAreOneModuleWhenIdSenderAndModuleMacAgree) {
  auto same_id_other_mac = NumberedModule(1);
  // One differing byte is enough for another module MAC. Here it is the last one, so a comparison
  // that stopped early would miss it.
  same_id_other_mac.module_mac[5] = 0x99;
  auto first_with_new_ip = NumberedModule(1);
  // Settings are no part of what makes a module itself: with a new address it is still the same
  // module, with a newer answer.
  first_with_new_ip.ip = {1, 2, 3, 4};
  const struct {
    const char* name;
    std::vector<std::pair<Bytes, DatagramOrigin>> answers;
    std::size_t modules;
    // The count includes the module itself, so a module alone under its ID has 1.
    std::size_t sharing_first_id;
    // The first module is known by this answer and is marked as changed
    // during the search; by its first answer, unmarked, when not set.
    std::optional<ModuleFrame> latest = std::nullopt;
  } cases[] = {
      {"repeats of one module",
       {{NumberedModule(1).Datagram(), kFirstSender}, {NumberedModule(1).Datagram(), kFirstSender}},
       1,
       1},
      {"a repeat with other settings is the same module, known by its latest answer",
       {{NumberedModule(1).Datagram(), kFirstSender}, {first_with_new_ip.Datagram(), kFirstSender}},
       1,
       1,
       first_with_new_ip.Frame()},
      {"two IDs",
       {{NumberedModule(1).Datagram(), kFirstSender}, {NumberedModule(2).Datagram(), kFirstSender}},
       2,
       1},
      {"one ID, another module MAC",
       {{NumberedModule(1).Datagram(), kFirstSender}, {same_id_other_mac.Datagram(), kFirstSender}},
       2,
       2},
      {"one ID and MAC from two senders",
       {{NumberedModule(1).Datagram(), kFirstSender},
        {NumberedModule(1).Datagram(), kSecondSender}},
       2,
       2},
      {"an answer too short to show a MAC goes with the module of its ID and sender",
       {{NumberedModule(1).Datagram(), kFirstSender},
        {Cut(NumberedModule(1).Datagram(), 150), kFirstSender}},
       1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FoundSite site;
    // The order matters: the first answer fixes which module is at the front, and the checks below
    // look at that one.
    for (const auto& [answer, origin] : c.answers) site.Take(answer, origin);
    EXPECT_THAT(site.Modules(), SizeIs(c.modules));
    EXPECT_EQ(site.ShareCount(site.Modules().front()), c.sharing_first_id);
    // In the row with the short repeat no latest answer is set, so the whole first answer must
    // still stand. An answer cut to 150 bytes neither replaces it nor marks the settings as
    // changed.
    EXPECT_EQ(site.Modules().front().answer, c.latest.value_or(NumberedModule(1).Frame()));
    EXPECT_EQ(site.Modules().front().settings_changed, c.latest.has_value());
  }
}

// The rule the search and the configure reply share: a datagram is from the
// known module unless both show a module MAC and the two differ.
TEST(FoundSiteTest, ADatagramIsFromTheKnownModuleUnlessBothShowDifferentModuleMacs) {
  auto other_mac = NumberedModule(1, REPLY_CONFIGURE);
  // Changes the first MAC byte, which still arrives when the datagram is cut one byte short of the
  // MAC's end. The match in that row shows that a partly received MAC is not compared at all.
  other_mac.module_mac[0] = 0x99;
  const struct {
    const char* name;
    // How much of the module's search answer arrived. One byte short of the MAC's end, the known
    // module has no MAC to hold against the datagram, and anything matches.
    std::size_t known_length;
    Bytes datagram;
    bool matches;
  } cases[] = {
      {"same module MAC", kFrameLength, NumberedModule(1, REPLY_CONFIGURE).Datagram(), true},
      {"another module MAC", kFrameLength, other_mac.Datagram(), false},
      {"datagram one byte short of the module MAC", kFrameLength,
       Cut(other_mac.Datagram(), kModuleMacOffset + kMacLength - 1), true},
      {"datagram that just holds the module MAC", kFrameLength,
       Cut(other_mac.Datagram(), kModuleMacOffset + kMacLength), false},
      {"known answer short of the module MAC", kModuleMacOffset + kMacLength - 1,
       other_mac.Datagram(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FoundSite site;
    site.Take(Cut(NumberedModule(1).Datagram(), c.known_length), kFirstSender);
    // The datagrams carry the configure reply's code while the known module comes from a search
    // answer. The code plays no part in this comparison.
    EXPECT_EQ(MatchesModuleMac(site.Modules().front(), c.datagram), c.matches);
  }
}

TEST(FoundSiteTest, AShortAnswerIsKeptWithItsLengthAndGivesWayToAWholeOne) {
  FoundSite site;
  // At 200 bytes the answer holds the module MAC but ends before the NTP server, so the checks
  // below can tell the two apart.
  site.Take(Cut(NumberedModule(1).Datagram(), 200), kFirstSender);
  ASSERT_THAT(site.Modules(), SizeIs(1));
  EXPECT_FALSE(site.Modules()[0].Complete());
  EXPECT_EQ(site.Modules()[0].length, 200u);
  EXPECT_TRUE(site.Modules()[0].HasModuleMac());
  EXPECT_EQ(site.Modules()[0].answer.At(kNtpServerOffset), 0) << "zero past the answer";

  // The same ID and sender, so the whole answer takes the place of the short one and the site
  // still has one module.
  site.Take(NumberedModule(1).Datagram(), kFirstSender);
  ASSERT_THAT(site.Modules(), SizeIs(1));
  EXPECT_TRUE(site.Modules()[0].Complete());

  Bytes long_answer = NumberedModule(2).Datagram();
  // The filler is not zero, so the bytes past the frame differ from the zeros that stand for
  // missing ones.
  long_answer.resize(500, 0xA5);
  site.Take(long_answer, kFirstSender);
  EXPECT_EQ(site.Modules()[1].length, kFrameLength) << "a longer answer is its first frame";
}

TEST(FoundSiteTest, AModuleIsFoundByTheModuleMacItsWholeAnswerShowsInTheOrderModulesAnswered) {
  ModuleReply first = NumberedModule(1);
  ModuleReply second = NumberedModule(2);
  // Two IDs under one module MAC stay two modules, and a lookup by that MAC must return both.
  second.module_mac = first.module_mac;
  FoundSite site;
  // Module 1 takes position 0 with this answer, although it shows no MAC yet.
  site.Take(Cut(first.Datagram(), kModuleMacOffset), kFirstSender);
  EXPECT_THAT(site.WithModuleMac(first.module_mac), SizeIs(0)) << "short of the module MAC";
  site.Take(second.Datagram(), kSecondSender);
  // Completes the module at position 0 and adds none. The lookup below therefore lists module 1
  // first, though its MAC became known after module 2's.
  site.Take(first.Datagram(), kFirstSender);
  EXPECT_EQ(site.WithModuleMac(first.module_mac),
            (std::vector<const FoundModule*>{&site.Modules()[0], &site.Modules()[1]}));
}

TEST(FoundSiteTest, ModulesAreFoundByIdOrModuleMacWithNoLimitOfModules) {
  FoundSite site;
  for (int n = 1; n <= 1000; ++n) site.Take(NumberedModule(n).Datagram(), kFirstSender);
  ASSERT_THAT(site.Modules(), SizeIs(1000));
  EXPECT_EQ(site.Modules()[999].ModuleId(), NumberedModule(1000).id)
      << "in the order they answered";
  ASSERT_THAT(site.WithId(NumberedModule(700).id), SizeIs(1));
  // The lookup returns a pointer to the module held by the site and not to a copy. Module n
  // answered nth and is at position n - 1.
  EXPECT_EQ(site.WithId(NumberedModule(700).id)[0], &site.Modules()[699]);
  ASSERT_THAT(site.WithModuleMac(NumberedModule(42).module_mac), SizeIs(1));
  EXPECT_EQ(site.WithModuleMac(NumberedModule(42).module_mac)[0]->ModuleId(),
            NumberedModule(42).id);
  EXPECT_THAT(site.WithId(NumberedModule(1001).id), SizeIs(0));
}

// Which module an ID or a module MAC names: one module, or none when the ID
// is shared, even when a module MAC named just one of those sharing it.
TEST(ResolveTest, AnIdOrModuleMacNamesOneModuleUnlessItsIdIsShared) {
  auto second_under_one = NumberedModule(1);
  second_under_one.module_mac[5] = 0x99;
  using State = Resolution::State;
  const struct {
    const char* name;
    std::vector<Bytes> answers;
    // The ID is tried first. The module MAC decides when no module has the ID, as in the row with
    // the ID of module 9 and the MAC of module 1.
    std::optional<MacAddress> id;
    std::optional<MacAddress> mac;
    State state;
    // Positions in the site's modules: the one named, or those sharing.
    std::optional<std::size_t> module;
    // In both rows with a shared ID the module with its usual MAC comes before the one ending in
    // 0x99, whichever answered first. The order here is thus not the order of the answers.
    std::vector<std::size_t> sharing;
    // Tells that the MAC led to the result, even an ambiguous one. It stays false when neither ID
    // nor MAC was found.
    bool by_module_mac;
  } cases[] = {
      {"by ID",
       {NumberedModule(1).Datagram(), NumberedModule(2).Datagram()},
       NumberedModule(2).id,
       std::nullopt,
       State::Found,
       1,
       {},
       false},
      {"by module MAC when no module has the ID",
       {NumberedModule(1).Datagram()},
       NumberedModule(9).id,
       NumberedModule(1).module_mac,
       State::Found,
       0,
       {},
       true},
      {"a short answer",
       {Cut(NumberedModule(1).Datagram(), kIpOffset)},
       NumberedModule(1).id,
       std::nullopt,
       State::Incomplete,
       0,
       {},
       false},
      {"an ID two modules share",
       {second_under_one.Datagram(), NumberedModule(1).Datagram()},
       NumberedModule(1).id,
       std::nullopt,
       State::Ambiguous,
       std::nullopt,
       {1, 0},
       false},
      {"a module MAC of one of two sharing an ID",
       {NumberedModule(1).Datagram(), second_under_one.Datagram()},
       std::nullopt,
       second_under_one.module_mac,
       State::Ambiguous,
       std::nullopt,
       {0, 1},
       true},
      {"neither",
       {NumberedModule(1).Datagram()},
       NumberedModule(2).id,
       NumberedModule(2).module_mac,
       State::NotFound,
       std::nullopt,
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FoundSite site;
    for (const Bytes& answer : c.answers) site.Take(answer, kFirstSender);
    const Resolution resolution = Resolve(site, c.id, c.mac);
    EXPECT_EQ(resolution.state, c.state);
    // A short answer still names its module and is marked Incomplete. With a shared ID no module
    // is named, and those sharing it are listed instead.
    EXPECT_EQ(resolution.module, c.module ? &site.Modules()[*c.module] : nullptr);
    std::vector<const FoundModule*> sharing;
    // The table holds positions because each row's site, and with it the addresses of its modules,
    // exists only inside this loop.
    for (const std::size_t index : c.sharing) sharing.push_back(&site.Modules()[index]);
    EXPECT_EQ(resolution.sharing, sharing);
    EXPECT_EQ(resolution.by_module_mac, c.by_module_mac);
  }
}

// The search after configuring hears each answer that adds a module.
TEST(AllAnsweredWholeTest, TheSearchAfterConfiguringEndsOnceEveryAwaitedModuleAnsweredWhole) {
  using Heard = std::vector<std::pair<std::size_t, std::size_t>>;
  const struct {
    const char* name;
    std::vector<Bytes> answers;
    // One entry for each answer taken, so the table shows at which answer the search may end and
    // not merely that it may.
    std::vector<bool> ends;
    // Pairs of awaited modules answered whole so far and awaited modules in all. Module 3 is not
    // awaited, so its answer is heard with the count unchanged: 1 of 2, again 1 of 2, then 2 of 2.
    // A short answer is heard as 0 of 2.
    Heard heard;
  } cases[] = {
      {"both awaited answer, between them one that is not awaited",
       {NumberedModule(1).Datagram(), NumberedModule(3).Datagram(), NumberedModule(2).Datagram()},
       {false, false, true},
       {{1, 2}, {1, 2}, {2, 2}}},
      {"a short answer is not one",
       {Cut(NumberedModule(1).Datagram(), kIpOffset), NumberedModule(2).Datagram()},
       {false, false},
       {{0, 2}, {1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the test that captures it by reference, so it outlives the callback.
    Heard heard;
    EnoughTest enough = AllAnsweredWhole(
        {NumberedModule(1).id, NumberedModule(2).id},
        [&heard](std::size_t seen, std::size_t all) { heard.emplace_back(seen, all); });
    FoundSite site;
    std::vector<bool> ends;
    for (const Bytes& answer : c.answers) {
      site.Take(answer, kFirstSender);
      // Asked after each answer, with the site as it then stands, so the results and the counts
      // heard line up one to one with the answers.
      ends.push_back(enough(site));
    }
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(heard, c.heard);
  }
}

}  // namespace
}  // namespace vorlanth
