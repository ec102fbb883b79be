/*
 * Runs a ModuleSearch on a fake link and a fake timer, so that ticks and answers come when the
 * test hands them over and no network or waiting is involved. Start opens the link and sends the
 * first request; OnTick repeats it and in the end stops the search, while OnDatagram adds records
 * and may end it early through the caller's test. Log lines, sent datagrams and records show the
 * result.
 */
#include "cli/module_search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/exchange_controller.h"
#include "support/engine_fakes.h"
#include "support/frame_builders.h"

namespace vorlanth::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;
using vorlanth::testing::FakeLink;
using vorlanth::testing::FakeTimer;
using vorlanth::testing::FrameBytes;
using vorlanth::testing::NumberedModule;

// search has to come last because members are built in order: its constructor is handed the link
// and the timer, and its log callback writes to log.
struct SearchFixture {
  explicit SearchFixture(ModuleSearch::EnoughTest enough = nullptr)
      : search(
            link, timer, [this](const std::string& line) { log.push_back(line); },
            std::move(enough)) {}
  FakeLink link;
  FakeTimer timer;
  std::vector<std::string> log;
  ModuleSearch search;
};

TEST(ModuleSearchTest, SendsTheWindowsRequestTwelveTimesAndEndsOnTheEleventhTick) {
  SearchFixture f;
  f.search.Start();
  EXPECT_EQ(f.link.open_calls, 1);
  EXPECT_TRUE(f.timer.running);
  for (int tick = 1; tick <= ExchangeController::kTickLimit; ++tick) {
    f.search.OnTick();
    EXPECT_FALSE(f.search.Ended()) << tick;
  }
  // Start sends one request, so eleven of the twelve counted below come from the ticks.
  f.search.OnTick();
  EXPECT_TRUE(f.search.Ended());
  EXPECT_FALSE(f.timer.running);
  ASSERT_THAT(f.link.sent, SizeIs(12));
  for (const auto& sent : f.link.sent) {
    EXPECT_EQ(sent.bytes, FrameBytes(BuildSearchRequest()));
    EXPECT_EQ(sent.port, kModulePort);
  }
  EXPECT_THAT(f.log, ElementsAre("超时搜索设备失败"));
  // A tick already queued when it ended sends nothing more.
  f.search.OnTick();
  EXPECT_THAT(f.link.sent, SizeIs(12));
}

TEST(ModuleSearchTest, KeepsOneRecordPerIdInTheOrderModulesFirstAnswered) {
  SearchFixture f;
  f.search.Start();
  auto first_again = NumberedModule(1);
  first_again.ip = {1, 2, 3, 4};
  auto configure_reply = NumberedModule(3, REPLY_CONFIGURE);
  auto short_reply = FrameBytes(NumberedModule(4).Frame());
  short_reply.resize(kCommandOffset);  // no reply code
  for (const auto& datagram : {NumberedModule(2).Datagram(), NumberedModule(1).Datagram(),
                               first_again.Datagram(), configure_reply.Datagram(), short_reply}) {
    f.search.OnDatagram(datagram);
  }
  // Five datagrams leave two records: the second answer of module 1, the configure reply and the
  // one cut before its reply code add neither a record nor a log line.
  ASSERT_THAT(f.search.Records(), SizeIs(2));
  EXPECT_EQ(f.search.Records()[0], NumberedModule(2).Frame());
  EXPECT_EQ(f.search.Records()[1], NumberedModule(1).Frame());
  EXPECT_THAT(f.log, ElementsAre("搜索设备成功1", "搜索设备成功2"));
}

TEST(ModuleSearchTest, HasNoLimitOfModulesAndEndsOnceTheCallerHasEnough) {
  constexpr std::size_t kWanted = 1000;
  SearchFixture f([](const std::vector<ModuleFrame>& found) { return found.size() >= kWanted; });
  f.search.Start();
  // Gives five more answers than wanted: they come after the end and must not be stored.
  for (int n = 1; n <= static_cast<int>(kWanted) + 5; ++n) {
    f.search.OnDatagram(NumberedModule(n).Datagram());
  }
  EXPECT_TRUE(f.search.Ended());
  EXPECT_FALSE(f.timer.running);
  EXPECT_THAT(f.search.Records(), SizeIs(kWanted));
  EXPECT_THAT(f.link.sent, SizeIs(1));
}

TEST(ModuleSearchTest, AFailedSendIsTheCallersSocketError) {
  SearchFixture f;
  f.link.send_error = "Network is unreachable";
  EXPECT_THROW(f.search.Start(), SocketError);
  SearchFixture g;
  g.link.open_error = "Could not bind socket.";
  EXPECT_THROW(g.search.Start(), SocketError);
  EXPECT_THAT(g.link.sent, SizeIs(0));
}

}  // namespace
}  // namespace vorlanth::cli
