#include "ui/exchange_controller.h"

#include "engine/tick_schedule.h"
#include "support/controller_fixture.h"
#include "support/name_log_cases.h"

namespace vorlanth::ui {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FrameBytes;
using ::testing::IsEmpty;
using testing::Join;
using testing::ModuleReply;
using testing::NumberedModule;

class SearchTest : public testing::ControllerTest {};

TEST_F(SearchTest, UnansweredSearchSendsTwelveTimesAndFailsOnEleventhTick) {
  controller.StartSearch();
  EXPECT_EQ(link.open_calls, 1);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Search);
  EXPECT_TRUE(timer.running);
  EXPECT_THAT(view.Take(), ElementsAre("status:正在检索......"));

  Tick(10);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Search);
  EXPECT_THAT(view.Take(), IsEmpty());
  Tick();
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_FALSE(timer.running);
  EXPECT_THAT(view.Take(), ElementsAre("log:超时搜索设备失败", "status:超时，搜索设备失败"));

  ASSERT_EQ(link.sent.size(), 12u);
  for (const auto& sent : link.sent) {
    EXPECT_EQ(sent.port, 50000);
    EXPECT_EQ(sent.bytes, FrameBytes(BuildSearchRequest()));
  }
  EXPECT_EQ(controller.OutgoingText(), FrameBytes(BuildSearchRequest()));
  EXPECT_EQ(table.Outgoing(), BuildSearchRequest());
  EXPECT_EQ(table.SelectedRow(), 0);
}

TEST_F(SearchTest, FirstAnswerIsStoredListedAndLogged) {
  controller.StartSearch();
  view.Take();
  const ModuleReply module = NumberedModule(1);
  Receive(module.Datagram());
  EXPECT_THAT(view.Take(),
              ElementsAreArray(Join({{"rows:2"}, RowRewrite(1, "MOD1"), {"log:搜索设备成功1"}})));
  EXPECT_EQ(table.DeviceCount(), 1);
  EXPECT_EQ(table.Row(1), module.Frame());
}

TEST_F(SearchTest, ThreeModulesAnsweringEveryBroadcastGiveThreeRows) {
  controller.StartSearch();
  for (int round = 0; round < 11; ++round) {
    for (int n = 1; n <= 3; ++n) Receive(NumberedModule(n).Datagram());
    if (round == 0) {
      EXPECT_THAT(view.Take(), ElementsAreArray(Join({{"status:正在检索......"},
                                                      {"rows:2"},
                                                      RowRewrite(1, "MOD1"),
                                                      {"log:搜索设备成功1"},
                                                      {"rows:3"},
                                                      RowRewrite(1, "MOD1"),
                                                      RowRewrite(2, "MOD2"),
                                                      {"log:搜索设备成功2"},
                                                      {"rows:4"},
                                                      RowRewrite(1, "MOD1"),
                                                      RowRewrite(2, "MOD2"),
                                                      RowRewrite(3, "MOD3"),
                                                      {"log:搜索设备成功3"}})));
    } else {
      EXPECT_THAT(view.Take(), IsEmpty()) << "a repeated answer changed something";
    }
    Tick();
  }
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_THAT(view.Take(), ElementsAre("status:检索完成，共检测设备3个。", "fill:1"));
  EXPECT_EQ(table.DeviceCount(), 3);
  EXPECT_EQ(table.SelectedRow(), 1);
}

TEST_F(SearchTest, DatagramsThatAreNoSearchAnswerRewriteTheListWithoutStoring) {
  const struct {
    const char* name;
    Bytes datagram;
  } cases[] = {
      {"configure reply", NumberedModule(7, REPLY_CONFIGURE).Datagram()},
      {"factory-reset reply", NumberedModule(7, REPLY_FACTORY_RESET).Datagram()},
      {"100-byte datagram", Bytes(100, 0x84)},
      {"140 bytes, code byte missing", Bytes(140, 0x84)},
      {"empty datagram", Bytes{}},
      {"search request echoed back", FrameBytes(BuildSearchRequest())},
  };
  controller.StartSearch();
  Receive(NumberedModule(1).Datagram());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Take();
    Receive(c.datagram);
    EXPECT_THAT(view.Take(),
                ElementsAreArray(Join({{"rows:2"}, RowRewrite(1, "MOD1"), {"log:搜索设备成功1"}})));
    EXPECT_EQ(table.DeviceCount(), 1);
    EXPECT_EQ(table.Row(2), ModuleFrame{});
  }
}

TEST_F(SearchTest, NonAnswerBeforeAnyModuleLeavesOnlyTheHeaderRow) {
  controller.StartSearch();
  view.Take();
  Receive(Bytes(30, 0xAB));
  EXPECT_THAT(view.Take(), ElementsAre("rows:1", "log:搜索设备成功0"));
}

TEST_F(SearchTest, ShortAnswerIsOneModuleWhoseMissingBytesCompareAsZero) {
  Bytes short_answer(141, 0x00);
  short_answer[140] = 0x84;
  short_answer[70] = 0x55;
  controller.StartSearch();
  Receive(short_answer);
  Receive(short_answer);
  EXPECT_EQ(table.DeviceCount(), 1);
  EXPECT_EQ(ModuleId(table.Row(1)), (MacAddress{}));
  EXPECT_EQ(table.Row(1).At(70), 0x55);
  EXPECT_EQ(table.Row(1).At(141), 0x00);
  // A full answer with an all-zero id is the same module.
  ModuleReply zero_id = NumberedModule(3);
  zero_id.id = {};
  Receive(zero_id.Datagram());
  EXPECT_EQ(table.DeviceCount(), 1);
}

TEST_F(SearchTest, OversizedAnswerIsTakenAsItsFirst368Bytes) {
  Bytes big = NumberedModule(1).Datagram();
  big.resize(60000, 0xCC);
  controller.StartSearch();
  Receive(big);
  EXPECT_EQ(table.DeviceCount(), 1);
  EXPECT_EQ(table.Row(1), NumberedModule(1).Frame());
  EXPECT_EQ(table.Row(2), ModuleFrame{});
}

TEST_F(SearchTest, DatagramsWhileIdleChangeNothing) {
  Receive(NumberedModule(1).Datagram());  // before any search
  SearchFinding({NumberedModule(1)});
  const ModuleFrame stored = table.Row(1);
  Receive(NumberedModule(2).Datagram());  // a late answer
  Receive(NumberedModule(1, REPLY_CONFIGURE).Datagram());
  EXPECT_THAT(view.Take(), IsEmpty());
  EXPECT_EQ(table.DeviceCount(), 1);
  EXPECT_EQ(table.Row(1), stored);
}

TEST_F(SearchTest, StaleTickAfterTheEndSendsNothing) {
  SearchFinding({});
  Tick();
  EXPECT_TRUE(link.sent.empty());
  EXPECT_THAT(view.Take(), IsEmpty());
}

TEST_F(SearchTest, A256thModuleIsNotStoredAndLoggedOnce) {
  controller.StartSearch();
  for (int n = 1; n <= 255; ++n) Receive(NumberedModule(n).Datagram());
  view.Take();
  Receive(NumberedModule(256).Datagram());
  Receive(NumberedModule(257).Datagram());
  Receive(NumberedModule(256).Datagram());
  EXPECT_THAT(view.Take(), ElementsAre("log:设备表已满（最多255台），此后应答的新设备未记录"));
  EXPECT_EQ(table.DeviceCount(), 255);
  Tick(11);
  EXPECT_THAT(view.Take(), ElementsAre("status:检索完成，共检测设备255个。", "fill:1"));
}

TEST_F(SearchTest, NewSearchClearsRecordsButKeepsTheSelectionUntilItEnds) {
  SearchFinding({NumberedModule(1), NumberedModule(2)});
  table.Select(2);
  controller.StartSearch();
  EXPECT_EQ(table.DeviceCount(), 0);
  EXPECT_EQ(table.SelectedRow(), 2);
  EXPECT_EQ(table.Row(2), ModuleFrame{});
  Tick(11);
  EXPECT_EQ(table.SelectedRow(), 2) << "a search that found nothing must not move the selection";
  EXPECT_THAT(view.Take(), ElementsAre("status:正在检索......", "log:超时搜索设备失败",
                                       "status:超时，搜索设备失败"));
}

TEST_F(SearchTest, RowLogLinesFollowTheRecordAcrossSearches) {
  SearchFinding({NumberedModule(1)});
  controller.StartSearch();
  view.Take();
  Receive(NumberedModule(2).Datagram());  // a different module now in row 1
  EXPECT_THAT(view.Take(),
              ElementsAreArray(Join({{"rows:2"}, RowRewrite(1, "MOD2"), {"log:搜索设备成功1"}})));
}

// Row 2's lines come from row 2's record, every shown name byte counts, and
// a row whose record changed between searches gets its lines anew.
TEST_F(SearchTest, RowLogLinesPinEveryShownNameByteAndFollowEachChange) {
  for (const auto& c : testing::NameLogCases()) {
    SCOPED_TRACE(c.name);
    ModuleReply module = NumberedModule(2);
    module.name = c.name_bytes;
    controller.StartSearch();
    Receive(NumberedModule(1).Datagram());
    view.Take();
    Receive(module.Datagram());
    EXPECT_THAT(view.Take(),
                ElementsAreArray(Join({{"rows:3"},
                                       RowRewrite(1, "MOD1"),
                                       {"log:" + c.hex, "log:" + c.text, "log:" + c.last_pair},
                                       {"show:2", "log:搜索设备成功2"}})));
    Tick(11);
  }
}

TEST_F(SearchTest, StartingAgainMidSearchRestartsTheTickCount) {
  controller.StartSearch();
  Tick(8);
  controller.StartSearch();
  EXPECT_EQ(controller.TickCount(), 0);
  EXPECT_TRUE(timer.running);
  Tick(10);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Search);
  Tick();
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_EQ(link.sent.size(), 1u + 8u + 1u + 11u);
}

class SocketFailureTest : public testing::ControllerTest {};

TEST_F(SocketFailureTest, OpenFailureSendsNothingAndKeepsTheMode) {
  SearchFinding({NumberedModule(1)});
  link.open_error = "Could not bind socket. Address and port are already in use.";
  EXPECT_THROW(
      {
        try {
          controller.StartSearch();
        } catch (const SocketError& e) {
          EXPECT_STREQ(e.what(), "Could not bind socket. Address and port are already in use.");
          throw;
        }
      },
      SocketError);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_FALSE(timer.running);
  EXPECT_EQ(table.DeviceCount(), 0) << "the table is cleared before the socket opens";
  EXPECT_TRUE(link.sent.empty());
  EXPECT_THAT(view.Take(), IsEmpty());

  link.open_error.reset();
  controller.StartSearch();  // each start tries again
  EXPECT_EQ(link.open_calls, 3);
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(SocketFailureTest, FailedFirstSendRaisesOnceAndTheSearchStillTimesOut) {
  link.send_error = "Network is unreachable";
  EXPECT_THROW(controller.StartSearch(), SocketError);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Search);
  EXPECT_TRUE(timer.running);
  EXPECT_THAT(view.Take(), ElementsAre("status:正在检索......"));

  for (int tick = 1; tick <= 11; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_NO_THROW(Tick());
    EXPECT_EQ(controller.TickCount(), tick);
  }
  std::vector<std::string> expected(11, "log:广播发送失败：Network is unreachable");
  expected.insert(expected.end(), {"log:超时搜索设备失败", "status:超时，搜索设备失败"});
  EXPECT_THAT(view.Take(), ElementsAreArray(expected));
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
}

TEST_F(SocketFailureTest, FirstFailureInATickRaisesAfterTheTickIsCounted) {
  controller.StartSearch();
  Tick(5);
  link.send_error = "No buffer space available";
  EXPECT_THROW(Tick(), SocketError);
  EXPECT_EQ(controller.TickCount(), 6);
  EXPECT_NO_THROW(Tick());
  link.send_error.reset();
  Tick(3);
  link.send_error = "No buffer space available";
  EXPECT_NO_THROW(Tick()) << "one error box per exchange";
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_THAT(view.Take(),
              ElementsAre("status:正在检索......", "log:广播发送失败：No buffer space available",
                          "log:广播发送失败：No buffer space available", "log:超时搜索设备失败",
                          "status:超时，搜索设备失败"));

  // A new exchange reports its first failure again.
  EXPECT_THROW(controller.StartSearch(), SocketError);
}

TEST_F(SocketFailureTest, FailureOnTheEleventhTickRaisesAfterTheSearchHasEnded) {
  controller.StartSearch();
  Receive(NumberedModule(1).Datagram());
  Tick(10);
  view.Take();
  link.send_error = "Host is down";
  EXPECT_THROW(Tick(), SocketError);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_FALSE(timer.running);
  EXPECT_THAT(view.Take(), ElementsAre("status:检索完成，共检测设备1个。", "fill:1"));
}

// The timer on a schedule, as the windows' and the command line's loops run
// it, the clock in the test's hand.
constexpr auto kPeriod = std::chrono::milliseconds(200);
const TickSchedule::Clock::time_point kStart =
    TickSchedule::Clock::time_point() + std::chrono::hours(1);

class ScheduledTimer : public RetransmitTimer {
 public:
  void Start() override { schedule.Start(now); }
  void Stop() override { schedule.Stop(); }
  TickSchedule schedule{kPeriod};
  TickSchedule::Clock::time_point now = kStart;
};

TEST(TickScheduleTest, AStartOperationDuringARunningExchangeKeepsTheTimerOnItsBeat) {
  DeviceTable table;
  testing::RecordingView view;
  testing::FakeLink link;
  ScheduledTimer timer;
  ExchangeController controller{table, view, link, timer};

  controller.StartSearch();
  timer.now = kStart + std::chrono::milliseconds(150);
  controller.StartSearch();
  EXPECT_EQ(controller.TickCount(), 0);
  EXPECT_FALSE(timer.schedule.TakeDueTick(kStart + std::chrono::milliseconds(199)));
  EXPECT_TRUE(timer.schedule.TakeDueTick(kStart + std::chrono::milliseconds(200)))
      << "the first search's beat";

  table.Select(1);
  timer.now = kStart + std::chrono::milliseconds(250);
  controller.StartFactoryReset();
  EXPECT_TRUE(timer.schedule.TakeDueTick(kStart + std::chrono::milliseconds(400)));
  EXPECT_EQ(controller.Mode(), ExchangeMode::FactoryReset);
}

}  // namespace
}  // namespace vorlanth::ui
