// vorlanth-cli against sites that misbehave: modules that answer short,
// share an ID, answer under another's ID, pretend to take a change or never
// answer; plans that would put two clocks on one address; files that cannot
// be written; runs stopped by a signal. Every outcome printed must be one the
// modules confirmed, and no user's file may be lost.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "cli/output/report.h"
#include "cli/plan/xlsx_sheet.h"
#include "cli_run.h"
#include "net/udp_server.h"
#include "support/child_process.h"

namespace vorlanth::cli {
namespace {

using ::testing::AllOf;
using testing::Cli;
using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::kConfigure;
using testing::kFactoryReset;
using testing::kSearch;
using ::testing::Not;
using ::testing::SizeIs;

class MisbehavingSiteTest : public CliEndToEndTest {
 protected:
  // The module IDs (bytes 141..146) of the configure requests modsim got,
  // in order.
  std::vector<int> ConfigureTargets() const {
    std::vector<int> targets;
    for (const auto& request : modsim_->Requests()) {
      if (request.command == kConfigure) targets.push_back(request.bytes.at(kTargetMacOffset + 5));
    }
    return targets;
  }
  // Runs the real program, its standard error to a file, and returns the
  // process once modsim has seen `requests` configure requests.
  pid_t StartProgramUntilConfigure(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {VORLANTH_CLI_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const pid_t pid = vorlanth::testing::Spawn(command, PathOf("program.err"));
    for (int wait = 0; wait < 1000 && RequestsOf(kConfigure, 1) == 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pid;
  }
  // The files the test's folder holds, its own plan, reports and links.
  std::vector<std::string> FolderFiles() const { return folder_.Names(); }
};

// The number becomes two hex digits, so IdOf(12) ends in 0C, not 12. Values from 0 to 255 keep the
// ID at 17 characters.
std::string IdOf(int n) {
  char text[32];
  std::snprintf(text, sizeof text, "02:4D:53:00:00:%02X", n);
  return text;
}

TEST_F(MisbehavingSiteTest, ShortAnswersAndSharedIdsAreListedAndNeverSentTo) {
  StartModsim({"--module", "length=150", "--module", "length=200", "--module",
               "id=02:4D:53:00:00:09", "--module", "id=02:4D:53:00:00:09", "--count", "1",
               "--module", "id=02:4D:53:00:00:05,mac=06:4D:53:00:00:05,source=127.0.0.7"});
  const CliRun search = Cli({"search", "--format", "csv"});
  EXPECT_EQ(search.status, kExitDone) << search.err;
  const auto rows = SearchRows(search);
  ASSERT_THAT(rows, SizeIs(6));
  // Only what the short answers carried; nothing made up from zeros. By
  // address, an answer without one last.
  EXPECT_THAT(rows[5], ElementsAre(IdOf(1), "", "子钟1", "", "", "", "", "", "incomplete"));
  EXPECT_THAT(rows[0], ElementsAre(IdOf(2), "06:4D:53:00:00:02", "子钟2", "10.0.0.2", "255.255.0.0",
                                   "10.0.0.254", "", "", "incomplete"));
  EXPECT_EQ(rows[1][0], IdOf(9));
  EXPECT_EQ(rows[2][0], IdOf(9));
  EXPECT_NE(rows[1][1], rows[2][1]) << "each module of a shared ID, by its MAC";
  EXPECT_EQ(rows[1][8], "shared id");
  EXPECT_EQ(rows[3][1], rows[4][1]) << "one ID and MAC, told apart by the sender";
  EXPECT_EQ(rows[4][8], "shared id");
  const CliRun table = Cli({"search", "--format", "table"});
  EXPECT_THAT(table.out, HasSubstr("ID shared by 2 modules, this one from 127.0.0.7:"));

  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {"configure a short answer",
       {"configure", IdOf(1), "--interval", "777"},
       "02:4D:53:00:00:01: incomplete: its answer had 150 of 368 bytes"},
      {"configure a shared ID",
       {"configure", IdOf(9), "--ip", "10.0.9.9"},
       "02:4D:53:00:00:09: ambiguous: 2 modules answer under this ID (module MAC "
       "06:4D:53:00:00:03 from 127.0.0.1:50000, "
       "module MAC 06:4D:53:00:00:04 from 127.0.0.1:50000); nothing was sent to them"},
      {"reset a shared ID and MAC",
       {"reset", IdOf(5)},
       "ambiguous: 2 modules share module MAC 06:4D:53:00:00:05: IDs 02:4D:53:00:00:05 from "},
      {"reset a short answer", {"reset", IdOf(2)}, "its answer had 200 of 368 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }

  const std::string plan =
      Write("plan.csv", "id,mac,name,ip,mask,gateway,ntp,interval\n" + IdOf(1) + ",,,,,,,777\n" +
                            IdOf(9) + ",,,10.0.9.9,,,,\n" + IdOf(5) + ",,,,,,,777\n");
  const CliRun apply = Cli({"apply", plan, "--report", PathOf("report.csv")});
  EXPECT_EQ(apply.status, kExitSomeFailed);
  EXPECT_THAT(apply.err, HasSubstr(IdOf(1) + ": incomplete: its answer had 150 of 368 bytes"));
  EXPECT_THAT(apply.err, HasSubstr(IdOf(9) + ": ambiguous: 2 modules answer under this ID"));
  EXPECT_THAT(apply.err, HasSubstr("changed 0, unchanged 0, failed 3"));
  EXPECT_THAT(
      Read(PathOf("report.csv")),
      AllOf(HasSubstr(IdOf(1) + ",incomplete,,,,,,777,子钟1,,,,,,"), HasSubstr(",ambiguous,")));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
  EXPECT_EQ(RequestsOf(kFactoryReset, 0), 0u);
  EXPECT_EQ(modsim_->StateOf(1, "interval"), "6000");
}

TEST_F(MisbehavingSiteTest, AReplyCountsOnlyWhenItComesFromTheModuleAsked) {
  const struct {
    const char* name;
    const char* second_module;
    const char* second_outcome;
    int status;
  } cases[] = {
      // The second module's own reply comes later than the first module's
      // reply under its ID.
      {"the right module answers later", "delay=400", ": changed: interval 6000 -> 777", kExitDone},
      {"the right module never answers", "searchonly", ": timeout", kExitSomeFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartModsim({"--module", "replyid=02:4D:53:00:00:02", "--module", c.second_module});
    const std::string plan =
        Write("plan.csv", "id,interval\n" + IdOf(1) + ",777\n" + IdOf(2) + ",777\n");
    const CliRun run = Cli({"apply", plan, "--report", PathOf("report.csv")});
    EXPECT_EQ(run.status, c.status);
    // The first module took the change but never answered under its ID:
    // only its answer to the search after it confirms the change.
    EXPECT_THAT(
        run.err,
        HasSubstr(IdOf(1) + ": changed: interval 6000 -> 777; no reply came in time, but "
                            "its answer to the search after the configure shows the plan\n"));
    EXPECT_EQ(modsim_->StateOf(1, "interval"), "777");
    EXPECT_THAT(run.err, HasSubstr(IdOf(2) + c.second_outcome + "\n"));
    // The second module's row shows its own values, never the first one's.
    EXPECT_THAT(
        Read(PathOf("report.csv")),
        Not(HasSubstr(IdOf(2) +
                      ",changed,子钟2,10.0.0.2,255.255.0.0,10.0.0.254,10.0.0.69,6000,子钟1")));
  }
}

TEST_F(MisbehavingSiteTest, AReplyThatComesTooLateLeavesTheOutcomeToTheSearchAfterIt) {
  // Every configure reply leaves after the tool stopped waiting for it;
  // searches are answered on time.
  StartModsim(
      {"--module", "late=3000", "--module", "late=3000,keepip", "--module", "late=3000,stubborn"});
  const std::string plan = Write("plan.csv", "id,ip,interval\n" + IdOf(1) + ",,777\n" + IdOf(2) +
                                                 ",10.0.9.2,777\n" + IdOf(3) + ",,777\n");
  const CliRun run = Cli({"apply", plan, "--report", PathOf("report.csv")});
  EXPECT_EQ(run.status, kExitSomeFailed);
  EXPECT_THAT(
      run.err,
      AllOf(HasSubstr(IdOf(1) + ": changed: interval 6000 -> 777; no reply came in time, "
                                "but its answer to the search after the configure shows "
                                "the plan\n"),
            HasSubstr(IdOf(2) + ": timeout: its answer to the search after the configure: "
                                "ip planned 10.0.9.2, the module reports 10.0.0.2\n"),
            HasSubstr(IdOf(3) + ": timeout\n"), HasSubstr("changed 1, unchanged 0, failed 2")));
  // Each row's outcome agrees with the values it shows as after.
  const std::string kept = "255.255.0.0,10.0.0.254,10.0.0.69,";
  EXPECT_THAT(Read(PathOf("report.csv")),
              AllOf(HasSubstr(IdOf(1) + ",changed,,,,,,777,子钟1,10.0.0.1," + kept +
                              "6000,子钟1,10.0.0.1," + kept + "777,,\r\n"),
                    HasSubstr(IdOf(2) + ",timeout,,10.0.9.2,,,,777,子钟2,10.0.0.2," + kept +
                              "6000,子钟2,10.0.0.2," + kept +
                              "777,,\"its answer to the search after the configure: ip planned "
                              "10.0.9.2, the module reports 10.0.0.2\"\r\n"),
                    HasSubstr(IdOf(3) + ",timeout,,,,,,777,子钟3,10.0.0.3," + kept +
                              "6000,子钟3,10.0.0.3," + kept + "6000,,\r\n")));

  // Afresh each time, so that no late reply meant for an earlier run is
  // still on its way.
  StartModsim({"--module", "late=3000"});
  const CliRun configure = Cli({"configure", IdOf(1), "--interval", "778"});
  EXPECT_EQ(configure.status, kExitDone) << configure.err;
  EXPECT_THAT(configure.err, HasSubstr(IdOf(1) + ": configured: no reply came in time"));
  StartModsim({"--module", "late=3000,keepip"});
  const CliRun partly = Cli({"configure", IdOf(1), "--ip", "10.0.9.1", "--interval", "778"});
  EXPECT_EQ(partly.status, kExitSomeFailed);
  EXPECT_THAT(partly.err, HasSubstr(IdOf(1) + ": did not answer the configure request: its answer "
                                              "to the search after the configure: ip planned "
                                              "10.0.9.1, the module reports 10.0.0.1\n"));
  StartModsim({"--module", "late=3000"});
  const CliRun unverified = Cli({"configure", IdOf(1), "--interval", "779", "--no-verify"});
  EXPECT_EQ(unverified.status, kExitSomeFailed);
  EXPECT_THAT(unverified.err, HasSubstr(IdOf(1) + ": did not answer the configure request\n"));
  // A factory reset's late reply comes while the search after it runs.
  StartModsim({"--module", "late=3000"});
  const CliRun reset = Cli({"reset", IdOf(1)});
  EXPECT_EQ(reset.status, kExitDone) << reset.err;
  EXPECT_THAT(reset.err, AllOf(HasSubstr(IdOf(1) + ": no reply came in time; it came while the "
                                                   "search after the factory reset ran\n"),
                               HasSubstr(IdOf(1) + ": factory settings restored\n")));
  EXPECT_THAT(reset.out, HasSubstr("10.0.0.1"));
}

TEST_F(MisbehavingSiteTest, AModuleThatOnlyPretendsToTakeAChangeIsNotConfirmed) {
  StartModsim({"--module", "pretend", "--count", "1"});
  const CliRun configure = Cli({"configure", IdOf(1), "--interval", "777"});
  EXPECT_EQ(configure.status, kExitSomeFailed);
  EXPECT_THAT(
      configure.err,
      HasSubstr(IdOf(1) + ": not confirmed: interval planned 777, the module reports 6000"));
  EXPECT_THAT(configure.out, HasSubstr("Interval (*10ms)  6000         6000\n"))
      << "after: what the search after the configure showed";

  const std::string plan =
      Write("plan.csv", "id,interval\n" + IdOf(1) + ",778\n" + IdOf(2) + ",778\n");
  const CliRun apply = Cli({"apply", plan});
  EXPECT_EQ(apply.status, kExitSomeFailed);
  EXPECT_THAT(apply.err, HasSubstr(IdOf(1) + ": not confirmed: interval planned 778"));
  EXPECT_THAT(apply.err, HasSubstr(IdOf(2) + ": changed: interval 6000 -> 778"));

  const CliRun unverified = Cli({"configure", IdOf(1), "--interval", "779", "--no-verify"});
  EXPECT_EQ(unverified.status, kExitDone);
  EXPECT_THAT(unverified.err, HasSubstr("not confirmed by a search (--no-verify)"));

  // Without the search after it, a right reply is all there is: a word of
  // its own, which a retry runs again.
  const std::string report = PathOf("report.csv");
  const CliRun unverified_apply = Cli({"apply", plan, "--no-verify", "--report", report});
  EXPECT_EQ(unverified_apply.status, kExitDone) << unverified_apply.err;
  EXPECT_THAT(unverified_apply.err,
              HasSubstr(IdOf(1) + ": sent, not confirmed: interval 6000 -> 778\n"));
  EXPECT_THAT(Read(report), HasSubstr(IdOf(1) + ",\"sent, not confirmed\",,,,,,778,"));
  const std::size_t sent_before = ConfigureTargets().size();
  const CliRun retry = Cli({"apply", "--retry", report});
  EXPECT_THAT(retry.err, HasSubstr("running 1 line(s) again"));
  EXPECT_EQ(RequestsOf(kConfigure, sent_before + 1), sent_before + 1);
  EXPECT_THAT(retry.err, HasSubstr(IdOf(1) + ": not confirmed: interval planned 778"));
}

TEST_F(MisbehavingSiteTest, APlanThatPutsTwoClocksOnOneAddressIsRefusedBeforeAnythingIsSent) {
  // Gives the loopback adapter a second address for the "this PC's address" case. It is taken away
  // at the end because it belongs to the namespace, not to the test's folder, and would otherwise
  // still be there for later tests.
  ASSERT_EQ(std::system("ip addr add 10.0.0.200/16 dev lo"), 0);
  StartModsim({"--count", "3"});
  const std::string header = "id,ip,mask,gateway\n";
  const struct {
    const char* name;
    std::string lines;
    int status;
    std::string message;
  } cases[] = {
      {"another module's address", IdOf(1) + ",10.0.0.3,,\n", kExitRejected,
       ":2: 10.0.0.3 for module 02:4D:53:00:00:01 is the address of module 02:4D:53:00:00:03 "
       "too"},
      {"the address a module keeps", IdOf(1) + ",10.0.0.3,,\n" + IdOf(3) + ",,,10.0.0.1\n",
       kExitRejected, "is the address of module 02:4D:53:00:00:03 too"},
      {"this PC's address", IdOf(2) + ",10.0.0.200,,\n", kExitRejected,
       "10.0.0.200 for module 02:4D:53:00:00:02 is this PC's own address (adapter lo)"},
      {"the subnet's broadcast address", IdOf(2) + ",10.0.255.255,,\n", kExitRejected,
       "10.0.255.255 is the network or broadcast address of its subnet"},
      {"a mask with a gap", IdOf(2) + ",,255.0.255.0,\n", kExitRejected,
       "subnet mask 255.0.255.0 is not contiguous"},
      {"two modules trading places", IdOf(1) + ",10.0.0.3,,\n" + IdOf(3) + ",10.0.0.1,,\n",
       kExitDone, "changed 2, unchanged 0, failed 0"},
      {"a gateway outside the subnet is a warning", IdOf(2) + ",,,10.9.0.1\n", kExitDone,
       ":2: warning: gateway 10.9.0.1 lies outside the subnet of module 02:4D:53:00:00:02"},
  };
  // Configure requests seen so far, as the simulator runs on through all cases. The rejected cases
  // stand before the accepted ones, so they expect 0, and RequestsOf then pauses for late
  // arrivals; with a count above 0 it returns as soon as that many are logged.
  std::size_t configures = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plan = Write("plan.csv", header + c.lines);
    const CliRun run = Cli({"apply", plan});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    if (c.status == kExitRejected) {
      EXPECT_THAT(run.err, HasSubstr("nothing was configured"));
      EXPECT_EQ(RequestsOf(kConfigure, configures), configures) << "nothing sent";
    } else {
      configures = RequestsOf(kConfigure, configures + 1);
    }
  }
  const CliRun configure = Cli({"configure", IdOf(2), "--ip", "10.0.0.1"});
  EXPECT_EQ(configure.status, kExitRejected);
  EXPECT_THAT(configure.err, HasSubstr("is the address of module 02:4D:53:00:00:03 too"));
  ASSERT_EQ(std::system("ip addr del 10.0.0.200/16 dev lo"), 0);
}

TEST_F(MisbehavingSiteTest, AModuleTakesAnAddressOnlyOnceItsHolderWasSeenToLeaveIt) {
  // Module 1 answers its configure but keeps its address: module 2, which
  // is to take that address, is never sent anything.
  StartModsim({"--module", "keepip", "--count", "1"});
  const std::string plan =
      Write("plan.csv", "id,ip\n" + IdOf(1) + ",10.0.0.50\n" + IdOf(2) + ",10.0.0.1\n");
  const CliRun held = Cli({"apply", plan, "--report", PathOf("report.csv")});
  EXPECT_EQ(held.status, kExitSomeFailed);
  EXPECT_THAT(held.err, HasSubstr(IdOf(2) + ": not started: its new address 10.0.0.1 is module " +
                                  IdOf(1) + "'s, which was not seen to leave it"));
  EXPECT_THAT(ConfigureTargets(), ElementsAre(1)) << "module 2 was never sent a configure";
  EXPECT_THAT(Read(PathOf("report.csv")), HasSubstr(IdOf(2) + ",not started,"));
  const CliRun after = Cli({"search", "--format", "csv"});
  EXPECT_THAT(after.out, HasSubstr(",10.0.0.1,"));
  EXPECT_THAT(after.out, HasSubstr(",10.0.0.2,")) << "module 2 stays where it was";

  // With a module that takes it, the chain goes in order: the one that
  // leaves first, the one that follows after it was seen to leave.
  StartModsim({"--count", "2"});
  const CliRun chain = Cli({"apply", plan});
  EXPECT_EQ(chain.status, kExitDone) << chain.err;
  EXPECT_THAT(ConfigureTargets(), ElementsAre(1, 2));
}

TEST_F(MisbehavingSiteTest, NoModuleIsMovedOntoAnAddressAModuleMayHold) {
  // Module 1's answer stops after its address, module 2's before it.
  StartModsim({"--module", "length=200", "--module", "length=150", "--count", "2"});
  const CliRun onto_short = Cli({"apply", Write("plan.csv", "id,ip\n" + IdOf(3) + ",10.0.0.1\n"),
                                 "--report", PathOf("report.csv")});
  EXPECT_EQ(onto_short.status, kExitSomeFailed) << onto_short.err;
  EXPECT_THAT(onto_short.err, HasSubstr(IdOf(3) +
                                        ": not started: its new address 10.0.0.1 is "
                                        "module " +
                                        IdOf(1) + "'s"));
  EXPECT_THAT(Read(PathOf("report.csv")), HasSubstr(IdOf(3) + ",not started,"));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u) << "nothing sent";

  // While a module the plan names may hold any address, no address moves;
  // the rest of the plan goes ahead.
  const std::string plan = Write("plan.csv", "id,name,ip\n" + IdOf(2) + ",,\n" + IdOf(3) +
                                                 ",,10.0.0.9\n" + IdOf(4) + ",四号钟,\n");
  const std::string held = IdOf(3) + ": not started: module " + IdOf(2) + " may hold any address";
  const CliRun dry = Cli({"apply", plan, "--dry-run"});
  EXPECT_THAT(dry.err, HasSubstr(held));
  // The audit run first says it in the same words.
  const CliRun checked = Cli({"check", plan, "--format", "csv"});
  EXPECT_THAT(checked.out, HasSubstr("warning,move held,3," + IdOf(3) + ",\"module " + IdOf(2) +
                                     " may hold any address"));
  EXPECT_THAT(dry.err, HasSubstr(IdOf(4) + ": would change"));
  const CliRun run = Cli({"apply", plan});
  EXPECT_EQ(run.status, kExitSomeFailed) << run.err;
  EXPECT_THAT(run.err, HasSubstr(held));
  EXPECT_THAT(run.err, HasSubstr(IdOf(4) + ": changed"));
  EXPECT_THAT(ConfigureTargets(), ElementsAre(4));
  EXPECT_THAT(run.err, Not(HasSubstr("--move-despite-missing was given")));

  // Given on purpose, the moves go ahead, and the summary says so (a dry
  // run's, that they would).
  const CliRun forced_dry = Cli({"apply", plan, "--dry-run", "--move-despite-missing"});
  EXPECT_THAT(forced_dry.err, HasSubstr("addresses would be moved though module " + IdOf(2)));
  const CliRun forced = Cli({"apply", plan, "--move-despite-missing"});
  EXPECT_THAT(forced.err, HasSubstr(IdOf(3) + ": changed"));
  EXPECT_THAT(forced.err, HasSubstr("--move-despite-missing was given: addresses were moved though "
                                    "module " +
                                    IdOf(2) + " may hold any address"));

  // A module of the site that answers short still holds the address it shows.
  StartModsim({"--module", "length=200", "--module", "ip=10.0.0.1"});
  const CliRun check = Cli({"check", "--format", "csv"});
  EXPECT_THAT(check.out, HasSubstr("warning,shared ip,,"));
  EXPECT_THAT(check.out, HasSubstr("share IP address 10.0.0.1"));
}

TEST_F(MisbehavingSiteTest, ModulesThatSwapAddressesGoByAFreeOneOrAreRefused) {
  StartModsim({"--count", "2"});
  const std::string swap =
      Write("swap.csv", "id,ip\n" + IdOf(1) + ",10.0.0.2\n" + IdOf(2) + ",10.0.0.1\n");
  const CliRun swapped = Cli({"apply", swap});
  EXPECT_EQ(swapped.status, kExitDone) << swapped.err;
  std::vector<std::string> sent_ips;
  for (const auto& request : modsim_->Requests()) {
    if (request.command != kConfigure) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", request.bytes.at(kIpOffset),
                  request.bytes.at(kIpOffset + 1), request.bytes.at(kIpOffset + 2),
                  request.bytes.at(kIpOffset + 3));
    if (sent_ips.empty() || sent_ips.back() != text) sent_ips.emplace_back(text);
  }
  EXPECT_THAT(sent_ips, ElementsAre("10.0.255.254", "10.0.0.1", "10.0.0.2"))
      << "module 1 steps aside to the subnet's highest free address first";
  const CliRun after = Cli({"search", "--format", "csv"});
  EXPECT_THAT(after.out, HasSubstr(IdOf(1) + ",06:4D:53:00:00:01,子钟1,10.0.0.2,"));
  EXPECT_THAT(after.out, HasSubstr(IdOf(2) + ",06:4D:53:00:00:02,子钟2,10.0.0.1,"));

  // In a subnet of two addresses there is no free one.
  StartModsim({"--module", "ip=10.0.0.1,mask=255.255.255.252,gateway=10.0.0.2", "--module",
               "ip=10.0.0.2,mask=255.255.255.252,gateway=10.0.0.1"});
  // The audit run first says the refusal in the same words.
  const CliRun audit = Cli({"check", swap, "--format", "csv"});
  EXPECT_EQ(audit.status, kExitSomeFailed);
  const std::string words = "modules swap addresses (module " + IdOf(1) +
                            " among them) and its subnet has no free address to do it through";
  EXPECT_THAT(audit.out, HasSubstr("refusal,no free address,2," + IdOf(1) + "," + words));
  const CliRun refused = Cli({"apply", swap});
  EXPECT_EQ(refused.status, kExitRejected);
  EXPECT_THAT(refused.err, HasSubstr(words));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
}

TEST_F(MisbehavingSiteTest, TheSearchsOwnListAppliedUneditedChangesNothing) {
  // Names as the search lists them, which no name typed in would pass: a
  // tab, a byte GBK cannot decode (listed as U+FFFD), a comma and a quote,
  // blanks at the end and at the start.
  StartModsim({"--module", "name=一\t号", "--module", "namehex=41FF42", "--module",
               "namehex=412C2242", "--module", "name=钟 ", "--module", "name= 钟"});
  const CliRun search = Cli({"search", "-o", PathOf("site.csv")});
  ASSERT_EQ(search.status, kExitDone) << search.err;
  const std::string site = Read(PathOf("site.csv"));
  ASSERT_THAT(site, AllOf(HasSubstr(",一\t号,"),
                          HasSubstr(",A\xEF\xBF\xBD"
                                    "B,"),
                          HasSubstr(",\"A,\"\"B\","), HasSubstr(",钟 ,"), HasSubstr(", 钟,")));

  const CliRun apply = Cli({"apply", PathOf("site.csv"), "--report", PathOf("report.csv")});
  EXPECT_EQ(apply.status, kExitDone) << apply.err;
  for (int n = 1; n <= 5; ++n) EXPECT_THAT(apply.err, HasSubstr(IdOf(n) + ": unchanged\n"));
  EXPECT_THAT(apply.err, HasSubstr("changed 0, unchanged 5, failed 0"));
  EXPECT_THAT(apply.err, Not(HasSubstr("name:"))) << "neither a note nor a refusal";
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
  const std::string report = Read(PathOf("report.csv"));
  // The plan's name cell is what the report says was planned, blank kept.
  EXPECT_THAT(report, HasSubstr(IdOf(4) + ",unchanged,钟 ,10.0.0.4,"));
  const CliRun dry_run = Cli({"apply", PathOf("site.csv"), "--dry-run"});
  EXPECT_EQ(dry_run.status, kExitDone) << dry_run.err;
  EXPECT_THAT(dry_run.err, HasSubstr("unchanged 5"));
  const CliRun check = Cli({"check", PathOf("site.csv")});
  EXPECT_EQ(check.status, kExitDone) << check.err;
  EXPECT_THAT(check.err, Not(HasSubstr("name:")));

  // A cell that differs is checked as ever, once the search showed it
  // differs, and refuses the plan before anything is sent.
  std::string edited = site;
  edited.replace(edited.find(",钟 ,"), std::string(",钟 ,").size(), ",钟\t,");
  edited.replace(edited.find(",10.0.0.69,6000,"), std::string(",10.0.0.69,6000,").size(),
                 ",10.0.0.69,700,");
  const std::string plan = Write("edited.csv", edited);
  const CliRun refused = Cli({"apply", plan, "--report", PathOf("report.csv")});
  EXPECT_EQ(refused.status, kExitRejected);
  EXPECT_THAT(refused.err,
              AllOf(HasSubstr(plan + ":5:3: name '钟\\t': the name holds a control character"),
                    HasSubstr("1 line(s) rejected; nothing was sent")));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
  EXPECT_EQ(Read(PathOf("report.csv")), report) << "the report of the last run stays";
  const CliRun check_refused = Cli({"check", plan});
  EXPECT_EQ(check_refused.status, kExitRejected);
  EXPECT_THAT(check_refused.err,
              HasSubstr(plan + ":5:3: name '钟\\t': the name holds a control character"));
}

TEST_F(MisbehavingSiteTest, TwoLinesThatKeepTheAddressTwoModulesShareAreOnlyAWarning) {
  StartModsim({"--module", "ip=10.0.0.2", "--count", "2"});
  const std::string site = PathOf("site.csv");
  ASSERT_EQ(Cli({"search", "-o", site}).status, kExitDone);
  const CliRun unedited = Cli({"apply", site});
  EXPECT_EQ(unedited.status, kExitDone) << unedited.err;
  EXPECT_THAT(unedited.err, HasSubstr(":3:4: ip: warning: IP address 10.0.0.2 is planned for two "
                                      "modules (first on line 2)"));
  EXPECT_THAT(unedited.err, HasSubstr("changed 0, unchanged 3, failed 0"));
  const CliRun check = Cli({"check", site, "--format", "csv"});
  EXPECT_THAT(check.out, HasSubstr("warning,shared ip,,"));

  // A line that moves a module onto the address another line plans is
  // refused, after the search, in the same words.
  const std::string moved =
      Write("moved.csv", "id,ip\n" + IdOf(1) + ",10.0.0.2\n" + IdOf(3) + ",10.0.0.2\n");
  const CliRun refused = Cli({"apply", moved});
  EXPECT_EQ(refused.status, kExitRejected);
  EXPECT_THAT(refused.err, HasSubstr(moved + ":3:2: ip: IP address 10.0.0.2 is planned for two "
                                             "modules (first on line 2)"));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
}

TEST_F(MisbehavingSiteTest, AChangeAnotherProgramMadeDuringTheSearchIsNeverSetBack) {
  // From the given search request on, module 1 shows another NTP server:
  // from the third, or from the twelfth, the search's last send, whose
  // answers come after it.
  const std::string plan = Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n");
  const struct {
    const char* drift;
    std::vector<std::string> command;
  } kCases[] = {
      {"drift=3", {"apply", plan}},
      {"drift=12", {"apply", plan}},
      {"drift=12", {"configure", IdOf(1), "--interval", "700"}},
  };
  for (const auto& row : kCases) {
    SCOPED_TRACE(std::string(row.drift) + " " + row.command.front());
    StartModsim({"--module", row.drift});
    const CliRun run = Cli(row.command);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_THAT(run.err, HasSubstr(IdOf(1) + ": its settings changed while the search ran"));
    ASSERT_GT(RequestsOf(kConfigure, 1), 0u);
    for (const auto& request : modsim_->Requests()) {
      if (request.command != kConfigure) continue;
      EXPECT_THAT(std::vector<int>(request.bytes.begin() + kNtpServerOffset,
                                   request.bytes.begin() + kNtpServerOffset + 4),
                  ElementsAre(10, 0, 0, 99))
          << "the configure keeps the NTP server the module holds now";
    }
  }
}

TEST_F(MisbehavingSiteTest, PlansThatNameTwoModulesInOneLineOrSetNothingAreRefused) {
  StartModsim({"--count", "2"});
  const std::string mixed =
      Write("mixed.csv", "id,mac,interval\n" + IdOf(1) + ",06:4D:53:00:00:02,700\n");
  const CliRun both = Cli({"apply", mixed});
  EXPECT_EQ(both.status, kExitRejected);
  const std::string words = "its id " + IdOf(1) +
                            " and its mac 06:4D:53:00:00:02 name two modules: the module "
                            "with ID " +
                            IdOf(1) + " has module MAC 06:4D:53:00:00:01, " +
                            "06:4D:53:00:00:02 is module " + IdOf(2) + "'s";
  EXPECT_THAT(both.err, HasSubstr(mixed + ":2: " + words));
  // The audit run first refuses it in the same words.
  EXPECT_THAT(Cli({"check", mixed, "--format", "csv"}).out,
              HasSubstr("refusal,id and mac disagree,2," + IdOf(1) + ",\"" + words + "\""));
  // A report given for a plan: it has no setting column.
  const std::string report = Write("report.csv", "id,outcome,interval_before,interval_after\n" +
                                                     IdOf(1) + ",timeout,6000,6000\n");
  const CliRun nothing = Cli({"apply", report});
  EXPECT_EQ(nothing.status, kExitRejected);
  EXPECT_THAT(nothing.err, HasSubstr("the plan sets nothing"));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
}

TEST_F(MisbehavingSiteTest, CheckWritesItsFindingsToAFileAsSearchWritesItsList) {
  StartModsim({"--module", "name==SUM(A1)", "--module", "ntp=0.0.0.0"});
  const std::string file = PathOf("findings.csv");
  const CliRun run = Cli({"check", "-o", file});
  EXPECT_EQ(run.status, kExitSomeFailed);
  EXPECT_THAT(run.out, IsEmpty());
  EXPECT_EQ(Read(file),
            "\xEF\xBB\xBFseverity,problem,line,id,text\r\n"
            "warning,ntp server not a server,," +
                IdOf(2) + ",NTP server 0.0.0.0 of module " + IdOf(2) +
                " cannot be a time server\r\n"
                "warning,name like a formula,," +
                IdOf(1) + ",\"the name of module " + IdOf(1) +
                ", =SUM(A1), starts as a spreadsheet formula does\"\r\n")
      << "the text does not say the severity again";
}

TEST_F(MisbehavingSiteTest, CheckWritesItsFindingsToAWorkbookNamedXlsx) {
  StartModsim({"--module", "name==SUM(A1)", "--module", "ntp=0.0.0.0"});
  const std::string file = PathOf("findings.xlsx");
  EXPECT_EQ(Cli({"check", "-o", file}).status, kExitSomeFailed);
  const SheetRows sheet = ReadFirstSheet(Read(file));
  ASSERT_EQ(sheet.problem, WorkbookProblem::None);
  EXPECT_EQ(sheet.sheet_name, "findings");
  ASSERT_EQ(sheet.records.size(), 3u);
  EXPECT_THAT(sheet.records[0].fields, ElementsAre("severity", "problem", "line", "id", "text"));
  EXPECT_THAT(sheet.records[2].fields,
              ElementsAre("warning", "name like a formula", "", IdOf(1),
                          "the name of module " + IdOf(1) +
                              ", =SUM(A1), starts as a spreadsheet formula does"));
}

TEST_F(MisbehavingSiteTest, WhatCheckCallsUnusableOnAModuleApplyAndConfigureSayOfAPlan) {
  // Module n (1 to 4) holds the row's value; the plan gives it to module n + 4.
  const struct {
    const char* live;
    const char* column;
    const char* value;
    const char* keyword;
    const char* words;  // "#" for the module's ID
  } rows[] = {
      {"mask=0.0.0.0", "mask", "0.0.0.0", "mask zero", "module # has subnet mask 0.0.0.0"},
      {"ntp=0.0.0.0", "ntp", "0.0.0.0", "ntp server not a server",
       "NTP server 0.0.0.0 of module # cannot be a time server"},
      {"ntp=255.255.255.255", "ntp", "255.255.255.255", "ntp server not a server",
       "NTP server 255.255.255.255 of module # cannot be a time server"},
      {"gateway=10.0.0.4", "gateway", "10.0.0.8", "gateway is own address",
       "is module #'s own address"},
  };
  const auto words = [](std::string text, const std::string& id) {
    return text.replace(text.find('#'), 1, id);
  };
  std::vector<std::string> modsim;
  std::string plan_text = "id,mask,ntp,gateway\n";
  for (const auto& row : rows) {
    modsim.insert(modsim.end(), {"--module", row.live});
    const std::string column = row.column;
    plan_text += IdOf(static_cast<int>(modsim.size() / 2) + 4) + "," +
                 (column == "mask" ? row.value : "") + "," + (column == "ntp" ? row.value : "") +
                 "," + (column == "gateway" ? row.value : "") + "\n";
  }
  modsim.insert(modsim.end(), {"--count", "4"});
  StartModsim(modsim);
  const std::string plan = Write("plan.csv", plan_text);
  const CliRun check = Cli({"check", plan, "--format", "csv"});
  const CliRun dry = Cli({"apply", plan, "--dry-run"});
  for (int n = 1; n <= 4; ++n) {
    const auto& row = rows[n - 1];
    SCOPED_TRACE(row.live);
    EXPECT_THAT(check.out, HasSubstr(std::string("warning,") + row.keyword + ",," + IdOf(n) + ","));
    EXPECT_THAT(check.out, HasSubstr(words(row.words, IdOf(n))));
    EXPECT_THAT(check.out, HasSubstr(std::string(row.keyword) + "," + std::to_string(n + 1) + "," +
                                     IdOf(n + 4) + ","));
    EXPECT_THAT(dry.err, HasSubstr(words(row.words, IdOf(n + 4))));
  }
  const CliRun configure = Cli({"configure", IdOf(5), "--mask", "0.0.0.0", "--no-verify"});
  EXPECT_THAT(configure.err, HasSubstr(words(rows[0].words, IdOf(5))));
}

TEST_F(MisbehavingSiteTest, NamesASpreadsheetWouldRewriteOrRunAreToldAndReadBackAsTheyAre) {
  StartModsim({"--module", "name=3/4", "--module", "name=0012", "--module", "name=1e5", "--module",
               "name==1+1", "--module", "name=+86", "--module", "name=12:30", "--module",
               "name==HYPERLINK(\"http://x\")", "--module", "name=Hall"});
  const std::string file = PathOf("site.csv");
  ASSERT_EQ(Cli({"search", "-o", file}).status, kExitDone);
  const std::string site = Read(file);
  // A formula opens as text; a value cannot be kept from being rewritten,
  // so it is told.
  EXPECT_THAT(site, HasSubstr(":04,\"'=1+1\","));
  EXPECT_THAT(site, HasSubstr(":07,\"'=HYPERLINK(\"\"http://x\"\")\","));
  EXPECT_THAT(site, HasSubstr(":05,\"'+86\","));
  const auto problem_of = [&site](int n) {
    const std::size_t start = site.find("\n" + IdOf(n) + ",");
    const std::size_t end = site.find("\r\n", start + 1);
    if (start == std::string::npos || end == std::string::npos) return std::string("no line");
    const std::string line = site.substr(start + 1, end - start - 1);
    return line.substr(line.rfind(',') + 1);
  };
  for (const int n : {4, 5, 7}) EXPECT_EQ(problem_of(n), "name like a formula") << n;
  for (const int n : {1, 2, 3, 6}) EXPECT_EQ(problem_of(n), "name read as a value") << n;
  EXPECT_EQ(problem_of(8), "");

  const CliRun dry_run = Cli({"apply", file, "--dry-run"});
  EXPECT_EQ(dry_run.status, kExitDone) << dry_run.err;
  EXPECT_THAT(dry_run.err, HasSubstr("would change 0, unchanged 8, failed 0"));

  const CliRun check = Cli({"check", "--format", "json"});
  std::map<std::string, int> kinds;
  for (const auto& problem : nlohmann::json::parse(check.out)) {
    ++kinds[problem["problem"].get<std::string>()];
  }
  EXPECT_EQ(kinds,
            (std::map<std::string, int>{{"name like a formula", 3}, {"name read as a value", 4}}));
}

TEST_F(MisbehavingSiteTest, SearchListsByAddressAndSubnetOrNameNarrowAnyCommand) {
  StartModsim({"--module", "ip=10.1.0.9,name=大厅", "--module", "ip=10.0.0.30,name=大厅二",
               "--module", "ip=10.1.0.2,name=机房"});
  const auto ids = [](const CliRun& run) {
    std::vector<std::string> listed;
    for (const auto& row : SearchRows(run)) listed.push_back(row[0]);
    return listed;
  };
  EXPECT_THAT(ids(Cli({"search", "--format", "csv"})), ElementsAre(IdOf(2), IdOf(3), IdOf(1)));
  EXPECT_THAT(ids(Cli({"search", "--format", "csv", "--subnet", "10.1.0.0/16"})),
              ElementsAre(IdOf(3), IdOf(1)));
  const CliRun named = Cli({"search", "--format", "csv", "--name", "大厅*"});
  EXPECT_THAT(ids(named), ElementsAre(IdOf(2), IdOf(1)));
  EXPECT_THAT(named.err, HasSubstr("2 of the 3 module(s) that answered kept by --name '大厅*'"));
  const CliRun bad = Cli({"search", "--subnet", "10.1.0.1/16"});
  EXPECT_EQ(bad.status, kExitRejected);
  EXPECT_THAT(bad.err, HasSubstr("10.1.0.1/16 is no subnet: its address has host bits set (did "
                                 "you mean 10.1.0.0/16?)"));

  // A filter that keeps nothing is told as such, never as a site that did
  // not answer, nor as modules checked.
  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } kept_nothing[] = {
      {{"search", "--name", "[ab]"}, "no module's name matches '[ab]' (3 answered)"},
      {{"check", "--subnet", "10.1.0.0/16", "--name", "[ab]"},
       "no module in subnet 10.1.0.0/16 has a name matching '[ab]' (3 answered)"},
  };
  for (const auto& c : kept_nothing) {
    SCOPED_TRACE(c.said);
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, kExitSomeFailed);
    EXPECT_THAT(run.err, HasSubstr(c.said));
    EXPECT_THAT(run.err, Not(HasSubstr("no module answered")));
    EXPECT_THAT(run.err, Not(HasSubstr("no problem found")));
  }

  const std::string plan =
      Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n" + IdOf(2) + ",700\n");
  // A line the filter leaves out is said, kept in the report, and no failure.
  const CliRun scoped =
      Cli({"apply", plan, "--subnet", "10.1.0.0/16", "--report", PathOf("scoped.csv")});
  EXPECT_EQ(scoped.status, kExitDone) << scoped.err;
  EXPECT_THAT(scoped.err, HasSubstr(IdOf(1) + ": changed"));
  EXPECT_THAT(scoped.err, HasSubstr(IdOf(2) + ": left out: outside the modules --subnet and "
                                              "--name choose"));
  EXPECT_THAT(scoped.err,
              HasSubstr("changed 1, unchanged 0, failed 0, left out by --subnet/--name 1"));
  EXPECT_THAT(Read(PathOf("scoped.csv")), HasSubstr(IdOf(2) + ",left out,"));
  EXPECT_THAT(ConfigureTargets(), Not(::testing::Contains(2)));
}

TEST_F(MisbehavingSiteTest, AFactoryResetIsConfirmedByASearchAndAnAddressItSharesIsSaid) {
  // Module 2, whose NTP server was changed from its factory one, answers
  // the reset but keeps its settings.
  StartModsim({"--count", "1", "--module", "pretend,drift=1"});
  const CliRun pretended = Cli({"reset", IdOf(2)});
  EXPECT_EQ(pretended.status, kExitSomeFailed);
  EXPECT_THAT(pretended.err,
              HasSubstr(IdOf(2) + ": not confirmed: its answer to the search after the factory "
                                  "reset differs from its reply"));

  // Module 2 goes back to the factory address module 1 holds.
  StartModsim({"--module", "ip=10.0.0.50", "--module", "ip=10.0.0.50"});
  ASSERT_EQ(Cli({"configure", IdOf(2), "--ip", "10.0.0.60"}).status, kExitDone);
  const CliRun reset = Cli({"reset", IdOf(2)});
  EXPECT_EQ(reset.status, kExitDone) << reset.err;
  EXPECT_THAT(reset.err, HasSubstr("warning: module " + IdOf(2) +
                                   " now has IP address 10.0.0.50, as module " + IdOf(1) + " has"));
}

TEST_F(MisbehavingSiteTest, CheckListsTheSitesProblemsAndWhatAPlanWouldCause) {
  ASSERT_EQ(std::system("ip addr add 10.0.0.200/16 dev lo"), 0);
  StartModsim({"--count", "2", "--module", "ip=10.0.0.2", "--module", "ip=10.0.0.200", "--module",
               "length=150", "--module", "gateway=10.5.0.1", "--module", "id=02:4D:53:00:00:01"});
  const CliRun site = Cli({"check", "--format", "json"});
  EXPECT_EQ(site.status, kExitSomeFailed);
  const auto problems = nlohmann::json::parse(site.out);
  std::map<std::string, int> kinds;
  for (const auto& problem : problems) ++kinds[problem["problem"].get<std::string>()];
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"gateway outside subnet", 1},
                                               {"incomplete answer", 1},
                                               {"module on pc address", 1},
                                               {"shared id", 1},
                                               {"shared ip", 1}}));
  EXPECT_THAT(site.err, HasSubstr("5 problem(s) found"));

  const std::string plan = Write("plan.csv",
                                 "id,ip\n02:4D:53:00:00:02,10.0.0.6\n"
                                 "02:4D:53:00:00:04,10.0.0.20\n"
                                 "02:4D:53:00:00:33,10.0.0.33\n");
  const CliRun with_plan = Cli({"check", plan, "--format", "csv"});
  EXPECT_EQ(with_plan.status, kExitSomeFailed);
  EXPECT_THAT(with_plan.out, HasSubstr("refusal,ip of another module,2,02:4D:53:00:00:02,"));
  EXPECT_THAT(with_plan.out, HasSubstr("warning,not found,4,02:4D:53:00:00:33,"));
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
  ASSERT_EQ(std::system("ip addr del 10.0.0.200/16 dev lo"), 0);

  StartModsim({"--count", "3"});
  const CliRun clean = Cli({"check"});
  EXPECT_EQ(clean.status, kExitDone);
  EXPECT_EQ(clean.out, "severity,problem,line,id,text\n");
  EXPECT_THAT(clean.err, HasSubstr("no problem found (3 module(s))"));
  const CliRun filtered = Cli({"check", "--name", "*1"});
  EXPECT_EQ(filtered.status, kExitDone);
  EXPECT_THAT(filtered.err, HasSubstr("no problem found (1 module(s) checked: those of the 3 that "
                                      "answered that --name '*1' keeps)"));

  StartModsim({"--count", "0"});
  const CliRun empty = Cli({"check"});
  EXPECT_EQ(empty.status, kExitSomeFailed) << "a site that does not answer is no clean site";
  EXPECT_THAT(empty.err, HasSubstr("no module answered"));
}

TEST_F(MisbehavingSiteTest, TheUsersFilesAreReplacedOnlyByCompleteNewOnes) {
  const std::string old_site = "id\r\nthe site as it was\r\n";
  const std::string site = Write("site.csv", old_site);
  const std::string old_report = "an earlier report\r\n";
  const std::string report = Write("report.csv", old_report);
  const std::string plan = Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n");
  std::filesystem::create_symlink(plan, PathOf("plan-link.csv"));
  {
    StartModsim({"--count", "1"});
    UdpServer window;
    window.Open();
    EXPECT_EQ(Cli({"search", "-o", site}).status, kExitSocketError);
    EXPECT_EQ(Cli({"apply", plan, "--report", report}).status, kExitSocketError);
  }
  StartModsim({"--count", "0"});
  EXPECT_EQ(Cli({"search", "-o", site}).status, kExitSomeFailed);
  EXPECT_EQ(Read(site), old_site) << "a failed search leaves the old file";
  EXPECT_EQ(Read(report), old_report);

  StartModsim({"--count", "1"});
  for (const auto& arguments :
       {std::vector<std::string>{"apply", plan, "--report", plan},
        std::vector<std::string>{"apply", plan, "--report", PathOf("plan-link.csv")},
        std::vector<std::string>{"apply", plan, "--dry-run", "--report", plan}}) {
    const CliRun run = Cli(arguments);
    EXPECT_EQ(run.status, kExitRejected);
    EXPECT_THAT(run.err, HasSubstr("is the plan file itself"));
  }
  EXPECT_EQ(Read(plan), "id,interval\n" + IdOf(1) + ",700\n");
  const CliRun full = Cli({"apply", plan, "--report", "/dev/full"});
  EXPECT_EQ(full.status, kExitRejected);
  EXPECT_THAT(full.err, HasSubstr("cannot write /dev/full: No space left on device"));
  EXPECT_EQ(RequestsOf(kSearch, 0), 0u) << "nothing sent, not even a search";
  EXPECT_THAT(FolderFiles(), ElementsAre("plan-link.csv", "plan.csv", "report.csv", "site.csv"))
      << "no temporary file left behind";

  // A report that stops taking rows stops the run before the first module
  // is sent to.
  std::string big_plan = "id,interval\n";
  for (int n = 1; n <= 12; ++n) big_plan += IdOf(n) + (n == 12 ? ",7000\n" : ",6000\n");
  StartModsim({"--count", "12"});
  Write("plan.csv", big_plan);
  const pid_t limited = vorlanth::testing::Spawn(
      {"sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" apply \"$1\" --report \"$2\"",
       VORLANTH_CLI_PATH, plan, report},
      PathOf("limited.err"));
  EXPECT_EQ(vorlanth::testing::WaitForExit(limited), kExitSomeFailed);
  EXPECT_THAT(Read(PathOf("limited.err")),
              HasSubstr("cannot write " + report + ": File too large; stopped"));
  EXPECT_EQ(Read(report), old_report);
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);

  // A link is followed, not replaced.
  std::filesystem::create_symlink(site, PathOf("site-link.csv"));
  StartModsim({"--count", "2"});
  EXPECT_EQ(Cli({"search", "-o", PathOf("site-link.csv")}).status, kExitDone);
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("site-link.csv")));
  EXPECT_THAT(Read(site), HasSubstr(IdOf(2)));
}

TEST_F(MisbehavingSiteTest, ASignalRecordsTheExchangesInFlightAndKeepsTheReport) {
  // A lost terminal (SIGHUP: the SSH session dropped) is a stop like the
  // others.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    StartModsim({"--count", "1", "--module", "searchonly", "--module", "searchonly"});
    const std::string plan = Write("plan.csv", "id,interval\n" + IdOf(1) + ",6000\n" + IdOf(2) +
                                                   ",700\n" + IdOf(3) + ",700\n");
    const std::string report = Write("report.csv", "an earlier report\r\n");
    const pid_t program = StartProgramUntilConfigure({"apply", plan, "--report", report});
    ASSERT_EQ(kill(program, signal), 0);
    EXPECT_EQ(vorlanth::testing::WaitForExit(program), kExitSignalBase + signal);
    const std::string said = Read(PathOf("program.err"));
    EXPECT_THAT(said, HasSubstr(IdOf(2) + ": interrupted\n"));
    EXPECT_THAT(said, HasSubstr(IdOf(3) + ": interrupted\n"));
    EXPECT_THAT(said, HasSubstr("changed 0, unchanged 1, failed 2"));
    const std::string kept = Read(report);
    EXPECT_THAT(kept, HasSubstr(IdOf(1) + ",unchanged,"));
    EXPECT_THAT(kept, HasSubstr(IdOf(2) + ",interrupted,,,,,,700,子钟2,10.0.0.2"));
    EXPECT_THAT(FolderFiles(), ElementsAre("plan.csv", "program.err", "report.csv"));
  }

  // Those never started are rows of the report too.
  StartModsim({"--count", "1", "--module", "searchonly", "--module", "searchonly"});
  const std::string plan =
      Write("plan.csv", "id,interval\n" + IdOf(2) + ",700\n" + IdOf(3) + ",700\n");
  const std::string report = PathOf("report.csv");
  const pid_t one_at_a_time =
      StartProgramUntilConfigure({"apply", plan, "--jobs", "1", "--report", report});
  ASSERT_EQ(kill(one_at_a_time, SIGINT), 0);
  EXPECT_EQ(vorlanth::testing::WaitForExit(one_at_a_time), kExitSignalBase + SIGINT);
  EXPECT_THAT(Read(report), HasSubstr(IdOf(3) + ",not started,,,,,,700,子钟3,10.0.0.3"));
  EXPECT_THAT(Read(PathOf("program.err")),
              HasSubstr(IdOf(3) + ": not started: the run stopped before anything was sent to it"));

  StartModsim({"--count", "1"});
  const std::string site = Write("site.csv", "the site as it was\r\n");
  const pid_t search =
      vorlanth::testing::Spawn({VORLANTH_CLI_PATH, "search", "-o", site}, PathOf("search.err"));
  modsim_->WaitForRequests(2);
  ASSERT_EQ(kill(search, SIGINT), 0);
  EXPECT_EQ(vorlanth::testing::WaitForExit(search), kExitSignalBase + SIGINT);
  EXPECT_EQ(Read(site), "the site as it was\r\n");
  EXPECT_THAT(Read(PathOf("search.err")),
              HasSubstr("interrupted before the search ended; nothing was written"));

  // Stopped in its first search, a plan's run still leaves its report.
  StartModsim({"--count", "2"});
  const std::string searching = Write("report.csv", "an earlier report\r\n");
  const pid_t during_search = vorlanth::testing::Spawn(
      {VORLANTH_CLI_PATH, "apply", plan, "--report", searching}, PathOf("program.err"));
  modsim_->WaitForRequests(2);
  ASSERT_EQ(kill(during_search, SIGINT), 0);
  EXPECT_EQ(vorlanth::testing::WaitForExit(during_search), kExitSignalBase + SIGINT);
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
  const std::string written = Read(searching);
  for (const int n : {2, 3}) {
    EXPECT_THAT(written, HasSubstr(IdOf(n) + ",not started,,,,,,700,"));
    EXPECT_THAT(Read(PathOf("program.err")),
                HasSubstr(IdOf(n) + ": not started: the run stopped before anything was sent"));
  }
}

TEST_F(MisbehavingSiteTest, AModuleStillWaitedForWhenTheRunStopsIsInterruptedNotTimedOut) {
  // Replies leave 3 s late, one module at a time: module 1's exchange has
  // given up when module 2's starts, and neither was searched for since.
  StartModsim({"--module", "late=3000", "--module", "late=3000"});
  const std::string plan =
      Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n" + IdOf(2) + ",700\n");
  const std::string report = PathOf("report.csv");
  const pid_t program =
      StartProgramUntilConfigure({"apply", plan, "--jobs", "1", "--report", report});
  for (int wait = 0; wait < 1000; ++wait) {
    const std::vector<int> targets = ConfigureTargets();
    if (std::find(targets.begin(), targets.end(), 2) != targets.end()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(kill(program, SIGINT), 0);
  EXPECT_EQ(vorlanth::testing::WaitForExit(program), kExitSignalBase + SIGINT);
  const std::string said = Read(PathOf("program.err"));
  EXPECT_THAT(said, AllOf(HasSubstr(IdOf(1) + ": interrupted\n"),
                          HasSubstr(IdOf(2) + ": interrupted\n"), Not(HasSubstr("timeout"))));
  // Its after cells are its last answer: the search's, before anything was sent.
  const std::string as_found = "255.255.0.0,10.0.0.254,10.0.0.69,6000";
  const std::string kept = Read(report);
  for (const int n : {1, 2}) {
    const std::string number = std::to_string(n);
    std::string row = IdOf(n) + ",interrupted,,,,,,700";
    for (int side = 0; side < 2; ++side) {
      row.append(",子钟")
          .append(number)
          .append(",10.0.0.")
          .append(number)
          .append(",")
          .append(as_found);
    }
    EXPECT_THAT(kept, HasSubstr(row)) << "before and after alike";
  }
}

TEST_F(MisbehavingSiteTest, AReaderThatGoesAwayStopsNothingAndTheReportIsPutInPlace) {
  StartModsim({"--count", "3"});
  const std::string plan = Write(
      "plan.csv", "id,interval\n" + IdOf(1) + ",700\n" + IdOf(2) + ",701\n" + IdOf(3) + ",702\n");
  const std::string report = Write("report.csv", "an earlier report\r\n");
  // `true` has left long before the search ends: every line the program
  // writes meets a closed pipe.
  const std::string script =
      R"("$0" apply "$1" --report "$2" 2>&1 | true; exit "${PIPESTATUS[0]}")";
  const pid_t program =
      vorlanth::testing::Spawn({"bash", "-c", script, VORLANTH_CLI_PATH, plan, report});
  EXPECT_EQ(vorlanth::testing::WaitForExit(program), kExitDone);
  const std::string kept = Read(report);
  for (int n = 1; n <= 3; ++n) EXPECT_THAT(kept, HasSubstr(IdOf(n) + ",changed,"));
  EXPECT_THAT(FolderFiles(), ElementsAre("plan.csv", "report.csv"));
}

TEST_F(MisbehavingSiteTest, WhatARunKilledOutrightSettledIsOnDiskAndTheNextRunNamesIt) {
  StartModsim({"--count", "1", "--module", "searchonly"});
  const std::string plan =
      Write("plan.csv", "id,interval\n" + IdOf(1) + ",6000\n" + IdOf(2) + ",700\n");
  const std::string report = Write("report.csv", "an earlier report\r\n");
  const pid_t program = StartProgramUntilConfigure({"apply", plan, "--report", report});
  ASSERT_EQ(kill(program, SIGKILL), 0);
  vorlanth::testing::WaitForExit(program);
  EXPECT_EQ(Read(report), "an earlier report\r\n");
  const std::vector<std::string> files = FolderFiles();
  ASSERT_THAT(files, SizeIs(4));
  const std::string& partial = files[3];
  EXPECT_THAT(partial, ::testing::StartsWith("report.csv.partial-"));
  EXPECT_THAT(Read(PathOf(partial)), HasSubstr(IdOf(1) + ",unchanged,"))
      << "the row settled before anything was sent is on disk";
  EXPECT_THAT(Read(PathOf(partial)),
              HasSubstr(IdOf(2) + ",interrupted,,,,,,700,子钟2,10.0.0.2,255.255.0.0,10.0.0.254,"
                                  "10.0.0.69,6000,,,,,,,,sent; the run ended before its outcome "
                                  "was known\r\n"))
      << "the module sent a configure is on disk, before it was sent";
  // The file of a run killed outright is a report --retry takes.
  StartModsim({"--count", "2"});
  const CliRun retry = Cli({"apply", "--retry", PathOf(partial)});
  EXPECT_EQ(retry.status, kExitDone) << retry.err;
  EXPECT_THAT(retry.err, HasSubstr("running 1 line(s) again, 1 line(s) changed or unchanged"));
  EXPECT_THAT(retry.err, HasSubstr(IdOf(2) + ": changed: interval 6000 -> 700\n"));

  const std::string second_plan = Write("second.csv", "id,interval\n" + IdOf(1) + ",6000\n");
  const CliRun next = Cli({"apply", second_plan, "--report", report});
  EXPECT_EQ(next.status, kExitDone);
  EXPECT_THAT(next.err, HasSubstr(PathOf(partial) + ": what an earlier run wrote before it was "
                                                    "stopped (left as it is)"));
  EXPECT_THAT(FolderFiles(),
              ElementsAre("plan.csv", "program.err", "report.csv", partial, "second.csv"))
      << "the earlier run's file stays, the run's own is gone";
}

TEST_F(MisbehavingSiteTest, AReportNamedXlsxIsAWorkbookOnceCompleteAndACsvRecordTillThen) {
  StartModsim({"--count", "1", "--module", "searchonly"});
  const std::string plan =
      Write("plan.csv", "id,name,interval\n" + IdOf(1) + ",,6000\n" + IdOf(2) + ",3/4,700\n");
  const std::string report = PathOf("report.xlsx");
  const pid_t program = StartProgramUntilConfigure({"apply", plan, "--report", report});
  ASSERT_EQ(kill(program, SIGKILL), 0);
  vorlanth::testing::WaitForExit(program);
  std::vector<std::string> files = FolderFiles();
  ASSERT_THAT(files, ElementsAre("plan.csv", "program.err", ::testing::_));
  const std::string record = files[2];
  EXPECT_THAT(record, ::testing::StartsWith("report.xlsx.csv.partial-"))
      << "a workbook cannot be added to: the record is a CSV, and named so";
  EXPECT_THAT(Read(PathOf(record)), HasSubstr(IdOf(1) + ",unchanged,"));
  EXPECT_THAT(Read(PathOf(record)), HasSubstr(IdOf(2) + ",interrupted,3/4,,,,,700,"));

  const CliRun run = Cli({"apply", plan, "--report", report});
  EXPECT_EQ(run.status, kExitSomeFailed) << run.err;
  EXPECT_THAT(run.err, HasSubstr(PathOf(record) + ": what an earlier run wrote before it was "
                                                  "stopped (left as it is)"));
  EXPECT_THAT(FolderFiles(), ElementsAre("plan.csv", "program.err", "report.xlsx", record))
      << "the run's own record goes once the workbook is in place";
  const SheetRows sheet = ReadFirstSheet(Read(report));
  ASSERT_EQ(sheet.problem, WorkbookProblem::None);
  EXPECT_EQ(sheet.sheet_name, "report");
  ASSERT_THAT(sheet.records, SizeIs(3));
  EXPECT_EQ(sheet.records[0].fields, ReadCsv(ReportCsvHeader()).records.at(0).fields)
      << "the CSV report's columns";
  const ModuleValueTexts first{.id = IdOf(1),
                               .mac = {},
                               .name = "子钟1",
                               .ip = "10.0.0.1",
                               .mask = "255.255.0.0",
                               .gateway = "10.0.0.254",
                               .ntp = "10.0.0.69",
                               .interval = "6000"};
  ModuleValueTexts planned;
  planned.interval = "6000";
  const ReportRow unchanged{IdOf(1), Outcome::Unchanged, planned, first, first};
  // Blank cells at a row's end are no cells in a sheet.
  std::vector<std::string> unchanged_cells = sheet.records[1].fields;
  unchanged_cells.resize(sheet.records[0].fields.size());
  EXPECT_EQ(unchanged_cells, ReadCsv(ReportCsvLine(unchanged)).records.at(0).fields);
  const std::vector<std::string>& timed_out = sheet.records[2].fields;
  ASSERT_THAT(timed_out, SizeIs(::testing::Ge(3u)));
  EXPECT_EQ(timed_out[0], IdOf(2));
  EXPECT_EQ(timed_out[1], "timeout");
  EXPECT_EQ(timed_out[2], "3/4") << "a name kept as text";
  for (const NumberCell& number : sheet.numbers) {
    EXPECT_THAT(sheet.records[0].fields.at(number.column - 1), HasSubstr("interval"))
        << "a number only where the export has one";
  }

  // A report like the CSV, as the record of the run killed is one.
  StartModsim({"--count", "2"});
  const CliRun retry = Cli({"apply", "--retry", report});
  EXPECT_EQ(retry.status, kExitDone) << retry.err;
  EXPECT_THAT(retry.err, HasSubstr("running 1 line(s) again, 1 line(s) changed or unchanged"));
  EXPECT_THAT(retry.err,
              HasSubstr(IdOf(2) + ": changed: name 子钟2 -> 3/4; interval 6000 -> 700\n"));
}

TEST_F(MisbehavingSiteTest, ASwapNamesTheFreeAddressItsModuleGoesByAndMayBeLeftOn) {
  const std::string common = "255.255.0.0,10.0.0.254,10.0.0.69,6000";
  const std::string plan =
      Write("swap.csv", "id,ip\n" + IdOf(1) + ",10.0.0.2\n" + IdOf(2) + ",10.0.0.1\n");
  StartModsim({"--module", "searchonly", "--module", "ip=10.0.0.2"});
  // Module 1 steps aside first, and never answers a configure. A dry run
  // names the free address; its _after is what the module showed.
  const CliRun dry = Cli({"apply", plan, "--dry-run", "--report", PathOf("dry.csv")});
  EXPECT_EQ(dry.status, kExitDone) << dry.err;
  EXPECT_THAT(dry.err, HasSubstr(IdOf(1) + ": would change: ip 10.0.0.1 -> 10.0.0.2; by way of "
                                           "the temporary address 10.0.255.254\n"));
  EXPECT_THAT(Read(PathOf("dry.csv")),
              HasSubstr(IdOf(1) + ",would change,,10.0.0.2,,,,,子钟1,10.0.0.1," + common +
                        ",子钟1,10.0.0.1," + common + ",10.0.255.254,"));

  const std::string by_way =
      "sent the temporary address 10.0.255.254 on its way to 10.0.0.2; "
      "it may be on 10.0.255.254";
  const std::string row_start =
      IdOf(1) + ",interrupted,,10.0.0.2,,,,,子钟1,10.0.0.1," + common + ",,,,,,,10.0.255.254,";
  // Stopped, the module's row shows its last answer; killed, the row written
  // ahead of the send is all there is.
  const std::string stopped_row = IdOf(1) + ",interrupted,,10.0.0.2,,,,,子钟1,10.0.0.1," + common +
                                  ",子钟1,10.0.0.1," + common + ",10.0.255.254," + by_way + "\r\n";
  const std::string killed_row =
      row_start + "sent; the run ended before its outcome was known; " + by_way + "\r\n";
  const std::string stopped_line = IdOf(1) + ": interrupted: " + by_way;
  for (const int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    StartModsim({"--module", "searchonly", "--module", "ip=10.0.0.2"});
    const std::string report = Write("report.csv", "an earlier report\r\n");
    const pid_t program = StartProgramUntilConfigure({"apply", plan, "--report", report});
    ASSERT_EQ(kill(program, signal), 0);
    vorlanth::testing::WaitForExit(program);
    if (signal == SIGINT) {
      EXPECT_THAT(Read(PathOf("program.err")), HasSubstr(stopped_line));
      EXPECT_THAT(Read(report), HasSubstr(stopped_row));
      continue;
    }
    const std::vector<std::string> files = FolderFiles();
    const auto partial = std::find_if(files.begin(), files.end(), [](const std::string& name) {
      return name.starts_with("report.csv.partial-");
    });
    ASSERT_NE(partial, files.end());
    const std::string record = Read(PathOf(*partial));
    EXPECT_THAT(record, HasSubstr(killed_row));
    EXPECT_THAT(record, Not(HasSubstr(IdOf(2)))) << "nothing was sent to it";
  }
}

TEST_F(MisbehavingSiteTest, DashAndNamesOfOpenFilesAreTheStandardStreams) {
  StartModsim({"--count", "2"});
  const CliRun dash = Cli({"search", "-o", "-", "--format", "csv"});
  EXPECT_EQ(dash.status, kExitDone);
  EXPECT_THAT(dash.out, HasSubstr(IdOf(2)));
  EXPECT_FALSE(std::filesystem::exists("-"));

  // A plan from standard input.
  const std::string plan = "id,interval\n" + IdOf(1) + ",700\n";
  const pid_t from_stdin = vorlanth::testing::Spawn(
      {"sh", "-c", "printf '%s' \"$1\" | \"$0\" apply -", VORLANTH_CLI_PATH, plan},
      PathOf("stdin.err"));
  EXPECT_EQ(vorlanth::testing::WaitForExit(from_stdin), kExitDone);
  EXPECT_THAT(Read(PathOf("stdin.err")), HasSubstr(IdOf(1) + ": changed"));

  // `-o /dev/stdout >> log` appends to the log, which keeps what it held.
  const std::string log = Write("run.log", "an earlier line\n");
  const pid_t appended = vorlanth::testing::Spawn(
      {"sh", "-c", "exec \"$0\" search --format csv -o /dev/stdout >> \"$1\"", VORLANTH_CLI_PATH,
       log});
  EXPECT_EQ(vorlanth::testing::WaitForExit(appended), kExitDone);
  const std::string logged = Read(log);
  EXPECT_THAT(logged, ::testing::StartsWith("an earlier line\n"));
  EXPECT_THAT(logged, HasSubstr(IdOf(2)));
  EXPECT_THAT(FolderFiles(), ElementsAre("run.log", "stdin.err"));

  // The report on standard output is CSV as a search's there: no byte-order
  // mark, the system's line ends.
  const auto two_lines = [&](const std::string& first, const std::string& second) {
    return Write("two.csv",
                 "id,interval\n" + IdOf(1) + "," + first + "\n" + IdOf(2) + "," + second + "\n");
  };
  const pid_t reported =
      vorlanth::testing::Spawn({"sh", "-c", "exec \"$0\" apply \"$1\" --report - > \"$2\"",
                                VORLANTH_CLI_PATH, two_lines("701", "702"), PathOf("out.csv")});
  EXPECT_EQ(vorlanth::testing::WaitForExit(reported), kExitDone);
  const std::string out = Read(PathOf("out.csv"));
  EXPECT_THAT(out, ::testing::StartsWith("id,outcome,name_planned,"));
  EXPECT_THAT(out, Not(HasSubstr("\r")));
  EXPECT_THAT(out, HasSubstr("\n" + IdOf(2) + ",changed,,,,,,702,"));
  // A reader that has what it wants and leaves changes no exit status.
  const pid_t headed = vorlanth::testing::Spawn(
      {"bash", "-c",
       "\"$0\" apply \"$1\" --report - | head -1 > /dev/null; exit \"${PIPESTATUS[0]}\"",
       VORLANTH_CLI_PATH, two_lines("711", "712")},
      PathOf("head.err"));
  EXPECT_EQ(vorlanth::testing::WaitForExit(headed), kExitDone) << Read(PathOf("head.err"));
  EXPECT_EQ(modsim_->StateOf(2, "interval"), "712");
}

TEST_F(MisbehavingSiteTest, ModulesThatNeverAnswerAreWaitedForSideBySide) {
  StartModsim({"--module", "searchonly", "--module", "searchonly", "--module", "searchonly",
               "--module", "searchonly"});
  std::string plan_text = "id,interval\n";
  for (int n = 1; n <= 4; ++n) plan_text += IdOf(n) + ",700\n";
  const std::string plan = Write("plan.csv", plan_text);

  const CliRun together = Cli({"apply", plan});
  EXPECT_THAT(together.err, HasSubstr("changed 0, unchanged 0, failed 4"));
  auto targets = ConfigureTargets();
  // A silent module gets 12 configure requests before it is given up, so four modules make 48. The
  // size is asserted first because the next check takes the first four entries, in whichever order
  // the modules were started.
  ASSERT_THAT(targets, SizeIs(4 * 12));
  // Each module's first request went out before any module's last.
  EXPECT_THAT(std::vector<int>(targets.begin(), targets.begin() + 4),
              ::testing::UnorderedElementsAre(1, 2, 3, 4));

  StartModsim({"--module", "searchonly", "--module", "searchonly"});
  const std::string two =
      Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n" + IdOf(2) + ",700\n");
  const CliRun one_at_a_time = Cli({"apply", two, "--jobs", "1"});
  EXPECT_THAT(one_at_a_time.err, HasSubstr("failed 2"));
  targets = ConfigureTargets();
  ASSERT_THAT(targets, SizeIs(2 * 12));
  // With one job, module 1 uses up all 12 attempts before module 2 gets its first, so the first
  // half of the 24 targets is 1 throughout.
  EXPECT_EQ(std::count(targets.begin(), targets.begin() + 12, 1), 12);
}

TEST_F(MisbehavingSiteTest, AModuleIsNamedByItsIdOrByTheMacTheWindowShows) {
  StartModsim({"--count", "2"});
  const CliRun run = Cli({"configure", "06:4D:53:00:00:02", "--interval", "650"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_THAT(run.err,
              HasSubstr("06:4D:53:00:00:02 is the module MAC of the module with ID " + IdOf(2)));
  EXPECT_EQ(modsim_->StateOf(2, "interval"), "650");
  EXPECT_EQ(modsim_->StateOf(1, "interval"), "6000");
  const CliRun unknown = Cli({"reset", "06:4D:53:00:00:07"});
  EXPECT_EQ(unknown.status, kExitSomeFailed);
  EXPECT_THAT(unknown.err,
              HasSubstr("06:4D:53:00:00:07: not found: no module answered the search under this "
                        "ID or module MAC"));
}

TEST_F(MisbehavingSiteTest, ARetryRunsAgainOnlyTheLinesThatFailedWithWhatTheyPlanned) {
  StartModsim({"--count", "2", "--module", "searchonly"});
  const std::string plan =
      Write("plan.csv", "id,name,ip,interval\n" + IdOf(1) + ",,10.0.1.1,\n" + IdOf(2) +
                            ",,,6000\n" + IdOf(3) + ",三号钟,10.0.1.3,700\n");
  const std::string report = PathOf("report.csv");
  const CliRun first = Cli({"apply", plan, "--report", report});
  EXPECT_EQ(first.status, kExitSomeFailed);
  EXPECT_THAT(first.err, HasSubstr(IdOf(3) + ": timeout\n"));
  EXPECT_THAT(Read(report), HasSubstr("\r\n" + IdOf(3) + ",timeout,三号钟,10.0.1.3,,,,700,子钟3,"));

  // The module that never answered answers now; the site is as it was
  // before the first run, so a line run again by mistake would be sent.
  StartModsim({"--count", "3"});
  const CliRun dry = Cli({"apply", "--retry", report, "--dry-run"});
  EXPECT_EQ(dry.status, kExitDone) << dry.err;
  EXPECT_EQ(dry.err, report + ": running 1 line(s) again, 2 line(s) changed or unchanged before\n" +
                         report + ":4: warning: module " + IdOf(3) +
                         " has a polling interval of 700, under 1500 (15 s)\n" + IdOf(3) +
                         ": would change: name 子钟3 -> 三号钟; ip 10.0.0.3 -> 10.0.1.3; "
                         "interval 6000 -> 700\n"
                         "dry run, nothing sent but the search: would change 1, unchanged 0, "
                         "failed 0\n");
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);

  const std::string retried = PathOf("retried.csv");
  const CliRun retry = Cli({"apply", "--retry", report, "--report", retried});
  EXPECT_EQ(retry.status, kExitDone) << retry.err;
  EXPECT_THAT(retry.err, HasSubstr(IdOf(3) + ": changed: name 子钟3 -> 三号钟; ip 10.0.0.3 -> "
                                             "10.0.1.3; interval 6000 -> 700\n"
                                             "changed 1, unchanged 0, failed 0\n"));
  EXPECT_THAT(ConfigureTargets(), ElementsAre(3));
  EXPECT_EQ(modsim_->StateOf(1, "ip"), "10.0.0.1") << "a changed line is not run again";
  EXPECT_EQ(modsim_->StateOf(3, "ip"), "10.0.1.3");
  EXPECT_EQ(modsim_->StateOf(3, "interval"), "700");
  // A report like any other, of the lines run again.
  const std::string common = ",255.255.0.0,10.0.0.254,10.0.0.69,";
  EXPECT_EQ(Read(retried), ReportCsvHeader() + IdOf(3) + ",changed,三号钟,10.0.1.3,,,,700,子钟3," +
                               "10.0.0.3" + common + "6000,三号钟,10.0.1.3" + common + "700,,\r\n");

  // Nothing is left to run again: said, and nothing sent, not even a search.
  const std::size_t searches = RequestsOf(kSearch, 0);
  const CliRun again = Cli({"apply", "--retry", retried});
  EXPECT_EQ(again.status, kExitDone);
  EXPECT_EQ(again.err, retried +
                           ": nothing to run again, every line is changed or unchanged; nothing "
                           "was sent\n");
  EXPECT_EQ(RequestsOf(kSearch, 0), searches);
}

TEST_F(MisbehavingSiteTest, WhatCannotBeRunAgainIsRefusedBeforeAnythingIsSent) {
  StartModsim({"--count", "3"});
  const std::string report = Write(
      "report.csv", "id,outcome,ip_planned,interval_planned\n" + IdOf(1) + ",changed,10.0.1.1,\n" +
                        IdOf(2) + ",timeout,10.0.0.3,\n" + IdOf(3) + ",not started,,700\n");
  const std::string old_report = Write(
      "old.csv", "id,outcome,interval_before,interval_after\n" + IdOf(1) + ",timeout,6000,6000\n");
  const std::string plan = Write("plan.csv", "id,interval\n" + IdOf(1) + ",700\n");
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      // The report's own line is named, as a plan's would be.
      {"a line the address checks refuse",
       {"apply", "--retry", report},
       report + ":3: 10.0.0.3 for module " + IdOf(2) + " is the address of module " + IdOf(3) +
           " too"},
      {"a report written before the planned values",
       {"apply", "--retry", old_report},
       old_report + ":1: the report has no column name_planned"},
      {"a plan", {"apply", "--retry", plan}, plan + ":1: the header has no column outcome"},
      {"a report for a plan",
       {"apply", report},
       "(to run a report's failed lines again: apply "
       "--retry REPORT)"},
      {"the report written over the one read",
       {"apply", "--retry", report, "--report", report},
       "is the one --retry reads; write the new report beside it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = Cli(c.arguments);
    EXPECT_EQ(run.status, kExitRejected);
    EXPECT_THAT(run.err, HasSubstr(c.said));
  }
  EXPECT_EQ(RequestsOf(kConfigure, 0), 0u);
}

}  // namespace
}  // namespace vorlanth::cli
