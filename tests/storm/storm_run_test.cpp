// The storm's run, the same for both windows, over a made-up platform and
// window whose event loop only moves a clock on; and the report it ends
// with.
#include "storm_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/frame_builders.h"
#include "ui/device_table.h"

namespace vorlanth::storm {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Far from the platform's own start at 1 s, so a time taken from the wrong clock cannot pass for a
// right one.
constexpr double kModsimClockS = 5000;  // where modsim's clock stands at the platform's 0
constexpr double kProbeMs = 5;

// modsim's module `number`: id 02:4D:53:00:nn:nn.
testing::Bytes SimulatedAnswer(int number, std::uint8_t code = REPLY_SEARCH) {
  // The numbered module comes with an id of another prefix, so the id is replaced as a whole. The
  // number goes in high byte first: module 258 ends in 01:02.
  testing::ModuleReply reply = testing::NumberedModule(number, code);
  reply.id = {0x02,
              0x4D,
              0x53,
              0x00,
              static_cast<std::uint8_t>(number >> 8),
              static_cast<std::uint8_t>(number)};
  return reply.Datagram();
}

struct TableCase {
  const char* name;
  std::vector<testing::Bytes> rows;
  bool expected;
};

TEST(HoldsOnlyRealAnswers, EveryRowIsASearchAnswerOfADistinctSimulatedModule) {
  testing::ModuleReply stranger = testing::NumberedModule(1);
  const TableCase cases[] = {
      {"no rows", {}, true},
      {"modules 1 to 3 in any order",
       {SimulatedAnswer(2), SimulatedAnswer(1), SimulatedAnswer(3)},
       true},
      {"a module twice", {SimulatedAnswer(1), SimulatedAnswer(1)}, false},
      {"a configure reply", {SimulatedAnswer(1), SimulatedAnswer(2, REPLY_CONFIGURE)}, false},
      {"a module past the simulated three", {SimulatedAnswer(4)}, false},
      {"module 0, which modsim has not", {SimulatedAnswer(0)}, false},
      {"an answer from another maker's id", {stranger.Datagram()}, false},
  };
  for (const TableCase& row : cases) {
    SCOPED_TRACE(row.name);
    ui::DeviceTable table;
    for (const auto& answer : row.rows) table.Append(answer);
    EXPECT_EQ(HoldsOnlyRealAnswers(table, 3), row.expected);
  }
}

class FakePlatform : public StormPlatform {
 public:
  double NowMs() const override { return now_ms; }
  // At the starting time of 1000 ms this gives 5001 s.
  double ModsimSeconds() const override { return kModsimClockS + now_ms / 1000; }
  CpuMs ThreadCpu() const override { return cpu; }
  long MemoryKb() const override { return memory_kb; }
  long PeakMemoryKb() const override { return peak_memory_kb; }
  long ReceiveBufferErrors() const override { return rcvbuf_errors; }

  // The window moves these fields on while the run reads them through the const methods above, so
  // a test can work out each figure by hand.
  double now_ms = 1000;
  CpuMs cpu;
  long memory_kb = 40000;
  long peak_memory_kb = 41000;
  // Not zero, so that a result must come from the difference between two readings and not from the
  // counter itself.
  long rcvbuf_errors = 7;
};

// Each search finds `modules` modules and takes 2200 ms, the first
// `search_stalls_ms[i]` of search i+1 without a probe tick; every pause
// starts with a 100 ms stall, which belongs to no search.
class FakeWindow : public StormWindow {
 public:
  // Holds a reference, so the platform has to be declared before the window and outlive it.
  explicit FakeWindow(FakePlatform& platform) : platform_(platform) {}

  void StartProbe(std::function<void()> tick) override { tick_ = std::move(tick); }
  void StopProbe() override { tick_ = nullptr; }
  void ClickSearch() override {
    table_.ClearForSearch();
    for (int module = 1; module <= modules; ++module) table_.Append(SimulatedAnswer(module));
    list_rows_ = modules - list_rows_missing;
  }
  double RunUntilSearchEnds() override {
    const std::size_t search = searches_++;
    Advance(2200, search < search_stalls_ms.size() ? search_stalls_ms[search] : 0);
    platform_.cpu.user += 30;
    platform_.memory_kb += 100;
    ++platform_.rcvbuf_errors;
    return platform_.ModsimSeconds();
  }
  void Pause(double span_ms) override {
    Advance(span_ms, 100);
    platform_.cpu.system += 10;
  }
  const ui::DeviceTable& Table() const override { return table_; }
  int ListRows() const override { return list_rows_; }
  std::vector<std::string> BoxesShown() const override { return boxes; }

  int modules = 3;
  int list_rows_missing = 0;
  std::vector<double> search_stalls_ms;
  std::vector<std::string> boxes;

 private:
  // Moves the clock on by `span_ms`: first a stall, then a tick every 5 ms.
  void Advance(double span_ms, double stall_ms) {
    // With a span of 2200 and a stall of 40 there is one tick at 40 ms and then 2160 / 5 = 432
    // more, 433 in all; without a stall there are 440.
    double left = span_ms;
    if (stall_ms > 0) {
      platform_.now_ms += stall_ms;
      left -= stall_ms;
      // StopProbe empties the function, and calling an empty std::function throws, so each tick
      // asks first.
      if (tick_) tick_();
    }
    for (; left >= kProbeMs; left -= kProbeMs) {
      platform_.now_ms += kProbeMs;
      if (tick_) tick_();
    }
    // What is left is shorter than a tick; adding it keeps the span exact.
    platform_.now_ms += left;
  }

  FakePlatform& platform_;
  std::function<void()> tick_;
  ui::DeviceTable table_;
  int list_rows_ = 0;
  std::size_t searches_ = 0;
};

Options TwoSearches() {
  Options options;
  options.searches = 2;
  options.modules = 3;
  // Asks for a memory note after search 1, besides the one for the last search.
  options.rss_after = 1;
  return options;
}

const StormTexts kTexts = {"5 ms probe", "VmRSS", "VmHWM (peak resident)"};

TEST(StormRun, EachSearchIsMeasuredFromItsClickToTheEndOfThePauseAfterIt) {
  FakePlatform platform;
  FakeWindow window(platform);
  window.search_stalls_ms = {0, 40};
  StormRun storm(TwoSearches(), platform, window, kTexts);
  storm.Run();

  const std::vector<SearchResult>& results = storm.Results();
  // The results are indexed below, so a wrong count ends the test here.
  ASSERT_EQ(results.size(), 2u);
  // The idle span and the pause before it come first: 300 + 2500 ms.
  EXPECT_NEAR(results[0].click_s, kModsimClockS + 3.8, 1e-9);
  for (const SearchResult& result : results) {
    EXPECT_NEAR(result.ClickToEndMs(), 2200, 1e-6);
    EXPECT_EQ(result.found, 3);
    EXPECT_TRUE(result.only_real_rows);
    // The search's own 30 ms and the 10 ms of the pause after it.
    EXPECT_DOUBLE_EQ(result.ui_cpu.user, 30);
    // A pause costs 10 ms of system time, so 10 means that one pause is charged to the search, not
    // the idle span or the pause before the first click.
    EXPECT_DOUBLE_EQ(result.ui_cpu.system, 10);
    EXPECT_EQ(result.rcvbuf_errors, 1);
  }
  // The pause between two searches is 300 ms, from the end of one to the click of the next.
  EXPECT_NEAR(results[1].click_s - results[0].end_s, 0.3, 1e-9);
  // The pauses' stalls count for no search.
  EXPECT_DOUBLE_EQ(results[0].max_gap_ms, 5);
  // Every pause starts with a stall of 100 ms, so a gap counted outside a search would show here
  // as 100.
  EXPECT_DOUBLE_EQ(results[1].max_gap_ms, 40);

  // The peak is the run's, not what reading modsim's log adds afterwards.
  platform.peak_memory_kb = 99999;
  const StormSummary summary = storm.Summary({});
  EXPECT_DOUBLE_EQ(summary.idle_span_ms, 2500);
  // The idle span is a single pause, hence 10 ms; the 300 ms pause beside it is not part of the
  // figure.
  EXPECT_DOUBLE_EQ(summary.idle_cpu.Total(), 10);
  // A gap for each 5 ms of the searches, the first stall taking 8 of them.
  EXPECT_EQ(summary.all_gaps->Count(), 440u + 433u);
  EXPECT_DOUBLE_EQ(summary.all_gaps->MaxMs(), 40);
  EXPECT_FALSE(summary.counts_junk);
  // Each search adds one receive error and 100 kB: 7 becomes 9 and 40000 becomes 40100, then
  // 40200. The peak is the 41000 read when the run ended.
  EXPECT_THAT(summary.notes,
              ElementsAre("RcvbufErrors: 7 before, 9 after", "VmRSS after search 1: 40100 kB",
                          "VmRSS after search 2: 40200 kB", "VmHWM (peak resident): 41000 kB"));
}

TEST(StormRun, ASearchWhoseListMissesARowOrThatShowedABoxIsNoCleanOne) {
  FakePlatform platform;
  FakeWindow window(platform);
  // The table holds three rows and the list shows two; the difference alone makes the search count
  // as not clean.
  window.list_rows_missing = 1;
  window.boxes = {"error:Could not bind socket."};
  StormRun storm(TwoSearches(), platform, window, kTexts);
  storm.Run();
  EXPECT_FALSE(storm.Results()[0].only_real_rows);
  EXPECT_THAT(storm.Summary({}).boxes, ElementsAre("error:Could not bind socket."));
}

// What Report prints, and its verdict.
std::pair<std::string, bool> Reported(const StormSummary& summary) {
  const auto path = std::filesystem::temp_directory_path() / "vorlanth-storm-report.txt";
  std::FILE* out = std::fopen(path.string().c_str(), "w");
  EXPECT_NE(out, nullptr);
  // ASSERT_NE returns no value and so cannot be used in a function that has a result; this return
  // does its work.
  if (out == nullptr) return {"", false};
  const bool passed = Report(summary, out);
  // Closing writes out what is still buffered, so it has to come before the file is read back.
  std::fclose(out);
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  file.close();
  std::filesystem::remove(path);
  return {text.str(), passed};
}

TEST(StormReport, SetsEachSearchAgainstTheRequestsOfItsOwnSpan) {
  Options options;
  options.modules = 3;
  std::vector<SearchResult> results(2);
  results[0].click_s = 10;
  results[0].end_s = 12.2;
  results[0].found = 3;
  results[1].click_s = 20;
  results[1].end_s = 22.2;
  results[1].found = 3;
  StormSummary summary;
  // The summary holds pointers, so these locals must outlive it, and the changes made to results
  // further down are seen by the next Reported call.
  summary.options = &options;
  summary.results = &results;
  const GapHistogram gaps;
  summary.all_gaps = &gaps;
  // Twelve requests 200 ms apart for the first search, eleven for the second.
  for (int request = 0; request < 12; ++request) {
    // The first request comes 1 ms after the click at 10. The twelfth falls at 10.001 + 2.2 =
    // 12.201, just behind the end at 12.2, and must still count for this search.
    summary.request_times_s.push_back(10.001 + 0.2 * request);
  }
  for (int request = 0; request < 11; ++request) {
    // The first request comes 2 ms after the click at 20, so the two delays are 1 and 2 ms with
    // 1.5 between them.
    summary.request_times_s.push_back(20.002 + 0.2 * request);
  }

  auto [text, passed] = Reported(summary);
  // A search that modsim saw eleven requests of is reported below but does not fail the run.
  EXPECT_TRUE(passed);
  EXPECT_THAT(text, HasSubstr("click to first request at modsim (ms)               1.500        "
                              "1.000        2.000\n"));
  EXPECT_THAT(text, HasSubstr("request spacing at modsim (ms)                    200.000      "
                              "200.000      200.000\n"));
  EXPECT_THAT(text, HasSubstr("searches whose requests modsim did not see exactly 12 of: 1\n"));
  EXPECT_THAT(text, HasSubstr("searches that found all 3 modules: 2 of 2; holding only real "
                              "answers: 2 of 2\n"));

  results[1].found = 2;
  std::tie(text, passed) = Reported(summary);
  EXPECT_FALSE(passed);
  EXPECT_THAT(text, HasSubstr("found all 3 modules: 1 of 2"));

  // Each cause of failure is tried alone, so the one before it is put right first.
  results[1].found = 3;
  results[0].only_real_rows = false;
  EXPECT_FALSE(Reported(summary).second);

  results[0].only_real_rows = true;
  summary.boxes = {"error:boom"};
  std::tie(text, passed) = Reported(summary);
  EXPECT_FALSE(passed);
  EXPECT_THAT(text, HasSubstr("box shown: error:boom\n"));
}

}  // namespace
}  // namespace vorlanth::storm
