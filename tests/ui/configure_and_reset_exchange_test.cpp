// The configure and factory-reset exchanges: one module addressed, repeated
// until it answers or eleven ticks pass.
#include "protocol/text_forms.h"
#include "support/controller_fixture.h"
#include "support/settings_builders.h"
#include "ui/exchange_controller.h"

namespace vorlanth::ui {
namespace {

using testing::Ascii;
using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FrameBytes;
using ::testing::IsEmpty;
using testing::ModuleReply;
using testing::NewSettings;
using testing::NumberedModule;

// What differs between the two exchanges.
struct Exchange {
  const char* name;
  ExchangeMode mode;
  std::uint8_t reply_code;
  std::uint8_t other_code;  // the other exchange's reply
  const char* running;
  const char* reply_log;
  const char* stopped_log;
  const char* success;
  const char* timeout_log;
  const char* timeout_status;
};

const Exchange kConfigure{"Configure",
                          ExchangeMode::Configure,
                          REPLY_CONFIGURE,
                          REPLY_FACTORY_RESET,
                          "正在进行配置下发........",
                          "接受到的是子钟反馈的数值（修改参数反馈信息）",
                          "先听了循环下发",
                          "修改配置成功！",
                          "超时修改设备设置失败",
                          "修改设备配置失败，请检查设备及网络。"};
const Exchange kFactoryReset{"FactoryReset",
                             ExchangeMode::FactoryReset,
                             REPLY_FACTORY_RESET,
                             REPLY_CONFIGURE,
                             "正在进行初始化........",
                             "接受到的是子钟反馈的数值（恢复出厂设置）",
                             "先停了循环下发",
                             "初始化成功！",
                             "超时恢复设备出厂设置失败",
                             "恢复出厂设置失败，请检查设备及网络。"};

void PrintTo(const Exchange& exchange, std::ostream* os) { *os << exchange.name; }

class TargetedExchangeTest : public testing::ControllerTest,
                             public ::testing::WithParamInterface<Exchange> {
 protected:
  void SetUp() override {
    SearchFinding({NumberedModule(1), NumberedModule(2), NumberedModule(3)});
  }
  void Start() {
    if (GetParam().mode == ExchangeMode::Configure) {
      controller.StartConfigure(NewSettings());
    } else {
      controller.StartFactoryReset();
    }
  }
  // Module n's answer to this exchange, reporting new settings: those a
  // configure sent, or a reset's factory ones.
  static ModuleReply Answer(int n) {
    ModuleReply reply = NumberedModule(n, GetParam().reply_code);
    if (GetParam().mode == ExchangeMode::Configure) {
      const ModuleSettings sent = NewSettings();
      reply.name = sent.name;
      reply.ip = sent.ip;
      reply.mask = sent.mask;
      reply.gateway = sent.gateway;
      reply.ntp = sent.ntp;
      reply.interval = static_cast<std::uint16_t>(sent.interval);
    } else {
      reply.name = Ascii("ANSWERED");
      reply.ip = {172, 16, 0, static_cast<std::uint8_t>(n)};
    }
    return reply;
  }
  std::string ReplyLog(int row) const {
    return std::string("log:") + GetParam().reply_log + std::to_string(row);
  }
};

TEST_P(TargetedExchangeTest, EndsAtTheAddressedModulesAnswerOnAnyRepetition) {
  for (int answered_on : {0, 1, 5, 10}) {
    SCOPED_TRACE(answered_on);
    SetUp();
    table.Select(2);
    Start();
    EXPECT_EQ(controller.Mode(), GetParam().mode);
    EXPECT_THAT(view.Take(), ElementsAre(std::string("status:") + GetParam().running));
    Tick(answered_on);
    Receive(Answer(2).Datagram());

    EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
    EXPECT_FALSE(timer.running);
    EXPECT_THAT(view.Take(),
                ElementsAre(ReplyLog(2), std::string("log:") + GetParam().stopped_log, "show:2",
                            "fill:2", std::string("log:") + GetParam().success,
                            std::string("status:") + GetParam().success));
    EXPECT_EQ(table.Row(2), Answer(2).Frame()) << "the record is the module's answer";
    EXPECT_EQ(link.sent.size(), 1u + static_cast<std::size_t>(answered_on));
    Tick(11);
    EXPECT_THAT(view.Take(), IsEmpty()) << "no timeout after success";
  }
}

TEST_P(TargetedExchangeTest, TimesOutOnTheEleventhTickAfterTwelveSends) {
  table.Select(3);
  Start();
  Tick(10);
  EXPECT_EQ(controller.Mode(), GetParam().mode);
  Tick();
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_FALSE(timer.running);
  EXPECT_THAT(view.Take(), ElementsAre(std::string("status:") + GetParam().running,
                                       std::string("log:") + GetParam().timeout_log,
                                       std::string("status:") + GetParam().timeout_status));
  ASSERT_EQ(link.sent.size(), 12u);
  for (const auto& sent : link.sent) {
    EXPECT_EQ(sent.bytes, link.sent.front().bytes);
    EXPECT_EQ(sent.port, 50000);
  }
  EXPECT_EQ(table.Row(3), NumberedModule(3).Frame()) << "a failed exchange keeps the record";
}

TEST_P(TargetedExchangeTest, AnotherModulesAnswerIsOnlyLogged) {
  table.Select(1);
  Start();
  view.Take();
  Receive(Answer(3).Datagram());
  EXPECT_THAT(view.Take(), ElementsAre(ReplyLog(1)));
  EXPECT_EQ(controller.Mode(), GetParam().mode);
  EXPECT_EQ(table.Row(3), NumberedModule(3).Frame());
}

TEST_P(TargetedExchangeTest, WrongReplyCodesAreIgnoredSilently) {
  table.Select(1);
  Start();
  view.Take();
  for (std::uint8_t code : {GetParam().other_code, REPLY_SEARCH, std::uint8_t{0x00},
                            static_cast<std::uint8_t>(GetParam().reply_code & 0x7F)}) {
    SCOPED_TRACE(static_cast<int>(code));
    Receive(NumberedModule(1, code).Datagram());
    EXPECT_THAT(view.Take(), IsEmpty());
    EXPECT_EQ(controller.Mode(), GetParam().mode);
  }
  Receive(Bytes(140, GetParam().reply_code));  // too short to carry a code
  EXPECT_THAT(view.Take(), IsEmpty());
}

TEST_P(TargetedExchangeTest, AnswerIsMatchedAgainstTheModuleAddressedAtTheStart) {
  table.Select(2);
  Start();
  table.Select(3);  // the operator clicks another row meanwhile
  view.Take();
  Receive(Answer(3).Datagram());
  EXPECT_THAT(view.Take(), ElementsAre(ReplyLog(2)));
  Receive(Answer(2).Datagram());
  EXPECT_THAT(view.Take(), ElementsAre(ReplyLog(2), std::string("log:") + GetParam().stopped_log,
                                       "show:2", std::string("log:") + GetParam().success,
                                       std::string("status:") + GetParam().success))
      << "boxes show row 3, so they are not refilled from row 2";
  EXPECT_EQ(table.Row(2), Answer(2).Frame());
  EXPECT_EQ(table.Row(3), NumberedModule(3).Frame());
}

TEST_P(TargetedExchangeTest, ShortAnswerReplacesOnlyItsOwnBytes) {
  table.Select(1);
  Start();
  Bytes answer = Answer(1).Datagram();
  answer.resize(175);  // carries the new IP, not the mask
  Receive(answer);
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  EXPECT_EQ(IpText(table.Row(1)), IpText(Answer(1).Frame()));
  EXPECT_EQ(table.Row(1).At(kMaskOffset), NumberedModule(1).Frame().At(kMaskOffset));
}

TEST_P(TargetedExchangeTest, SearchStartedMidwayTakesOverTheExchange) {
  table.Select(1);
  Start();
  controller.StartSearch();
  Receive(NumberedModule(1).Datagram());
  view.Take();
  Receive(Answer(1).Datagram());
  EXPECT_THAT(
      view.Take(),
      ElementsAreArray(testing::Join({{"rows:2"}, RowRewrite(1, "MOD1"), {"log:搜索设备成功1"}})));
  EXPECT_EQ(controller.Mode(), ExchangeMode::Search);
  EXPECT_EQ(table.Row(1), NumberedModule(1).Frame());
}

TEST_P(TargetedExchangeTest, FirstSendFailureRaisesOnceAndTheExchangeStillEnds) {
  table.Select(1);
  link.send_error = "Network is unreachable";
  EXPECT_THROW(Start(), SocketError);
  EXPECT_EQ(controller.Mode(), GetParam().mode);
  for (int i = 0; i < 11; ++i) EXPECT_NO_THROW(Tick());
  EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
  // The failure the start raised is not logged; each tick's is.
  std::vector<std::string> expected{std::string("status:") + GetParam().running};
  expected.insert(expected.end(), 11, "log:广播发送失败：Network is unreachable");
  expected.push_back(std::string("log:") + GetParam().timeout_log);
  expected.push_back(std::string("status:") + GetParam().timeout_status);
  EXPECT_THAT(view.Take(), ElementsAreArray(expected));
}

TEST_P(TargetedExchangeTest, ASocketThatCannotBeOpenedSendsNothingShowsNothingAndKeepsTheMode) {
  for (const bool search_running : {false, true}) {
    SCOPED_TRACE(search_running ? "while a search runs" : "while idle");
    SetUp();
    table.Select(2);
    if (search_running) controller.StartSearch();
    const ExchangeMode mode_before = controller.Mode();
    const std::int32_t target_before = controller.TargetRow();
    const ModuleFrame record = table.Row(2);
    view.Take();
    link.sent.clear();
    link.open_error = "Could not bind socket. Address and port are already in use.";
    EXPECT_THROW(Start(), SocketError);
    link.open_error.reset();
    EXPECT_TRUE(link.sent.empty());
    EXPECT_THAT(view.Take(), IsEmpty()) << "no status text, no log line";
    EXPECT_EQ(controller.Mode(), mode_before);
    EXPECT_EQ(controller.TargetRow(), target_before);
    EXPECT_EQ(timer.running, search_running);
    EXPECT_EQ(table.Row(2), record);
    Tick(11);
  }
}

INSTANTIATE_TEST_SUITE_P(Exchanges, TargetedExchangeTest,
                         ::testing::Values(kConfigure, kFactoryReset),
                         [](const auto& info) { return std::string(info.param.name); });

class ConfigureTest : public testing::ControllerTest {};

TEST_F(ConfigureTest, SendsTheSelectedRecordWithTheNewSettingsWrittenOverIt) {
  ModuleReply module = NumberedModule(2);
  SearchFinding({NumberedModule(1), module});
  table.Select(2);
  controller.StartConfigure(NewSettings());

  const ModuleFrame expected = BuildConfigureRequest(module.Frame(), NewSettings());
  EXPECT_EQ(table.Outgoing(), expected);
  EXPECT_EQ(controller.OutgoingText(), FrameBytes(expected));
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].bytes, FrameBytes(expected));
  EXPECT_EQ(link.sent[0].bytes[140], 0x01);
  EXPECT_EQ(NameText(expected), "机房二号");
  EXPECT_EQ(controller.TargetRow(), 2);
}

TEST_F(ConfigureTest, ZeroedRecordGoesOutAsBuiltAndTimesOut) {
  table.Select(4);  // a list row clicked before any search
  controller.StartConfigure(NewSettings());
  const auto& sent = link.sent.at(0).bytes;
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 19), Bytes(19, 0)) << "no identification";
  EXPECT_EQ(Bytes(sent.begin() + 141, sent.begin() + 147), Bytes(6, 0));
  EXPECT_EQ(sent[140], 0x01);
  Tick(11);
  EXPECT_EQ(view.Take().back(), "status:修改设备配置失败，请检查设备及网络。");
}

// A module that answers a configure but keeps its interval (or drops the
// end of its reply) is no success: a box names each field sent and what
// the module reports, and the record still shows the reply.
class ConfigureReplyTest : public testing::ControllerTest {};

TEST_F(ConfigureReplyTest, AReplyShowingOtherSettingsIsToldInsteadOfTheSuccess) {
  const struct {
    const char* name;
    std::size_t length;
    const char* differs;
  } cases[] = {
      {"interval kept", kFrameLength, "\n轮训间隔：下发1234，模块反馈60000"},
      {"reply ending before the NTP server", kNtpServerOffset,
       "\nNTP服务器：下发10.9.0.2，模块反馈无\n轮训间隔：下发1234，模块反馈无"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SearchFinding({NumberedModule(1)});
    table.Select(1);
    const ModuleSettings sent = NewSettings();
    controller.StartConfigure(sent);
    view.Take();
    ModuleReply reply = NumberedModule(1, REPLY_CONFIGURE);
    reply.name = sent.name;
    reply.ip = sent.ip;
    reply.mask = sent.mask;
    reply.gateway = sent.gateway;
    reply.ntp = sent.ntp;
    Bytes datagram = reply.Datagram();
    datagram.resize(c.length);
    Receive(datagram);
    EXPECT_EQ(controller.Mode(), ExchangeMode::Idle);
    EXPECT_THAT(
        view.Take(),
        ElementsAre("log:接受到的是子钟反馈的数值（修改参数反馈信息）1", "log:先听了循环下发",
                    "show:1", "fill:1", "log:模块应答的配置与下发的不同！",
                    "status:模块应答的配置与下发的不同！",
                    std::string("differs:模块已应答，但没有采用下发的配置：") + c.differs));
    EXPECT_EQ(IntervalText(table.Row(1)), "60000")
        << "the record keeps what the reply did not carry";
    EXPECT_EQ(IpText(table.Row(1)), "10.9.8.7");
  }
}

}  // namespace
}  // namespace vorlanth::ui
