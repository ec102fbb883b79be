// vorlanth-cli watch with the change journal, against modsim: who made a
// change seen between two rounds, and a journal that cannot be trusted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include "cli/journal/journal.h"
#include "cli_run.h"
#include "protocol/gbk.h"
#include "protocol/module_frame.h"
#include "support/child_process.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::HasSubstr;

constexpr const char* kModule = "02:4D:53:00:00:01";

// `cli watch --format json ...` run as a program of its own, so that the
// test can change the site between its rounds; its lines go to a file.
class BackgroundWatch {
 public:
  BackgroundWatch(const std::string& out, const std::vector<std::string>& arguments) : out_(out) {
    // Long enough that what the test runs between two rounds has taken the
    // port before the next round wants it.
    ::setenv("VORLANTH_TEST_WATCH_GAP_MS", "1500", 1);
    std::vector<std::string> command = {
        "sh", "-c", "exec \"$@\" > \"$0\"", out, VORLANTH_CLI_PATH, "watch", "--format", "json"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = vorlanth::testing::Spawn(command, out + ".err");
    ::unsetenv("VORLANTH_TEST_WATCH_GAP_MS");
  }
  ~BackgroundWatch() {
    if (pid_ > 0) {
      ::kill(pid_, SIGINT);
      vorlanth::testing::WaitForExit(pid_);
    }
  }
  // The JSON lines it wrote once one of them is a "changed" event (or all
  // it wrote after 15 s).
  std::vector<nlohmann::json> LinesUntilAChange() const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (;;) {
      std::vector<nlohmann::json> lines;
      std::ifstream in(out_);
      bool changed = false;
      for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
        changed = changed || (lines.back().is_object() && lines.back()["event"] == "changed");
      }
      if (changed || std::chrono::steady_clock::now() > give_up) return lines;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::string Errors() const { return vorlanth::testing::ScratchFolder::Read(out_ + ".err"); }

 private:
  std::string out_;
  pid_t pid_ = -1;
};

// Waits until `path` exists: the watch wrote it after a round.
bool AppearsWithin(const std::string& path, std::chrono::seconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Another program's configure: module 1 as modsim makes it, told another
// NTP server, sent from a socket that is not the tool's.
void SendRawConfigure() {
  ModuleFrame record;
  record.WriteBytes(kTargetMacOffset, std::array<std::uint8_t, 6>{0x02, 0x4D, 0x53, 0, 0, 1});
  const ModuleSettings settings{.name = Utf8ToGbk("子钟1"),
                                .ip = {10, 0, 0, 1},
                                .mask = {255, 255, 0, 0},
                                .gateway = {10, 0, 0, 254},
                                .ntp = {10, 0, 0, 77},
                                .interval = 6000};
  const ModuleFrame request = BuildConfigureRequest(record, settings);
  const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sender, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(50000);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto bytes = request.Bytes();
  EXPECT_EQ(
      ::sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
      static_cast<ssize_t>(bytes.size()));
  ::close(sender);
}

const nlohmann::json* FirstChange(const std::vector<nlohmann::json>& lines) {
  for (const nlohmann::json& line : lines) {
    if (line.is_object() && line["event"] == "changed") return &line;
  }
  return nullptr;
}

// A journal whose second line explains modsim's drift= on module 1, dated
// a moment ahead, within the first two rounds of a watch started now;
// `edited`: its first line changed afterwards.
std::string DriftJournal(bool edited) {
  JournalEntry first{.time = JournalTime(std::chrono::system_clock::now()),
                     .user = "tech",
                     .host = "pc",
                     .run = "run-a",
                     .command = "configure",
                     .module = kModule,
                     .mac = "06:4D:53:00:00:01",
                     .before = {},
                     .planned = {},
                     .after = std::nullopt,
                     .outcome = "changed"};
  first.before.name = "子钟1";
  first.planned.name = "a";
  first.after = first.planned;
  JournalEntry second = first;
  second.time = JournalTime(std::chrono::system_clock::now() + std::chrono::milliseconds(2500));
  second.run = "run-b";
  second.before = {};
  second.before.ntp = "10.0.0.69";
  second.planned = {};
  second.planned.ntp = "10.0.0.99";
  second.after = second.planned;
  const std::string line1 = JournalLineText(first, 1, "");
  const std::string line2 = JournalLineText(second, 2, JournalLineHash(line1));
  std::string text = line1 + '\n' + line2 + '\n';
  if (edited) text.replace(text.find("\"tech\""), 6, "\"mallory\"");
  return text;
}

struct ChangeRow {
  const char* name;
  std::vector<std::string> modsim;
  // The journal before the watch starts, when the row has one.
  std::optional<bool> drift_journal_edited;
  // What changes module 1's NTP server between the rounds, with the journal
  // and a plan; nothing when modsim's drift= does.
  void (*change)(const std::string& journal, const std::string& plan);
  const char* by;
  const char* after;
  const char* run;
};

void PrintTo(const ChangeRow& row, std::ostream* out) { *out << row.name; }

class WatchJournalTest : public CliEndToEndTest, public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(WatchJournalTest, AChangeTheJournalExplainsIsOursAnyOtherSomeoneElses) {
  const ChangeRow& row = GetParam();
  const std::string plan = Write("plan.csv", std::string("id,ntp\n") + kModule + ",10.0.0.5\n");
  const std::string journal = PathOf("journal.jsonl");
  if (row.drift_journal_edited) Write("journal.jsonl", DriftJournal(*row.drift_journal_edited));
  StartModsim(row.modsim);
  const std::string textfile = PathOf("site.prom");
  const BackgroundWatch watch(PathOf("watch.jsonl"),
                              {"--journal", journal, "--textfile", textfile});
  ASSERT_TRUE(AppearsWithin(textfile, std::chrono::seconds(10))) << watch.Errors();
  if (row.change) row.change(journal, plan);
  const std::vector<nlohmann::json> lines = watch.LinesUntilAChange();
  const nlohmann::json* change = FirstChange(lines);
  ASSERT_NE(change, nullptr) << watch.Errors();
  EXPECT_EQ((*change)["id"], kModule);
  EXPECT_EQ((*change)["field"], "ntp");
  EXPECT_EQ((*change)["after"], row.after);
  EXPECT_EQ((*change)["by"], row.by);
  const std::string text = Read(journal);
  std::string run = row.run;
  if (run == "the journal's") {
    run = nlohmann::json::parse(std::string(JournalLines(text).back()))["run"];
  }
  EXPECT_EQ((*change)["run"], run);
  EXPECT_EQ((*change)["user"].get<std::string>().empty(), run.empty());

  const bool untrusted = row.drift_journal_edited.value_or(false);
  EXPECT_EQ(lines[0]["event"] == "journal not trusted", untrusted) << lines[0];
  if (untrusted) {
    EXPECT_THAT(lines[0]["after"].get<std::string>(), HasSubstr("line 1 was changed"));
    EXPECT_THAT(watch.Errors(), HasSubstr("the journal is not trusted"));
  }
}

void Configure(const std::string& journal, const std::string&) {
  const CliRun run = testing::Cli(
      {"configure", kModule, "--ntp", "10.0.0.7", "--no-verify", "--journal", journal});
  EXPECT_EQ(run.status, kExitDone) << run.err;
}
void Apply(const std::string& journal, const std::string& plan) {
  const CliRun run = testing::Cli({"apply", plan, "--no-verify", "--journal", journal});
  EXPECT_EQ(run.status, kExitDone) << run.err;
}
void RawSender(const std::string&, const std::string&) { SendRawConfigure(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, WatchJournalTest,
    ::testing::Values(
        ChangeRow{
            "configure", {"--count", "1"}, {}, Configure, "vorlanth", "10.0.0.7", "the journal's"},
        ChangeRow{"apply", {"--count", "1"}, {}, Apply, "vorlanth", "10.0.0.5", "the journal's"},
        ChangeRow{"drift", {"--module", "drift=13"}, {}, nullptr, "other", "10.0.0.99", ""},
        ChangeRow{"raw_sender", {"--count", "1"}, {}, RawSender, "other", "10.0.0.77", ""},
        ChangeRow{"drift_the_journal_explains",
                  {"--module", "drift=13"},
                  false,
                  nullptr,
                  "vorlanth",
                  "10.0.0.99",
                  "run-b"},
        ChangeRow{"drift_an_edited_journal_would_explain",
                  {"--module", "drift=13"},
                  true,
                  nullptr,
                  "other",
                  "10.0.0.99",
                  ""}),
    [](const ::testing::TestParamInfo<ChangeRow>& info) { return std::string(info.param.name); });

TEST_F(CliEndToEndTest, AWatchPluginWarnsOfAJournalThatFailsItsCheck) {
  StartModsim({"--count", "1"});
  const std::string journal = Write("journal.jsonl", DriftJournal(true));
  const CliRun plugin =
      testing::Cli({"watch", "--once", "--format", "nagios", "--journal", journal});
  EXPECT_EQ(plugin.status, 1) << plugin.out;
  EXPECT_THAT(plugin.out, HasSubstr("line 1 was changed"));
  EXPECT_THAT(plugin.out, HasSubstr("the journal is not trusted"));
}

}  // namespace
}  // namespace vorlanth::cli
