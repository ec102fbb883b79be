// The exchange controller on the real UDP component against modsim, all
// inside the test's private loopback-only namespace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modsim/simulated_module.h"
#include "net/live_exchange.h"
#include "protocol/gbk.h"
#include "protocol/text_forms.h"
#include "support/frame_builders.h"
#include "support/modsim_process.h"
#include "support/network_namespaces.h"
#include "support/settings_builders.h"

namespace vorlanth {
namespace {

using testing::Bytes;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using testing::FrameBytes;
using ::testing::IsEmpty;
using testing::LiveExchange;
using testing::ModsimProcess;
using testing::ModsimRequest;
using testing::NewSettings;

// What generated module `n` of modsim, in its starting state, answers to a
// request of the tool.
ModuleFrame GeneratedReply(int n, std::uint8_t code = REPLY_SEARCH) {
  // Built afresh in the test's own process from the same generated state, so the expected frame
  // owes nothing to what the running modsim was told or changed into. The frames are compared
  // whole, so `code` has to match the reply that last filled the row.
  return modsim::SimulatedModule(modsim::GeneratedModule(n)).ReplyFrame(code, BuildSearchRequest());
}

// Filters one snapshot of the requests, keeping their order. The targeted tests need it because
// the search they start with has already put its own requests into the same record.
std::vector<ModsimRequest> RequestsWithCommand(const ModsimProcess& modsim, int command) {
  std::vector<ModsimRequest> out;
  for (const auto& request : modsim.Requests()) {
    if (request.command == command) out.push_back(request);
  }
  return out;
}

// Only for a count above zero: a search that finds nothing ends with the timeout text instead.
std::string FoundStatus(int count) {
  return "检索完成，共检测设备" + std::to_string(count) + "个。";
}

// The tool lives in the fixture, while each test starts its own modsim, which has to be running
// before Search() for its modules to be found. A failed ASSERT in a helper such as Search()
// returns from that helper only.
class EndToEndTest : public ::testing::Test {
 protected:
  // A search that runs its full course.
  void Search() {
    tool.StartSearch();
    ASSERT_TRUE(tool.RunUntilIdle()) << "the search did not end";
  }

  LiveExchange tool;
};

// The parameter is the number of modules on the simulated LAN.
class SearchFindsTest : public EndToEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(SearchFindsTest, EveryModuleThatAnswersEveryBroadcastIsStoredOnce) {
  const int count = GetParam();
  ModsimProcess modsim(testing::kModsimPath, {"--count", std::to_string(count)});
  Search();

  EXPECT_THAT(tool.errors, IsEmpty());
  ASSERT_EQ(tool.table.DeviceCount(), count);
  for (int n = 1; n <= count; ++n) {
    SCOPED_TRACE("module " + std::to_string(n));
    // Ties row n to module n, so it checks the order of the rows as well as their content.
    EXPECT_EQ(tool.table.Row(n), GeneratedReply(n));
  }
  EXPECT_EQ(tool.LastStatus(), count == 0 ? "超时，搜索设备失败" : FoundStatus(count));
  // A search that finds something leaves row 1 selected; 0 stands for no selection.
  EXPECT_EQ(tool.table.SelectedRow(), count == 0 ? 0 : 1);
  EXPECT_EQ(modsim.WaitForRequests(12).size(), 12u);
  // Every module answered all twelve broadcasts; the answers to the last one
  // come after the search has ended.
  tool.loop.RunUntil(
      [&] { return tool.received_lengths.size() >= 12 * static_cast<std::size_t>(count); },
      std::chrono::seconds(2));
  // The wait above stops at the first moment there are enough datagrams or after two seconds, and
  // its outcome is not looked at; this equality reports a shortfall. With 255 modules it expects
  // 12 * 255 = 3060 datagrams for 255 rows; with none the wait ends at once.
  EXPECT_EQ(tool.received_lengths.size(), 12u * static_cast<std::size_t>(count));
}

INSTANTIATE_TEST_SUITE_P(Lans, SearchFindsTest, ::testing::Values(0, 1, 3, 255),
                         [](const auto& info) { return std::to_string(info.param) + "Modules"; });

TEST_F(EndToEndTest, AFullLanAnsweringWhileTheLoopIsBusyIsFoundWhole) {
  ModsimProcess modsim(testing::kModsimPath, {"--count", "255"});
  tool.StartSearch();
  // The UI thread busy with something else while the first burst comes in.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The sleep ran no loop, so the answers had to wait in the socket's receive buffer. This short
  // run comes about 50 ms after the first broadcast, well before the second at 200 ms, so the
  // count below cannot be made good by a later burst.
  tool.loop.RunFor(std::chrono::milliseconds(1));
  EXPECT_EQ(tool.table.DeviceCount(), 255) << "answers were lost from the first burst";
  ASSERT_TRUE(tool.RunUntilIdle());
  EXPECT_EQ(tool.LastStatus(), FoundStatus(255));
}

TEST_F(EndToEndTest, SearchSendsTheSameRequestTwelveTimesTwoHundredMsApart) {
  ModsimProcess modsim(testing::kModsimPath, {"--count", "1"});
  Search();

  const auto requests = modsim.WaitForRequests(12);
  ASSERT_EQ(requests.size(), 12u);
  const Bytes expected = FrameBytes(BuildSearchRequest());
  for (std::size_t k = 0; k < requests.size(); ++k) {
    SCOPED_TRACE("transmission " + std::to_string(k + 1));
    EXPECT_EQ(requests[k].length, kFrameLength);
    EXPECT_EQ(requests[k].bytes, expected);
    EXPECT_TRUE(requests[k].from.ends_with(":60000")) << requests[k].from;
    if (k == 0) continue;
    // The times are in seconds. The bounds leave 100 ms either way for scheduling delays.
    const double gap_ms = (requests[k].time - requests[k - 1].time) * 1000;
    EXPECT_GT(gap_ms, 100);
    EXPECT_LT(gap_ms, 300);
    // The ticks keep to their 200 ms grid: lateness does not add up.
    const double offset_ms = (requests[k].time - requests[0].time) * 1000;
    // Catches drift the gap check lets through: gaps of 210 ms would each pass, but the twelfth
    // transmission (k = 11) would come at 2310 ms, more than 100 ms from its 2200 ms.
    EXPECT_NEAR(offset_ms, 200.0 * static_cast<double>(k), 100);
  }
}

// Starts modsim in SetUp() rather than in the test body, hence the pointer. As a member of the
// derived class it is destroyed before the base's `tool`.
class TargetedEndToEndTest : public EndToEndTest {
 protected:
  // Three modules found, the second selected.
  void SetUp() override {
    modsim = std::make_unique<ModsimProcess>(testing::kModsimPath,
                                             std::vector<std::string>{"--count", "3"});
    Search();
    ASSERT_EQ(tool.table.DeviceCount(), 3);
    // The search leaves row 1 selected, so choosing row 2 shows that a command goes to the
    // selected module and not just to the first.
    tool.table.Select(2);
  }

  void Configure() {
    tool.StartConfigure(NewSettings());
    ASSERT_TRUE(tool.RunUntilIdle());
    ASSERT_EQ(tool.LastStatus(), "修改配置成功！");
  }

  // Module `n`'s state in modsim, as "name ip mask gateway ntp interval".
  std::string ModsimState(int n) const {
    // Asks modsim itself, so a test can tell a change in the module from a change in the tool's
    // table. The keys stand in the order RecordTexts() uses, which lets one expected string serve
    // both.
    std::string state;
    for (const char* key : {"name", "ip", "mask", "gateway", "ntp", "interval"}) {
      if (!state.empty()) state += ' ';
      state += modsim->StateOf(n, key);
    }
    return state;
  }
  // Record `row` as the window would show it, in the same form.
  std::string RecordTexts(int row) const {
    const ModuleFrame& record = tool.table.Row(row);
    return NameText(record) + " " + IpText(record) + " " + MaskText(record) + " " +
           GatewayText(record) + " " + NtpServerText(record) + " " + IntervalText(record);
  }

  std::unique_ptr<ModsimProcess> modsim;
};

TEST_F(TargetedEndToEndTest, ConfigureChangesTheModuleAndItsStoredRecord) {
  // A copy, since configuring rewrites row 2; the expected request further down has to be built
  // from the record as it was before.
  const ModuleFrame before = tool.table.Row(2);
  Configure();
  EXPECT_THAT(tool.errors, IsEmpty());

  const std::string changed = "机房二号 10.9.8.7 255.0.0.0 10.9.0.1 10.9.0.2 1234";
  EXPECT_EQ(ModsimState(2), changed);
  EXPECT_EQ(RecordTexts(2), changed);
  EXPECT_EQ(ModuleMacText(tool.table.Row(2)), ModuleMacText(before));
  EXPECT_EQ(ModuleId(tool.table.Row(2)), ModuleId(before));
  // The neighbours must keep their generated settings: only the selected module may take the new
  // ones.
  EXPECT_EQ(ModsimState(1), "子钟1 10.0.0.1 255.255.0.0 10.0.0.254 10.0.0.69 6000");
  EXPECT_EQ(ModsimState(3), "子钟3 10.0.0.3 255.255.0.0 10.0.0.254 10.0.0.69 6000");

  const auto configures = RequestsWithCommand(*modsim, CMD_CONFIGURE);
  ASSERT_FALSE(configures.empty());
  EXPECT_LT(configures.size(), 12u) << "the answer did not end the exchange";
  const Bytes expected = FrameBytes(BuildConfigureRequest(before, NewSettings()));
  for (const auto& request : configures) EXPECT_EQ(request.bytes, expected);
}

TEST_F(TargetedEndToEndTest, FactoryResetRestoresTheModuleAndItsStoredRecord) {
  const std::string factory = "子钟2 10.0.0.2 255.255.0.0 10.0.0.254 10.0.0.69 6000";
  Configure();
  // Without a real difference here, a reset that did nothing would pass the checks below.
  ASSERT_NE(ModsimState(2), factory);
  // The reset request is built from the record as configured, and the reply then overwrites that
  // row, so it is copied first.
  const ModuleFrame configured = tool.table.Row(2);

  tool.StartFactoryReset();
  ASSERT_TRUE(tool.RunUntilIdle());
  EXPECT_EQ(tool.LastStatus(), "初始化成功！");
  EXPECT_THAT(tool.errors, IsEmpty());
  EXPECT_EQ(ModsimState(2), factory);
  EXPECT_EQ(RecordTexts(2), factory);
  EXPECT_EQ(tool.table.Row(2), GeneratedReply(2, REPLY_FACTORY_RESET));

  const auto resets = RequestsWithCommand(*modsim, CMD_FACTORY_RESET);
  // Each() also holds for an empty list, so this makes sure there is a request to compare.
  ASSERT_FALSE(resets.empty());
  EXPECT_THAT(resets, Each(::testing::Field(&ModsimRequest::bytes,
                                            FrameBytes(BuildFactoryResetRequest(configured)))));
}

TEST_F(EndToEndTest, AModuleAnsweringOnlyTheFifthRequestEndsTheConfigureThere) {
  ModsimProcess modsim(testing::kModsimPath, {"--module", "from=5"});
  Search();
  ASSERT_EQ(tool.table.DeviceCount(), 1) << "found from the fifth search request on";
  tool.table.Select(1);

  // The search has already left status texts; remembering their number lets the comparison below
  // cover only those the configure adds.
  const std::size_t statuses_before = tool.StatusTexts().size();
  tool.StartConfigure(NewSettings());
  ASSERT_TRUE(tool.RunUntilIdle());
  const auto statuses = tool.StatusTexts();
  EXPECT_THAT(std::vector<std::string>(statuses.begin() + statuses_before, statuses.end()),
              ElementsAre("正在进行配置下发........", "修改配置成功！"));
  const std::size_t sent = RequestsWithCommand(modsim, CMD_CONFIGURE).size();
  // Fewer than five would mean success was reported before the module answered. A sixth is allowed
  // because the timer may fire once more before the answer is handled.
  EXPECT_GE(sent, 5u);
  EXPECT_LE(sent, 6u) << "the exchange went on after the answer";
  EXPECT_EQ(modsim.StateOf(1, "ip"), "10.9.8.7");
}

TEST_F(EndToEndTest, ASecondCopyOnThePortGetsTheInUseTextAndSendsNothing) {
  ModsimProcess modsim(testing::kModsimPath, {"--count", "1"});
  // Opening the first copy's socket is enough to hold the port; it starts no search, so any
  // request modsim saw would have come from the second copy.
  tool.server.Open();
  {
    LiveExchange second;
    second.StartSearch();
    EXPECT_THAT(second.errors,
                ElementsAre("Could not bind socket. Address and port are already in use."));
    EXPECT_EQ(second.controller.Mode(), ui::ExchangeMode::Idle);
    EXPECT_FALSE(second.timer.Running());
  }
  EXPECT_THAT(modsim.Requests(), IsEmpty());
}

TEST_F(EndToEndTest, ASearchWithNoRouteReportsTheSystemErrorOnceAndStillTimesOut) {
  testing::ScopedNetworkNamespace unrouted;
  // Constructed after the namespace is entered, because a socket belongs to the namespace it is
  // created in; the fixture's `tool` was made before that.
  LiveExchange isolated;
  isolated.StartSearch();
  EXPECT_THAT(isolated.errors, ElementsAre("Network is unreachable"));
  EXPECT_EQ(isolated.controller.Mode(), ui::ExchangeMode::Search);

  ASSERT_TRUE(isolated.RunUntilIdle());
  EXPECT_THAT(isolated.errors, ElementsAre("Network is unreachable"));
  EXPECT_EQ(isolated.LastStatus(), "超时，搜索设备失败");
  const auto log = isolated.LogLines();
  // Twelve broadcasts fail: the first is reported as an error, the other eleven only reach the
  // log.
  EXPECT_EQ(std::count(log.begin(), log.end(), "广播发送失败：Network is unreachable"), 11);
}

TEST_F(EndToEndTest, JunkEmptyShortAndOversizedDatagramsAddNoModules) {
  ModsimProcess modsim(testing::kModsimPath, {"--count", "2",              // modules 1 and 2
                                              "--module", "junk",          // 3
                                              "--module", "length=0",      // 4
                                              "--module", "length=100",    // 5
                                              "--module", "length=60000",  // 6: a reply padded
                                              "--module", "twice"});       // 7
  Search();

  EXPECT_THAT(tool.errors, IsEmpty());
  // These three show that the odd datagrams did reach the tool, so the missing rows come from
  // rejecting them and not from loss.
  EXPECT_THAT(tool.received_lengths, Contains(0u));
  EXPECT_THAT(tool.received_lengths, Contains(100u));
  EXPECT_THAT(tool.received_lengths, Contains(60000u));
  // Modules 1, 2, 6 and 7 remain; 3, 4 and 5 give no row, so 6 and 7 move up to rows 3 and 4.
  // Module 7's doubled answers still make one row.
  ASSERT_EQ(tool.table.DeviceCount(), 4);
  EXPECT_EQ(tool.table.Row(1), GeneratedReply(1));
  EXPECT_EQ(tool.table.Row(2), GeneratedReply(2));
  EXPECT_EQ(tool.table.Row(3), GeneratedReply(6)) << "the first 368 bytes of the long one";
  EXPECT_EQ(tool.table.Row(4), GeneratedReply(7));
  EXPECT_EQ(tool.LastStatus(), FoundStatus(4));
}

}  // namespace
}  // namespace vorlanth
