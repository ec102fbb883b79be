// vorlanth-cli watch against modsim: rounds that tell what changed, a round
// that could not search, and one round as a monitoring plugin's status.
#include <nlohmann/json.hpp>

#include "cli_run.h"
#include "support/time_servers.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A plan row needs seven commas for these eight columns. A cell left empty asks for nothing: the
// rows of both.csv give an id alone and the site still counts as planned.
constexpr const char* kPlanHeader = "id,mac,name,ip,mask,gateway,ntp,interval\n";

// Rounds one right after the other, and only `rounds` of them.
class QuickRounds {
 public:
  // setenv's last argument 1 replaces a value already set, so a second object in the same test
  // takes over the number of rounds from the first.
  explicit QuickRounds(int rounds) {
    ::setenv("VORLANTH_TEST_WATCH_GAP_MS", "0", 1);
    ::setenv("VORLANTH_TEST_WATCH_ROUNDS", std::to_string(rounds).c_str(), 1);
  }
  // The variables are removed, not put back as they were. Where two objects live to the end of a
  // test, the second removal finds nothing and does no harm.
  ~QuickRounds() {
    ::unsetenv("VORLANTH_TEST_WATCH_GAP_MS");
    ::unsetenv("VORLANTH_TEST_WATCH_ROUNDS");
  }
};

// Reads one JSON value from each line of the output. A line that does not parse fails the test
// with its text but stays in the result, so the count still matches the output.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The last argument false turns exceptions off: a bad line becomes a discarded value, which
    // the check below reports, and the lines after it are still read.
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
    EXPECT_FALSE(lines.back().is_discarded()) << line;
  }
  return lines;
}

// The lines about modules, without those about their time servers.
std::vector<nlohmann::json> ModuleEvents(const std::vector<nlohmann::json>& lines) {
  // Each line must be an object with an "event" key, since operator[] on a const json cannot add a
  // missing one.
  std::vector<nlohmann::json> kept;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept),
               [](const nlohmann::json& line) { return line["event"] != "ntp"; });
  return kept;
}

// modsim's modules' NTP server, served by chrony inside the namespace, so
// that a site's status is about its modules.
constexpr const char* kSiteTimeServer = "10.0.0.69";

// The first round is what later ones are compared with, so it reports no module. The second tells
// both changes, and the third, which sees the same site again, must add nothing: three rounds, two
// events.
TEST_F(CliEndToEndTest, WatchRoundsTellWhatChangedSinceTheFirst) {
  // Module 1 takes another NTP server from the second round's searches on;
  // module 2 answers only from then.
  StartModsim({"--module", "drift=13", "--module", "from=13"});
  const QuickRounds quick(3);
  const testing::CliRun run = testing::Cli({"watch", "--format", "json"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  const auto lines = ModuleEvents(JsonLines(run.out));
  // An assertion that ends the test, since the lines are indexed from here on.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0]["event"], "changed");
  EXPECT_EQ(lines[0]["id"], "02:4D:53:00:00:01");
  EXPECT_EQ(lines[0]["mac"], "06:4D:53:00:00:01");
  EXPECT_EQ(lines[0]["field"], "ntp");
  EXPECT_EQ(lines[0]["before"], "10.0.0.69");
  EXPECT_EQ(lines[0]["after"], "10.0.0.99");
  EXPECT_EQ(lines[1]["event"], "appeared");
  EXPECT_EQ(lines[1]["id"], "02:4D:53:00:00:02");
  for (const auto& line : lines) EXPECT_THAT((line["time"].get<std::string>()), StartsWith("20"));
  // The socket is let go between rounds and after the last.
  EXPECT_FALSE(testing::ToolPortBound());
}

// Two modules are there to be found, so a failed search taken for an empty site would be a false
// report. The other socket stays open until the test ends, and both rounds meet it.
TEST_F(CliEndToEndTest, AWatchRoundThatCannotSearchIsAFailedRoundNotAnEmptySite) {
  StartModsim({"--count", "2"});
  const QuickRounds quick(2);
  UdpServer other;
  other.Open();
  const testing::CliRun run = testing::Cli({"watch"});
  EXPECT_THAT(run.out, HasSubstr("this round could not search"));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("gone")));
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("appeared")));
}

// The exit status follows the convention for Nagios plugins: 0 OK, 1 WARNING, 2 CRITICAL, 3
// UNKNOWN. The monitoring system goes by that number; the text is for people.
TEST_F(CliEndToEndTest, WatchOnceAsAPluginTellsTheSiteByItsExitStatus) {
  const std::string both = Write("both.csv", std::string(kPlanHeader) +
                                                 "02:4D:53:00:00:01,,,,,,,\n"
                                                 "02:4D:53:00:00:02,,,,,,,\n");
  const std::string first =
      Write("first.csv", std::string(kPlanHeader) + "02:4D:53:00:00:01,,,,,,10.0.0.5,\n");
  // Intervals count in hundredths of a second: 600 is 6 s, and the limit of 15 s is 1500. In
  // "missing=1;0;5;0" the fields are value, warning range, critical range and minimum. One missing
  // module is outside the range 0 but inside 0 to 5, so the status is 1, where the same site
  // without -w and -c gives 2.
  const struct {
    const char* name;
    std::vector<std::string> modsim;
    std::vector<std::string> arguments;
    int status;
    const char* said;
  } rows[] = {
      {"as planned", {"--count", "2"}, {"--plan", both}, 0, "VORLANTH OK - 2 modules"},
      {"a setting differs and a module is not planned",
       {"--count", "2"},
       {"--plan", first},
       1,
       "VORLANTH WARNING"},
      {"an interval under 15 s", {"--module", "interval=600"}, {}, 1, "polling interval of 600"},
      {"a planned module missing", {"--count", "1"}, {"--plan", both}, 2, "VORLANTH CRITICAL"},
      {"a missing module the critical range allows, past the warning one",
       {"--count", "1"},
       {"--plan", both, "-w", "0", "-c", "5"},
       1,
       "missing=1;0;5;0"},
      {"two modules on one IP",
       {"--count", "1", "--module", "ip=10.0.0.1"},
       {},
       2,
       "shares its ip"},
  };
  // Declared outside the loop so that it answers during every row. A server that does not answer
  // is a warning of its own and would turn the first row's 0 into 1.
  const vorlanth::testing::TimeServers site_server(kSiteTimeServer, 2);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row counts on this call to replace the site of the row before: a planned module is
    // missing with "--count 1" only if the earlier second module is gone.
    StartModsim(row.modsim);
    std::vector<std::string> arguments = {"watch", "--once", "--format", "nagios"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const testing::CliRun run = testing::Cli(arguments);
    EXPECT_EQ(run.status, row.status) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(row.said));
  }
}

// Five modules name four servers, and a server is told once a round however many modules use it.
// Two rounds therefore give eight events, not ten.
TEST_F(CliEndToEndTest, WatchTellsEachNtpServerOnceARoundAsThisPcSeesIt) {
  // chrony, a kiss-o'-death, a server not synchronised, nothing listening;
  // the third module shares the first one's server.
  const vorlanth::testing::TimeServers servers("127.0.0.5", 3,
                                               {{"127.0.0.6", "kod:RATE"}, {"127.0.0.7", "leap3"}});
  StartModsim({"--module", "ntp=127.0.0.5", "--module", "ntp=127.0.0.6", "--module",
               "ntp=127.0.0.5", "--module", "ntp=127.0.0.7", "--module", "ntp=127.0.0.9"});
  const QuickRounds quick(2);
  const testing::CliRun json = testing::Cli({"watch", "--format", "json"});
  EXPECT_EQ(json.status, kExitDone) << json.err;
  // The rows stand in the order in which the events must come within a round.
  const struct {
    const char* server;
    const char* state;
    // Held as JSON so that the last row can ask for null: a server that gave no answer has no
    // stratum, which is not the same as the 0 of a kiss-o'-death.
    nlohmann::json stratum;
    const char* code;
  } expected[] = {
      {"127.0.0.5", "answers", 3, ""},
      {"127.0.0.6", "kiss-o'-death", 0, "RATE"},
      {"127.0.0.7", "unsynchronised", 2, ""},
      {"127.0.0.9", "no answer", nullptr, ""},
  };
  std::vector<nlohmann::json> ntp;
  for (const auto& line : JsonLines(json.out)) {
    if (line["event"] == "ntp") ntp.push_back(line);
  }
  ASSERT_EQ(ntp.size(), 2 * std::size(expected)) << json.out;
  for (std::size_t i = 0; i < ntp.size(); ++i) {
    // The remainder starts the table again for the second round: with four rows, event 5 is
    // compared with row 1, 127.0.0.6.
    const auto& row = expected[i % std::size(expected)];
    SCOPED_TRACE(row.server);
    EXPECT_EQ(ntp[i]["server"], row.server);
    EXPECT_EQ(ntp[i]["state"], row.state);
    EXPECT_EQ(ntp[i]["stratum"], row.stratum);
    EXPECT_EQ(ntp[i]["code"], row.code);
    EXPECT_THAT((ntp[i]["time"].get<std::string>()), StartsWith("20"));
  }
  // The server runs on this machine and shares its clock, so the offset must be near zero, on
  // either side of it. A kiss-o'-death gives no time to compare, hence null and not 0.
  EXPECT_LT(std::abs(ntp[0]["offset"].get<double>()), 0.1);
  EXPECT_TRUE(ntp[1]["offset"].is_null());

  // Takes over from `quick`, which is still alive: the run below makes one round.
  const QuickRounds once(1);
  const testing::CliRun lines = testing::Cli({"watch"});
  // The "Z " before and the line break after tie the match to the whole message, from the end of
  // the time stamp to the end of the line.
  EXPECT_THAT(lines.out, HasSubstr("Z NTP server 127.0.0.5 answers this PC (stratum 3)\n"));
  EXPECT_THAT(lines.out, HasSubstr("Z NTP server 127.0.0.6 turns this PC away (kiss-o'-death "
                                   "RATE)\n"));
  EXPECT_THAT(lines.out, HasSubstr("Z NTP server 127.0.0.7 answers this PC but is not "
                                   "synchronised itself (stratum 2)\n"));
  EXPECT_THAT(lines.out, HasSubstr("Z NTP server 127.0.0.9 does not answer this PC\n"));
}

TEST_F(CliEndToEndTest, AWatchPluginWarnsOfAnNtpServerInTroubleAndNamesIt) {
  const vorlanth::testing::TimeServers servers("127.0.0.5", 2,
                                               {{"127.0.0.6", "kod:RATE"}, {"127.0.0.7", "leap3"}});
  const struct {
    const char* name;
    std::vector<std::string> modules;
    std::vector<std::string> arguments;
    int status;
    const char* said;
  } rows[] = {
      {"a kiss-o'-death and one not synchronised",
       {"ntp=127.0.0.6", "ntp=127.0.0.5", "ntp=127.0.0.7"},
       {},
       1,
       "VORLANTH WARNING - 3 modules, 0 planned missing; NTP server 127.0.0.6 turns this PC away "
       "(kiss-o'-death RATE), NTP server 127.0.0.7 answers this PC but is not synchronised "
       "itself (stratum 2) |"},
      {"no answer", {"ntp=127.0.0.9"}, {}, 1, "; NTP server 127.0.0.9 does not answer this PC |"},
      {"no answer, critical",
       {"ntp=127.0.0.9"},
       {"--ntp-critical"},
       2,
       "VORLANTH CRITICAL - 1 modules, 0 planned missing; NTP server 127.0.0.9"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> modsim;
    // Every module needs its own "--module" before it: three modules become six arguments.
    for (const std::string& module : row.modules) modsim.insert(modsim.end(), {"--module", module});
    StartModsim(modsim);
    std::vector<std::string> arguments = {"watch", "--once", "--format", "nagios"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const testing::CliRun run = testing::Cli(arguments);
    EXPECT_EQ(run.status, row.status) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(row.said));
  }
}

// The interval stays at 600 for both rounds, so the second has nothing new to say about it.
TEST_F(CliEndToEndTest, WatchTellsAShortIntervalOnceForEachValueItIsSeenWith) {
  StartModsim({"--module", "interval=600"});
  const QuickRounds quick(2);
  const testing::CliRun lines = testing::Cli({"watch"});
  const std::string said = "module 02:4D:53:00:00:01 has a polling interval of 600, under 1500";
  EXPECT_THAT(lines.out, HasSubstr(said));
  // The first and the last place found are the same when the text occurs once. They would also be
  // equal if it were absent, which is why the check above comes first.
  EXPECT_EQ(lines.out.find(said), lines.out.rfind(said)) << lines.out;
  const QuickRounds once(1);
  const testing::CliRun json = testing::Cli({"watch", "--format", "json"});
  const auto events = ModuleEvents(JsonLines(json.out));
  // One round is enough here: a short interval is told in the first round, unlike a change, which
  // needs an earlier round to compare with.
  ASSERT_EQ(events.size(), 1u) << json.out;
  EXPECT_EQ(events[0]["event"], "interval under 15 s");
  EXPECT_EQ(events[0]["id"], "02:4D:53:00:00:01");
  EXPECT_EQ(events[0]["mac"], "06:4D:53:00:00:01");
  // The value is the text "600", not a JSON number.
  EXPECT_EQ(events[0]["after"], "600");
}

TEST_F(CliEndToEndTest, AWatchPluginThatCannotJudgeIsUnknown) {
  const std::string bad_plan = Write("bad.csv", std::string(kPlanHeader) + "zz,,,,,,,\n");
  // These rows fail on their arguments or their plan, so they run before any modsim is started.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* said;
  } rows[] = {
      {"no --once", {"watch", "--format", "nagios"}, "--format nagios goes with --once"},
      {"an unknown option", {"watch", "--once", "--format", "nagios", "--bogus"}, "--bogus"},
      {"a range that is none", {"watch", "--once", "--format", "nagios", "-w", "1:x"}, "1:x"},
      {"a bad plan", {"watch", "--once", "--format", "nagios", "--plan", bad_plan}, "bad.csv"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CliRun run = testing::Cli(row.arguments);
    EXPECT_EQ(run.status, 3);
    // Both streams are searched, so a row does not depend on which of them carries the message.
    EXPECT_THAT(run.out + run.err, HasSubstr(row.said));
  }
  StartModsim({"--count", "1"});
  UdpServer other;
  other.Open();
  const testing::CliRun held = testing::Cli({"watch", "--once", "--format", "nagios"});
  // The arguments are good this time and the search itself fails. That is 3 as well: reporting the
  // module as missing would claim something the round did not see.
  EXPECT_EQ(held.status, 3);
  EXPECT_THAT(held.out, StartsWith("VORLANTH UNKNOWN - this round could not search"));
}

// 59 is the largest whole number of seconds below a minute. No modsim runs, so the refusal rests
// on the value alone.
TEST_F(CliEndToEndTest, AWatchIntervalUnderAMinuteIsRefusedByItsValue) {
  const testing::CliRun run = testing::Cli({"watch", "--every", "59"});
  EXPECT_EQ(run.status, kExitRejected);
  EXPECT_THAT(run.err, HasSubstr("--every: 59 seconds is too short"));
}

}  // namespace
}  // namespace vorlanth::cli
