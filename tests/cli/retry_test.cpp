// A report read back as the plan of its lines to run again (apply --retry):
// which outcomes are run again, with what was planned, and what is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/output/report.h"
#include "cli/plan/plan.h"
#include "engine/module_id.h"
#include "protocol/gbk.h"

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads a report with RunAgain as the judge of each outcome word, so only the lines it picks
// become plan entries. English is fixed because the tests compare whole message texts.
Plan ReadBack(std::string_view report) {
  return ReadReportAsPlan(report, Language::English, RunAgain);
}

// The rejections as a user would read them, each starting with the file name given here and its
// place in the file.
std::vector<std::string> Rejections(const Plan& plan) {
  std::vector<std::string> texts;
  for (const PlanMessage& message : plan.rejections) texts.push_back(MessageText("r.csv", message));
  return texts;
}

// Holds for one digit only: 10 would make the last part three characters long.
std::string IdOf(int n) { return "02:4D:53:00:00:0" + std::to_string(n); }

// RunAgain answers with an optional, so there are three results: run again, leave, or no outcome
// at all. An empty optional does not equal false, so a keyword it failed to know would also fail
// the rows that expect false.
TEST(RunAgainTest, RunsEveryOutcomeButChangedAndUnchanged) {
  const struct {
    Outcome outcome;
    bool run_again;
  } cases[] = {
      {Outcome::Changed, false},
      {Outcome::Unchanged, false},
      {Outcome::NotFound, true},
      {Outcome::Timeout, true},
      {Outcome::ReplyDiffers, true},
      {Outcome::NotConfirmed, true},
      {Outcome::Incomplete, true},
      {Outcome::Ambiguous, true},
      {Outcome::Interrupted, true},
      {Outcome::WouldChange, true},  // a dry run applied nothing
      {Outcome::NotStarted, true},
      {Outcome::SentNotConfirmed, true},  // nothing showed the module kept it
      {Outcome::LeftOut, true},           // another filter may choose it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(OutcomeKeyword(c.outcome));
    EXPECT_EQ(RunAgain(OutcomeKeyword(c.outcome)), c.run_again);
  }
  // The word must match exactly: a capital letter or a trailing space makes it unknown. Spaces
  // around a cell are dropped before this point, as the spreadsheet test below shows.
  for (const char* word : {"", "Changed", "changed ", "failed", "已修改"}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(RunAgain(word), std::nullopt);
  }
}

// Writes a report with ReportCsv and reads it back, so the writer and the reader are held to the
// same columns and quoting.
TEST(ReadReportAsPlanTest, TakesTheLinesToRunAgainWithWhatTheyPlanned) {
  PlannedSettings moved;
  moved.ip = Ipv4Address{10, 0, 0, 9};
  moved.mask = Ipv4Address{255, 255, 255, 0};
  PlannedSettings renamed;
  // The comma and the quotes make the CSV quote this cell, and the name is held in GBK, so an
  // equal result shows that both the quoting and the character conversion came back unchanged.
  renamed.name = Utf8ToGbk("大厅, 东\"1\"");
  renamed.interval = 600;
  PlannedSettings timed;
  timed.ntp = Ipv4Address{10, 0, 0, 70};
  timed.gateway = Ipv4Address{10, 0, 0, 1};
  const ModuleValueTexts before = {IdOf(1),       "",           "子钟",      "10.0.0.1",
                                   "255.255.0.0", "10.0.0.254", "10.0.0.69", "6000"};
  const std::string report =
      ReportCsv({{IdOf(1), Outcome::Changed, TextsOf(moved), before, before},
                 {IdOf(2), Outcome::Timeout, TextsOf(renamed), before, {}},
                 {IdOf(3), Outcome::Unchanged, TextsOf(timed), before, before},
                 {IdOf(4), Outcome::WouldChange, TextsOf(timed), before, before},
                 {IdOf(5), Outcome::NotFound, {}, {}, {}}});
  const Plan plan = ReadBack(report);
  ASSERT_THAT(Rejections(plan), IsEmpty());
  EXPECT_THAT(plan.notes, IsEmpty()) << "a report's own columns are no unknown columns";
  EXPECT_EQ(plan.rows_done, 2);
  // The count is asserted first because the checks below index the entries.
  ASSERT_EQ(plan.entries.size(), 3u);
  // Each at its line of the report, by its ID, with exactly what it planned.
  EXPECT_EQ(plan.entries[0].line, 3);
  EXPECT_EQ(plan.entries[0].id, ParseModuleId(IdOf(2)));
  EXPECT_FALSE(plan.entries[0].mac);
  EXPECT_EQ(plan.entries[0].planned, renamed);
  EXPECT_EQ(plan.entries[1].line, 5);
  EXPECT_EQ(plan.entries[1].planned, timed);
  EXPECT_EQ(plan.entries[2].line, 6);
  EXPECT_EQ(plan.entries[2].id, ParseModuleId(IdOf(5)));
  // A line that planned no values still becomes an entry, with no setting in it.
  EXPECT_EQ(plan.entries[2].planned, PlannedSettings{});
  // Columns count from 1, and 0 means that a setting has no column.
  EXPECT_NE(plan.setting_columns[0], 0);
}

TEST(ReadReportAsPlanTest, ReadsAReportASpreadsheetSavedAgain) {
  // Semicolons, no byte-order mark, LF, columns reordered and in capitals.
  const Plan plan = ReadBack(
      "IP_PLANNED;Outcome;ID;ip_after\n"
      "10.0.0.9;changed;02:4D:53:00:00:01;10.0.0.9\n"
      " 10.0.0.8 ; timeout ;02:4D:53:00:00:02;\n");
  ASSERT_THAT(Rejections(plan), IsEmpty());
  ASSERT_EQ(plan.entries.size(), 1u);
  EXPECT_EQ(plan.entries[0].line, 3);
  EXPECT_EQ(plan.entries[0].planned.ip, (Ipv4Address{10, 0, 0, 8}));
}

TEST(ReadReportAsPlanTest, RefusesWhatIsNoReportToRunAgainAtItsLine) {
  // The order of the columns sets the places expected below: outcome is column 2 and ip_planned
  // column 4, hence "r.csv:3:2" and "r.csv:2:4".
  constexpr const char* kHeader = "id,outcome,name_planned,ip_planned,interval_planned\n";
  std::string outcome_words;  // as an outcome cell may hold them
  // Built from the table of outcomes, so the expected messages follow when an outcome is added or
  // renamed.
  for (const OutcomeTraits& traits : kOutcomeTraits) {
    outcome_words += std::string(outcome_words.empty() ? "" : ", ") + traits.keyword;
  }
  const struct {
    const char* name;
    std::string file;
    std::vector<std::string> rejections;
  } cases[] = {
      {"a report written before the planned values",
       "id,outcome,name_before,ip_before,name_after,ip_after\n" + IdOf(1) + ",timeout,a,,,\n",
       {"r.csv:1: the report has no column name_planned, ip_planned, mask_planned, "
        "gateway_planned, ntp_planned or interval_planned (it was written before reports kept "
        "the planned values): apply its plan again instead"}},
      {"a plan",
       "id,ip\n" + IdOf(1) + ",10.0.0.9\n",
       {"r.csv:1: the header has no column outcome: not a report written by apply --report"}},
      {"no id",
       "mac,outcome,ip_planned\n,timeout,10.0.0.9\n",
       {"r.csv:1: the header has no column id: not a report written by apply --report"}},
      {"an outcome column twice",
       "id,outcome,ip_planned,outcome\n",
       {"r.csv:1:4: outcome: column outcome is named twice (first as column 2)"}},
      {"an outcome that is none",
       kHeader + IdOf(1) + ",timeout,,10.0.0.9,\n" + IdOf(2) + ",done,,10.0.0.8,\n" + IdOf(3) +
           ",,,10.0.0.7,\n",
       {"r.csv:3:2: outcome 'done': not an outcome of a report (the outcomes are " + outcome_words +
            ")",
        "r.csv:4:2: outcome: not an outcome of a report (the outcomes are " + outcome_words + ")"}},
      {"a planned value edited wrong",
       kHeader + IdOf(1) + ",timeout,,10.0.0.300,\n",
       {"r.csv:2:4: ip_planned '10.0.0.300': wrong IP address (IP地址输入错误！)"}},
      {"two lines to run again for one module",
       kHeader + IdOf(1) + ",timeout,,,700\n" + IdOf(1) + ",not found,,,800\n",
       {"r.csv:3:1: id: module 02:4D:53:00:00:01 is planned twice (first on line 2)"}},
      {"one address for two lines to run again",
       kHeader + IdOf(1) + ",timeout,,10.0.0.9,\n" + IdOf(2) + ",reply differs,,10.0.0.9,\n",
       {"r.csv:3:4: ip_planned: IP address 10.0.0.9 is planned for two modules (first on "
        "line 2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = ReadBack(c.file);
    // Comparing the whole list also catches a rejection too many or one out of order.
    EXPECT_EQ(Rejections(plan), c.rejections);
  }
}

TEST(ReadReportAsPlanTest, LeavesTheLinesThatNeedNothingUnread) {
  // Only what is run again must be a right plan line; a changed line is the
  // record of what was done.
  const Plan plan = ReadBack("id,outcome,ip_planned\n" + IdOf(1) + ",changed,10.0.0.300\n" +
                             IdOf(1) + ",unchanged,\n");
  EXPECT_THAT(Rejections(plan), IsEmpty());
  EXPECT_THAT(plan.entries, IsEmpty());
  EXPECT_EQ(plan.rows_done, 2);
}

// ReadPlan accepts the report without a rejection but does not take its planned columns for
// settings: all six settings stay at 0, without a column. Only ReadReportAsPlan gives those
// columns a meaning.
TEST(ReadPlanTest, AReportWithPlannedValuesGivenForAPlanSetsNothing) {
  const std::string report = ReportCsv({{IdOf(1), Outcome::Timeout, {}, {}, {}}});
  const Plan plan = ReadPlan(report, Language::English);
  EXPECT_THAT(plan.rejections, IsEmpty());
  EXPECT_THAT(plan.setting_columns, ElementsAre(0, 0, 0, 0, 0, 0));
}

}  // namespace
}  // namespace vorlanth::cli
