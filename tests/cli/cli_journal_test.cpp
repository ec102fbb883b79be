// The change journal as the commands write it against modsim, and journal
// verify on what they wrote.
#include <nlohmann/json.hpp>

#include "cli/journal/journal.h"
#include "cli_run.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using testing::CliRun;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A line that is not valid JSON makes parse throw, which fails the calling test, so the callers
// need no check of their own.
std::vector<nlohmann::json> JournalLinesOf(const std::string& text) {
  std::vector<nlohmann::json> lines;
  for (const std::string_view line : JournalLines(text)) {
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

// Ends every line, the last one included, with a line feed. The views do not own their characters,
// so whatever they point into must outlive the call.
std::string Joined(const std::vector<std::string_view>& lines) {
  std::string text;
  for (const std::string_view line : lines) text += std::string(line) + '\n';
  return text;
}

TEST_F(CliEndToEndTest, ApplyConfigureAndResetJournalWhatTheySentAndConfirmed) {
  StartModsim({"--count", "3"});
  const std::string journal = PathOf("journal.jsonl");
  const CliRun configure =
      testing::Cli({"configure", "02:4D:53:00:00:01", "--ip", "10.0.0.9", "--journal", journal});
  ASSERT_EQ(configure.status, kExitDone) << configure.err;
  const CliRun reset = testing::Cli({"reset", "02:4D:53:00:00:01", "--journal", journal});
  ASSERT_EQ(reset.status, kExitDone) << reset.err;
  // Module 3 already has the name given here, so this plan sends one request and must add one
  // journal line, not two. The columns for the other settings are left out altogether.
  const std::string plan =
      Write("plan.csv", "id,name\n02:4D:53:00:00:02,x\n02:4D:53:00:00:03,子钟3\n");
  const CliRun apply = testing::Cli({"apply", plan, "--journal", journal});
  ASSERT_EQ(apply.status, kExitDone) << apply.err;

  const std::string text = Read(journal);
  const std::vector<nlohmann::json> lines = JournalLinesOf(text);
  // Stops the test on a wrong count, because the loop below uses the same index for expected,
  // which has three entries.
  ASSERT_EQ(lines.size(), 3u) << "an unchanged module was sent nothing\n" << text;
  // The reset starts from the address the configure left, so its before is 10.0.0.9. It plans no
  // values of its own, hence the empty object.
  const struct {
    const char* command;
    const char* module;
    const char* field;
    const char* before;
    nlohmann::json planned;
    const char* after;
  } expected[] = {
      {"configure", "02:4D:53:00:00:01", "ip", "10.0.0.1", {{"ip", "10.0.0.9"}}, "10.0.0.9"},
      {"reset", "02:4D:53:00:00:01", "ip", "10.0.0.9", nlohmann::json::object(), "10.0.0.1"},
      {"apply", "02:4D:53:00:00:02", "name", "子钟2", {{"name", "x"}}, "x"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(expected[i].command);
    const nlohmann::json& line = lines[i];
    EXPECT_EQ(line["line"], i + 1);
    EXPECT_EQ(line["command"], expected[i].command);
    EXPECT_EQ(line["module"], expected[i].module);
    // The MAC differs from the ID in its first byte alone: substr(2) drops 02 and keeps the rest,
    // as in 06:4D:53:00:00:01.
    EXPECT_EQ(line["mac"], "06" + std::string(expected[i].module).substr(2));
    EXPECT_EQ(line["before"][expected[i].field], expected[i].before);
    // Compares the whole object, so a setting that was not asked for would show up as a
    // difference.
    EXPECT_EQ(line["planned"], expected[i].planned);
    EXPECT_EQ(line["after"][expected[i].field], expected[i].after);
    EXPECT_EQ(line["outcome"], "changed");
    EXPECT_THAT(line["user"].get<std::string>(), Not(IsEmpty()));
    EXPECT_THAT(line["run"].get<std::string>(), Not(IsEmpty()));
  }
  // Two commands writing to the same journal are told apart by their run value.
  EXPECT_NE(lines[0]["run"], lines[1]["run"]);

  const CliRun whole = testing::Cli({"journal", "verify", journal});
  EXPECT_EQ(whole.status, kExitDone) << whole.err;
  EXPECT_THAT(whole.err, HasSubstr(": whole, 3 line(s)"));

  const std::vector<std::string_view> as_written = JournalLines(text);
  const std::string changed_ip = [&] {
    std::string line(as_written[1]);
    line.replace(line.find("10.0.0.9"), 8, "10.0.0.7");
    return line;
  }();
  const struct {
    const char* name;
    std::vector<std::string_view> lines;
    const char* said;
  } edits[] = {
      {"changed", {as_written[0], changed_ip, as_written[2]}, ": line 2 was changed"},
      {"removed", {as_written[0], as_written[2]}, ": a line was removed before line 2"},
      {"inserted",
       {as_written[0], as_written[1], as_written[0], as_written[2]},
       ": line 3 was inserted"},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.name);
    const std::string path = Write(std::string(edit.name) + ".jsonl", Joined(edit.lines));
    const CliRun verify = testing::Cli({"journal", "verify", path});
    EXPECT_EQ(verify.status, kExitSomeFailed);
    EXPECT_THAT(verify.err, HasSubstr(path + edit.said));
  }
}

TEST_F(CliEndToEndTest, AJournalThatCannotBeWrittenIsSaidAndChangesNoOutcome) {
  StartModsim({"--count", "1"});
  const CliRun configure = testing::Cli({"configure", "02:4D:53:00:00:01", "--interval", "600"});
  ASSERT_EQ(configure.status, kExitDone) << configure.err;
  EXPECT_EQ(JournalLinesOf(Read(DefaultJournal())).size(), 1u) << "the default journal";
  // Without a path, verify checks the default journal, the one the configure above has just
  // written.
  EXPECT_EQ(testing::Cli({"journal", "verify"}).status, kExitDone);

  // An ordinary file used as a folder: opening a path below it fails whatever rights the user has,
  // so the test also works as root.
  const std::string not_a_folder = Write("file", "");
  const CliRun unwritten = testing::Cli(
      {"configure", "02:4D:53:00:00:01", "--interval", "700", "--journal", not_a_folder + "/j"});
  // The module took the new interval, so the command still succeeds; the lost journal entry is
  // reported on standard error and does not change the status.
  EXPECT_EQ(unwritten.status, kExitDone) << unwritten.err;
  EXPECT_EQ(modsim_->StateOf(1, "interval"), "700");
  EXPECT_THAT(unwritten.err,
              HasSubstr("the change journal " + not_a_folder + "/j could not be written: "));
  EXPECT_THAT(unwritten.err, HasSubstr("; the outcomes stand"));
}

}  // namespace
}  // namespace vorlanth::cli
