// vorlanth-cli's commands end to end against modsim, inside the private
// loopback-only network namespace this suite's main() enters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "cli/output/workbook.h"
#include "cli_run.h"
#include "net/udp_server.h"
#include "support/child_process.h"

namespace vorlanth::cli {
namespace {

using testing::CliEndToEndTest;
using testing::CliRun;
using testing::kConfigure;
using testing::kFactoryReset;
using testing::kSearch;
using testing::ToolPortBound;

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Covers a site with no module, a small one, one that fills the last ID byte and one that spills
// into the byte before it. StartModsim runs anew in each round, and the request count starts over
// with it, which is why every round expects the same twelve sends and not a growing total.
TEST_F(CliEndToEndTest, SearchFindsEveryModuleOfSmallAndLargeSites) {
  for (const int count : {0, 3, 255, 1000}) {
    SCOPED_TRACE(std::to_string(count) + " modules");
    StartModsim({"--count", std::to_string(count)});
    const CliRun run = testing::Cli({"search", "--format", "csv"});
    const auto rows = SearchRows(run);
    // The search is repeated, so a module can answer many times in one run. The set counts
    // distinct IDs and the row count is checked beside it: both equal to count means that no
    // module is missing and none is listed twice.
    std::set<std::string> ids;
    for (const auto& row : rows) ids.insert(row.at(0));
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(count));
    EXPECT_THAT(rows, SizeIs(count));
    if (count > 0) {
      EXPECT_EQ(run.status, kExitDone) << run.err;
      // The last row must be the module with the highest number. An ID ends in that number as two
      // hex bytes: 1000 is 0x03E8 and gives 03:E8, 255 gives 00:FF and 3 gives 00:03.
      EXPECT_EQ(rows.back().at(0), "02:4D:53:00:" + std::string(count >= 256 ? "03" : "00") +
                                       (count == 3     ? ":03"
                                        : count == 255 ? ":FF"
                                                       : ":E8"));
      EXPECT_THAT(run.err, HasSubstr(std::to_string(count) + " module(s) found"));
    } else {
      // An empty site is not a success: finding nothing ends with the same status as a run in
      // which some module failed.
      EXPECT_EQ(run.status, kExitSomeFailed);
      EXPECT_THAT(run.err, HasSubstr("no module answered"));
    }
    // A whole search: the window's twelve sends.
    EXPECT_EQ(RequestsOf(kSearch, 12u), 12u);
  }
}

TEST_F(CliEndToEndTest, SearchWithExpectEndsOnceThatManyModulesAnswered) {
  StartModsim({"--count", "5"});
  const CliRun enough = testing::Cli({"search", "--expect", "3", "--format", "csv"});
  // --expect is a lower limit for stopping, not a cap on the rows. Five modules answer the same
  // request, so a fourth or fifth answer may be in before the search ends; hence at least 3 rows
  // and not exactly 3.
  EXPECT_EQ(enough.status, kExitDone) << enough.err;
  EXPECT_GE(SearchRows(enough).size(), 3u);
  // All five answer the first request at once, so no second one is sent.
  EXPECT_EQ(RequestsOf(kSearch, 1u), 1u);

  // Six can't be reached with five modules, so the search goes its full length, then still prints
  // the five rows it has and reports the shortfall through the status and the message.
  const CliRun too_many = testing::Cli({"search", "--expect", "6", "--format", "csv"});
  EXPECT_EQ(too_many.status, kExitSomeFailed);
  EXPECT_THAT(SearchRows(too_many), SizeIs(5));
  EXPECT_THAT(too_many.err, HasSubstr("5 of the 6 expected modules answered"));
  // The count runs on over both searches against this modsim: 1 send from the run that was
  // satisfied and 12 from the one that was not.
  EXPECT_EQ(RequestsOf(kSearch, 1u + 12u), 1u + 12u);
}

TEST_F(CliEndToEndTest, SearchPrintsChineseNamesInEachFormat) {
  StartModsim({"--module", "name=一号楼大厅主钟,ip=192.168.1.21", "--module", "name=Lab \"B2\""});
  const CliRun table =
      testing::Cli({"search", "--expect", "2", "--format", "table"}, Language::Chinese);
  EXPECT_EQ(table.status, kExitDone);
  EXPECT_THAT(table.out, ContainsRegex("^模块ID +模块MAC地址 +模块名 +模块IP"));
  // Columns line up by display width, not by bytes or characters. The seven Chinese characters
  // fill 14 cells; Lab "B2" fills 8, so it gets 6 cells of padding plus the 2 of the column gap,
  // the 8 spaces expected in the next check.
  EXPECT_THAT(table.out, HasSubstr("  一号楼大厅主钟  192.168.1.21  "));
  EXPECT_THAT(table.out, HasSubstr("  Lab \"B2\"        10.0.0.2  "));
  EXPECT_THAT(table.err, HasSubstr("检索完成，共检测设备2个。"));

  const CliRun csv = testing::Cli({"search", "--expect", "2", "--format", "csv"});
  // By address: 10.0.0.2 before 192.168.1.21.
  const auto rows = [](const std::string& end) {
    // Name cells with a quote are wrapped in quotes and have it doubled. The comma after 6000
    // opens the empty problem column. The line end is a parameter because standard output and a
    // file hold the same rows and differ in line ends and byte-order mark.
    return "id,mac,name,ip,mask,gateway,ntp,interval,problem" + end +
           "02:4D:53:00:00:02,06:4D:53:00:00:02,\"Lab \"\"B2\"\"\",10.0.0.2,255.255.0.0,"
           "10.0.0.254,10.0.0.69,6000," +
           end +
           "02:4D:53:00:00:01,06:4D:53:00:00:01,一号楼大厅主钟,192.168.1.21,255.255.0.0,"
           "10.0.0.254,10.0.0.69,6000," +
           end;
  };

  EXPECT_EQ(csv.out, rows("\n")) << "no byte-order mark, LF line ends on standard output";
  ASSERT_EQ(testing::Cli({"search", "--expect", "2", "-o", PathOf("site.csv")}).status, kExitDone);
  EXPECT_EQ(Read(PathOf("site.csv")), "\xEF\xBB\xBF" + rows("\r\n"))
      << "a file keeps both, for Excel";

  const std::string file = PathOf("modules.json");
  const CliRun json = testing::Cli({"search", "--expect", "2", "--format", "json", "-o", file});
  EXPECT_EQ(json.status, kExitDone);
  // With -o the data goes to the file alone; standard output stays empty.
  EXPECT_THAT(json.out, IsEmpty());
  const auto modules = nlohmann::json::parse(Read(file));
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[1]["name"], "一号楼大厅主钟");
  EXPECT_EQ(modules[0]["name"], "Lab \"B2\"");
  // Compared with a number on purpose: a JSON string "6000" would not be equal to 6000, so this
  // also fixes the type of the field.
  EXPECT_EQ(modules[0]["interval"], 6000);
}

TEST_F(CliEndToEndTest, SearchWritesAWorkbookToAFileNamedXlsxUnlessAFormatIsGiven) {
  // Both names are ones a spreadsheet could alter: 0101 would lose its zero as a number and =1+1
  // would become a formula. In the second option the first equals sign ends the key and the next
  // one belongs to the name.
  StartModsim({"--module", "name=0101", "--module", "name==1+1"});
  const std::string site = PathOf("site.xlsx");
  // The file exists beforehand, so the search has to replace its content and not append to it or
  // refuse. The unnamed stream closes at the end of this statement, before the command runs.
  std::ofstream(site) << "the old file";
  const CliRun search = testing::Cli({"search", "--expect", "2", "-o", site});
  EXPECT_EQ(search.status, kExitDone) << search.err;
  EXPECT_THAT(search.out, IsEmpty());
  const std::string workbook = Read(site);
  EXPECT_TRUE(workbook.starts_with("PK\x03\x04")) << "a zip, as every workbook is";
  // A zip stores the names of its entries uncompressed, so a plain substring search finds this one
  // without unpacking the workbook.
  EXPECT_THAT(workbook, HasSubstr("xl/sharedStrings.xml"));

  // An explicit --format wins over the file name: the same .xlsx path now gets CSV text, starting
  // with a byte-order mark.
  ASSERT_EQ(testing::Cli({"search", "--expect", "2", "--format", "csv", "-o", site}).status,
            kExitDone);
  EXPECT_TRUE(Read(site).starts_with("\xEF\xBB\xBFid,mac,name,"));
}

TEST_F(CliEndToEndTest, AWorkbookWrittenBySearchAppliesUnchangedAndItsEditsApply) {
  // Names that look like a number, a formula and a date, plus one outside ASCII. If the workbook
  // or its reader changed one of them, apply would see a difference and the unchanged count below
  // would drop under 4.
  StartModsim({"--module", "name=0101", "--module", "name==1+1", "--module", "name=3/4", "--module",
               "name=一号楼"});
  const std::string site = PathOf("site.xlsx");
  ASSERT_EQ(testing::Cli({"search", "--expect", "4", "-o", site}).status, kExitDone);
  const CliRun unchanged = testing::Cli({"apply", site});
  EXPECT_EQ(unchanged.status, kExitDone) << unchanged.err;
  EXPECT_THAT(unchanged.err, HasSubstr("changed 0, unchanged 4, failed 0"));
  EXPECT_EQ(RequestsOf(kConfigure, 0u), 0u);

  // A sheet as a technician makes one: a module's name typed as the
  // number 102.
  const auto rows = SearchRows(testing::Cli({"search", "--expect", "4", "--format", "csv"}));
  // An assertion and not an expectation, as rows[0][0] is read further down and would be out of
  // range if the search had found nothing.
  ASSERT_EQ(rows.size(), 4u);
  const std::string plan = PathOf("edited.xlsx");
  std::string error;
  WorkbookContent content{.sheet_name = "Sheet1", .notes_sheet_name = "notes"};
  // Declaring the column as Number makes the writer store 102 as a number cell, which is what a
  // spreadsheet does when someone types it. The workbook from search does not produce this case
  // for a name.
  for (const char* column : {"id", "name"}) content.columns.push_back({column, CellType::Number});
  // A plan may name fewer modules than the site has. The three modules left out don't appear in
  // the totals, so the summary is changed 1 and unchanged 0, not unchanged 3.
  content.rows = {{rows[0][0], "102"}};
  const auto bytes = WorkbookBytes(content, error);
  ASSERT_TRUE(bytes) << error;
  std::ofstream(plan, std::ios::binary) << *bytes;
  const CliRun apply = testing::Cli({"apply", plan});
  EXPECT_EQ(apply.status, kExitDone) << apply.err;
  // B2 is the second column in the row under the header. The note is a warning: the run still ends
  // with kExitDone and the name is applied as the text 102.
  EXPECT_THAT(apply.err, HasSubstr("edited.xlsx: Sheet1!B2: name '102': a number cell, read as "
                                   "the text it shows"));
  EXPECT_THAT(apply.err, HasSubstr("changed 1, unchanged 0, failed 0"));
}

TEST_F(CliEndToEndTest, ACsvWrittenBySearchIsAPlanThatSendsNothing) {
  // --count and --module add up, giving modules 1 to 3 with generated settings and a fourth with
  // its own name, hence unchanged 4 below.
  StartModsim({"--count", "3", "--module", "name=一号楼大厅"});
  const std::string site = PathOf("site.csv");
  ASSERT_EQ(testing::Cli({"search", "-o", site}).status, kExitDone);
  const CliRun apply = testing::Cli({"apply", site});
  EXPECT_EQ(apply.status, kExitDone) << apply.err;
  EXPECT_THAT(apply.err, HasSubstr("changed 0, unchanged 4, failed 0"));
  EXPECT_EQ(RequestsOf(kConfigure, 0u), 0u);
}

TEST_F(CliEndToEndTest, ConfigureChangesOnlyTheGivenSettings) {
  // Each single-option case lists the setting it changes and one it must leave alone. The name
  // loses its trailing spaces but keeps the inner one, and $0A in the NTP address is hexadecimal
  // for 10, so $0A.0.0.70 is stored as 10.0.0.70.
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> expected_state;
  } cases[] = {
      {"name", {"--name", "二号 钟  "}, {{"name", "二号 钟"}, {"ip", "10.0.0.1"}}},
      {"ip", {"--ip", "192.168.5.2"}, {{"ip", "192.168.5.2"}, {"name", "子钟2"}}},
      {"mask", {"--mask", "255.255.255.0"}, {{"mask", "255.255.255.0"}, {"ip", "10.0.0.3"}}},
      {"gateway", {"--gateway", "10.0.9.1"}, {{"gateway", "10.0.9.1"}, {"mask", "255.255.0.0"}}},
      {"ntp", {"--ntp", "$0A.0.0.70"}, {{"ntp", "10.0.0.70"}, {"gateway", "10.0.0.254"}}},
      {"interval", {"--interval", "600"}, {{"interval", "600"}, {"ntp", "10.0.0.69"}}},
      {"all together",
       {"--name", "机房", "--ip", "10.1.0.7", "--mask", "255.0.0.0", "--gateway", "10.1.0.1",
        "--ntp", "10.1.0.2", "--interval", "100"},
       {{"name", "机房"},
        {"ip", "10.1.0.7"},
        {"mask", "255.0.0.0"},
        {"gateway", "10.1.0.1"},
        {"ntp", "10.1.0.2"},
        {"interval", "100"}}},
  };
  StartModsim({"--count", "7"});
  // Counts from 1 in step with the cases: case n configures module n, so each starts from an
  // untouched module. The ID is built from a single digit, so the table can grow to nine cases,
  // and --count has to grow with it.
  int module = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++module;
    // The ID is written with lower-case hex digits here, while the tool prints upper case; both
    // name the same module.
    std::vector<std::string> arguments = {"configure", "02:4d:53:00:00:0" + std::to_string(module)};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CliRun run = testing::Cli(arguments);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_THAT(run.out, ContainsRegex("^ +before +after\n"));
    for (const auto& [key, value] : c.expected_state) {
      // Asks modsim for the module's own state, so the check doesn't depend on what the command
      // printed.
      EXPECT_EQ(modsim_->StateOf(module, key), value) << key;
    }
    // The total over the cases so far equals the module number, so each configure took one
    // request: the module answered it and no repeat followed.
    EXPECT_EQ(RequestsOf(kConfigure, static_cast<std::size_t>(module)),
              static_cast<std::size_t>(module));
  }
  // Module 6 belongs to the interval case, which left it at 600, so 600 is what the before column
  // must show and not the initial 6000. A setting that was not given, such as the IP, is still
  // listed, with the same value on both sides.
  const CliRun shown = testing::Cli({"configure", "02:4D:53:00:00:06", "--interval", "650"});
  EXPECT_THAT(shown.out, HasSubstr("Interval (*10ms)  600          650\n"));
  EXPECT_THAT(shown.out, HasSubstr("IP                10.0.0.6     10.0.0.6\n"));
}

TEST_F(CliEndToEndTest, ConfigureSendsNothingForBadInputOrValuesTheModuleAlreadyHas) {
  StartModsim({"--count", "1"});
  // The zero-byte case passes its length of 5 explicitly, because a std::string built from the
  // bare literal would end at ab. The message must then show the byte in readable form, as \0, and
  // go on to cd.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } cases[] = {
      {"bad ip",
       {"configure", "02:4D:53:00:00:01", "--ip", "10.0.0"},
       kExitRejected,
       "--ip '10.0.0': wrong IP address (IP地址输入错误！)"},
      {"empty ip",
       {"configure", "02:4D:53:00:00:01", "--ip", ""},
       kExitRejected,
       "--ip '': wrong IP address (IP地址输入错误！)"},
      {"bad id",
       {"configure", "02:4D:53", "--ip", "10.0.0.9"},
       kExitRejected,
       "'02:4D:53': not a module ID"},
      {"zero byte in a name",
       {"configure", "02:4D:53:00:00:01", "--name", std::string("ab\0cd", 5)},
       kExitRejected,
       "--name 'ab\\0cd': the name holds a control character"},
      {"nothing to set", {"configure", "02:4D:53:00:00:01"}, kExitRejected, "nothing to change"},
      {"already so",
       {"configure", "02:4D:53:00:00:01", "--ip", "10.0.0.1"},
       kExitDone,
       "02:4D:53:00:00:01: unchanged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = testing::Cli(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // Checked once after the loop, so it covers all the cases together. A value the module already
  // has ends as a success, with a search but without a configure request.
  EXPECT_EQ(RequestsOf(kConfigure, 0u), 0u);
  // Only the run with good input searched, for the whole 2.2 s, so that a
  // second module with the same ID would have been seen.
  EXPECT_EQ(RequestsOf(kSearch, 12u), 12u);
}

TEST_F(CliEndToEndTest, ResetRestoresTheFactorySettingsAndPrintsTheReply) {
  StartModsim({"--count", "2"});
  ASSERT_EQ(
      testing::Cli({"configure", "02:4D:53:00:00:02", "--ip", "10.9.9.9", "--name", "x"}).status,
      kExitDone);
  ASSERT_EQ(modsim_->StateOf(2, "ip"), "10.9.9.9");
  // The ID may be written with dashes as well as colons.
  const CliRun reset = testing::Cli({"reset", "02-4D-53-00-00-02"}, Language::Chinese);
  EXPECT_EQ(reset.status, kExitDone) << reset.err;
  EXPECT_EQ(modsim_->StateOf(2, "ip"), "10.0.0.2");
  EXPECT_THAT(reset.out, HasSubstr("模块IP             10.0.0.2\n"));
  EXPECT_THAT(reset.out, HasSubstr("模块名             子钟2\n"));
  EXPECT_THAT(reset.err, HasSubstr("初始化成功！"));
  EXPECT_EQ(RequestsOf(kFactoryReset, 1u), 1u);
}

TEST_F(CliEndToEndTest, TargetedExchangesFollowTheWindowsRepeatAndGiveUpRules) {
  // Module 1 reacts late, 2 answers the search but not a targeted request, 3 answers while keeping
  // its old values, and 4 is not found at all. The checks on kConfigure below use running totals,
  // so the order of these runs matters.
  StartModsim({"--module", "from=5", "--module", "searchonly", "--module", "stubborn", "--module",
               "silent"});
  const CliRun late = testing::Cli({"configure", "02:4D:53:00:00:01", "--ip", "10.0.1.1"});
  EXPECT_EQ(late.status, kExitDone) << late.err;
  // Requests are repeated until an answer comes and then stop: the fifth was answered, so there
  // are 5 and not 12.
  EXPECT_EQ(RequestsOf(kConfigure, 5u), 5u);
  EXPECT_EQ(modsim_->StateOf(1, "ip"), "10.0.1.1");

  const CliRun deaf = testing::Cli({"configure", "02:4D:53:00:00:02", "--ip", "10.0.1.2"});
  EXPECT_EQ(deaf.status, kExitSomeFailed);
  EXPECT_THAT(deaf.err, HasSubstr("02:4D:53:00:00:02: did not answer the configure request"));
  // Sent when it starts and on each of the eleven ticks.
  EXPECT_EQ(RequestsOf(kConfigure, 5u + 12u), 5u + 12u);
  // A reset gives up by the same rule as a configure. It has its own counter, which starts at 0
  // here, hence 12 without the sends before it.
  const CliRun deaf_reset = testing::Cli({"reset", "02:4D:53:00:00:02"});
  EXPECT_EQ(deaf_reset.status, kExitSomeFailed);
  EXPECT_EQ(RequestsOf(kFactoryReset, 12u), 12u);

  // An answer ends the repeats even if it shows the wrong values. The run costs one request, but
  // it fails because the reply is compared with what was planned.
  const CliRun stubborn = testing::Cli({"configure", "02:4D:53:00:00:03", "--ip", "10.0.1.3"});
  EXPECT_EQ(stubborn.status, kExitSomeFailed);
  EXPECT_THAT(stubborn.err,
              HasSubstr("answered, but its reply shows other values (ip planned 10.0.1.3, the "
                        "module reports 10.0.0.3)"));
  // The after column holds what the module reported and not what was asked for, so both columns
  // show 10.0.0.3.
  EXPECT_THAT(stubborn.out, HasSubstr("IP                10.0.0.3     10.0.0.3\n"));

  const CliRun missing = testing::Cli({"configure", "02:4D:53:00:00:04", "--ip", "10.0.1.4"});
  EXPECT_EQ(missing.status, kExitSomeFailed);
  EXPECT_THAT(missing.err,
              HasSubstr("02:4D:53:00:00:04: not found: no module answered the search"));
  // 5 for the late module, 12 for the deaf one and 1 for the stubborn one. The total stays at 18
  // after the last run, since a module that the search does not find is sent no configure request.
  EXPECT_EQ(RequestsOf(kConfigure, 5u + 12u + 1u), 5u + 12u + 1u);
}

TEST_F(CliEndToEndTest, ApplyHandlesEachModuleAndReportsWhatHappened) {
  // Modules are numbered in the order of the options: 1 and 2 are ordinary, 3 answers searches
  // only, 4 keeps its old values and 5 is ordinary again. Configure requests come to 1 for module
  // 2, 12 unanswered ones for module 3 and 1 for module 4, the 14 checked at the end.
  StartModsim({"--count", "2", "--module", "searchonly", "--module", "stubborn", "--count", "1"});
  const std::string plan = Write("plan.csv",
                                 "id,mac,name,ip,mask,gateway,ntp,interval\n"
                                 "02:4D:53:00:00:01,ignored,子钟1,10.0.0.1,,,,6000\n"
                                 "02:4D:53:00:00:02,,二号钟,10.0.2.2,,,,\n"
                                 "02:4D:53:00:00:09,,,10.0.2.9,,,,\n"
                                 "02:4D:53:00:00:03,,,10.0.2.3,,,,\n"
                                 "02:4D:53:00:00:04,,,,,,10.0.0.70,\n");
  const std::string report = PathOf("report.csv");
  // Module 9 is not found, so its address is unknown: only given on
  // purpose do the others' addresses move.
  const CliRun run = testing::Cli({"apply", plan, "--report", report, "--move-despite-missing"});
  // One failed module is enough for this status, even though module 2 was changed; the change is
  // kept and not rolled back.
  EXPECT_EQ(run.status, kExitSomeFailed);
  // Lines settled by the search come first, before anything is sent; the
  // configured modules once the search after the exchanges has confirmed
  // them or not.
  EXPECT_EQ(run.err,
            "02:4D:53:00:00:01: unchanged\n"
            "02:4D:53:00:00:09: not found\n"
            "02:4D:53:00:00:02: changed: name 子钟2 -> 二号钟; ip 10.0.0.2 -> 10.0.2.2\n"
            "02:4D:53:00:00:03: timeout\n"
            "02:4D:53:00:00:04: reply differs: ntp planned 10.0.0.70, the module reports "
            "10.0.0.69\n"
            "changed 1, unchanged 1, failed 3\n"
            "--move-despite-missing was given: addresses were moved though module "
            "02:4D:53:00:00:09 may hold any address\n");
  const std::string common = "255.255.0.0,10.0.0.254,10.0.0.69,6000";
  // A row has 22 cells: ID and outcome, six settings each as planned, before and after, then the
  // temporary address and the reason. Rows follow the order of the terminal's lines, not the
  // plan's, so module 9 comes second. Nothing was seen of it, so its before and after cells are
  // blank.
  EXPECT_EQ(Read(report),
            "\xEF\xBB\xBFid,outcome,name_planned,ip_planned,mask_planned,gateway_planned,"
            "ntp_planned,interval_planned,name_before,ip_before,mask_before,gateway_before,"
            "ntp_before,interval_before,name_after,ip_after,mask_after,gateway_after,ntp_after,"
            "interval_after,ip_temporary,reason\r\n"
            // What each line planned, blank where it kept the module's value.
            "02:4D:53:00:00:01,unchanged,子钟1,10.0.0.1,,,,6000,子钟1,10.0.0.1," +
                common + ",子钟1,10.0.0.1," + common +
                ",,\r\n"
                "02:4D:53:00:00:09,not found,,10.0.2.9,,,,,,,,,,,,,,,,,,\r\n"
                "02:4D:53:00:00:02,changed,二号钟,10.0.2.2,,,,,子钟2,10.0.0.2," +
                common + ",二号钟,10.0.2.2," + common +
                ",,\r\n"
                // What the module showed in the search after the exchanges.
                "02:4D:53:00:00:03,timeout,,10.0.2.3,,,,,子钟3,10.0.0.3," +
                common + ",子钟3,10.0.0.3," + common +
                ",,\r\n"
                "02:4D:53:00:00:04,reply differs,,,,,10.0.0.70,,子钟4,10.0.0.4," +
                common + ",子钟4,10.0.0.4," + common +
                // Why, as the terminal's line says it.
                ",,\"ntp planned 10.0.0.70, the module reports 10.0.0.69\"\r\n");
  EXPECT_EQ(modsim_->StateOf(2, "ip"), "10.0.2.2");
  // Module 5 is on the site but not in the plan, so it must keep its address.
  EXPECT_EQ(modsim_->StateOf(5, "ip"), "10.0.0.5");
  // Unchanged and missing modules get no request; the others one exchange each.
  EXPECT_EQ(RequestsOf(kConfigure, 1u + 12u + 1u), 1u + 12u + 1u);
  // The search ran to its end, as modules are to change; the one after the
  // exchanges ended once the three modules sent to had answered it.
  EXPECT_EQ(RequestsOf(kSearch, 12u + 1u), 12u + 1u);
}

TEST_F(CliEndToEndTest, ApplyDryRunShowsTheChangesAndSendsOnlyTheSearch) {
  StartModsim({"--count", "3"});
  // The line for module 1 matches its state and the one for module 3 does not, so the dry run has
  // one of each to report.
  const std::string plan = Write("plan.csv",
                                 "id,mac,name,ip,mask,gateway,ntp,interval\n"
                                 "02:4D:53:00:00:01,,,10.0.0.1,,,,\n"
                                 "02:4D:53:00:00:03,,,,,,,700\n");
  const CliRun run = testing::Cli({"apply", plan, "--dry-run"});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.err,
            plan +
                ":3: warning: module 02:4D:53:00:00:03 has a polling interval of 700, under 1500 "
                "(15 s)\n"
                "02:4D:53:00:00:01: unchanged\n"
                "02:4D:53:00:00:03: would change: interval 6000 -> 700\n"
                "dry run, nothing sent but the search: would change 1, unchanged 1, failed 0\n");
  EXPECT_EQ(RequestsOf(kConfigure, 0u), 0u);
  // A module would change, so the search ran to its end for the checks.
  EXPECT_EQ(RequestsOf(kSearch, 12u), 12u);
}

TEST_F(CliEndToEndTest, ARejectedPlanIsReportedLineByLineAndNothingIsSent) {
  StartModsim({"--count", "3"});
  const std::string plan = Write("plan.csv",
                                 "id,mac,name,ip,mask,gateway,ntp,interval\n"
                                 "02:4D:53:00:00:01,,,10.0.0.300,,,,\n"
                                 "02:4D:53:00:00:02,,,10.0.0.9,,,,\n"
                                 "02:4D:53:00:00:03,,,10.0.0.9,,,,\n"
                                 "02:4D:53:00:00:02,,,,,,,\n"
                                 "02:4D:53:00:00:04,,,,,,,-1\n");
  const struct {
    Language language;
    std::string expected;
  } cases[] = {
      {Language::English,
       plan + ":2:4: ip '10.0.0.300': wrong IP address (IP地址输入错误！)\n" + plan +
           ":4:4: ip: IP address 10.0.0.9 is planned for two modules (first on "
           "line 3)\n" +
           plan +
           ":5:1: id: module 02:4D:53:00:00:02 is planned twice (first on line "
           "3)\n" +
           plan +
           ":6:8: interval '-1': wrong polling interval, 0 to 65535 (轮训间隔输入错误！)\n"
           "vorlanth-cli: 4 line(s) rejected; nothing was sent\n"},
      {Language::Chinese, plan + ":2:4: ip '10.0.0.300': IP地址输入错误！\n" + plan +
                              ":4:4: ip: IP地址10.0.0.9被规划给两个模块（首次在第3行）\n" + plan +
                              ":5:1: id: 模块02:4D:53:00:00:02重复出现（首次在第3行）\n" + plan +
                              ":6:8: interval '-1': 轮训间隔输入错误！\n"
                              "vorlanth-cli: 4行被拒绝，未发送任何请求\n"},
  };
  for (const auto& c : cases) {
    const CliRun run = testing::Cli({"apply", plan, "--report", PathOf("report.csv")}, c.language);
    EXPECT_EQ(run.status, kExitRejected);
    EXPECT_EQ(run.err, c.expected);
  }
  // Not even a search went out: the plan is judged in full before the network is used. The report
  // is left unwritten for the same reason, as there are no outcomes to put in it.
  EXPECT_THAT(modsim_->Requests(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(PathOf("report.csv")));
}

TEST_F(CliEndToEndTest, ApplyReadsQuotedNamesBomAndCrlfAsSpreadsheetsWriteThem) {
  StartModsim({"--count", "2"});
  // A quoted line break is read as part of the name, and refused there: a
  // module could never show it back.
  const std::string broken = Write("broken.csv",
                                   "\xEF\xBB\xBFid,mac,name,ip,mask,gateway,ntp,interval\r\n"
                                   "02:4D:53:00:00:01,,\"大厅, \"\"东\"\"\r\n二楼\",,,,,\r\n"
                                   "02:4D:53:00:00:02,,\"Lab, B2\",,,,,\r\n");
  // One bad name refuses the whole plan, though the line for module 2 is good.
  const CliRun refused = testing::Cli({"apply", broken});
  EXPECT_EQ(refused.status, kExitRejected);
  EXPECT_THAT(refused.err,
              HasSubstr(broken + ":2:3: name '大厅, \"东\"\\r\\n二楼': the name holds a "
                                 "control character"));
  EXPECT_THAT(refused.err, HasSubstr("1 line(s) rejected; nothing was sent"));
  // The name as it must arrive: the outer quotes are gone, the doubled quotes are single and the
  // comma is part of the text.
  const std::string name = "大厅, \"东\" 二楼";
  const std::string plan = Write("plan.csv",
                                 "\xEF\xBB\xBFid,mac,name,ip,mask,gateway,ntp,interval\r\n"
                                 "02:4D:53:00:00:01,,\"大厅, \"\"东\"\" 二楼\",,,,,\r\n"
                                 "02:4D:53:00:00:02,,\"Lab, B2\",,,,,\r\n");
  const CliRun run = testing::Cli({"apply", plan});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // Reads the names back from the modules through a new search, so the whole way from file to
  // module and back is covered.
  const auto rows = SearchRows(testing::Cli({"search", "--expect", "2", "--format", "csv"}));
  ASSERT_THAT(rows, SizeIs(2));
  EXPECT_EQ(rows[0][2], name);
  EXPECT_EQ(rows[1][2], "Lab, B2");
  // Applying it again changes nothing.
  EXPECT_THAT(testing::Cli({"apply", plan}).err, HasSubstr("changed 0, unchanged 2, failed 0"));
  // One request for each module from the plan's first run. The refused plan and the second run of
  // the good one add none.
  EXPECT_EQ(RequestsOf(kConfigure, 2u), 2u);
}

TEST_F(CliEndToEndTest, APortHeldByTheWindowOrAnotherCopyIsASocketError) {
  StartModsim({"--count", "1"});
  // Both blocks expect the same text, since the tool sees only that the port is taken and can't
  // tell a window from another copy.
  const std::string expected = std::string("vorlanth-cli: ") + UdpServer::kPortInUseText +
                               "\nvorlanth-cli: another copy of the window or of vorlanth-cli "
                               "holds UDP port 60000\n";
  {
    // The window's own UDP component, open.
    UdpServer window;
    window.Open();
    const CliRun run = testing::Cli({"search"});
    EXPECT_EQ(run.status, kExitSocketError);
    EXPECT_EQ(run.err, expected);
  }
  {
    // A separate process, so that two copies really run at once. It has no --expect and therefore
    // searches for its full length, which leaves time to start the second copy while the port is
    // held.
    const pid_t other =
        vorlanth::testing::Spawn({VORLANTH_CLI_PATH, "search", "-o", PathOf("other.csv")});
    // Watched without touching the port, so the other copy cannot miss it.
    for (int attempt = 0; attempt < 500 && !ToolPortBound(); ++attempt) {
      // Up to 500 waits of 10 ms, so about 5 s for the other copy to start. The loop ends as soon
      // as the port is bound.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ToolPortBound());
    const CliRun run = testing::Cli({"search", "--expect", "1"});
    EXPECT_EQ(run.status, kExitSocketError);
    EXPECT_EQ(run.err, expected);
    // The copy that came first must finish normally: the second one failing to get the port may
    // not disturb it. Waiting also collects the child process before the test ends.
    EXPECT_EQ(vorlanth::testing::WaitForExit(other), kExitDone);
  }
}

TEST_F(CliEndToEndTest, ASendFailureIsASocketErrorWithTheSystemsText) {
  // Without the broadcast route the first send fails.
  ASSERT_EQ(std::system("ip route del broadcast 255.255.255.255 dev lo table local"), 0);
  const CliRun run = testing::Cli({"search"}, Language::Chinese);
  // The route is put back before the results are checked. It belongs to the network namespace the
  // whole suite shares, and the later tests need it for their broadcasts.
  ASSERT_EQ(std::system("ip route add broadcast 255.255.255.255 dev lo table local"), 0);
  EXPECT_EQ(run.status, kExitSocketError);
  EXPECT_THAT(run.err, HasSubstr("网络错误："));
  // The prefix is in the chosen language, while the reason is the operating system's own text and
  // stays in English.
  EXPECT_THAT(run.err, HasSubstr("unreachable"));
}

TEST_F(CliEndToEndTest, VerboseShowsTheExchangeWithTimeStamps) {
  StartModsim({"--count", "1"});
  const CliRun run = testing::Cli({"-v", "configure", "02:4D:53:00:00:01", "--interval", "100"});
  EXPECT_EQ(run.status, kExitDone);
  // Hours, minutes, seconds and milliseconds, then a space, as in 12:34:56.789. The dot stands in
  // brackets so that it matches only a dot.
  const std::string stamp = "[0-9][0-9]:[0-9][0-9]:[0-9][0-9][.][0-9][0-9][0-9] ";
  // The search addresses every module, so its target is all FF.
  EXPECT_THAT(run.err, ContainsRegex(stamp + "send 255.255.255.255:50000 len=368 cmd=0x04 "
                                             "target=FF:FF:FF:FF:FF:FF\n"));
  // The reply's code is the request's command with the top bit set: 0x04 becomes 0x84.
  EXPECT_THAT(run.err, ContainsRegex(stamp + "receive from 127.0.0.1:50000 len=368 code=0x84 "
                                             "id=02:4D:53:00:00:01\n"));
  EXPECT_THAT(run.err, ContainsRegex(stamp + "receive buffer: [0-9]+ bytes\n"))
      << "the tool's own lines in the locale's language";
  // A configure goes to the same broadcast address as the search. The module is picked by the
  // target ID inside the packet, not by the address it is sent to.
  EXPECT_THAT(run.err, ContainsRegex(stamp + "send 255.255.255.255:50000 len=368 cmd=0x01 "
                                             "target=02:4D:53:00:00:01\n"));
  // The window's own log lines of a configure, marked with their module.
  EXPECT_THAT(run.err, ContainsRegex(stamp + "\\[02:4D:53:00:00:01\\] 修改配置成功！\n"));
  EXPECT_THAT(testing::Cli({"-v", "search", "--expect", "1"}, Language::Chinese).err,
              ContainsRegex(stamp + "接收缓冲区：[0-9]+ 字节\n"));
}

TEST_F(CliEndToEndTest, UsageErrorsAndHelpNeedNoSocket) {
  // No modsim is started for these. The version case joins two adjacent string literals, so
  // VORLANTH_TEST_VERSION has to be a string literal itself. The unknown command stands between a
  // valid global option and an option of another command, and the message must still be about the
  // command.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* text;
  } cases[] = {
      {"help", {"--help"}, kExitDone, "Exit status: 0 all done, 1 some module failed"},
      {"help of a command", {"apply", "--help"}, kExitDone, "--dry-run"},
      {"version", {"--version"}, kExitDone, "vorlanth-cli " VORLANTH_TEST_VERSION},
      {"no command",
       {},
       kExitRejected,
       "no command given; the commands are search, configure, reset, apply, check"},
      {"unknown command",
       {"-v", "serch", "--ip", "10.0.0.9"},
       kExitRejected,
       "unknown command 'serch'; the commands are search, configure, reset, apply, check"},
      {"unknown format", {"search", "--format", "xml"}, kExitRejected, "--format: xml not in"},
      {"expect not a number", {"search", "--expect", "many"}, kExitRejected, "--expect"},
      {"configure without a module", {"configure"}, kExitRejected, "MODULE is required"},
      {"apply without plan", {"apply"}, kExitRejected, "apply takes either a PLAN or --retry"},
      {"apply with a plan and a report to retry",
       {"apply", "plan.csv", "--retry", "report.csv"},
       kExitRejected,
       "apply takes either a PLAN or --retry"},
      {"missing plan file",
       {"apply", "/nonexistent/plan.csv"},
       kExitRejected,
       "cannot read /nonexistent/plan.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = testing::Cli(c.arguments);
    EXPECT_EQ(run.status, c.status);
    // Help and errors are looked for in both streams together, so this does not fix which of the
    // two a text is printed on.
    EXPECT_THAT(run.out + run.err, HasSubstr(c.text));
  }
  EXPECT_THAT(testing::Cli({"--help"}, Language::Chinese).out, HasSubstr("退出状态：0 全部完成"));
}

}  // namespace
}  // namespace vorlanth::cli
