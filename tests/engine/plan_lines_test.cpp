// A plan's lines held against what a search found: which module each line
// names, what it would write, the lines the address checks take, an ID and
// a module MAC that disagree, and when a search may end early.
#include "engine/plan_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/frame_builders.h"

namespace vorlanth {
namespace {

using ::testing::ElementsAre;
using vorlanth::testing::NumberedModule;

// Every answer in these tests comes from this one origin, so answers here become separate modules
// by ID or module MAC, not by sender.
constexpr DatagramOrigin kSender{0x0A000001, 50000};

// Takes the answers in list order, so with distinct IDs the nth answer becomes Modules()[n - 1].
// The tests rely on that when they look a module up by position.
FoundSite SiteOf(std::initializer_list<vorlanth::testing::ModuleReply> answers) {
  FoundSite site;
  for (const auto& answer : answers) site.Take(answer.Datagram(), kSender);
  return site;
}

// Names the module by ID alone. A test that needs a module MAC on the line sets it afterwards, or
// builds the PlanLine itself.
PlanLine LineFor(int line, int module, const PlannedSettings& planned = {}) {
  return {.line = line, .id = NumberedModule(module).id, .mac = std::nullopt, .planned = planned};
}

// The pointers lead into the caller's vector, which must outlive them and must not grow meanwhile.
// The callers therefore keep their lines in a named local and do not pass a temporary.
std::vector<const PlanLine*> Pointers(const std::vector<PlanLine>& lines) {
  std::vector<const PlanLine*> pointers;
  pointers.reserve(lines.size());
  for (const PlanLine& line : lines) pointers.push_back(&line);
  return pointers;
}

TEST(PlanLinesTest, EachLineKnowsItsModuleWhatDiffersAndAnEarlierLineForTheSameModule) {
  const FoundSite site = SiteOf({NumberedModule(1), NumberedModule(2)});
  PlannedSettings new_ip;
  new_ip.ip = Ipv4Address{10, 9, 9, 9};
  PlannedSettings own_ip;
  // The address module 2 already shows. The line plans a setting, yet nothing would differ once it
  // is written.
  own_ip.ip = NumberedModule(2).ip;
  // This line reaches module 2 by its module MAC, where the line numbered 3 reaches it by ID. The
  // two must still be seen as one module.
  PlanLine by_mac{
      .line = 5, .id = std::nullopt, .mac = NumberedModule(2).module_mac, .planned = new_ip};
  // Line numbers run from 2 to 5 while positions run from 0 to 3, so a mix-up of the two shows
  // below. Module 7 never answered this site.
  const std::vector<PlanLine> lines = {LineFor(2, 1, new_ip), LineFor(3, 2, own_ip),
                                       LineFor(4, 7, new_ip), by_mac};

  const std::vector<ResolvedLine> resolved = ResolvePlan(Pointers(lines), site);

  ASSERT_EQ(resolved.size(), 4u);
  EXPECT_EQ(resolved[0].resolution.state, Resolution::State::Found);
  EXPECT_THAT(resolved[0].differences, ElementsAre(SettingField::Ip));
  ASSERT_TRUE(resolved[0].settings);
  EXPECT_EQ(resolved[0].settings->ip, (Ipv4Address{10, 9, 9, 9}));
  EXPECT_EQ(resolved[0].settings->mask, NumberedModule(1).mask) << "what is not planned is kept";
  EXPECT_TRUE(resolved[1].differences.empty()) << "its own address is no change";
  // Without a difference there are no settings to write, so the optional stays empty and does not
  // repeat the present ones.
  EXPECT_FALSE(resolved[1].settings);
  EXPECT_EQ(resolved[2].resolution.state, Resolution::State::NotFound);
  EXPECT_EQ(resolved[3].resolution.module, resolved[1].resolution.module);
  // This is the earlier line's number, 3, and not its position, 1.
  EXPECT_EQ(resolved[3].same_module_as, 3);

  // Only the first line for a module, and only one that changes it, is
  // checked as a change.
  const std::vector<PlannedModule> changes = PlannedChanges(resolved);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].line, 2);
  EXPECT_TRUE(changes[0].ip_planned);
  // The settings to write carry a mask, kept from the module, but the change still tells that the
  // plan did not ask for one.
  EXPECT_FALSE(changes[0].mask_planned);
}

TEST(PlanLinesTest, AnIdAndAModuleMacDisagreeOnlyWhenTheModuleShowsAnotherMac) {
  auto short_answer = NumberedModule(3);
  FoundSite site = SiteOf({NumberedModule(1), NumberedModule(2)});
  auto cut = short_answer.Datagram();
  // The cut falls right before the module MAC, so module 3 answers with its ID but shows no MAC at
  // all.
  cut.resize(kModuleMacOffset);
  // The table below holds a pointer into the site's modules, so this last answer has to be taken
  // before the table is built.
  site.Take(cut, kSender);
  const struct {
    const char* name;
    std::optional<MacAddress> mac;
    int module;
    bool disagree;
    // The module that does show the planned MAC. It is null when none does, and also in the rows
    // where no disagreement is expected.
    const FoundModule* mac_is_of;
  } cases[] = {
      {"no MAC given", std::nullopt, 1, false, nullptr},
      {"its own MAC", NumberedModule(1).module_mac, 1, false, nullptr},
      {"another module's MAC", NumberedModule(2).module_mac, 1, true, &site.Modules()[1]},
      {"a MAC no module shows", NumberedModule(9).module_mac, 1, true, nullptr},
      {"a module whose answer stopped before its MAC", NumberedModule(2).module_mac, 3, false,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlanLine line = LineFor(1, c.module);
    line.mac = c.mac;
    // Modules are numbered from 1 and stored from 0. Module 3, the cut answer, is at position 2.
    const FoundModule& module = site.Modules()[static_cast<std::size_t>(c.module - 1)];
    const auto disagreement = IdAndMacDisagreement(line, module, site);
    ASSERT_EQ(disagreement.has_value(), c.disagree);
    // Past this point c.mac is set, because the row without a MAC expects no disagreement. The
    // dereference below depends on that.
    if (!disagreement) continue;
    EXPECT_EQ(disagreement->id, NumberedModule(c.module).id);
    EXPECT_EQ(disagreement->planned_mac, *c.mac);
    EXPECT_EQ(disagreement->module_mac, NumberedModule(c.module).module_mac);
    EXPECT_EQ(disagreement->mac_is_of, c.mac_is_of);
  }
}

TEST(PlanLinesTest, ASearchEndsEarlyOnlyOnceEveryLinesModuleShowsItsPlanAndNoSecondAnswersForIt) {
  PlannedSettings other_ip;
  other_ip.ip = Ipv4Address{10, 9, 9, 9};
  auto second_of_one = NumberedModule(1);
  // The same ID with another module MAC makes this a second module, not a repeat of the first.
  second_of_one.module_mac[0] = 0x66;
  const struct {
    const char* name;
    std::vector<vorlanth::testing::ModuleReply> answers;
    PlannedSettings planned_for_first;
    bool ends_after_last;
  } cases[] = {
      {"both show their plan", {NumberedModule(1), NumberedModule(2)}, {}, true},
      {"one still to answer", {NumberedModule(1)}, {}, false},
      {"one would change", {NumberedModule(1), NumberedModule(2)}, other_ip, false},
      {"a second module under the first one's ID",
       {NumberedModule(1), second_of_one, NumberedModule(2)},
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PlanLine> lines = {LineFor(1, 1), LineFor(2, 2)};
    // The callback is given the line's position in the vector, not its line number: position 0 is
    // the line numbered 1.
    NothingToChangeTest enough(Pointers(lines), [&](std::size_t line, const FoundModule&) {
      return line == 0 ? c.planned_for_first : PlannedSettings{};
    });
    FoundSite site;
    bool ended = false;
    for (const auto& answer : c.answers) {
      // Checked before the next answer is taken, so an end reported after any answer but the last
      // fails the case. The last result is compared after the loop.
      ASSERT_FALSE(ended) << "ended before every answer was in";
      site.Take(answer.Datagram(), kSender);
      ended = enough(site);
    }
    EXPECT_EQ(ended, c.ends_after_last);
  }
}

}  // namespace
}  // namespace vorlanth
