// The state file a watch keeps between runs: what it holds comes back as it
// was, and anything that is not such a file of this version is refused
// whole, never half read.
#include "cli/commands/watch_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/frame_builders.h"
#include "support/site_builders.h"

namespace vorlanth::cli {
namespace {

using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;
using vorlanth::testing::SiteOfAnswers;

// A state with a module of each kind (answering, missing, gone), lasting
// problems, counters and times in it.
WatchState SomeState() {
  // Module 3 answers with module 1's address, in every round. This gives the state a problem that
  // lasts, which the tests need in `standing`.
  ModuleReply twin = NumberedModule(3);
  twin.ip = NumberedModule(1).ip;
  ModuleReply odd_name = NumberedModule(2);
  // The quotes and the backslash in the name have to be escaped in the JSON and come back
  // unchanged.
  const std::string name = "Hall \"East\" \\ 2";
  odd_name.name.assign(name.begin(), name.end());
  SiteWatch watch(2, {});
  // Module 4 is in the first round only and module 2 in the first two, so by the end they have
  // missed three rounds and two, while modules 1 and 3 answered throughout.
  watch.TakeRound(SiteOfAnswers({NumberedModule(1), odd_name, NumberedModule(4), twin}));
  watch.TakeRound(SiteOfAnswers({NumberedModule(1), odd_name, twin}));
  watch.TakeRound(SiteOfAnswers({NumberedModule(1), twin}));
  watch.TakeRound(SiteOfAnswers({NumberedModule(1), twin}));
  WatchState state;
  state.plan = "/etc/vorlanth/site.csv";
  state.watch = watch.Remember();
  state.metrics.changes_ours = 3;
  // This is the largest unsigned 64-bit number. Passing it through a double or a signed integer
  // would change it, so it shows that the counter is kept whole.
  state.metrics.changes_other = 18446744073709551615u;
  // The quarter second has an exact binary form, so the times can be compared for equality after
  // the round trip.
  state.metrics.last_success = 1798765432.25;
  state.metrics.found = 2;
  state.metrics.last_seen[{"02:4D:53:00:00:01", ""}] = 1798765432.25;
  state.last_search_start = "2027-01-04T03:55:00.123Z";
  return state;
}

TEST(WatchStateTest, WhatIsWrittenIsReadBackAsItWas) {
  const WatchState state = SomeState();
  // These two checks keep the comparison below from passing on an empty state: all four modules
  // are still known, the absent ones included, and there is a problem to write.
  ASSERT_EQ(state.watch.known.size(), 4u);
  ASSERT_FALSE(state.watch.standing.empty());
  const std::optional<WatchState> read = ReadWatchState(WatchStateJson(state));
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, state);
  // A state with nothing in it yet must also be readable, not be taken for a damaged file.
  EXPECT_EQ(ReadWatchState(WatchStateJson(WatchState{})), WatchState{});
}

TEST(WatchStateTest, AnythingElseIsRefused) {
  const std::string good = WatchStateJson(SomeState());
  // Each edit starts from a fresh parse of the good text, so a row differs from it by its own edit
  // alone. Rows that change element 0 of `modules`, `standing` or `last_seen` need SomeState to
  // fill those lists.
  const auto edited = [&good](const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json json = nlohmann::json::parse(good);
    edit(json);
    return json.dump();
  };
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"empty", ""},
      {"not JSON", "garbage\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a JSON list", "[]"},
      {"an empty object", "{}"},
      {"another program's file", edited([](auto& j) { j["format"] = "something else"; })},
      {"another version", edited([](auto& j) { j["version"] = kWatchStateVersion + 1; })},
      {"a version as text", edited([](auto& j) { j["version"] = "1"; })},
      {"no plan key", edited([](auto& j) { j.erase("plan"); })},
      {"modules not a list", edited([](auto& j) {
         // The JSON library turns a braced list of pairs that start with a string into an object,
         // so `modules` becomes {"id":"x"} and not a list.
         j["modules"] = {{"id", "x"}};
       })},
      {"a module without its values", edited([](auto& j) { j["modules"][0].erase("ntp"); })},
      {"a negative missed count", edited([](auto& j) { j["modules"][0]["missed"] = -1; })},
      {"an unknown event", edited([](auto& j) { j["standing"][0]["event"] = "exploded"; })},
      {"a negative counter", edited([](auto& j) { j["changes"]["other"] = -4; })},
      {"a fractional counter", edited([](auto& j) { j["changes"]["vorlanth"] = 1.5; })},
      {"a time as text", edited([](auto& j) { j["last_seen"][0]["time"] = "now"; })},
  };
  // The unedited text has to be accepted first. Otherwise every row could be refused for a reason
  // unrelated to its edit.
  ASSERT_TRUE(ReadWatchState(good));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(ReadWatchState(row.text));
  }
}

}  // namespace
}  // namespace vorlanth::cli
