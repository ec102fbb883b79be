// What a watch tells from one round of a site to the next: modules that
// come, go and come back, settings that change, what a plan does not hold,
// and identities two modules share.
#include "engine/site_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/module_id.h"
#include "support/frame_builders.h"
#include "support/site_builders.h"

namespace vorlanth {
namespace {

using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;
using vorlanth::testing::SiteOfAnswers;

using Round = std::vector<ModuleReply>;

// Gives the ID as text, to be matched against `event.id`, so that the expected lines can be built
// from a module's number.
std::string Id(int module) { return ModuleIdText(NumberedModule(module).id); }

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// kind added later. The "?" after it is reached only by a value that is none of the enumerators
// listed.
const char* KindWord(WatchEventKind kind) {
  switch (kind) {
    case WatchEventKind::Appeared:
      return "appeared";
    case WatchEventKind::Gone:
      return "gone";
    case WatchEventKind::Back:
      return "back";
    case WatchEventKind::Changed:
      return "changed";
    case WatchEventKind::DiffersFromPlan:
      return "differs";
    case WatchEventKind::Unplanned:
      return "unplanned";
    case WatchEventKind::PlannedMissing:
      return "missing";
    case WatchEventKind::Shared:
      return "shared";
  }
  return "?";
}

// "kind ID" and, for a field, " field before>after".
std::vector<std::string> Described(const std::vector<WatchEvent>& events) {
  std::vector<std::string> lines;
  for (const WatchEvent& event : events) {
    std::string line = std::string(KindWord(event.kind)) + ' ' + event.id;
    if (!event.field.empty()) line += ' ' + event.field + ' ' + event.before + '>' + event.after;
    lines.push_back(line);
  }
  return lines;
}

// Differs from NumberedModule(module) in the NTP address alone, so a watch that has seen both may
// tell of one changed field and no more.
ModuleReply WithNtp(int module, Ipv4Address ntp) {
  ModuleReply reply = NumberedModule(module);
  reply.ntp = ntp;
  return reply;
}

// Each row's rounds, and the events of every round but the first, which
// is the baseline and tells nothing.
struct RoundsRow {
  const char* name;
  // The K of the row names: how many rounds in a row a module must be missing before it is told as
  // gone.
  int missing_after;
  std::vector<Round> rounds;
  // One entry shorter than `rounds`: events[0] belongs to the second round. An empty inner list
  // means that the round must tell nothing.
  std::vector<std::vector<std::string>> events;
};

TEST(SiteWatchTest, RoundsWithoutAPlanAreHeldAgainstTheFirst) {
  const ModuleReply one = NumberedModule(1);
  const ModuleReply two = NumberedModule(2);
  // With K = 2 and module 2 missing from the second round on, the second round is silent, the
  // third tells "gone" and the fourth is silent again, since an absence is told once. An answer
  // before K is reached leaves no trace, neither "gone" nor "back". A module that comes back is
  // still held against its settings from before it went, so "back" can be followed by "changed" in
  // the same round.
  const RoundsRow rows[] = {
      {"nothing changes", 2, {{one, two}, {one, two}}, {{}}},
      {"a module appears", 2, {{one}, {one, two}, {one, two}}, {{"appeared " + Id(2)}, {}}},
      {"a module is gone only after K rounds missing",
       2,
       {{one, two}, {one}, {one}, {one}},
       {{}, {"gone " + Id(2)}, {}}},
      {"one round missing is gone when K is 1", 1, {{one, two}, {one}}, {{"gone " + Id(2)}}},
      {"a missing module that answers before K is nothing",
       2,
       {{one, two}, {one}, {one, two}},
       {{}, {}}},
      {"a gone module comes back",
       1,
       {{one, two}, {one}, {one, two}},
       {{"gone " + Id(2)}, {"back " + Id(2)}}},
      {"a setting changes",
       2,
       {{one, two}, {one, WithNtp(2, {10, 0, 0, 7})}, {one, WithNtp(2, {10, 0, 0, 7})}},
       {{"changed " + Id(2) + " ntp 192.168.0.69>10.0.0.7"}, {}}},
      {"a module back with other settings",
       1,
       {{one, two}, {one}, {one, WithNtp(2, {10, 0, 0, 7})}},
       {{"gone " + Id(2)}, {"back " + Id(2), "changed " + Id(2) + " ntp 192.168.0.69>10.0.0.7"}}},
  };
  for (const RoundsRow& row : rows) {
    SCOPED_TRACE(row.name);
    SiteWatch watch(row.missing_after, {});
    // The empty plan leaves this first round as the only thing to compare with, so it has to be
    // taken before the loop and must itself be silent.
    EXPECT_TRUE(watch.TakeRound(SiteOfAnswers(row.rounds.front())).empty());
    for (std::size_t i = 1; i < row.rounds.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(i + 1));
      EXPECT_EQ(Described(watch.TakeRound(SiteOfAnswers(row.rounds[i]))), row.events[i - 1]);
    }
  }
}

TEST(SiteWatchTest, EveryChangeIsToldAsTheCauseSaysIt) {
  std::vector<WatchEvent> asked;
  const ChangeAuthor ours{.run = "run-1", .user = "tech"};
  // The third argument is asked about a change and returns its author. Each question is recorded,
  // so the test can check both how often it is asked and what it is shown.
  SiteWatch watch(2, {}, [&](const WatchEvent& change) {
    asked.push_back(change);
    return ChangeAuthor(ours);
  });
  watch.TakeRound(SiteOfAnswers({NumberedModule(1)}));
  const std::vector<WatchEvent> events =
      watch.TakeRound(SiteOfAnswers({WithNtp(1, {10, 0, 0, 7})}));
  // Counts the questions of both rounds, so it also shows that the baseline round asked nothing.
  // Being an ASSERT, it stops the test before asked[0] could index an empty vector.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].field, "ntp");
  EXPECT_EQ(asked[0].after, "10.0.0.7");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, WatchEventKind::Changed);
  // The author the callback returned has to arrive in the event unchanged.
  EXPECT_EQ(events[0].by, ours);
}

TEST(SiteWatchTest, WithoutACauseEveryChangeIsSomeoneElses) {
  SiteWatch watch(2, {});
  watch.TakeRound(SiteOfAnswers({NumberedModule(1)}));
  const std::vector<WatchEvent> events =
      watch.TakeRound(SiteOfAnswers({WithNtp(1, {10, 0, 0, 7})}));
  ASSERT_EQ(events.size(), 1u);
  // With no callback to name an author, the change is still told, but `by` must not pass for one
  // of our own.
  EXPECT_FALSE(events[0].by.Ours());
}

// The line names its module by ID alone, as `mac` stays empty. With the default `planned` it asks
// for no setting, only that the module be there.
PlanLine LineFor(int line, int module, const PlannedSettings& planned = {}) {
  return {.line = line, .id = NumberedModule(module).id, .mac = std::nullopt, .planned = planned};
}

TEST(SiteWatchTest, APlanIsTheDesiredStateAndTheModulesAllowed) {
  PlannedSettings planned_ntp;
  planned_ntp.ntp = Ipv4Address{10, 0, 0, 7};
  // Only module 1 has a planned setting. Module 2 is listed without any, so whatever settings it
  // shows are as planned, while module 3 is not listed at all.
  const std::vector<PlanLine> plan = {LineFor(2, 1, planned_ntp), LineFor(3, 2)};
  const ModuleReply one = NumberedModule(1);
  const ModuleReply two = NumberedModule(2);
  const ModuleReply three = NumberedModule(3);
  struct Row {
    const char* name;
    std::vector<Round> rounds;
    std::vector<std::vector<std::string>> events;  // of every round
    std::size_t missing;                           // after the last
  };
  const Row rows[] = {
      {"as planned", {{WithNtp(1, {10, 0, 0, 7}), two}}, {{}}, 0},
      {"a setting differs, told once while it lasts",
       {{one, two}, {one, two}},
       {{"differs " + Id(1) + " ntp 10.0.0.7>192.168.0.69"}, {}},
       0},
      {"a module the plan does not name",
       {{WithNtp(1, {10, 0, 0, 7}), two, three}},
       {{"unplanned " + Id(3)}},
       0},
      {"a planned module missing from the first round",
       {{WithNtp(1, {10, 0, 0, 7})}},
       {{"missing " + Id(2)}},
       1},
      {"a planned module that answers again is missing no more",
       {{WithNtp(1, {10, 0, 0, 7})}, {WithNtp(1, {10, 0, 0, 7}), two}},
       {{"missing " + Id(2)}, {}},
       0},
      {"a planned module once seen is gone only after K rounds missing",
       {{WithNtp(1, {10, 0, 0, 7}), two}, {WithNtp(1, {10, 0, 0, 7})}, {WithNtp(1, {10, 0, 0, 7})}},
       {{}, {}, {"gone " + Id(2)}},
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SiteWatch watch(2, plan);
    for (std::size_t i = 0; i < row.rounds.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(i + 1));
      // Indexed by `i` itself, unlike the test without a plan, because here the first round has
      // expected events too.
      EXPECT_EQ(Described(watch.TakeRound(SiteOfAnswers(row.rounds[i]))), row.events[i]);
    }
    // This is the state after the last round, not a tally of events: a module told as missing in
    // round 1 that answers in round 2 leaves 0, and a planned module that is gone counts as 1.
    EXPECT_EQ(watch.PlannedMissingCount(), row.missing);
  }
}

TEST(SiteWatchTest, SharedIdentitiesAreToldWithTheOtherModule) {
  // Each twin keeps module 2's own ID and borrows one value from module 1, so the two remain
  // separate modules that share just that value.
  ModuleReply twin_ip = NumberedModule(2);
  twin_ip.ip = NumberedModule(1).ip;
  ModuleReply twin_name = NumberedModule(2);
  twin_name.name = NumberedModule(1).name;
  struct Row {
    const char* name;
    Round round;
    std::vector<std::string> events;
  };
  // A shared value is told in the very first round, even without a plan, and once for the pair:
  // under module 1, with module 2 as the other.
  const Row rows[] = {
      {"one IP", {NumberedModule(1), twin_ip}, {"shared " + Id(1) + " ip " + Id(2) + ">10.0.0.1"}},
      {"one name",
       {NumberedModule(1), twin_name},
       {"shared " + Id(1) + " name " + Id(2) + ">MOD1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SiteWatch watch(2, {});
    EXPECT_EQ(Described(watch.TakeRound(SiteOfAnswers(row.round))), row.events);
  }
}

// A watch whose rounds are taken by processes one after another, each
// starting from what the one before remembered, tells what one long watch
// would.
TEST(SiteWatchTest, AWatchRestoredFromItsMemoryGoesOnAsOneLongWatch) {
  PlannedSettings planned_ntp;
  planned_ntp.ntp = Ipv4Address{10, 0, 0, 7};
  const std::vector<PlanLine> plan = {LineFor(2, 1, planned_ntp), LineFor(3, 2)};
  const ModuleReply one = NumberedModule(1);
  const ModuleReply two = NumberedModule(2);
  const ModuleReply moved = WithNtp(2, {10, 0, 0, 7});
  ModuleReply twin_ip = NumberedModule(3);
  twin_ip.ip = one.ip;
  struct Row {
    const char* name;
    bool planned;
    int missing_after;
    std::vector<Round> rounds;
  };
  // Each row needs something carried over from round to round. With K = 3, for example, each fresh
  // watch sees only one round without module 2, so "gone" can come in the fourth round only if the
  // count of missed rounds is part of the memory.
  const Row rows[] = {
      {"a change between rounds", false, 2, {{one, two}, {one, moved}, {one, moved}}},
      {"a module appears after the baseline", false, 2, {{one}, {one, two}, {one, two}}},
      {"gone after K rounds, then back", false, 3, {{one, two}, {one}, {one}, {one}, {one, two}}},
      {"a shared IP told once while it lasts", false, 2, {{one, twin_ip}, {one, twin_ip}, {one}}},
      {"plan problems told once while they last",
       true,
       2,
       {{one}, {one}, {one, two}, {WithNtp(1, {10, 0, 0, 7}), two, twin_ip}}},
      {"a planned module gone", true, 1, {{one, two}, {one}, {one}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<PlanLine> lines = row.planned ? plan : std::vector<PlanLine>{};
    SiteWatch long_watch(row.missing_after, lines);
    SiteWatch::Memory memory;
    for (std::size_t i = 0; i < row.rounds.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(i + 1));
      SiteWatch fresh(row.missing_after, lines);
      // The first process has nothing to restore. The check below then requires a new watch to
      // remember the same as a default-made Memory, and in later rounds that restoring and
      // remembering give back what was put in.
      if (i > 0) fresh.Restore(memory);
      EXPECT_EQ(fresh.Remember(), memory);
      const std::vector<WatchEvent> told = fresh.TakeRound(SiteOfAnswers(row.rounds[i]));
      // Both watches take the same round, and the events are compared themselves rather than as
      // Described lines.
      EXPECT_EQ(told, long_watch.TakeRound(SiteOfAnswers(row.rounds[i])));
      EXPECT_EQ(fresh.PlannedMissingCount(), long_watch.PlannedMissingCount());
      EXPECT_EQ(fresh.StandingProblems(), long_watch.StandingProblems());
      // Saved only after the round is taken, so that the next turn's watch starts from this round
      // and not from the one before.
      memory = fresh.Remember();
    }
  }
}

}  // namespace
}  // namespace vorlanth
