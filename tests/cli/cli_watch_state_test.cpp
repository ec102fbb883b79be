// vorlanth-cli watch --once --state against modsim: runs one after another,
// as a timer or a monitoring system starts them, are the rounds of one long
// watch; a state file that is not one is refused and the run is a baseline.
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "support/time_servers.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kModule = "02:4D:53:00:00:01";

void NoChange(const std::string&) {}
void Configure(const std::string& journal) {
  const CliRun run =
      testing::Cli({"configure", kModule, "--name", "Hall B", "--no-verify", "--journal", journal});
  EXPECT_EQ(run.status, kExitDone) << run.err;
}

// Two runs with one state, and what is between them.
struct BetweenRunsRow {
  const char* name;
  std::vector<std::string> modsim;  // drift=13: from the second run's search on
  void (*change)(const std::string& journal);
  std::vector<std::string> format;
  int status;
  std::vector<std::string> said;
  const char* counted;
};

class WatchOnceWithAStateTest : public CliEndToEndTest {
 protected:
  // `once_more`: the first row's state is taken by a third run as well.
  void RunRows(const std::vector<BetweenRunsRow>& rows, bool once_more) {
    const vorlanth::testing::TimeServers site_server("10.0.0.69", 2);
    for (const auto& row : rows) {
      SCOPED_TRACE(row.name);
      StartModsim(row.modsim);
      const std::string state = PathOf(std::string(row.name) + ".json");
      const std::string journal = PathOf(std::string(row.name) + ".jsonl");
      const std::string textfile = PathOf("site.prom");
      std::vector<std::string> arguments = {"watch",     "--once", "--state",    state,
                                            "--journal", journal,  "--textfile", textfile};
      arguments.insert(arguments.end(), row.format.begin(), row.format.end());
      const CliRun baseline = testing::Cli(arguments);
      EXPECT_EQ(baseline.status, kExitDone) << baseline.out << baseline.err;
      EXPECT_THAT(baseline.out, Not(HasSubstr("changed")));
      row.change(journal);
      const CliRun second = testing::Cli(arguments);
      EXPECT_EQ(second.status, row.status) << second.out << second.err;
      for (const std::string& said : row.said) EXPECT_THAT(second.out, HasSubstr(said));
      EXPECT_THAT(Read(textfile), HasSubstr(row.counted));
      if (!once_more) continue;
      // Told and counted once: the next run sees it no more, and keeps the count.
      once_more = false;
      const CliRun third = testing::Cli(arguments);
      EXPECT_THAT(third.out, Not(HasSubstr("changed")));
      EXPECT_THAT(Read(textfile), HasSubstr(row.counted));
    }
  }
};

TEST_F(WatchOnceWithAStateTest, AChangeBySomeoneElseBetweenRunsIsToldAndCritical) {
  RunRows(
      {
          {"as lines",
           {"--module", "drift=13"},
           NoChange,
           {},
           kExitDone,
           {"changed ntp: 10.0.0.69 -> 10.0.0.99; changed by someone else"},
           "vorlanth_changes_total{by=\"other\"} 1"},
          {"as a plugin",
           {"--module", "drift=13"},
           NoChange,
           {"--format", "nagios"},
           2,
           {"VORLANTH CRITICAL", "changed by someone else"},
           "vorlanth_changes_total{by=\"other\"} 1"},
      },
      true);
}

TEST_F(WatchOnceWithAStateTest, AJournaledConfigureBetweenRunsIsOursAndOk) {
  RunRows(
      {
          {"as JSON lines",
           {"--count", "1"},
           Configure,
           {"--format", "json"},
           kExitDone,
           {"\"event\":\"changed\"", "\"after\":\"Hall B\",\"by\":\"vorlanth\""},
           "vorlanth_changes_total{by=\"vorlanth\"} 1"},
          {"as a plugin",
           {"--count", "1"},
           Configure,
           {"--format", "nagios"},
           0,
           {"VORLANTH OK", "changed by vorlanth (run "},
           "vorlanth_changes_total{by=\"vorlanth\"} 1"},
      },
      false);
}

TEST_F(CliEndToEndTest, AModuleMissingFromMissingAfterRunsWithAStateIsGone) {
  StartModsim({"--count", "2"});
  const std::string state = PathOf("state.json");
  const std::vector<std::string> arguments = {"watch", "--once",          "--state",
                                              state,   "--missing-after", "2"};
  EXPECT_EQ(testing::Cli(arguments).status, kExitDone);
  StartModsim({"--count", "1"});
  const CliRun first_missed = testing::Cli(arguments);
  EXPECT_THAT(first_missed.out, Not(HasSubstr("gone")));
  const CliRun second_missed = testing::Cli(arguments);
  EXPECT_THAT(second_missed.out, HasSubstr("module 02:4D:53:00:00:02"));
  EXPECT_THAT(second_missed.out, HasSubstr("is gone (no answer in 2 rounds)"));
  StartModsim({"--count", "2"});
  EXPECT_THAT(testing::Cli(arguments).out,
              HasSubstr("module 02:4D:53:00:00:02 (06:4D:53:00:00:02) is back"));
}

TEST_F(CliEndToEndTest, AStateFileThatIsNotOneIsRefusedAndTheRunIsABaseline) {
  const std::string plan = Write("plan.csv", std::string("id,ntp\n") + kModule + ",10.0.0.69\n");
  const std::string other_plan = Write("other.csv", std::string("id,ntp\n") + kModule + ",\n");
  const struct {
    const char* name;
    std::string state;  // what the file holds; empty: what a watch of another plan left
    bool nagios;
    std::string said;
  } rows[] = {
      {"garbage", "garbage\n", false, "is not a watch state file of this version and is not taken"},
      {"another program's JSON", "{\"version\": 1}", true, "is not a watch state file"},
      {"another plan's", "", false, "was kept for another plan (" + other_plan + ")"},
  };
  const std::string state = PathOf("state.json");
  const vorlanth::testing::TimeServers site_server("10.0.0.69", 2);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> arguments = {"watch", "--once", "--plan", plan, "--state", state};
    if (row.nagios) arguments.insert(arguments.end(), {"--format", "nagios"});
    if (row.state.empty()) {
      // Module 1's NTP server differs from the second run's search on: the
      // other plan's state taken would tell it as a change.
      StartModsim({"--module", "drift=13"});
      const CliRun other =
          testing::Cli({"watch", "--once", "--plan", other_plan, "--state", state});
      ASSERT_EQ(other.status, kExitDone) << other.err;
    } else {
      StartModsim({"--count", "1"});
      Write("state.json", row.state);
    }
    const CliRun run = testing::Cli(arguments);
    EXPECT_THAT(run.err, HasSubstr(row.said));
    EXPECT_THAT(run.err, HasSubstr("this round starts again as the baseline"));
    EXPECT_THAT(run.out, Not(HasSubstr("changed")));
    EXPECT_THAT(run.out, HasSubstr(row.nagios ? "VORLANTH WARNING" : row.said));
    // The run's own state takes its place, and the next run goes on from it.
    EXPECT_THAT(Read(state), HasSubstr("\"vorlanth watch state\""));
    if (row.nagios) continue;
    const CliRun next = testing::Cli(arguments);
    EXPECT_THAT(next.err, Not(HasSubstr("baseline")));
    EXPECT_EQ(next.status, kExitDone) << next.out << next.err;
  }
}

}  // namespace
}  // namespace vorlanth::cli
