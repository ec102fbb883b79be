// What a watch's textfile holds from round to round: modules that answer,
// go and are planned but never found, a round that cannot search, and the
// changes counted by who made them.
#include "cli/commands/watch_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/module_id.h"
#include "support/frame_builders.h"
#include "support/site_builders.h"

namespace vorlanth::cli {
namespace {

using vorlanth::testing::ModuleReply;
using vorlanth::testing::NumberedModule;
using vorlanth::testing::SiteOfAnswers;

// "name{label=value,...} value" for each sample of the families, as the
// file writes them.
std::vector<std::string> Samples(const WatchMetrics& metrics, const std::string& name) {
  // Families are matched by their exact name and samples are kept in the order the metrics give
  // them, which the ElementsAre checks below rely on. A name that no family has gives an empty
  // list, not a failure.
  std::vector<std::string> samples;
  for (const MetricFamily& family : metrics.Families()) {
    if (family.name != name) continue;
    for (const MetricSample& sample : family.samples) {
      std::string text;
      for (const auto& [label, value] : sample.labels) {
        // Labels other than these five are left out of the text, so a check on a family does not
        // depend on them.
        if (label == "id" || label == "by" || label == "field" || label == "server" ||
            label == "state") {
          if (!text.empty()) text += ',';
          text += label;
          text += '=';
          text += value;
        }
      }
      // A sample with none of the kept labels still gets the space before its value. That is why
      // the expectations for whole-site figures read " 1" or " 0.25", with nothing in front.
      samples.push_back(text + " " + MetricValueText(sample.value));
    }
  }
  return samples;
}

std::string Id(int module) { return ModuleIdText(NumberedModule(module).id); }

TEST(WatchMetricsTest, ModulesKeepTheirSeriesThroughRoundsThatGoAndFail) {
  // A fixed time keeps the expected timestamps readable: the three rounds that search fall at
  // 1000, 1060 and 1120 seconds.
  const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1000));
  const std::chrono::duration<double> took(2.5);
  ModuleReply changed = NumberedModule(1);
  changed.ntp = {10, 0, 0, 7};
  int asked = 0;
  // The first call names a run and a user and each later call names nobody, so the order of the
  // calls decides who a change is counted for. The first change must therefore be the one meant as
  // this tool's own.
  SiteWatch watch(1, {}, [&asked](const WatchEvent&) {
    return ++asked == 1 ? ChangeAuthor{.run = "r", .user = "u"} : ChangeAuthor{};
  });
  WatchMetrics metrics;

  const FoundSite both = SiteOfAnswers({NumberedModule(1), NumberedModule(2)});
  // The inner TakeRound is an argument, so the watch has finished taking the round before the body
  // of the metrics' TakeRound runs. The 2 is the number of modules found.
  metrics.TakeRound(watch, 2, watch.TakeRound(both), at, took);
  EXPECT_THAT(Samples(metrics, "vorlanth_module_up"),
              ::testing::ElementsAre("id=" + Id(1) + " 1", "id=" + Id(2) + " 1"));

  // Module 1 changed by this tool, module 2 gone.
  const FoundSite first = SiteOfAnswers({changed});
  // One round without module 2 is enough to bring it down here, as the watch was made with 1. Its
  // series stays at 0 instead of disappearing, and its last-seen time stays at 1000 while module 1
  // moves on to 1060.
  metrics.TakeRound(watch, 1, watch.TakeRound(first), at + std::chrono::seconds(60), took);
  EXPECT_THAT(Samples(metrics, "vorlanth_module_up"),
              ::testing::ElementsAre("id=" + Id(1) + " 1", "id=" + Id(2) + " 0"));
  EXPECT_THAT(Samples(metrics, "vorlanth_module_last_seen_timestamp_seconds"),
              ::testing::ElementsAre("id=" + Id(1) + " 1060", "id=" + Id(2) + " 1000"));
  // This is the count passed in for the round, 1, although two modules still have an up series.
  EXPECT_THAT(Samples(metrics, "vorlanth_modules"), ::testing::ElementsAre(" 1"));

  // Changed back, by someone else; then a round that cannot search.
  const FoundSite back = SiteOfAnswers({NumberedModule(1)});
  metrics.TakeRound(watch, 1, watch.TakeRound(back), at + std::chrono::seconds(120), took);
  // A failed round passes nothing but its duration. The success flag drops to 0 and the duration
  // becomes 0.25, while the last success keeps the 1120 of the round before.
  metrics.TakeFailedRound(std::chrono::duration<double>(0.25));
  EXPECT_THAT(Samples(metrics, "vorlanth_search_success"), ::testing::ElementsAre(" 0"));
  EXPECT_THAT(Samples(metrics, "vorlanth_search_duration_seconds"),
              ::testing::ElementsAre(" 0.25"));
  EXPECT_THAT(Samples(metrics, "vorlanth_search_last_success_timestamp_seconds"),
              ::testing::ElementsAre(" 1120"));
  // The modules stay as the last round that searched left them.
  EXPECT_THAT(Samples(metrics, "vorlanth_module_up"),
              ::testing::ElementsAre("id=" + Id(1) + " 1", "id=" + Id(2) + " 0"));
  // The module that is gone keeps its info series too, so both are counted.
  EXPECT_EQ(Samples(metrics, "vorlanth_module_info").size(), 2u);
  // Round two's change of time server came with a run and a user, round three's change back with
  // neither: one count each.
  EXPECT_THAT(Samples(metrics, "vorlanth_changes_total"),
              ::testing::ElementsAre("by=vorlanth 1", "by=other 1"));
}

TEST(WatchMetricsTest, APlannedModuleNeverFoundIsDownAndADifferenceIsOne) {
  PlannedSettings ntp;
  ntp.ntp = Ipv4Address{10, 0, 0, 7};
  std::vector<PlanLine> plan = {
      {.line = 2, .id = NumberedModule(1).id, .mac = std::nullopt, .planned = ntp},
      {.line = 3, .id = NumberedModule(5).id, .mac = std::nullopt, .planned = {}},
  };
  // The watch is made with 2 but takes a single round. Module 5 must be down at once because it
  // was never found, without waiting for a second miss.
  SiteWatch watch(2, plan);
  WatchMetrics metrics;
  const FoundSite site = SiteOfAnswers({NumberedModule(1)});
  metrics.TakeRound(watch, 1, watch.TakeRound(site), std::chrono::system_clock::now(),
                    std::chrono::duration<double>(1));
  EXPECT_THAT(Samples(metrics, "vorlanth_module_up"),
              ::testing::ElementsAre("id=" + Id(1) + " 1", "id=" + Id(5) + " 0"));
  // Only the field that differs gets a sample. Module 5 is planned without values and was not
  // found, so it has none.
  EXPECT_THAT(Samples(metrics, "vorlanth_module_differs_from_plan"),
              ::testing::ElementsAre("id=" + Id(1) + ",field=ntp 1"));
}

TEST(WatchMetricsTest, EachTimeServerIsOneSeriesWithItsStateAndWhatItsAnswerGave) {
  WatchMetrics metrics;
  NtpRound round;
  // Stratum and offset default to 0 for the rows that give neither.
  const auto server = [](std::uint32_t address, NtpServerVerdict verdict, int stratum = 0,
                         double offset = 0) {
    NtpServerState state;
    state.address = address;
    state.verdict = verdict;
    state.stratum = stratum;
    state.offset_seconds = offset;
    return state;
  };
  round.servers = {
      server(0x0A000045, NtpServerVerdict::Answers, 2, -0.25),
      server(0x0A000046, NtpServerVerdict::NoAnswer),
      server(0x0A000047, NtpServerVerdict::Unsynchronised, 16),
      server(0x0A000048, NtpServerVerdict::KissOfDeath),
  };
  metrics.TakeNtpRound(round);
  EXPECT_THAT(Samples(metrics, "vorlanth_ntp_server_answers"),
              ::testing::ElementsAre("server=10.0.0.69,state=answers 1",
                                     "server=10.0.0.70,state=no answer 0",
                                     "server=10.0.0.71,state=unsynchronised 0",
                                     "server=10.0.0.72,state=kiss-o'-death 0"));
  // The servers with no answer and with a kiss-o'-death have no stratum sample at all, so their 0
  // is not shown as if it were a reading. The unsynchronised server did send one, 16, and keeps
  // it.
  EXPECT_THAT(Samples(metrics, "vorlanth_ntp_server_stratum"),
              ::testing::ElementsAre("server=10.0.0.69 2", "server=10.0.0.71 16"));
  // An offset is given only for the server in the Answers state, and it keeps its sign.
  EXPECT_THAT(Samples(metrics, "vorlanth_ntp_server_offset_seconds"),
              ::testing::ElementsAre("server=10.0.0.69 -0.25"));
}

}  // namespace
}  // namespace vorlanth::cli
