// What the controller tells an observer: every search answer as it came,
// the end of each exchange, and the chance to turn a matching reply down.
#include "support/controller_fixture.h"

namespace vorlanth::ui {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::NumberedModule;

class RecordingObserver : public ExchangeObserver {
 public:
  void OnSearchAnswer(std::span<const std::uint8_t> answer, const DatagramOrigin& origin) override {
    answers.emplace_back(Bytes(answer.begin(), answer.end()), origin);
  }
  bool AcceptReply(std::span<const std::uint8_t> reply, const DatagramOrigin& origin) override {
    offered.emplace_back(Bytes(reply.begin(), reply.end()), origin);
    return accept;
  }
  void OnExchangeEnded(ExchangeEnd end) override { ends.push_back(end); }

  bool accept = true;
  std::vector<std::pair<Bytes, DatagramOrigin>> answers;
  std::vector<std::pair<Bytes, DatagramOrigin>> offered;
  std::vector<ExchangeEnd> ends;
};

class ExchangeObserverTest : public testing::ControllerTest {
 protected:
  void SetUp() override { controller.SetObserver(&observer); }
  void Receive(const Bytes& datagram, DatagramOrigin origin) {
    controller.OnDatagram(datagram, origin);
  }

  RecordingObserver observer;
};

TEST_F(ExchangeObserverTest, EverySearchAnswerIsToldWithItsSenderRepeatsAndOverflowIncluded) {
  controller.StartSearch();
  const DatagramOrigin first{0x0A000001, 50000};
  const DatagramOrigin second{0x0A000002, 50000};
  Receive(NumberedModule(1).Datagram(), first);
  Receive(NumberedModule(1).Datagram(), second);
  Bytes short_answer = NumberedModule(2).Datagram();
  short_answer.resize(150);
  Receive(short_answer, first);
  Bytes long_answer = NumberedModule(3).Datagram();
  long_answer.resize(400, 0xA5);
  Receive(long_answer, first);
  Receive(NumberedModule(4, REPLY_CONFIGURE).Datagram(), first);
  Receive(Bytes(100, 0), first);

  ASSERT_EQ(observer.answers.size(), 4u) << "only datagrams with the search answer code";
  EXPECT_EQ(observer.answers[0].second, first);
  EXPECT_EQ(observer.answers[1].second, second) << "a repeat the table drops is told too";
  EXPECT_EQ(observer.answers[2].first, short_answer) << "a short answer as it came";
  EXPECT_EQ(observer.answers[3].first.size(), kFrameLength) << "a long one cut to the frame";
  EXPECT_EQ(table.DeviceCount(), 3);

  for (int n = 5; n <= 300; ++n) Receive(NumberedModule(n).Datagram(), first);
  EXPECT_EQ(observer.answers.size(), 4u + 296u) << "answers past the table's 255 rows";
  EXPECT_THAT(observer.ends, IsEmpty());
  Tick(11);
  EXPECT_THAT(observer.ends, ElementsAre(ExchangeEnd::SearchComplete));
}

TEST_F(ExchangeObserverTest, ARefusedReplyLeavesTheExchangeRunningAndAnAcceptedOneEndsIt) {
  SearchFinding({NumberedModule(1), NumberedModule(2)});
  table.Select(2);
  for (const bool configure : {true, false}) {
    SCOPED_TRACE(configure ? "configure" : "factory reset");
    const std::uint8_t code = configure ? REPLY_CONFIGURE : REPLY_FACTORY_RESET;
    if (configure) {
      controller.StartConfigure(ModuleSettings{});
    } else {
      controller.StartFactoryReset();
    }
    observer.offered.clear();
    observer.ends.clear();
    const DatagramOrigin origin{0x0A000002, 50000};
    Receive(NumberedModule(1, code).Datagram(), origin);
    EXPECT_THAT(observer.offered, IsEmpty()) << "another module's reply is not offered";

    observer.accept = false;
    Receive(NumberedModule(2, code).Datagram(), origin);
    ASSERT_EQ(observer.offered.size(), 1u);
    EXPECT_EQ(observer.offered[0].second, origin);
    EXPECT_NE(controller.Mode(), ExchangeMode::Idle);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(table.Row(2).At(kCommandOffset), REPLY_SEARCH) << "the record is not replaced";

    observer.accept = true;
    Receive(NumberedModule(2, code).Datagram(), origin);
    EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
    EXPECT_EQ(table.Row(2).At(kCommandOffset), code);
    EXPECT_THAT(observer.ends, ElementsAre(ExchangeEnd::Answered));
    table.Replace(2, NumberedModule(2).Datagram());
  }
}

TEST_F(ExchangeObserverTest, ATimeoutIsToldAndAReplacedOrAbandonedExchangeTellsNothing) {
  SearchFinding({NumberedModule(1)});
  EXPECT_THAT(observer.ends, ElementsAre(ExchangeEnd::SearchComplete));
  observer.ends.clear();
  controller.StartFactoryReset();
  Tick(11);
  EXPECT_THAT(observer.ends, ElementsAre(ExchangeEnd::TimedOut));

  observer.ends.clear();
  controller.StartConfigure(ModuleSettings{});
  link.sent.clear();
  controller.StartSearch();
  Tick(3);
  EXPECT_THAT(observer.ends, IsEmpty()) << "a start operation replaces without an end";

  view.Take();
  controller.Abandon();
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_FALSE(timer.running);
  Tick(20);
  EXPECT_THAT(observer.ends, IsEmpty());
  EXPECT_THAT(view.Take(), IsEmpty()) << "nothing shown or logged";
  EXPECT_EQ(link.sent.size(), 1u + 3u) << "the search's sends, none after it was abandoned";
}

}  // namespace
}  // namespace vorlanth::ui
